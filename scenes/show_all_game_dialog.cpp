// The testers' game list of the play page.
#include "scenes/show_all_game_dialog.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/font.h"
#include "engine/helpers/text_convert.h"
#include "engine/helpers/text_format.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_factory.h"
#include "gui/gui_hooks.h"
#include "platform/os/system.h"
#include "schema/location_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"

namespace {

// Shows a two-column list of the current location's games and starts the one clicked. Fill reads
// the sub-locations into the left column and keeps each one's games under the same row number; a
// click on the left builds the right column from them, and a click on the right closes the dialog
// and opens that game. Clicking and drawing share one geometry, the background control's size and
// the font's line height, both measured in Init. The dialog closes only through CloseAllowed,
// reached from the OK button or a picked game.
constexpr const char* kFontName = "fnt_zm_objectslist-active";
constexpr const char* kBackName = "BgBackGround";

std::wstring Wide(const std::string& text) {
  std::wstring out;
  Utf8ToWide(text, out);
  return out;
}

// Hidden-object searches count as quest games, every other game as a
// mini-game.
int KindOf(const TGame& game) {
  // Tested before the type, so a sub-game of type 0 is listed as hidden and not as a quest game.
  if (game.sub_game) return GAME_LIST_HIDDEN;
  switch (game.game_type) {
    case 0:
    case 3:
    case 4:
    case 6:
    case 8:
      return GAME_LIST_QUEST;
    default:
      return GAME_LIST_MINI;
  }
}

const wchar_t* KindWord(int kind) {
  switch (kind) {
    case GAME_LIST_HIDDEN:
      return L"HiddenGame";
    case GAME_LIST_MINI:
      return L"MiniGame";
    default:
      return L"QuestGame";
  }
}

// Searches the sub-locations in order and returns the first match, or null when there is no list
// or no such number. The pointer refers to the location's own record, not a copy.
const TGame* FindGameRecord(int number) {
  std::vector<TSubLocation>* subs = PlayHooks().GetCurrentSubLocations();
  if (!subs) return nullptr;
  for (TSubLocation& sub : *subs)
    if (const TGame* game = sub.FindGame(number)) return game;
  return nullptr;
}

}  // namespace

CShowAllGameDialog::CShowAllGameDialog() { SetRenderOrder(50); }

CShowAllGameDialog::~CShowAllGameDialog() = default;

void CShowAllGameDialog::Release() {
  // The click subscription made in Init names this dialog as its owner; it is removed first so
  // that no later click reaches OnOk with a released dialog.
  gEventDispatcher.RemoveOwner(this);
  CXDialog::Release();
}

bool CShowAllGameDialog::Init() {
  if (!CXDialog::Init()) return false;
  fader_.Reset();
  if (CBaseGui* ok = FindChild("button_ok"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, ok, this, &OnOk, true);
  font_ = nullptr;
  // The main resources are asked first and the dialog's own only if they lack the font. With
  // neither, the dialog still opens but draws no rows.
  if (CEngResourceManager* main = gResources) font_ = main->GetFont(kFontName);
  if (!font_ && resources) font_ = resources->GetFont(kFontName);
  if (!font_)
    if (ENG* eng = GetEngine()) eng->System_Log("The game list has no font \"%s\".", kFontName);
  listRect_ = engRect();
  if (CBaseGui* back = FindChild(kBackName))
    listRect_ =
        engRect(0.0f, 0.0f, static_cast<float>(back->size.width), static_cast<float>(back->size.height));
  // Zero without a font, which ClickAt and Render test for before dividing by it.
  const float lineHeight = font_ ? font_->GetHeight() * font_->scale : 0.0f;
  lineRect_ = engRect(0.0f, 0.0f, kLineWidth, lineHeight);
  textX_ = 20.0f;
  textYOffset_ = 8.0f;
  return true;
}

std::unique_ptr<CBaseGui> CShowAllGameDialog::Clone() {
  auto copy = std::make_unique<CShowAllGameDialog>();
  copy->CXDialog::CopyFrom(*this);
  copy->font_ = font_;
  copy->listRect_ = listRect_;
  copy->lineRect_ = lineRect_;
  copy->games_ = games_;
  copy->left_ = left_;
  copy->right_ = right_;
  return copy;
}

int CShowAllGameDialog::Show() {
  // Cleared before the base class shows the dialog, so a Close from elsewhere is ignored until OK
  // or a picked game allows it.
  closeAllowed_ = false;
  const int result = CXDialog::Show();
  // The background is made transparent, not removed, because its position still places the list.
  if (CBaseGui* back = FindChild(kBackName)) back->SetAlpha(0);
  return result;
}

void CShowAllGameDialog::Close(int /*result*/) {
  if (!closeAllowed_) return;
  // The caller's result is dropped; a permitted close reports 1.
  CXDialog::Close(1);
}

void CShowAllGameDialog::CloseAllowed() {
  closeAllowed_ = true;
  Close(1);
}

void CShowAllGameDialog::OnOk(void* /*source*/, void* owner) {
  static_cast<CShowAllGameDialog*>(owner)->CloseAllowed();
}

void CShowAllGameDialog::Fill() {
  games_.clear();
  left_.clear();
  right_.clear();
  std::vector<TSubLocation>* subs = PlayHooks().GetCurrentSubLocations();
  if (!subs) return;
  int row = 0;
  for (const TSubLocation& sub : *subs) {
    // Keyed by the row on screen, not by sub.n, because ClickAt knows only the row. If the first
    // sub-location has n = 7, its games go to games_[0] and left_[0] reads "sub7". The entry is
    // made even when there are no games, so clicking that row empties the right column.
    std::vector<TGameEntry>& entries = games_[row];
    for (const TGame& listed : sub.Games) {
      // The first record of a number stands for it, as the game finds it.
      const TGame* game = sub.FindGame(listed.n);
      if (!game) {
        // A number without a record is reported and left out; the remaining games are still
        // listed.
        plat::ShowMessageBox("Error", FormatText("Can't find game with n=%d", listed.n));
        continue;
      }
      entries.push_back({game->n, Wide(game->game_name), KindOf(*game)});
    }
    left_[row] = {sub.n, FormatTextW(L"sub%d", sub.n)};
    ++row;
  }
}

engVector CShowAllGameDialog::ListOrigin() {
  if (CBaseGui* back = FindChild(kBackName)) return back->GetScreenPosition(true);
  return GetScreenPosition(true);
}

void CShowAllGameDialog::Update(float dt) {
  CXDialog::Update(dt);
  fader_.Update(dt);
  ENG* eng = GetEngine();
  if (!eng || !eng->Input_KeyDown(ENGK_LEFT_MOUSE_BUTTON)) return;
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  ClickAt(mx, my);
}

void CShowAllGameDialog::ClickAt(float mx, float my) {
  const engVector origin = ListOrigin();
  const float dx = mx - origin.x, dy = my - origin.y;
  const float lineHeight = lineRect_.y2 - lineRect_.y1;
  if (lineHeight <= 0.0f || dx < listRect_.x1 || dy < listRect_.y1 || dx >= listRect_.x2 ||
      dy >= listRect_.y2)
    return;
  const int column = dx < (listRect_.x2 - listRect_.x1) / 2.0f ? 0 : 1;
  const int row = static_cast<int>(dy / lineHeight);

  if (column == 0) {
    auto games = games_.find(row);
    if (games == games_.end()) return;
    right_.clear();
    int line = 0;
    for (const TGameEntry& game : games->second)
      right_[line++] = {game.number,
                        FormatTextW(L"%ls %d(%ls)", KindWord(game.kind), game.number, game.name.c_str())};
    return;
  }

  auto picked = right_.find(row);
  // Without a current profile a picked game is not started and the dialog stays open.
  if (picked == right_.end() || !GetProfileService().HasCurrentProfile()) return;
  const int number = picked->second.number;
  IWorldHooks& world = WorldHooks();
  // The kind is read back from the row's text, so this word must stay the same as the one KindWord
  // gives for mini-games.
  if (picked->second.text.find(L"MiniGame") != std::wstring::npos) {
    GetProfileService().ForgetGameProgress(number);
    const TGame* record = FindGameRecord(number);
    CloseAllowed();
    PlayHooks().OpenListedMiniGame(number, record);
  } else if (CBaseGame* game = world.GetCurrentHiddenObjectGame()) {
    // Quest and hidden games are requested through the running hidden-object game; when there is
    // none, the click does nothing and the dialog stays open.
    CloseAllowed();
    world.SetRequestedNextGame(game, number);
  }
}

void CShowAllGameDialog::RenderColumn(const std::map<int, TRow>& column, float x, float y, int hoverRow) {
  const float lineHeight = lineRect_.y2 - lineRect_.y1;
  for (const auto& [row, entry] : column) {
    // The font belongs to the resources and may be used elsewhere, so its scale is put back after
    // each row; only the row under the mouse is drawn 0.1 larger.
    const float keep = font_->scale;
    if (row == hoverRow) font_->scale = keep + 0.1f;
    font_->Render(x, y + row * lineHeight + textYOffset_, 0, entry.text.c_str());
    font_->scale = keep;
  }
}

void CShowAllGameDialog::Render() {
  CXDialog::Render();
  // RenderColumn uses the font without testing it, so drawing stops here when Init found none.
  if (!font_ || !IsVisible()) return;
  const engVector origin = ListOrigin();
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  const float lineHeight = lineRect_.y2 - lineRect_.y1;
  const float half = (listRect_.x2 - listRect_.x1) / 2.0f;
  // Rows count from 0, so -1 matches none and leaves that column without a highlight.
  int hoverLeft = -1, hoverRight = -1;
  const float dx = mx - origin.x, dy = my - origin.y;
  if (lineHeight > 0.0f && dy >= 0.0f && dy < listRect_.y2 && dx >= 0.0f && dx < listRect_.x2)
    (dx < half ? hoverLeft : hoverRight) = static_cast<int>(dy / lineHeight);
  RenderColumn(left_, origin.x + textX_, origin.y, hoverLeft);
  RenderColumn(right_, origin.x + half + textX_, origin.y, hoverRight);
}

void RegisterDevToolClasses() { RegisterGuiClass("CShowAllGameDialog", &MakeGuiControl<CShowAllGameDialog>); }
