// A game left for the menu and continued: the real game from its menu into
// the demo room (tests/scenes/room_driver.h), every input a pushed window
// event. Part of the room is played (the apple the tutorial asks for, the
// cup, the key the painting's puzzle gives), the menu's "Main menu" leaves it,
// Play and the question's Continue come back, and the level is finished
// with what the save kept. Left again in the next level and continued in a
// new shell, the player's saved total holds the room's points once. An item
// still flying to the strip when the player quits is in it at the next start.
// On the way: the question's plate leaves no wide band empty, and the
// room's closing line speaks of the chest the key has opened. A hint taken
// before the leave keeps "Keen searcher" (a search without help) from the
// room's end after the continue.
// The continue question's picture shows where play stopped, as the player
// left it, and Continue goes on there: in the room (its curtain opened just
// before the pause menu, or before the window was closed: the picture is the
// screen as it stood), or on the map. A window closed on the board's end
// card: the picture is the next room, as Continue opens it (its counters,
// list and score, nothing of the board's checklist or score).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dialogs/achievement_popups.h"
#include "engine/helpers/number_format.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "profiles/records_dialog.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/level_board.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"
#include "world/score_counter.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

using namespace test;

CFindObject* ContinuedRoom() {
  return CurrentSubLocation == 0 && CurrentGameNumber == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
}

bool HoldsItem(const std::string& name) {
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  if (!profile) return false;
  const TInventoryItem* item = FindInventoryItem(profile->progress.GetGameProgress(CurrentPlayer).items, name);
  return item && item->count > 0;
}

class ContinueGame : public ScreenReadingTest {};

TEST_F(ContinueGame, LeftForTheMenuAndContinuedTheRoomKeepsItsItemsScoreAndTutorial) {
  GetProfileManager().Clear();
  struct {
    int step = 0, waits = 0, leavePhase = 0, secondLeave = 0;
    int scoreLeft = -1, scoreBack = -1, roomPoints = -1;
    std::wstring roomPointsShown;
    bool leftForMenu = false, pictureShown = false, keyShownBack = false, tutorialQuiet = false;
    bool foundBack = false, bellFound = false, levelDone = false, leftAgain = false, continued = false;
    bool hinted = false, keenPopup = false, keenKept = true;
    int blankBand = -1;
    std::wstring closingLine;
    PaintingKey key;
  } s;
  const auto clickObject = [&](const std::string& type, int wait) {
    int x = 0, y = 0;
    CFindObject* room = ContinuedRoom();
    if (!room || !ObjectPoint(room, type, &x, &y)) return false;
    Click(x, y, type, wait);
    return true;
  };
  gRun.steps = [&]() -> bool {
    CFindObject* room = ContinuedRoom();
    switch (s.step) {
      case 0:  // the tutorial's apple is found by the driver
        if (!room || room->foundCounts["apple"] == 0) return ++s.waits > 600;
        s.step = clickObject("cup", 40) ? 1 : 99;
        return s.step == 99;
      case 1:
        if (!room || room->foundCounts["cup"] == 0) return ++s.waits > 600;
        if (!s.key(room)) return s.key.failed;
        s.step = 2;
        return false;
      case 2: {  // the key lands in the inventory; a hint once the button takes one
        if (!HoldsItem("key") || !room || !room->flights.empty()) return ++s.waits > 600;
        CBaseGui* hint = HudButton("ButtonHint");
        if (!hint || !hint->IsEnabled()) return ++s.waits > 1200;
        s.hinted = ClickControl(hint, "hint", 80, true);
        s.step = 20;
        return false;
      }
      case 20:
        s.scoreLeft = gScoreCounter.Points();
        s.step = 3;
        [[fallthrough]];
      case 3: {  // Escape, the pause menu's "Main menu", then Play and Continue
        const bool menuAsked = s.leavePhase == 2;
        if (!LeaveForMenuStep(&s.leavePhase)) return menuAsked && ++s.waits > 600;
        s.leftForMenu = true;
        s.step = 5;
        return false;
      }
      case 5: {  // back in the room: what the save kept
        s.continued = gRun.continueClicked;
        if (!room) return ++s.waits > 600;
        s.scoreBack = gScoreCounter.Points();
        int x = 0, y = 0;
        s.foundBack = !ObjectPoint(room, "apple", &x, &y) && !ObjectPoint(room, "cup", &x, &y);
        CMultiElement* strip = CMultiElement::GetInventoryWidget();
        s.keyShownBack = strip && strip->IndexOfItem("key") >= 0;
        s.tutorialQuiet = gHintBehavior.GetCurrentStep() == nullptr;
        s.step = 50;
        return false;
      }
      case 50:  // the bell, behind the curtain
        if (!room) return ++s.waits > 600;
        if (DrawCurtainFor(room, "bell")) return false;
        s.step = clickObject("bell", 40) ? 6 : 99;
        return s.step == 99;
      case 6: {
        if (!room || room->foundCounts["bell"] == 0) return ++s.waits > 600;
        s.bellFound = true;
        int x = 0, y = 0;
        if (!StripItemPoint("key", &x, &y)) return true;
        Click(x, y, "key from its cell", 10);
        s.step = 7;
        return false;
      }
      case 7:
        s.step = clickObject("chest", 40) ? 8 : 99;
        return s.step == 99;
      case 8:  // the list is done and play goes on to the next level
        if (room) return ++s.waits > 600;
        s.levelDone = CurrentSubLocation == 0 && CurrentGameNumber != 0;
        if (CProfile* profile = GetProfileManager().GetCurrentProfile())
          s.keenKept = profile->progress.achievements.count("keen_searcher") != 0;
        s.step = 9;
        [[fallthrough]];
      default:  // left again, for a new shell
        if (!s.leftAgain) s.leftAgain = LeaveForMenuStep(&s.secondLeave);
        return false;
    }
  };
  gRun.afterFrame = [&] {
    // The question's picture, as the menu shows it.
    auto* confirm = dynamic_cast<CPlayGameConfirmDialog*>(GetGuiManager().FindControl(1, "play_game_confirm_dialog"));
    if (confirm && confirm->IsEnabled() && confirm->GetScreenTexture()) s.pictureShown = true;
    // Its plate, once it has opened: no wide band of it left empty.
    if (s.blankBand < 0 && DialogSettled(confirm) && !ScreenReadPending())
      gScreenRead = [&s, confirm] { s.blankBand = TallestBlankBand(BoxOf(confirm), 24); };
    // The room's closing conversation, once the key has opened the chest.
    if (CXDialog* talk = ConversationUp(); talk && s.step >= 8)
      if (const std::wstring line = TextOf(talk->FindChild("pers_text")); !line.empty()) s.closingLine = line;
    // The room's points as its end shows them.
    if (ContinuedRoom() && ControllerState == STATE_LEVEL_END_WAIT && s.roomPoints < 0) {
      s.roomPoints = gScoreCounter.Points();
      if (auto* shown = dynamic_cast<CText*>(GetGuiManager().FindControl(2, "text_scores")))
        s.roomPointsShown = shown->GetTextW();
    }
    if (s.leftAgain && GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU) gRun.done = true;
    for (CAchievementDialog* popup : AchievementPopups().Shown())
      s.keenPopup = s.keenPopup || TextOf(popup->FindChild("rich_text_name")) == L"Keen searcher";
  };
  gRun.drawNow = ScreenReadPending;
  Play("novfs", 4000, ReadingRender);
  ASSERT_TRUE(s.leftForMenu) << gRun.log;
  EXPECT_GE(s.blankBand, 0) << "the question was read";
  EXPECT_LT(s.blankBand, 60) << "the question's picture and buttons fill its plate";
  EXPECT_NE(s.closingLine.find(L"the chest is open"), std::wstring::npos)
      << "the closing line speaks of the chest the key has opened: " << testing::PrintToString(s.closingLine);
  EXPECT_EQ(s.closingLine.find(L"can be opened"), std::wstring::npos);
  EXPECT_TRUE(s.continued) << "Play asks to go on with the saved game; " << gRun.log;
  EXPECT_TRUE(s.pictureShown) << "the question shows the picture of the room";
  EXPECT_TRUE(s.foundBack) << "the apple and the cup stay found (gone from the room)";
  EXPECT_TRUE(s.keyShownBack) << "the key is back in the inventory";
  EXPECT_GT(s.scoreLeft, 0);
  EXPECT_EQ(s.scoreBack, s.scoreLeft) << "the level's points come back";
  EXPECT_TRUE(s.tutorialQuiet) << "the tutorial does not ask again for the apple";
  EXPECT_TRUE(s.bellFound);
  EXPECT_TRUE(s.levelDone) << "the chest opens with the key and the level ends; " << gRun.log;
  EXPECT_TRUE(s.hinted) << gRun.log;
  EXPECT_FALSE(s.keenPopup) << "no \"Keen searcher\" after a hint, also across the continue";
  EXPECT_FALSE(s.keenKept);
  EXPECT_FALSE(HoldsItem("key")) << "the key was used";
  EXPECT_GT(s.roomPoints, s.scoreLeft) << "points before the leave and after it";
  EXPECT_EQ(s.roomPointsShown, L"Room score: " + FormatThousands(s.roomPoints))
      << "the head-up display shows them as the room's";
  ASSERT_TRUE(s.leftAgain) << gRun.log;

  // The game started again: the player's total as the save gives it back,
  // once the next game (the board the map's arrow points at) has started.
  EndForRestart();
  int savedTotal = -1;
  gRun.steps = [&] {
    const CProfile* profile = GetProfileManager().GetCurrentProfile();
    if (!CurrentGame || !profile) return false;
    savedTotal = profile->totalScore;
    return true;
  };
  Play("novfs", 1500);
  EXPECT_TRUE(gRun.continueClicked) << gRun.log;
  EXPECT_EQ(savedTotal, s.roomPoints) << "the room's points, once";
}

class LeftInFlight : public ScreenReadingTest {};

TEST_F(LeftInFlight, AnItemTakenJustBeforeQuittingIsInTheStripAtTheNextStart) {
  GetProfileManager().Clear();
  struct {
    int step = 0, waits = 0;
    bool flyingAtEnd = false;
    PaintingKey key;
  } s;
  gRun.steps = [&]() -> bool {
    CFindObject* room = ContinuedRoom();
    CBaseGui* menu = GetGuiManager().FindControl(CGameController::kPlayPage, "menu_dialog");
    CBaseGui* exit = GetGuiManager().FindControl(CGameController::kPlayPage, "exit_dialog");
    switch (s.step) {
      case 0:  // the painting's puzzle solved once the tutorial's apple is found: its key sets off
        if (!room || room->foundCounts["apple"] == 0) return ++s.waits > 600;
        if (s.key.opened && !MiniWindowActive && !room->flights.empty()) break;
        return s.key(room);
      case 1:  // at once the pause menu, its Exit and the question's OK
        PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        break;
      case 2:
        PushKey(SDL_KEYUP, SDLK_ESCAPE);
        break;
      case 3:
        if (!DialogSettled(menu)) return ++s.waits > 600;
        if (!ClickControl(menu->FindChild("button_exit"), "Exit", 0)) return true;
        break;
      case 4:
        if (!DialogSettled(exit)) return ++s.waits > 600;
        if (!ClickControl(exit->FindChild("button_ok"), "Exit OK", 0)) return true;
        break;
      default:
        return false;
    }
    ++s.step;
    return false;
  };
  gRun.afterFrame = [&] {
    if (s.step == 5 && CurrentGame) s.flyingAtEnd = !CurrentGame->flights.empty();
  };
  Play("novfs", 2000);
  ASSERT_EQ(s.step, 5) << gRun.log;
  EXPECT_LT(gRun.frames, 2000) << "the game ends; " << gRun.log;
  EXPECT_TRUE(s.flyingAtEnd) << "the key is still on its way as the game ends; " << gRun.log;
  EndForRestart();

  // The next start goes on with the saved game: the key shows in its cell.
  struct {
    int waits = 0, golden = -1;
    bool read = false;
  } b;
  gRun.drawNow = ScreenReadPending;
  gRun.steps = [&]() -> bool {
    if (b.read) return !ScreenReadPending();
    int x = 0, y = 0;
    if (!ContinuedRoom() || !StripItemPoint("key", &x, &y)) return ++b.waits > 200;
    gScreenRead = [&b, x, y] { b.golden = GoldenPixelsIn(x - 20, y - 20, 40, 40); };
    b.read = true;
    return false;
  };
  Play("novfs", 3000, ReadingRender);
  EXPECT_TRUE(gRun.continueClicked) << gRun.log;
  EXPECT_GT(b.golden, 30) << "the key's icon in its cell of the strip; " << gRun.log;
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  const TInventoryItem* key =
      profile ? FindInventoryItem(profile->progress.GetGameProgress(CurrentPlayer).items, "key") : nullptr;
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->count, 1) << "taken once, held once";
}

// Where play stops before the restart.
struct StopCase {
  const char* name;
  bool onMap;   // on the map (its Menu), else in the room (the pause menu's "Main menu")
  bool closed;  // the window closed there instead; continued, the room is played to its board's
                // end card and the window closed again there
};

class ContinueWherePlayStopped : public ScreenReadingTest, public testing::WithParamInterface<StopCase> {};

// The room's curtain, or null.
CWorldObject* Curtain() {
  CFindObject* room = ContinuedRoom();
  return room ? gWorldObjectRegistry.FindObjectByType("curtain", room) : nullptr;
}

// A picture in coarse cells: the mean colour of each of 8 x 6 cells of a
// rectangle of the screen, to hold the continue question's picture against
// a whole screen however each is scaled.
struct Cells {
  static constexpr int kW = 8, kH = 6;
  std::vector<int> rgb;  // kW * kH cells, three channels each; empty when unread
};

// The cells of the rectangle (x, y, w, h) of pixels kept in rows of
// `stride`.
Cells CellsOf(const std::vector<uint32_t>& px, int stride, int x, int y, int w, int h) {
  Cells out;
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > stride || px.size() < static_cast<size_t>(y + h) * stride)
    return out;
  std::vector<long> sum(Cells::kW * Cells::kH * 3, 0), count(Cells::kW * Cells::kH, 0);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int cell = j * Cells::kH / h * Cells::kW + i * Cells::kW / w;
      const uint32_t p = px[static_cast<size_t>(y + j) * stride + x + i];
      for (int c = 0; c < 3; ++c) sum[cell * 3 + c] += (p >> (16 - 8 * c)) & 0xFF;
      ++count[cell];
    }
  for (size_t k = 0; k < sum.size(); ++k) out.rgb.push_back(static_cast<int>(sum[k] / std::max(count[k / 3], 1L)));
  return out;
}

Cells CellsOf(int x, int y, int w, int h) { return CellsOf(ScreenRect(x, y, w, h), w, 0, 0, w, h); }

// The largest difference of a cell's channel between two pictures; -1 when
// either is unread.
int Farthest(const Cells& a, const Cells& b) {
  if (a.rgb.empty() || a.rgb.size() != b.rgb.size()) return -1;
  int most = 0;
  for (size_t k = 0; k < a.rgb.size(); ++k) most = std::max(most, std::abs(a.rgb[k] - b.rgb[k]));
  return most;
}

// The game's whole screen in cells.
Cells ScreenCells() { return CellsOf(0, 0, 1024, 768); }

// Counts of the question's picture: the red of the closed curtain's middle
// (the game's (90..150, 150..400)) and the map's parchment anywhere; the
// whole picture in cells, and its pixels as drawn.
struct PictureRead {
  bool read = false;
  int curtainRed = -1, parchment = -1, size = 0;
  Cells cells;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  // A rectangle of the game's screen in the picture's pixels.
  ScreenBox Scaled(const ScreenBox& box) const {
    const auto sx = [this](int game) { return game * w / 1024; };
    const auto sy = [this](int game) { return game * h / 768; };
    return {sx(box.x), sy(box.y), sx(box.x + box.w) - sx(box.x), sy(box.y + box.h) - sy(box.y)};
  }
};

// How wide the writing in a rectangle of pixels kept in rows of `stride`
// is: from its leftmost to its rightmost column with a light pixel (a light
// text on a dark plate); -1 without one.
int InkWidth(const std::vector<uint32_t>& px, int stride, const ScreenBox& box) {
  int left = -1, right = -1;
  for (int i = 0; i < box.w; ++i)
    for (int j = 0; j < box.h; ++j) {
      const size_t at = static_cast<size_t>(box.y + j) * stride + box.x + i;
      if (at >= px.size() || BrightestChannel(px[at]) < 160) continue;
      if (left < 0) left = i;
      right = i;
      break;
    }
  return left < 0 ? -1 : right - left + 1;
}

// The parts of the play page where a level's first look shows, in game
// coordinates: the left column where a board's mode buttons stand (its
// checklist), the search list, and the counters of the objects found
// across the house (at the top left, Global_Object/GlobalObjectFind.xml).
std::vector<std::pair<std::string, ScreenBox>> PlayParts() {
  std::vector<std::pair<std::string, ScreenBox>> parts;
  int left = 1024, top = 768, right = 0, bottom = 0;
  for (const char* button : {"classic_btn", "group_btn", "gun_btn", "spend_btn", "stretch_btn"})
    for (const std::string& name : {std::string(button), "label_" + std::string(button)})
      if (CBaseGui* control = GetGuiManager().FindControl(CGameController::kPlayPage, name.c_str())) {
        const ScreenBox b = BoxOf(control);
        left = std::min(left, b.x);
        top = std::min(top, b.y);
        right = std::max(right, b.x + b.w);
        bottom = std::max(bottom, b.y + b.h);
      }
  if (right > left) parts.emplace_back("the board's checklist", ScreenBox{left, top, right - left, bottom - top});
  CBaseGui* toolbar = GetGuiManager().FindControl(CGameController::kPlayPage, "toolbar_panel");
  if (CBaseGui* list = toolbar ? toolbar->FindChild("list_game") : nullptr) parts.emplace_back("the list", BoxOf(list));
  parts.emplace_back("the counters", ScreenBox{16, 20, 200, 52});
  return parts;
}

// Where the head-up display writes the level's score.
ScreenBox ScoreBox() {
  CBaseGui* score = GetGuiManager().FindControl(CGameController::kPlayPage, "text_scores");
  return score ? BoxOf(score) : ScreenBox{};
}

void ReadPicture(CBaseGui* image, PictureRead* out) {
  const engVector at = image->GetScreenPosition(true);
  // The picture as drawn: its sprite scaled into the control's box.
  CEngSprite* sprite = image->GetCurrentSprite();
  if (!sprite) return;
  const int w = static_cast<int>(sprite->width * sprite->scaleX),
            h = static_cast<int>(sprite->height * sprite->scaleY);
  out->size = w * h;
  const auto x = [&](int game) { return static_cast<int>(at.x) + game * w / 1024; };
  const auto y = [&](int game) { return static_cast<int>(at.y) + game * h / 768; };
  out->curtainRed = 0;
  for (uint32_t p : ScreenRect(x(90), y(150), x(150) - x(90), y(400) - y(150))) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    out->curtainRed += r > 140 && g < 80 && b < 80 ? 1 : 0;
  }
  out->parchment = 0;
  for (uint32_t p : ScreenRect(static_cast<int>(at.x), static_cast<int>(at.y), w, h)) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    out->parchment += r > 190 && g > 170 && b > 120 && r - b < 90 ? 1 : 0;
  }
  out->pixels = ScreenRect(static_cast<int>(at.x), static_cast<int>(at.y), w, h);
  out->w = w;
  out->h = h;
  out->cells = CellsOf(out->pixels, w, 0, 0, w, h);
  out->read = true;
}

// The continue question's picture read once it has settled, before its
// Continue.
void ReadQuestionPicture(PictureRead* picture) {
  if (picture->read || ScreenReadPending() || gRun.continueClicked) return;
  CXDialog* question = SettledDialog(1, "play_game_confirm_dialog");
  CBaseGui* image = question ? question->FindChild("screen_image") : nullptr;
  if (image) gScreenRead = [image, picture] { ReadPicture(image, picture); };
}

TEST_P(ContinueWherePlayStopped, ThePictureShowsItAndContinueGoesOnThere) {
  const StopCase& c = GetParam();
  GetProfileManager().Clear();
  struct {
    int step = 0, waits = 0, leave = 0;
    bool left = false;
    Cells atClose;  // the screen as the window closed
  } s;
  gRun.drawNow = ScreenReadPending;
  gRun.steps = [&]() -> bool {
    CFindObject* room = ContinuedRoom();
    switch (s.step) {
      case 0: {  // the tutorial's apple, found by the driver; then the curtain
        int x = 0, y = 0;
        if (!room || room->foundCounts["apple"] == 0) return ++s.waits > 600;
        if (!ObjectPoint(room, "curtain", &x, &y)) return true;
        Click(x, y, "curtain", 60);
        s.step = 1;
        return false;
      }
      case 1:  // the curtain open (its movie played), then
        if (!Curtain() || Curtain()->GetCurrentState() != 1) return ++s.waits > 600;
        Wait(40);
        s.step = 2;
        return false;
      case 2:  // the window closed (the screen read as it stands), the map's button or the pause menu
        if (c.closed) {
          gScreenRead = [&s] { s.atClose = ScreenCells(); };
          s.step = 4;
          return false;
        }
        if (c.onMap) {
          CBaseGui* hud = GetGuiManager().FindControl(CGameController::kPlayPage, "right_menu");
          if (!ClickControl(hud ? hud->FindChild("ButtonGlobalMap") : nullptr, "map button", 30)) return true;
          s.step = 3;
          return false;
        }
        s.left = LeaveForMenuStep(&s.leave);
        return false;
      case 4:
        if (ScreenReadPending()) return false;
        PushWindowClose();
        s.left = true;
        s.step = 5;
        return false;
      default:
        return false;
    }
  };
  gRun.afterFrame = [&] {
    if (c.onMap && s.step == 3 && gRun.clickFrame == -1 && gRun.frames >= gRun.waitUntil)
      if (CXDialog* map = SettledDialog(CGameController::kPlayPage, "global_map_dialog"))
        s.left = ClickControl(map->FindChild("button_menu"), "map's Menu", 30);
    if (s.left && GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU) gRun.done = true;
  };
  Play("novfs", 2500, ReadingRender);
  ASSERT_TRUE(s.left) << gRun.log;
  if (c.closed) {
    EXPECT_LT(gRun.frames, 2500) << "the game ends with its window";
  }

  // The next start: the question's picture, then Continue. A closed window
  // goes on: the room played to its end, its board to its end card, and the
  // window closed there.
  EndForRestart();
  PictureRead picture;
  bool mapBefore = false, curtainOpen = false;
  int sub = -1, game = -1;
  struct {
    int step = 0, waits = 0;
    bool closedAtCard = false;
    PaintingKey key;
  } e;
  board::BoardPlay boardPlay;
  const auto clickObject = [](const char* type, int wait) {
    int x = 0, y = 0;
    CFindObject* room = ContinuedRoom();
    if (!room || !ObjectPoint(room, type, &x, &y)) return false;
    Click(x, y, type, wait);
    return true;
  };
  const auto found = [](const char* type) { return ContinuedRoom() && ContinuedRoom()->foundCounts[type] > 0; };
  gRun.drawNow = [&] { return ScreenReadPending() || boardPlay.DrawNow(); };
  gRun.afterFrame = [&] {
    ReadQuestionPicture(&picture);
    if (e.step != 6 || gRun.clickFrame != -1 || gRun.frames < gRun.waitUntil) return;
    boardPlay.Watch();
    if (!boardPlay.complete || e.closedAtCard) return;
    PushWindowClose();
    e.closedAtCard = true;
  };
  gRun.steps = [&]() -> bool {
    switch (e.step) {
      case 0:
        mapBefore = gRun.mapPressed;
        sub = CurrentSubLocation;
        game = CurrentGameNumber;
        curtainOpen = Curtain() && Curtain()->GetCurrentState() == 1;
        if (!c.closed) return true;
        e.step = clickObject("cup", 30) ? 1 : 99;
        return e.step == 99;
      case 1:
        if (!found("cup")) return ++e.waits > 800;
        if (!e.key(ContinuedRoom())) return e.key.failed;
        e.step = 2;
        return false;
      case 2:
        if (!ContinuedRoom() || !ContinuedRoom()->flights.empty()) return ++e.waits > 800;
        if (DrawCurtainFor(ContinuedRoom(), "bell")) return false;
        e.step = clickObject("bell", 30) ? 3 : 99;
        return e.step == 99;
      case 3: {
        int x = 0, y = 0;
        if (!found("bell") || !StripItemPoint("key", &x, &y)) return ++e.waits > 800;
        Click(x, y, "key from its cell", 10);
        e.step = 4;
        return false;
      }
      case 4:
        e.step = clickObject("chest", 20) ? 5 : 99;
        return e.step == 99;
      case 5:  // the board after the list
        if (!board::LevelBoard()) return ++e.waits > 1500;
        e.step = 6;
        [[fallthrough]];
      default:
        boardPlay();
        return ++e.waits > 4000;
    }
  };
  Play("novfs", 6000, ReadingRender);
  ASSERT_TRUE(gRun.continueClicked) << gRun.log;
  ASSERT_TRUE(picture.read) << gRun.log;
  ASSERT_GT(picture.size, 0) << "the question shows a picture";
  EXPECT_EQ(mapBefore, c.onMap) << "Continue goes on where play stopped; " << gRun.log;
  EXPECT_EQ(sub, 0);
  EXPECT_EQ(game, 0);
  EXPECT_TRUE(curtainOpen) << "the room as it was left";
  if (c.onMap) {
    EXPECT_GT(picture.parchment, picture.size / 2) << "the picture shows the map";
  } else {
    EXPECT_LT(picture.parchment, picture.size / 4) << "the picture shows the room";
    EXPECT_LT(picture.curtainRed, 20) << "the curtain as the player left it, open";
  }
  if (!c.closed) return;
  const int offRoom = Farthest(picture.cells, s.atClose);
  EXPECT_GE(offRoom, 0) << "the screen was read at the close";
  EXPECT_LT(offRoom, 24) << "the picture is the room as the screen showed it at the close";
  ASSERT_TRUE(e.closedAtCard) << "the board's end card; " << gRun.log;

  // Closed on the board's end card: the picture shows where Continue goes,
  // the next room as it is entered, not the board.
  EndForRestart();
  PictureRead next;
  Cells continued;
  // Each part of the page as the picture shows it and as the screen does
  // after Continue.
  std::vector<std::pair<std::string, Cells>> pictureParts, screenParts;
  // The score's written width in game points, in the picture and on the
  // screen after Continue.
  int pictureScore = -1, screenScore = -1;
  int continuedSub = -1;
  bool settled = false;
  gRun.drawNow = ScreenReadPending;
  gRun.afterFrame = [&] { ReadQuestionPicture(&next); };
  gRun.steps = [&] {
    if (!continued.rgb.empty()) return true;
    if (!settled) {  // its title card gone, the room undimmed
      Wait(40);
      settled = true;
    } else if (!ScreenReadPending()) {
      continuedSub = CurrentSubLocation;
      gScreenRead = [&] {
        continued = ScreenCells();
        for (const auto& [name, box] : PlayParts()) {
          const ScreenBox in = next.Scaled(box);
          pictureParts.emplace_back(name, CellsOf(next.pixels, next.w, in.x, in.y, in.w, in.h));
          screenParts.emplace_back(name, CellsOf(box.x, box.y, box.w, box.h));
        }
        const ScreenBox score = ScoreBox();
        const int inPicture = InkWidth(next.pixels, next.w, next.Scaled(score));
        pictureScore = inPicture < 0 ? -1 : inPicture * 1024 / std::max(next.w, 1);
        screenScore = InkWidth(ScreenRect(score.x, score.y, score.w, score.h), score.w, {0, 0, score.w, score.h});
      };
    }
    return false;
  };
  Play("novfs", 2500, ReadingRender);
  ASSERT_TRUE(gRun.continueClicked) << gRun.log;
  ASSERT_TRUE(next.read) << gRun.log;
  EXPECT_EQ(continuedSub, 1) << "Continue goes on past the finished board";
  const int offNext = Farthest(next.cells, continued);
  EXPECT_GE(offNext, 0);
  EXPECT_LT(offNext, 24) << "the picture is the room Continue opens, as it is entered";
  // Part by part: no checklist, list or score of the board in the picture,
  // the room's own counters in it.
  ASSERT_EQ(pictureParts.size(), 3u);
  for (size_t i = 0; i < pictureParts.size(); ++i) {
    const int off = Farthest(pictureParts[i].second, screenParts[i].second);
    EXPECT_GE(off, 0) << pictureParts[i].first;
    EXPECT_LT(off, 40) << pictureParts[i].first << " in the picture as the room shows it after Continue";
  }
  // The score's words as wide (its number as long) as the room writes them.
  EXPECT_GT(screenScore, 40) << "the room writes its score";
  EXPECT_NEAR(pictureScore, screenScore, 8) << "the score in the picture as the room writes it after Continue";
}

const StopCase kStops[] = {{"InTheRoom", false, false},
                           {"OnTheMap", true, false},
                           {"WindowClosedInTheRoomAndOnTheBoardsEndCard", false, true}};
INSTANTIATE_TEST_SUITE_P(Stops, ContinueWherePlayStopped, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
