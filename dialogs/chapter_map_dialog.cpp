/*
 * Draws the chapter map: the clouds over parts not yet reached, the dotted path of levels, and a
 * completion bar for the part under the mouse. Init loads the sprites, the part buttons and the
 * level points, grouped by part. Show fills in the profile texts and calls SetPart, which sets up
 * the cloud's drift and the growing path. Update moves both and refreshes the hover state, and
 * DrawList turns all of this into an ordered list of sprites that Render paints over the controls.
 */
#include "dialogs/chapter_map_dialog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

#include "dialogs/dialogs_shell.h"
#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/text_convert.h"
#include "engine/helpers/text_format.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/background.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "play/level_list.h"
#include "profiles/profile.h"
#include "schema/xml_loading.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"

namespace {

// The page on which the click handler looks for "help_global".
constexpr int kMiniGamesPage = 0;
constexpr int kMainMenuScene = 1;

struct TChapterPart {
  float x, y;      // the cloud's and the bar's anchor
  float cloudTo;  // where the part's cloud drifts once it is reached
};
// Indexed by part, starting at 0. The drift targets lie well to the left or right of the anchors,
// so a cloud leaves sideways and its y does not change.
constexpr TChapterPart kChapterParts[CGlobalMapDialog::kPartCount] = {
    {230.0f, 418.0f, -300.0f}, {581.0f, 418.0f, 2000.0f}, {65.0f, 122.0f, -300.0f},
    {390.0f, 122.0f, -300.0f}, {730.0f, 122.0f, 2000.0f}};

// An element text read as a decimal number: blanks and a sign, then digits;
// 0 when no digit leads. Values beyond int are cut to its range.
int ChapterElementInt(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
  const char* text = child ? child->GetText() : nullptr;
  if (!text) return 0;
  // Read wide first so that the cut can be made: "3000000000" becomes 2147483647 instead of
  // wrapping to a negative number.
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, -2147483647LL - 1, 2147483647LL));
}

// A missing control, or one that is not a CText, is passed over without effect.
void ChapterSetText(CBaseGui* control, const std::wstring& text) {
  if (auto* label = dynamic_cast<CText*>(control)) label->SetTextString(text);
}

}  // namespace

// Adds to the map without clearing it. Points keep the file's order within a part, and that order
// is the one in which DrawList lets the path grow. Missing coordinates read as 0, and a level
// without "part" goes under key 0.
void ReadMainMapLevels(const TiXmlElement* root, MapLevelPoints* points) {
  if (!root || !points) return;
  for (const TiXmlElement* level = root->FirstChildElement("level"); level;
       level = level->NextSiblingElement("level")) {
    const TiXmlElement* coords = level->FirstChildElement("coords");
    TMapLevelPoint point;
    point.x = static_cast<float>(ChapterElementInt(coords, "x"));
    point.y = static_cast<float>(ChapterElementInt(coords, "y"));
    point.num = ChapterElementInt(level, "num");
    (*points)[ChapterElementInt(level, "part")].push_back(point);
  }
}

engVector CGlobalMapDialog::PartAnchor(int part) {
  if (part < 0 || part >= kPartCount) return engVector(kCloudOff, 0.0f);
  return engVector(kChapterParts[part].x, kChapterParts[part].y);
}

// Outside the parts this gives the same x as PartAnchor, so such a cloud has no way to go.
float CGlobalMapDialog::CloudTarget(int part) {
  return part >= 0 && part < kPartCount ? kChapterParts[part].cloudTo : kCloudOff;
}

// Without gResources all six stay null. DrawList allows for that: no cloud sprite means an empty
// list, and other missing sprites are skipped.
void CGlobalMapDialog::FetchMapSprites() {
  cloud_ = gResources ? gResources->GetSprite("spt_cloud") : nullptr;
  bigDot_ = gResources ? gResources->GetSprite("spt_circle_point") : nullptr;
  tinyDot_ = gResources ? gResources->GetSprite("spt_circle_point_tiny") : nullptr;
  barBack_ = gResources ? gResources->GetSprite("spt_completed_back") : nullptr;
  barBlue_ = gResources ? gResources->GetSprite("spt_completed_blue") : nullptr;
  barRed_ = gResources ? gResources->GetSprite("spt_completed_red") : nullptr;
}

bool CGlobalMapDialog::Init() {
  CXDialog::Init();
  FetchMapSprites();
  if (CBaseGui* help = FindChild("Help"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, help, this, &OnHelpClicked, true);
  if (CBaseGui* menu = FindChild("Menu"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, menu, this, &OnMenuClicked, true);
  // The label is taken from the control just once, because Show overwrites the control with label
  // and score. Reading it again on a second Init would make the old score part of the label.
  if (auto* scores = dynamic_cast<CText*>(FindChild("scores_text")); scores && scoreLabel_.empty())
    scoreLabel_ = scores->GetTextW();
  partButtons_.clear();
  // Button "b1" becomes entry 0. Missing buttons are stored as null instead of being skipped, so
  // that the index still equals the part.
  for (int i = 1; i <= kPartCount; ++i) partButtons_.push_back(FindChild("b" + std::to_string(i)));
  LoadMainMapLevels();
  return true;
}

// Looks the help dialog up at the time of the click, so it need not exist when this one is
// initialised.
void CGlobalMapDialog::OnHelpClicked(void* /*source*/, void* /*owner*/) {
  CGuiManager* gui = LiveGuiManager();
  if (auto* help = gui ? dynamic_cast<CXDialog*>(gui->FindControl(kMiniGamesPage, "help_global")) : nullptr)
    help->Show();
}

void CGlobalMapDialog::OnMenuClicked(void* /*source*/, void* /*owner*/) {
  DialogsShell().ChangeScene(kMainMenuScene, false);
}

void CGlobalMapDialog::LoadMainMapLevels(const char* path) {
  // Cleared first, so after a failed load the map has no dots instead of old ones.
  points_.clear();
  TiXmlDocument doc;
  const TiXmlElement* root = LoadVfsXmlDocumentRoot(&doc, path, kMainMapLevelsRoot);
  if (!root) return;
  ReadMainMapLevels(root, &points_);
}

// Without a current profile the texts stay as they were, but the part is still set up.
int CGlobalMapDialog::Show() {
  const int shown = CXDialog::Show();
  cloudMoving_ = false;
  if (CProfile* profile = GetProfileManager().GetCurrentProfile()) {
    ChapterSetText(FindChild("name_text"), profile->name);
    std::wstring rank;
    Utf8ToWide(profile->rankTitle, rank);
    ChapterSetText(FindChild("rank_text"), rank);
    ChapterSetText(FindChild("scores_text"), FormatTextW(L"%ls %ls", scoreLabel_.c_str(),
                                                         FormatThousands(profile->totalScore).c_str()));
  }
  SetPart(partToShow_);
  return shown;
}

// Chooses the part to show and resets both animations; an index out of range becomes 0. Returns
// the number of points on the part's path. Without animate_ the cloud is already away and the path
// complete.
int CGlobalMapDialog::SetPart(int index) {
  shownPart_ = index >= 0 && index <= kLastPart ? index : 0;
  const bool hasCloud = shownPart_ < kPartCount;
  cloudPos_ = animate_ && hasCloud ? PartAnchor(shownPart_) : engVector(kCloudOff, 0.0f);
  cloudMotion_ = shownPart_;
  cloudMoving_ = animate_ && hasCloud;
  countUp_ = true;
  // Parts count from 0 here but the path keys in the file from 1, so part 0 draws the path stored
  // under 1.
  auto found = points_.find(shownPart_ + 1);
  const int n = found == points_.end() ? 0 : static_cast<int>(found->second.size());
  // The index of the last dot, not the count: 12 points give 11, and no points give -1.
  dotsTarget_ = static_cast<float>(n - 1);
  dotsShown_ = animate_ ? 0.0f : static_cast<float>(n - 1);
  return n;
}

void CGlobalMapDialog::Update(float dt) {
  CXDialog::Update(dt);
  if (cloudMoving_) {
    const float target = CloudTarget(cloudMotion_);
    // A false return is taken as arrival and stops the motion until SetPart starts it again.
    if (!ApproachScalarDt(&cloudPos_.x, &target, kCloudSpeed, &dt)) cloudMoving_ = false;
  }
  if (countUp_ && !ApproachScalarDt(&dotsShown_, &dotsTarget_, kDotSpeed, &dt)) countUp_ = false;
  UpdateHover();
}

// Gives the number of blue cells. With 50 counted levels in five parts a part has 10; at room 23
// parts 0 and 1 are full, and part 2 has a share of 0.3, which makes 4.2 and is cut to 4.
int CGlobalMapDialog::CompletionCells(int hovered, int currentRoom, int counted) {
  // At least one level a part, so that a short level list divides.
  const int perPart = std::max(1, counted / kPartCount);
  if (hovered < currentRoom / perPart) return kCells;
  // The part the current room lies in; past the last part's start it is the
  // last part.
  const int partOfCurrent = currentRoom < 0 ? 0 : std::min(currentRoom / perPart, kPartCount - 1);
  // A negative room, as for one not found, gives a share below 0, which the clamp turns into an
  // empty bar.
  const float share = (static_cast<float>(currentRoom) - static_cast<float>(perPart) * partOfCurrent) /
                      static_cast<float>(perPart);
  // Never a full bar for a part not finished: its last cell is the red one.
  return static_cast<int>(std::clamp(share * 100.0f * 0.14f, 0.0f, static_cast<float>(kCells - 1)));
}

// The first button hit wins. hovered_ keeps its last value when the mouse leaves, so hover_ has to
// be tested before it is used.
void CGlobalMapDialog::UpdateHover() {
  hover_ = false;
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  for (size_t i = 0; i < partButtons_.size(); ++i) {
    auto* picture = dynamic_cast<CBackGround*>(partButtons_[i]);
    if (!picture || !picture->HitTestPixel(mx, my, false, true)) continue;
    hovered_ = static_cast<int>(i);
    hover_ = true;
    int counted = 0;
    // Mini-games do not count towards the size of a part.
    for (const TLevelEntry& level : gLevelList.Records())
      if (!level.mini_game) ++counted;
    const int current = MiniGameLevelList.IndexOf(gLevelList.GetCurrentRoom(), true);
    cells_ = CompletionCells(hovered_, current, counted);
    return;
  }
}

// The order of the list is the order of painting: clouds, then dots, then the bar on top.
std::vector<CGlobalMapDialog::TMapDraw> CGlobalMapDialog::DrawList() const {
  std::vector<TMapDraw> draws;
  if (!cloud_) return draws;
  auto add = [&draws](CEngSprite* sprite, float x, float y) {
    if (sprite) draws.push_back({sprite, x, y});
  };
  // Parts after the shown one keep their cloud at the anchor, the shown part's cloud is wherever
  // its drift has brought it, and earlier parts have none.
  for (int part = shownPart_ + 1; part < kPartCount; ++part) add(cloud_, PartAnchor(part).x, PartAnchor(part).y);
  if (shownPart_ < kPartCount) add(cloud_, cloudPos_.x, cloudPos_.y);

  // Because the keys run one ahead, these are the paths of the parts before the shown one, drawn
  // whole. With shownPart_ at 2 that is keys 0 to 2, and key 3 below is the growing path.
  for (int part = 0; part <= shownPart_; ++part)
    if (auto found = points_.find(part); found != points_.end())
      for (const TMapLevelPoint& point : found->second) add(tinyDot_, point.x, point.y);
  if (auto found = points_.find(shownPart_ + 1); found != points_.end() && shownPart_ < kPartCount) {
    const std::vector<TMapLevelPoint>& path = found->second;
    // Cut down to a whole dot: 3.7 draws small dots 0 to 3, with the big dot on number 3 as the
    // head of the path.
    const int shown = static_cast<int>(dotsShown_);
    for (int i = 0; i <= shown && i < static_cast<int>(path.size()); ++i) add(tinyDot_, path[i].x, path[i].y);
    if (dotsShown_ >= 0.0f && shown < static_cast<int>(path.size())) add(bigDot_, path[shown].x, path[shown].y);
  }

  if (hover_ && barBack_ && barBlue_ && barRed_ && hovered_ >= 0 && hovered_ < kPartCount) {
    // For part 0, anchored at (230, 418), the bar lies at (115, 433) and its first cell at (148,
    // 483), with each further cell 28 to the right.
    const float bx = PartAnchor(hovered_).x - 115.0f, by = PartAnchor(hovered_).y + 15.0f;
    add(barBack_, bx, by);
    for (int i = 0; i < cells_; ++i) add(barBlue_, bx + 33.0f + 28.0f * i, by + 50.0f);
    // The red cell follows the blue ones and marks the part as unfinished; a full bar has none.
    if (cells_ >= 0 && cells_ < kCells) add(barRed_, bx + 33.0f + 28.0f * cells_, by + 50.0f);
  }
  return draws;
}

void CGlobalMapDialog::Render() {
  CXDialog::Render();
  for (const TMapDraw& draw : DrawList()) draw.sprite->Render(draw.x, draw.y);
}
