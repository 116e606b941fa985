// The picture helper of the demo's second sub-location in the real game: a
// copy of the demo tree, headless on the fake clock, every pointer input a
// pushed window event. The player comes in from the menu, the level moves
// on to sub-location 1, its helper opens in the mini window by the
// head-up panel's helper button; four pieces clicked onto the picture find one
// listed object of the scene; the panel's button goes back to the scene,
// where one more object is found by a click, and the helper opened again by
// its button keeps its pieces and shows the four earned by that find in place.
// Its skip button, once charged, puts every piece left in its place, which
// finds the room's last object: the search list, read on the screen until
// the room is left, shows its lines while anything is left to find, and the
// room, done, goes back to the map.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "dialogs/global_map_dialog.h"
#include "engine/core/eng.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "match3/helper_puzzle.h"
#include "play/game_controller.h"
#include "profiles/profile.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/base_game.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

using namespace test;

int FoundTotal(const CBaseGame* game) {
  return std::accumulate(game->foundCounts.begin(), game->foundCounts.end(), 0,
                         [](int sum, const auto& e) { return sum + e.second; });
}

std::set<int> PlacedPieces(CHelperPuzzle* helper) {
  std::set<int> out;
  for (const TSpriteStates& piece : helper->Objects())
    if (piece.mutex == CHelperPuzzle::kPieceId && piece.position == piece.need_position) out.insert(piece.objectIndex);
  return out;
}

// The points of a piece's picture that the screen shows otherwise, drawn
// with its top left corner at `at` and scaled by `scale` (0.9 in the strip,
// 1 in its place): 3 x 3 points inside it, each against the piece's own
// texel; -1 when the picture cannot be read.
int PieceMismatches(const TSpriteStates& piece, engVector at, float scale) {
  ENG* eng = GetEngine();
  CEngSprite* sprite = piece.statesImages.empty() ? nullptr : piece.statesImages[0];
  if (!eng || !sprite) return -1;
  const TextureHandle texture = sprite->quad.tex;
  const int width = eng->Texture_GetWidth(texture);
  const uint32* texels = eng->Texture_Lock(texture, true);
  if (!texels) return -1;
  int bad = 0;
  for (const int gy : {14, 48, 82})
    for (const int gx : {14, 48, 82}) {
      const uint32_t want = texels[(static_cast<int>(sprite->texY) + gy) * width + static_cast<int>(sprite->texX) + gx];
      const uint32_t got = ScreenPixel(static_cast<int>(at.x + gx * scale), static_cast<int>(at.y + gy * scale));
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)) > 40) {
          ++bad;
          break;
        }
    }
  eng->Texture_Unlock(texture);
  return bad;
}

// The map of the house once it has settled, or null.
CGlobalMapHidingDialog* SettledMap() {
  auto* map = dynamic_cast<CGlobalMapHidingDialog*>(
      GetGuiManager().FindControl(CGameController::kPlayPage, "global_map_dialog"));
  return DialogSettled(map) && map->CBlackBlender::GetAlpha() <= 0.0f ? map : nullptr;
}

class HelperPuzzleScene : public test::ScreenReadingTest {
 protected:
  // The room's tutorial is left alone: the finds counted are sub-location 1's.
  void SetUp() override {
    ScreenReadingTest::SetUp();
    gRun.answerTutorial = false;
  }
};

TEST_F(HelperPuzzleScene, PlacedPiecesFindAListedObjectTheReopenedHelperShowsTheScenesFindsAndItsSkipPlacesTheRest) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    int waits = 0;
    int pieces = 0;       // placed by the test in the first opening
    TSpriteStates* carried = nullptr;
    int foundAtOpen = -1;
    int foundAfterPieces = -1;
    int foundAfterClick = -1;
    bool firstOpened = false, closed = false, reopened = false;
    std::string overlaps;
    std::set<int> placedBeforeClose, placedAfterReopen;
    int placedCountAfterReopen = -1;
    int progressAfterReopen = -1;
    int skipFrame = -1;
    CHelperPuzzle* skipped = nullptr;  // the window's game skipped, while the window list holds it
    int linesBeforeSkip = -1;
    bool skipPlacedAll = false, atticDoneOnMap = false;
    int listReads = 0, foundAtLastRead = -1;
    int blankReads = 0, firstBlank = -1;  // list reads with no line while something was left to find
    // The help: asked once, its words' ink, and what of it lies out of its
    // place (the picture out of the plate or over the words or the button,
    // the match-three's words, a button without its label).
    bool helpAsked = false, helpShown = false;
    int helpInk = -1;
    std::string helpFaults;
  } s;
  // The search list's lines as drawn: its rows (26 apart under its top)
  // that show text, bright on the list's dark plate.
  const auto listLines = [] {
    int lines = 0;
    CBaseGui* list = CurrentGame ? CurrentGame->listWidget : nullptr;
    if (!list || !list->IsVisible()) return lines;
    const engVector at = list->GetScreenPosition(true);
    for (int k = 0; k < 3; ++k)
      lines += BrightPixelsIn(static_cast<int>(at.x) + 10, static_cast<int>(at.y) - 2 + 26 * k, 156, 26, 100) > 30;
    return lines;
  };
  const auto helper = [] { return dynamic_cast<CHelperPuzzle*>(MiniWindowGame); };
  gRun.steps = [&]() -> bool {
    CGameController* controller = GetGameController();
    if (!controller) return true;
    switch (s.step) {
      case 0:  // on to sub-location 1
        controller->SetTargetSubLocation(1);
        controller->MoveToSubLocation();
        gRun.log += "to sub-location 1; ";
        Wait(40);
        s.step = 1;
        return false;
      case 1:
        if (CurrentSubLocation != 1 || !CurrentGame || ControllerState != STATE_PLAYING) return ++s.waits > 200;
        s.foundAtOpen = FoundTotal(CurrentGame);
        if (!ClickControl(HudButton("ButtonSwitchToHelperGame"), "helper button", 30)) return ++s.waits > 200;
        s.step = 2;
        return false;
      case 2: {  // a piece from the strip's first cell...
        CHelperPuzzle* game = helper();
        if (!game) return true;
        s.firstOpened = true;
        if (s.pieces == 0) s.overlaps = ButtonsUnderOnePoint();
        if (s.pieces == 0 && !s.helpAsked) {
          s.helpAsked = true;
          if (!ClickControl(HudButton("ButtonHelperGameHelp"), "help", 2)) return true;
          s.waits = 0;
          s.step = 10;
          return false;
        }
        if (s.pieces == 4) {
          s.foundAfterPieces = FoundTotal(CurrentGame);
          s.placedBeforeClose = PlacedPieces(game);
          if (!ClickControl(HudButton("ButtonSwitchToHiddenGame"), "back to the scene", 2)) return true;
          s.step = 4;
          s.waits = 0;
          return false;
        }
        if (game->slots.empty() || game->returningCount != 0) return ++s.waits > 400;
        s.carried = game->slots[0].piece;
        // The game's places are from its origin, the window's corner.
        const engVector at = game->desc.Puzzle.field_data.position + s.carried->position + engVector(30.0f, 30.0f);
        Click(static_cast<int>(at.x), static_cast<int>(at.y), "piece", 2);
        s.step = 3;
        return false;
      }
      case 3: {  // ...clicked down on its place in the picture
        CHelperPuzzle* game = helper();
        if (!game || game->held != s.carried) return true;
        const engVector at = game->desc.Puzzle.field_data.position + s.carried->need_position + engVector(30.0f, 30.0f);
        Click(static_cast<int>(at.x), static_cast<int>(at.y), "place", 10);
        ++s.pieces;
        s.step = 2;
        return false;
      }
      case 4:  // the window closes
        if (MiniWindowActive) return ++s.waits > 200;
        s.closed = true;
        s.step = 5;
        return false;
      case 5: {  // one more listed object found by a click in the scene
        int x = 0, y = 0;
        for (const char* type : {"vase", "book", "candle"})
          if (!CurrentGame->foundCounts.count(type) && ObjectPoint(CurrentGame, type, &x, &y)) {
            Click(x, y, type, 40);
            s.step = 6;
            return false;
          }
        return true;
      }
      case 6:
        s.foundAfterClick = FoundTotal(CurrentGame);
        if (!ClickControl(HudButton("ButtonSwitchToHelperGame"), "helper button", 30)) return ++s.waits > 200;
        s.step = 7;
        return false;
      case 7: {
        CHelperPuzzle* game = helper();
        if (!game) return true;
        s.reopened = true;
        s.placedAfterReopen = PlacedPieces(game);
        s.placedCountAfterReopen = game->placedCount;
        s.progressAfterReopen = game->rewardProgress;
        s.waits = 0;
        s.step = 8;
        return false;
      }
      case 8: {  // the skip, once its line has charged
        CBaseGui* skip = GetGuiManager().FindControl(CGameController::kPlayPage, "SkipMiniWindowBtn");
        if (!helper() || !skip || !skip->IsVisible() || !skip->IsEnabled()) return ++s.waits > 1200;
        gScreenRead = [&s, listLines] { s.linesBeforeSkip = listLines(); };
        ClickControl(skip, "skip button", 0);
        s.skipFrame = gRun.frames;
        s.skipped = helper();
        s.step = 9;
        return false;
      }
      case 9:  // the room's end, read after each frame
        return false;
      case 10: {  // the help, read, closed by its OK
        CXDialog* help = SettledDialog(CGameController::kPlayPage, "HelperGame_Help_Dialog");
        if (!help) return ++s.waits > 200;
        if (ScreenReadPending()) return false;
        if (!s.helpShown) {
          s.helpShown = true;
          CBaseGui* image = help->FindChild("MainImage");
          CBaseGui* back = help->FindChild("MainBackGround");
          CBaseGui* words = help->FindChild("title_picture");
          CBaseGui* ok = help->FindChild("button_ok");
          if (!image || !back || !words || !ok) return true;
          const ScreenBox picture = BoxOf(image), plate = BoxOf(back), text = BoxOf(words), button = BoxOf(ok);
          const int w = image->GetCurrentSprite() ? static_cast<int>(image->GetCurrentSprite()->width) : 0;
          const int h = image->GetCurrentSprite() ? static_cast<int>(image->GetCurrentSprite()->height) : 0;
          const ScreenBox drawn{picture.x, picture.y, w, h};
          if (w == 0 || drawn.x < plate.x || drawn.y < plate.y || drawn.x + w > plate.x + plate.w ||
              drawn.y + h > plate.y + plate.h)
            s.helpFaults += "picture out of the plate; ";
          if (drawn.Meets(text) || drawn.Meets(button)) s.helpFaults += "picture over the words or the button; ";
          if (!IsShown(words) || (help->FindChild("title") && help->FindChild("title")->IsVisible()))
            s.helpFaults += "the match-three's words; ";
          if (TextOf(help->FindChild("label_button_ok")).empty()) s.helpFaults += "the button unlabelled; ";
          gScreenRead = [&s, text] { s.helpInk = InkPixelsIn(text.x, text.y, text.w, text.h); };
          return false;
        }
        ClickControl(help->FindChild("button_ok"), "help's OK", 10);
        s.step = 2;
        return false;
      }
      default:
        return true;
    }
  };
  gRun.drawNow = ScreenReadPending;
  gRun.afterFrame = [&] {
    if (s.step != 9) return;
    // The skipped game leaves the window as it finishes, and lives until
    // the window has faded.
    bool held = false;
    if (CGameController* controller = GetGameController())
      for (auto& [number, slot] : controller->WindowList()) held = held || (s.skipped && slot.game == s.skipped);
    if (held && s.skipped->slots.empty())
      s.skipPlacedAll = PlacedPieces(s.skipped).size() == s.skipped->Objects().size() - 5;  // less the back and lamps
    if (gRun.frames <= s.skipFrame + 4) return;
    // The list, one frame in four, while the room is on the screen.
    if ((gRun.frames - s.skipFrame) % 4 == 0 && CurrentSubLocation == 1 && CurrentGameNumber == 0 && CurrentGame &&
        !SettledMap()) {
      const int found = FoundTotal(CurrentGame);
      gScreenRead = [&s, listLines, found] {
        ++s.listReads;
        s.foundAtLastRead = found;
        if (listLines() == 0 && found < 3 && s.blankReads++ == 0) s.firstBlank = gRun.frames;
      };
    }
    if (SettledMap()) {
      s.atticDoneOnMap = true;
      gRun.done = true;
    }
  };
  Play("novfs", 4500, test::ReadingRender);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_TRUE(s.firstOpened) << "the helper opens in the window as its class; " << gRun.log;
  EXPECT_EQ(s.overlaps, "") << "no two buttons of the head-up display under one point while the helper runs";
  EXPECT_TRUE(s.helpShown) << gRun.log;
  EXPECT_EQ(s.helpFaults, "") << "the help of the picture helper";
  EXPECT_GT(s.helpInk, 100) << "its words drawn";
  EXPECT_EQ(s.foundAtOpen, 0);
  ASSERT_EQ(s.pieces, 4) << gRun.log;
  EXPECT_EQ(s.placedBeforeClose.size(), 4u) << gRun.log;
  EXPECT_EQ(s.foundAfterPieces, 1) << "the fourth piece finds a listed object; " << gRun.log;
  ASSERT_TRUE(s.closed) << gRun.log;
  EXPECT_EQ(s.foundAfterClick, 2) << gRun.log;
  ASSERT_TRUE(s.reopened) << gRun.log;
  EXPECT_EQ(s.placedCountAfterReopen, 8) << "four kept and four for the find made in the scene";
  EXPECT_EQ(s.progressAfterReopen, 0);
  EXPECT_EQ(s.placedAfterReopen.size(), 8u);
  for (const int index : s.placedBeforeClose)
    EXPECT_EQ(s.placedAfterReopen.count(index), 1u) << "piece " << index << " stays in place";
  // The skip.
  ASSERT_GE(s.skipFrame, 0) << "the skip is offered; " << gRun.log;
  EXPECT_GE(s.linesBeforeSkip, 1) << "the list's line still to find";
  EXPECT_TRUE(s.skipPlacedAll) << "the skip puts every piece in its place";
  EXPECT_GT(s.listReads, 0);
  EXPECT_EQ(s.blankReads, 0) << "the list blank while the room still had something to find, first at frame "
                             << s.firstBlank;
  EXPECT_EQ(s.foundAtLastRead, 3) << "the skip's pieces find the room's last object";
  EXPECT_TRUE(s.atticDoneOnMap) << "the room, done, goes back to the map; " << gRun.log;
}

// The player's road to the Attic: the Hall's list, then the Attic on the
// map, where the helper opens by its button. Every piece is taken from the
// strip where the screen shows it (its picture read there, so neither the
// search list nor a button of the head-up display covers it; the arrows
// bring the strip's hidden rows into view) and put on its place, by turns
// dragged there (a press on it, the pointer moved, the button let go on the
// place) and clicked there (a quick click on it, the pointer moved, a quick
// click on the place): its picture shows there, and stays while the others
// follow. The first piece is clicked down on a wrong place first and goes
// back to the strip. The whole picture finds the room's last object: the
// Attic is done and play goes back to the map.
TEST_F(HelperPuzzleScene, EveryPieceIsDraggedFromWhereTheStripShowsItToItsPlaceAndTheWholePictureEndsTheAttic) {
  GetProfileManager().Clear();
  gRun.answerTutorial = true;  // the Hall's tutorial asks for the apple
  struct {
    int step = 0, waits = 0, drag = 0;
    HallSteps hall;
    int pieces = -1;  // in the strip when the helper opens
    int dragged = 0, placed = 0, arrows = 0;
    int stripReads = 0, placeReads = 0;  // pieces read on the screen
    TSpriteStates* carried = nullptr;
    engVector from, to;
    // The piece just placed, read in its place: the mismatched points of the
    // last read (-2 before one), the reads made.
    engVector placedAt;
    int placedBad = -2, placedTries = 0;
    int wrongDrops = 0, backInStrip = 0;  // the first piece on a wrong place; back in its slot after it
    std::vector<TSpriteStates*> done;     // the pieces placed so far, each still in place at every placing
    std::string covered, misplaced;  // pieces whose picture the screen did not show, in the strip / in place
    int foundAtOpen = -1, foundAtEnd = -1;
    bool backOnMap = false;
  } s;
  const auto helper = [] { return dynamic_cast<CHelperPuzzle*>(MiniWindowGame); };
  const auto attic = [] { return CurrentSubLocation == 1 && CurrentGameNumber == 0 ? CurrentGame : nullptr; };
  gRun.drawNow = ScreenReadPending;
  gRun.steps = [&]() -> bool {
    switch (s.step) {
      case 0:  // the Hall's list
        if (!s.hall()) return false;
        if (s.hall.failed) return true;
        gRun.answerTutorial = false;  // the Attic's finds are the helper's
        s.step = 1;
        return false;
      case 1:  // the board that follows the list, when it comes before the map
        if (CurrentSubLocation == 0 && CurrentGameNumber != 0 && !MiniWindowActive)
          ClickControl(HudButton("ButtonGlobalMap"), "map button", 30);
        return ++s.waits > 1500;
      case 2:  // the Attic: its helper by the head-up display's button
        if (!attic() || ControllerState != STATE_PLAYING || MiniWindowActive) return ++s.waits > 600;
        s.foundAtOpen = FoundTotal(CurrentGame);
        if (!ClickControl(HudButton("ButtonSwitchToHelperGame"), "helper button", 30)) return ++s.waits > 600;
        s.step = 3;
        s.waits = 0;
        return false;
      case 3: {  // the strip's last piece, brought into view
        CHelperPuzzle* game = helper();
        if (!game) return ++s.waits > 200;
        if (s.pieces < 0) s.pieces = static_cast<int>(game->slots.size());
        const bool still = std::all_of(game->slots.begin(), game->slots.end(),
                                       [](const TStripSlot& slot) { return slot.motion == STRIP_SLOT_STILL; });
        if (game->slots.empty() || !still || game->held || game->returningCount || !game->scrollIdle)
          return ++s.waits > 400;
        const engVector origin = game->desc.Puzzle.field_data.position;
        TSpriteStates* piece = game->slots.back().piece;
        const engVector at = origin + piece->position;
        const float top = origin.y + static_cast<float>(game->stripTop);
        const float bottom = top + static_cast<float>(game->stripHeight);
        const float size = 96.0f * CHelperPuzzle::kStripPieceScale;
        if (at.y + size > bottom || at.y < top) {
          ++s.arrows;
          ClickControl(HudButton(at.y < top ? "ButtonHelperHiddenArrowUp" : "ButtonHelperHiddenArrowDown"), "arrow",
                       10);
          return s.arrows > 40;
        }
        gScreenRead = [&s, piece, at] {
          ++s.stripReads;
          if (PieceMismatches(*piece, at, CHelperPuzzle::kStripPieceScale) != 0)
            s.covered += std::to_string(piece->objectIndex) + " ";
        };
        s.carried = piece;
        s.from = at + engVector(size / 2.0f, size / 2.0f);
        s.to = origin + piece->need_position + engVector(size / 2.0f, size / 2.0f);
        s.drag = 0;
        s.step = 4;
        Wait(1);
        return false;
      }
      case 4: {  // carried to its place: dragged there and let go, or clicked up and clicked down there
        const int d = s.drag++;
        const auto lerp = [&s](int k) { return s.from + (s.to - s.from) * (static_cast<float>(k) / 5.0f); };
        const engVector at = d <= 1 ? s.from : d <= 6 ? lerp(d - 1) : s.to;
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        const bool dragged = s.dragged % 2 == 0;
        if (d == 0 || (d >= 2 && d <= 6)) PushMouseMotion(x, y);
        if (d == 1 && dragged) PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
        if (d == 1 && !dragged) {
          ClickInOneFrame(x, y, "piece", 0);
          return false;
        }
        if (d == 7 && dragged) PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
        if (d == 7 && !dragged) {
          // The first piece is clicked down on a wrong place (the picture's
          // far side) before its own.
          const bool wrong = s.wrongDrops == 0;
          const engVector off = wrong ? helper()->desc.Puzzle.field_data.position +
                                            engVector(s.carried->need_position.x < 192.0f ? 340.0f : 40.0f, 300.0f)
                                      : at;
          ClickInOneFrame(static_cast<int>(off.x), static_cast<int>(off.y), wrong ? "wrong place" : "place", 6);
          s.wrongDrops += wrong ? 1 : 0;
          s.step = wrong ? 8 : 5;
          if (!wrong) ++s.dragged;
          return false;
        }
        if (d < 8) {
          Wait(1);
          return false;
        }
        ++s.dragged;
        Wait(6);
        s.step = 5;
        return false;
      }
      case 5: {  // the piece shows in its place, and those placed before it stay in theirs
        CHelperPuzzle* game = helper();
        for (const TSpriteStates* before : s.done)
          if (game && (game->SlotOf(before) || before->position != before->need_position))
            s.misplaced += "(" + std::to_string(before->objectIndex) + " left its place) ";
        if (game && (game->SlotOf(s.carried) || s.carried->position != s.carried->need_position)) {
          s.misplaced += std::to_string(s.carried->objectIndex) + " ";
        } else if (game) {
          s.done.push_back(s.carried);
          ++s.placed;
          s.placedAt = game->desc.Puzzle.field_data.position + s.carried->need_position;
          s.placedBad = -2;
          s.placedTries = 0;
          s.step = 7;
          Wait(1);
          return false;
        } else {
          ++s.placed;  // the last piece ends the level and takes the window with it
        }
        s.waits = 0;
        s.step = game && !game->slots.empty() ? 3 : 6;
        Wait(1);
        return s.dragged > 16;
      }
      case 6:  // the level's end, out of the room (afterFrame)
        return false;
      case 7: {  // the piece shows in its place, once a find's flight or sparkle has passed over it
        if (ScreenReadPending()) return false;
        if (s.placedBad == 0 || (s.placedBad != -2 && s.placedTries >= 12)) {
          ++s.placeReads;
          if (s.placedBad != 0) s.misplaced += std::to_string(s.carried->objectIndex) + " ";
          CHelperPuzzle* game = helper();
          s.waits = 0;
          s.step = game && !game->slots.empty() ? 3 : 6;
          Wait(1);
          return false;
        }
        ++s.placedTries;
        gScreenRead = [&s] { s.placedBad = PieceMismatches(*s.carried, s.placedAt, 1.0f); };
        Wait(s.placedTries == 1 ? 0 : 5);
        return false;
      }
      case 8: {  // the piece on a wrong place goes back to its slot; then it is taken again
        CHelperPuzzle* game = helper();
        if (!game) return true;
        if (game->held || game->returningCount) return ++s.waits > 400;
        s.backInStrip += game->SlotOf(s.carried) != nullptr;
        s.waits = 0;
        s.step = 3;
        return false;
      }
      default:
        return true;
    }
  };
  // The map, out of the rooms: the Attic chosen on it, and back on it once
  // the Attic is done.
  gRun.afterFrame = [&] {
    if (s.step == 6 && attic()) s.foundAtEnd = std::max(s.foundAtEnd, FoundTotal(CurrentGame));
    if (gRun.clickFrame != -1 || gRun.frames < gRun.waitUntil || !SettledMap()) return;
    if (s.step == 1)
      for (const TGlobalMapSub& place : GlobalMapShared().room.location)
        if (place.name == "Attic") {
          Click(static_cast<int>(place.position.x) + (place.rect.right - place.rect.left) / 2,
                static_cast<int>(place.position.y) + (place.rect.bottom - place.rect.top) / 2, "map Attic", 20);
          s.step = 2;
          s.waits = 0;
        }
    if (s.step == 6) {
      s.backOnMap = true;
      gRun.done = true;
    }
  };
  Play("novfs", 9000, test::ReadingRender);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_FALSE(s.hall.failed) << gRun.log;
  EXPECT_EQ(s.foundAtOpen, 0) << gRun.log;
  ASSERT_EQ(s.pieces, 12) << "four pieces for each of the Attic's three listed objects; " << gRun.log;
  EXPECT_GT(s.arrows, 0) << "the strip's hidden rows come into view by its arrows";
  EXPECT_EQ(s.dragged, 12) << gRun.log;
  EXPECT_EQ(s.wrongDrops, 1);
  EXPECT_EQ(s.backInStrip, 1) << "a piece clicked down on a wrong place goes back to the strip";
  EXPECT_EQ(s.placed, 12) << gRun.log;
  EXPECT_EQ(s.stripReads, 13) << "each piece read in the strip, the one back from a wrong place twice";
  EXPECT_GE(s.placeReads, 11) << "the last piece may end the level with its drop";
  EXPECT_EQ(s.covered, "") << "pieces the strip showed covered";
  EXPECT_EQ(s.misplaced, "") << "pieces not shown in their places after the drop";
  EXPECT_EQ(s.foundAtEnd, 3) << "the whole picture finds the room's three objects";
  EXPECT_TRUE(s.backOnMap) << gRun.log;
  const CProfile* profile = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(profile, nullptr);
  const auto entry = profile->progress.locations.find(1);
  ASSERT_NE(entry, profile->progress.locations.end());
  EXPECT_EQ(entry->second.subFlagB, 1) << "the Attic counts as done";
}

}  // namespace
