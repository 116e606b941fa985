// The continue question with the snapshot of where play stopped, and the
// table of records.
#include "profiles/records_dialog.h"

#include <algorithm>
#include <string>

#include "engine/core/eng.h"
#include "engine/core/safe_file.h"
#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/text_convert.h"
#include "gui/gui_interface.h"
#include "gui/text.h"
#include "profiles/profile.h"

namespace {

bool Completed(const CProfile* profile) { return profile && profile->progress.gameCompleted != 0; }

std::string SnapshotPath() {
  const std::wstring folder = GetProfileManager().GetCurrentProfileFolder();
  if (folder.empty()) return {};
  std::string path;
  WideToUtf8(folder + L"screen", path);
  return path;
}

}  // namespace

// ---- CPlayGameConfirmDialog ----

CPlayGameConfirmDialog::~CPlayGameConfirmDialog() {
  screenSprite_.reset();
  if (screenTexture_)
    if (ENG* eng = GetEngine()) eng->Texture_Free(screenTexture_);
}

bool CPlayGameConfirmDialog::Init() {
  const bool done = CXDialog::Init();
  if (CBaseGui* image = FindChild("screen_image")) screenBox_ = image->size;
  return done;
}

void CPlayGameConfirmDialog::Release() {
  ReleaseScreen();
  CXDialog::Release();
}

void CPlayGameConfirmDialog::ReleaseScreen() {
  screenSprite_.reset();
  if (screenTexture_) {
    if (ENG* eng = GetEngine()) eng->Texture_Free(screenTexture_);
    screenTexture_ = nullptr;
  }
  // No picture stays behind in the control.
  if (CBaseGui* image = FindChild("screen_image")) image->ClearAnimations();
}

void CPlayGameConfirmDialog::Close(int result) {
  CXDialog::Close(result);
  ReleaseScreen();
}

int CPlayGameConfirmDialog::Show() {
  ReleaseScreen();
  ENG* eng = GetEngine();
  const std::string path = SnapshotPath();
  std::string bytes;
  // Any image the texture loader takes; a missing, oversized or unreadable
  // file shows no picture.
  if (eng && !path.empty() && ReadFileWhole(path, kScreenFileCap, &bytes) == FileRead::Read && !bytes.empty())
    screenTexture_ = eng->Texture_Load(bytes.data(), static_cast<uint32>(bytes.size()), false);

  CBaseGui* image = FindChild("screen_image");
  if (screenTexture_ && image) {
    const int tw = eng->Texture_GetWidth(screenTexture_);
    const int th = eng->Texture_GetHeight(screenTexture_);
    // The box the page gave the control: SetSprite gives the control the
    // texture's rectangle, which the next show must not scale into.
    if (screenBox_.width <= 0 || screenBox_.height <= 0) screenBox_ = image->size;
    if (tw > 0 && th > 0) {
      screenSprite_ = std::make_unique<CEngSprite>(screenTexture_, 0.0f, 0.0f, static_cast<float>(tw),
                                                   static_cast<float>(th));
      // The texture's own size, which may exceed the picture's, fills the
      // control.
      screenSprite_->scaleX = static_cast<float>(screenBox_.width) / static_cast<float>(tw);
      screenSprite_->scaleY = static_cast<float>(screenBox_.height) / static_cast<float>(th);
      image->SetSprite(screenSprite_.get());
      image->currentAnimation = 0;
      image->currentFrame = 0;
    }
  }

  CProfile* profile = GetProfileManager().GetCurrentProfile();
  const bool completed = Completed(profile);
  if (CBaseGui* restart = FindChild("button_restart_ok")) {
    restart->SetVisible(completed);
    if (CBaseGui* newGame = FindChild("button_new_game")) newGame->SetVisible(!completed);
  }
  if (CBaseGui* text = FindChild("restart_game_text")) text->SetVisible(completed);
  return CXDialog::Show();
}

// ---- CRecordsDialog ----

CRecordsDialog::~CRecordsDialog() = default;

bool CRecordsDialog::Init() {
  CXDialog::Init();
  numColumn_ = FindChild("num");
  nameColumn_ = FindChild("name");
  rankColumn_ = FindChild("rank");
  scoreColumn_ = FindChild("score");
  timeColumn_ = FindChild("left_time");
  miniGamesColumn_ = FindChild("mini_score");
  return true;
}

int CRecordsDialog::Show() {
  CXDialog::Show();
  rows_.clear();
  CProfileManager& manager = GetProfileManager();
  for (const auto& [name, held] : manager.Profiles()) {
    // The manager's own profile: reading its save updates it in place.
    auto* profile = const_cast<CProfile*>(&held);
    profile->LoadSave();
    TRecordRow row;
    row.profile = profile;
    row.scoreLabel = FormatThousands(profile->totalScore);
    row.miniGamesLabel = FormatThousands(profile->MiniGamesPoints());
    row.playSeconds = static_cast<int32_t>(profile->progress.playTime);
    rows_.push_back(std::move(row));
  }
  // Neighbours swap until no pass swaps: best first, equal scores in the
  // manager's order.
  for (bool swapped = rows_.size() > 1; swapped;) {
    swapped = false;
    for (size_t i = 0; i + 1 < rows_.size(); ++i)
      if (rows_[i].profile->totalScore < rows_[i + 1].profile->totalScore) {
        std::swap(rows_[i], rows_[i + 1]);
        swapped = true;
      }
  }
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].placeLabel = FormatTwoDigits(static_cast<int>(i) + 1);
  return 0;
}

namespace {

// The text as it fits the column's width in the column's font: whole, or
// cut with "…" so that a wide name does not run into the next column.
std::wstring FitColumn(CBaseGui* column, const std::wstring& text) {
  auto* label = dynamic_cast<CText*>(column);
  const CEngFont* font = label ? label->GetFont() : nullptr;
  const float width = static_cast<float>(column->size.width);
  if (!font || width <= 0.0f || font->GetStringWidth(text.c_str()) <= width) return text;
  std::wstring cut = text;
  while (!cut.empty() && font->GetStringWidth((cut + L"\u2026").c_str()) > width) cut.pop_back();
  return cut + L"\u2026";
}

}  // namespace

void CRecordsDialog::Render() {
  CXDialog::Render();
  CBaseGui* columns[] = {numColumn_, nameColumn_, rankColumn_, scoreColumn_, timeColumn_, miniGamesColumn_};
  for (size_t c = 0; c < 5; ++c)
    if (!columns[c]) return;

  // The table stands where the dialog's content stands while the dialog is
  // drawn scaled about its centre.
  const float s = scale;
  const float ox = x, oy = y;
  x += (1.0f - s) * static_cast<float>(size.width) / 2.0f;
  y += (1.0f - s) * static_cast<float>(size.height) / 2.0f;
  float originX = x, originY = y;
  if (CInterface* children = GetChildInterface()) {
    originX += children->x;
    originY += children->y;
  }

  std::wstring texts[6];
  const size_t shown = std::min(rows_.size(), kShownRows);
  for (size_t i = 0; i < shown; ++i) {
    const TRecordRow& row = rows_[i];
    std::wstring rank;
    Utf8ToWide(row.profile->rankTitle, rank);
    texts[0] += row.placeLabel + L"@";
    texts[1] += FitColumn(nameColumn_, row.profile->name) + L"@";
    texts[2] += FitColumn(rankColumn_, rank) + L"@";
    texts[3] += row.scoreLabel + L"@";
    texts[4] += FormatClock(row.playSeconds) + L"@";
    texts[5] += row.miniGamesLabel + L"@";
  }
  for (size_t c = 0; c < 6; ++c) {
    CBaseGui* column = columns[c];
    if (!column) continue;
    const float keepX = column->x, keepY = column->y;
    column->SetPosition(originX + keepX * s, originY + keepY * s);
    if (auto* text = dynamic_cast<CText*>(column)) text->SetTextString(texts[c]);
    column->Render();
    column->MoveTo(keepX, keepY);
  }
  x = ox;
  y = oy;
}
