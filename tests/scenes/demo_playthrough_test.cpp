// The demo room played from the menu to its end: the real game on a copy of
// the demo tree, headless on the fake clock, its input only pushed as the
// window's own mouse events. The logos are clicked away, the first start's
// name taken, Play pressed, the location loads behind the loading screen,
// the Hall on the map starts the room, the box opens the dials in the mini
// window (a dial is turned, the window closed by its button and opened
// again with the dial kept), the painting opens its swap puzzle there and
// the skip button skips it once its line is full, each listed object is clicked where
// its sprite covers it (an object that asks for an item gets it from the
// inventory; the one the tutorial's hint asks for comes first, as the
// others take no click while the hint shows); the list empties and the level
// ends. The match-three game follows: swaps found on its board clear runs
// worth its 300 points, the level-end dialog's OK is clicked and sub-location
// 1 starts.
// Every click goes to
// "play_demo_clicks.txt" in the tests' output folder, with its frame, for
// scripts/play-demo.sh to replay on a real window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dialogs/achievement_table.h"
#include "dialogs/level_end_dialog.h"
#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/gui_manager.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "match3/match3.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "profiles/profile.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/play_hooks.h"
#include "services/plugins.h"
#include "services/service_seams.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/level_board.h"
#include "tests/scenes/room_driver.h"
#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"
#include "world/base_game.h"
#include "world/find_distinction.h"
#include "world/find_lantern.h"
#include "world/find_variants.h"
#include "world/score_counter.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace fs = std::filesystem;

namespace {

void Push(Uint32 type, int x, int y) {
  if (type == SDL_MOUSEMOTION)
    test::PushMouseMotion(x, y);
  else
    test::PushMouseButton(type, SDL_BUTTON_LEFT, x, y);
}

// What the run did and saw.
struct PlayRun : test::LeadInState {
  test::FakeClock* clock = nullptr;
  int frames = 0;
  int lastFrame = 0;
  // A click in progress: the frame its button goes down, its place and,
  // for a drag, where it ends.
  int clickFrame = -1;
  int x = 0, y = 0, toX = 0, toY = 0;
  int splashCircles = -1;
  std::wstring splashTotal, splashScores;
  int roomPoints = -1;  // the level score counter when the room ends
  int boardEarned = -1;  // what the match-three board's own runs scored
  float splashOkAt = -1.0f;
  int waitUntil = 0;
  int curtainUntil = 0;  // the curtain's movie plays until then
  std::vector<std::string> clicks;
  bool levelStarted = false;
  std::set<std::string> clicked;  // listed types clicked
  std::set<std::string> taken;    // items clicked into the inventory
  std::string carrying;           // the listed type the item in hand goes to
  int itemWaits = 0;
  size_t listedAtStart = 0;
  bool listEmptied = false;
  bool sawLevelEndWait = false;
  bool secondStarted = false;
  // Sub-location 1's room, which the level end starts without a saved
  // state: its clock and its first find.
  int secondTimeLeft = -1;
  int secondPointsBefore = -1, secondPointsAfter = -1;
  std::string secondClicked;
  bool secondDone = false;
  std::string unfound;  // a listed type no point of the scene shows
  std::string hintAsked;  // the object the tutorial's hint window asked for
  // Instead of playing the room: the games asked for one after another, as
  // the testers' game list asks for them, and the game each one started as.
  std::vector<int> gamesToOpen;
  size_t nextToOpen = 0;
  std::vector<std::pair<int, const CBaseGame*>> opened;
  std::vector<std::string> openedKinds;
  // The box: opened, a dial turned, closed by its button, opened again with
  // the dial as it was, closed again.
  int boxStep = 0;
  int dialState = -1;
  int dialStateAfter = -1;
  int closeWaits = 0;
  bool windowOpened = false;
  bool windowClosedByButton = false;
  bool windowReopened = false;
  // The match-three game after the room: its swaps and the level-end OK.
  bool match3Started = false;
  int swapClicks = 0;
  bool swapCut = false;
  int swapSecond = -1;  // the cell a swap's second click goes to
  bool match3Solved = false;
  bool splashClicked = false;
  // The painting: its swap puzzle opened in the window, skipped once the
  // skip line is full.
  bool paintingOpened = false;
  bool skipOffered = false;
  float skipFillAtOffer = 0.0f;
  bool paintingSkipped = false;
  bool puzzleSolved = false;
  int skipWaits = 0;
};
PlayRun gPlayRun;

void StepClick();

void StartClick(int x, int y, const char* what) {
  gPlayRun.clickFrame = gPlayRun.frames;
  gPlayRun.x = gPlayRun.toX = x;
  gPlayRun.y = gPlayRun.toY = y;
  gPlayRun.clicks.push_back(std::to_string(gPlayRun.frames) + " click " + std::to_string(x) + " " + std::to_string(y) +
                        " " + what);
  StepClick();
}

// Motion, down, then up two frames later, so every frame sees the button
// in one state.
void StepClick() {
  const int at = gPlayRun.frames - gPlayRun.clickFrame;
  if (at == 0) {
    Push(SDL_MOUSEMOTION, gPlayRun.x, gPlayRun.y);
  } else if (at == 1) {
    Push(SDL_MOUSEBUTTONDOWN, gPlayRun.x, gPlayRun.y);
  } else if (at == 3) {
    Push(SDL_MOUSEMOTION, gPlayRun.toX, gPlayRun.toY);
    Push(SDL_MOUSEBUTTONUP, gPlayRun.toX, gPlayRun.toY);
    gPlayRun.clickFrame = -1;
    gPlayRun.waitUntil = gPlayRun.frames + 10;
  }
}

// A point where an object of that type of the game covers the scene.
CWorldObject* FindGameObject(CBaseGame* game, const std::string& type, int* x, int* y) {
  for (int py = 8; py < 760; py += 6)
    for (int px = 8; px < 1020; px += 6) {
      CWorldObject* object =
          gWorldObjectRegistry.FindObjectAtPoint(static_cast<float>(px), static_cast<float>(py), game, false);
      if (object && object->GetDesc() && object->GetDesc()->type == type) {
        *x = px;
        *y = py;
        return object;
      }
    }
  return nullptr;
}

// The same in the current game.
bool FindObjectPoint(const std::string& type, int* x, int* y) {
  return FindGameObject(CurrentGame, type, x, y) != nullptr;
}

// The box's steps; true while they take the frame.
bool DriveBox() {
  int x = 0;
  int y = 0;
  switch (gPlayRun.boxStep) {
    case 0:
    case 3:
      if (!FindObjectPoint("box", &x, &y)) return false;
      StartClick(x, y, "box");
      gPlayRun.waitUntil = gPlayRun.frames + 30;  // the window grows
      ++gPlayRun.boxStep;
      return true;
    case 1:
    case 4: {
      if (!MiniWindowActive || !MiniWindowGame) {
        gPlayRun.boxStep = 7;  // it did not open
        return false;
      }
      CWorldObject* dial = FindGameObject(MiniWindowGame, "dial", &x, &y);
      if (gPlayRun.boxStep == 1) {
        gPlayRun.windowOpened = true;
        if (!dial) return false;
        StartClick(x, y, "dial");
        gPlayRun.waitUntil = gPlayRun.frames + 20;
      } else {
        gPlayRun.windowReopened = true;
        gPlayRun.dialStateAfter = dial ? dial->stateIndex : -1;
      }
      ++gPlayRun.boxStep;
      return true;
    }
    case 2:
    case 5: {
      if (gPlayRun.boxStep == 2)
        if (CWorldObject* dial = FindGameObject(MiniWindowGame, "dial", &x, &y))
          gPlayRun.dialState = dial->stateIndex;
      CBaseGui* close = GetGuiManager().FindControl(2, "CloseMiniWindowBtn");
      if (!close || !close->IsVisible()) {
        gPlayRun.boxStep = 7;
        return false;
      }
      StartClick(static_cast<int>(close->x) + 20, static_cast<int>(close->y) + 20, "close button");
      gPlayRun.waitUntil = gPlayRun.frames + 30;  // the window fades
      ++gPlayRun.boxStep;
      return true;
    }
    case 6:
      if (MiniWindowActive && gPlayRun.closeWaits++ < 100) return true;  // the fade to nothing
      gPlayRun.closeWaits = 0;
      gPlayRun.windowClosedByButton = !MiniWindowActive;
      gPlayRun.boxStep = gPlayRun.windowReopened ? 7 : 3;
      return true;
    // The painting's puzzle: the skip button shows once its line is full,
    // and its press solves the puzzle and closes the window.
    case 7:
      if (!FindObjectPoint("painting", &x, &y)) {
        gPlayRun.boxStep = 12;
        return false;
      }
      StartClick(x, y, "painting");
      gPlayRun.waitUntil = gPlayRun.frames + 30;
      ++gPlayRun.boxStep;
      return true;
    case 8:
      gPlayRun.paintingOpened = MiniWindowActive && MiniWindowGame;
      gPlayRun.boxStep = gPlayRun.paintingOpened ? 9 : 11;
      return true;
    case 9: {
      CBaseGui* skip = GetGuiManager().FindControl(2, "SkipMiniWindowBtn");
      const bool offered = skip && skip->IsVisible() && skip->IsEnabled();
      if (!offered) {
        if (gPlayRun.skipWaits++ < 400) return true;  // the line fills
        gPlayRun.boxStep = 12;
        return false;
      }
      gPlayRun.skipOffered = true;
      if (CGameController* controller = GetGameController()) gPlayRun.skipFillAtOffer = controller->GetSkipFill();
      StartClick(static_cast<int>(skip->x) + 20, static_cast<int>(skip->y) + 20, "skip button");
      gPlayRun.waitUntil = gPlayRun.frames + 10;
      gPlayRun.skipWaits = 0;
      ++gPlayRun.boxStep;
      return true;
    }
    case 10:
      if (MiniWindowGame && MiniWindowGame->IsSolved()) gPlayRun.puzzleSolved = true;
      if (MiniWindowActive && gPlayRun.skipWaits++ < 200) return true;  // the win shows, the window fades
      gPlayRun.paintingSkipped = !MiniWindowActive;
      gPlayRun.boxStep = 12;
      return true;
    default:
      return false;
  }
}

// The item a listed object asks to be used on it ("inventory_cast_obj" of
// its state), empty when a click is enough.
std::string ItemAskedBy(const std::string& type) {
  int x = 0;
  int y = 0;
  CWorldObject* object = FindGameObject(CurrentGame, type, &x, &y);
  const TStateHidingObjDesc* state = object ? object->GetCurrentStateDesc() : nullptr;
  if (!state || state->inventory_cast_obj.empty()) return {};
  return state->inventory_cast_obj.substr(0, state->inventory_cast_obj.find('|'));
}

void DriveMatch3(CMatch3* game) {
  gPlayRun.match3Started = true;
  if (game->IsSolved() && !gPlayRun.match3Solved) {
    gPlayRun.match3Solved = true;
    // The level may end between a swap's two clicks (an award's points can
    // reach the goal on their own): that half swap is not a fault.
    gPlayRun.swapCut = gPlayRun.swapSecond >= 0;
  }
  if (ControllerState == STATE_LEVEL_END_WAIT || gPlayRun.match3Solved) {
    CBaseGui* splash = GetGuiManager().FindControl(CGameController::kPlayPage, "exit_splash");
    CBaseGui* ok = splash ? splash->FindChild("button_ok") : nullptr;
    if (!ok || !splash->IsVisible() || !splash->IsEnabled() || gPlayRun.splashClicked) return;
    const engVector at = ok->GetScreenPosition(true);
    if (auto* end = dynamic_cast<CLevelEndDialog*>(splash)) {
      gPlayRun.splashCircles = end->GetCircleCount();
      if (auto* total = dynamic_cast<CText*>(splash->FindChild("game_score"))) gPlayRun.splashTotal = total->GetTextW();
      if (auto* scores = dynamic_cast<CText*>(splash->FindChild("scores")))
        gPlayRun.splashScores = scores->GetTextW();
      gPlayRun.splashOkAt = ok->x;
    }
    gPlayRun.boardEarned = game->gameScore;
    gPlayRun.splashClicked = true;
    StartClick(static_cast<int>(at.x) + 70, static_cast<int>(at.y) + 22, "exit_splash OK");
    return;
  }
  // A swap's second piece follows its first.
  engVector centre;
  if (gPlayRun.swapSecond >= 0) {
    game->board.GetCellCentre(gPlayRun.swapSecond, &centre);
    gPlayRun.swapSecond = -1;
  } else {
    // The board is dealt at random: a swap that makes a run is looked for
    // once it rests ("No moves left" deals it anew).
    CBaseGui* stuck = GetGuiManager().FindControl(CGameController::kPlayPage, "restart_splash");
    CBaseGui* newBoard = stuck ? stuck->FindChild("button_ok") : nullptr;
    if (newBoard && stuck->IsVisible() && stuck->IsEnabled()) {
      const engVector at = newBoard->GetScreenPosition(true);
      StartClick(static_cast<int>(at.x) + 70, static_cast<int>(at.y) + 22, "New board");
      gPlayRun.waitUntil = gPlayRun.frames + 40;
      return;
    }
    int a = -1;
    // A board whose goal is reached is about to end its level: a swap
    // begun now would be cut in half.
    if (ControllerState != STATE_PLAYING || !test::board::Resting(*game) || game->IsGoalReached() ||
        gPlayRun.swapClicks >= 40 ||
        !test::board::FindRunSwap(test::board::BoardKinds(*game), game->board.width, game->MinRunLength(),
                                  &a, &gPlayRun.swapSecond))
      return;
    game->board.GetCellCentre(a, &centre);
  }
  const std::string what = "match-three swap " + std::to_string(gPlayRun.swapClicks / 2 + 1);
  ++gPlayRun.swapClicks;
  StartClick(static_cast<int>(centre.x), static_cast<int>(centre.y), what.c_str());
  gPlayRun.waitUntil = gPlayRun.frames + 20;
}

// Sub-location 1's first listed object that a click finds (no action of its
// own, no item asked, no door) is clicked once its room plays; the level's
// points before and after the find.
void DriveSecondRoom() {
  if (ControllerState != STATE_PLAYING) return;
  if (!gPlayRun.secondClicked.empty()) {
    gPlayRun.secondPointsAfter = gScoreCounter.Points();
    gPlayRun.secondDone = true;
    return;
  }
  auto* room = dynamic_cast<CFindObject*>(CurrentGame);
  for (const TFindListEntry& entry : CurrentGame->listEntries) {
    int x = 0;
    int y = 0;
    CWorldObject* object = FindGameObject(CurrentGame, entry.type, &x, &y);
    if (!room || !object || object->GetActionKind() != -1 || !object->GetInventoryCastObj().empty() ||
        room->LeadsToOpenSubGame(object))
      continue;
    gPlayRun.secondTimeLeft = CurrentGame->GetTimeLeft();
    gPlayRun.secondPointsBefore = gScoreCounter.Points();
    gPlayRun.secondClicked = entry.type;
    StartClick(x, y, entry.type.c_str());
    return;
  }
}

void Drive() {
  if (gPlayRun.clickFrame != -1) {
    StepClick();
    return;
  }
  if (gPlayRun.frames < gPlayRun.waitUntil) return;
  const bool inPlay = GetSceneManager().GetCurrentType() == SCENE_PLAY && LoadingFinished;
  // A game's title card is read and closed with its button.
  if (inPlay && test::TitleCardStep([](int x, int y, const char* what) {
        StartClick(x, y, what);
        gPlayRun.waitUntil = gPlayRun.frames + 10;
      }))
    return;
  if (!gPlayRun.levelStarted) {
    const bool mapWasPressed = gPlayRun.mapPressed;
    const bool started = test::LeadInStep(
        gPlayRun, gPlayRun.frames, [](int x, int y, const char* what) { StartClick(x, y, what); },
        [](int frames) { gPlayRun.waitUntil = gPlayRun.frames + frames; });
    if (!mapWasPressed && gPlayRun.mapPressed) gPlayRun.clicks.push_back(std::to_string(gPlayRun.frames) + " wait map");
    if (started) {
      gPlayRun.levelStarted = true;
      gPlayRun.listedAtStart = CurrentGame->listEntries.size();
      gPlayRun.waitUntil = gPlayRun.frames + 30;  // the room fades in
    }
    return;
  }
  if (!inPlay) return;
  if (!gPlayRun.gamesToOpen.empty()) {
    if (!CurrentGame || ControllerState != STATE_PLAYING) return;
    if (gPlayRun.nextToOpen > 0 && CurrentGameNumber == gPlayRun.gamesToOpen[gPlayRun.nextToOpen - 1] &&
        (gPlayRun.opened.empty() || gPlayRun.opened.back().first != CurrentGameNumber))
      gPlayRun.opened.emplace_back(CurrentGameNumber, CurrentGame);
    if (gPlayRun.nextToOpen < gPlayRun.gamesToOpen.size() &&
        (gPlayRun.nextToOpen == 0 || gPlayRun.opened.size() == gPlayRun.nextToOpen)) {
      CurrentGame->requestedSubGame = gPlayRun.gamesToOpen[gPlayRun.nextToOpen++];
      gPlayRun.waitUntil = gPlayRun.frames + 30;  // the game fades in
    }
    return;
  }
  if (ControllerState == STATE_LEVEL_END_WAIT && !gPlayRun.sawLevelEndWait) {
    gPlayRun.sawLevelEndWait = true;
    gPlayRun.roomPoints = gScoreCounter.Points();
  }
  if (CurrentSubLocation == 1 && CurrentGame) {
    if (!gPlayRun.secondStarted) {
      gPlayRun.secondStarted = true;
      gPlayRun.waitUntil = gPlayRun.frames + 30;  // the room fades in
      return;
    }
    DriveSecondRoom();
    return;
  }
  if (auto* match3 = dynamic_cast<CMatch3*>(CurrentGame); match3 && CurrentSubLocation == 0) {
    DriveMatch3(match3);
    return;
  }
  // Nothing left on the list: the goal is reached.
  if (CurrentGame && CurrentSubLocation == 0 && CurrentGame->IsGoalReached()) gPlayRun.listEmptied = true;
  if (!CurrentGame || CurrentSubLocation != 0 || ControllerState != STATE_PLAYING || gPlayRun.listEmptied) return;
  // An item in hand goes onto the object that asked for it.
  if (!gPlayRun.carrying.empty()) {
    int x = 0;
    int y = 0;
    if (FindObjectPoint(gPlayRun.carrying, &x, &y)) StartClick(x, y, gPlayRun.carrying.c_str());
    gPlayRun.clicked.insert(gPlayRun.carrying);
    gPlayRun.carrying.clear();
    gPlayRun.waitUntil = gPlayRun.frames + 40;
    return;
  }
  // The tutorial's hint asks for one object, and only that one takes a
  // click while the hint shows.
  const TStepHint* step = gHintBehavior.GetCurrentStep();
  std::string asked;
  if (step && step->hintShown && step->closeKind == ET_FIND_OBJ) {
    asked = step->param2;
    CBaseGui* splash = GetGuiManager().FindControl(CGameController::kPlayPage, "hint_splash");
    if (splash && splash->IsVisible()) gPlayRun.hintAsked = asked;
  }
  // The curtain's movie plays out before the next click.
  if (gPlayRun.frames < gPlayRun.curtainUntil) return;
  // The box waits until the tutorial lets other objects take a click.
  if ((asked.empty() || gPlayRun.boxStep != 0) && DriveBox()) return;
  // The first listed object not yet clicked, where its sprite covers; one
  // that asks for an item gets it: the item is clicked into the inventory,
  // taken from its cell and dropped on the object.
  for (const TFindListEntry& entry : CurrentGame->listEntries) {
    if (gPlayRun.clicked.count(entry.type) || (!asked.empty() && entry.type != asked)) continue;
    int x = 0;
    int y = 0;
    if (!FindObjectPoint(entry.type, &x, &y)) {
      if (test::CurtainBefore(CurrentGame, entry.type, &x, &y)) {  // drawn back first
        StartClick(x, y, "curtain");
        gPlayRun.curtainUntil = gPlayRun.frames + 40;
        return;
      }
      gPlayRun.unfound = entry.type;
      continue;
    }
    const std::string item = ItemAskedBy(entry.type);
    if (!item.empty()) {
      int cx = 0;
      int cy = 0;
      if (test::StripItemPoint(item, &cx, &cy)) {
        StartClick(cx, cy, (item + " from its cell").c_str());
        gPlayRun.carrying = entry.type;
        gPlayRun.waitUntil = gPlayRun.frames + 10;
        return;
      }
      // Taken already, or given by the painting's puzzle: it is still on its
      // way into its cell.
      if ((gPlayRun.taken.count(item) || !CurrentGame->flights.empty()) && gPlayRun.itemWaits++ < 20) {
        gPlayRun.waitUntil = gPlayRun.frames + 10;
        return;
      }
      if (!gPlayRun.taken.count(item) && FindObjectPoint(item, &x, &y)) {
        gPlayRun.taken.insert(item);
        StartClick(x, y, item.c_str());
        gPlayRun.waitUntil = gPlayRun.frames + 60;  // the item flies into the inventory
        return;
      }
      gPlayRun.unfound = item;
      continue;
    }
    gPlayRun.clicked.insert(entry.type);
    StartClick(x, y, entry.type.c_str());
    gPlayRun.waitUntil = gPlayRun.frames + 40;  // the object flies into the list
    return;
  }
}

bool DrivenFrame() {
  gPlayRun.clock->now += test::kFrameMs;
  ++gPlayRun.frames;
  // The playthrough checks the game's state, not its pixels: one frame in 16
  // is drawn.
  EngineTestAccess::DrawOneFrameIn(GetEngine(), gPlayRun.frames, 16);
  Drive();
  const bool end = FrameFunc();
  const bool allOpened = !gPlayRun.gamesToOpen.empty() && gPlayRun.opened.size() == gPlayRun.gamesToOpen.size();
  return end || gPlayRun.frames >= gPlayRun.lastFrame || gPlayRun.secondDone || allOpened;
}

class DemoPlaythrough : public test::DemoCopyTest {
 protected:
};

TEST_F(DemoPlaythrough, FromTheMenuThroughTheRoomToTheNextSubLocation) {
  ASSERT_EQ(AppInit("novfs"), 0);
  gPlayRun = PlayRun{};
  gPlayRun.clock = &clock;
  gPlayRun.lastFrame = 3000;
  ENG* eng = Shell().engine;
  ASSERT_NE(eng, nullptr);
  eng->System_SetStateFunc(FUNC_FRAME, DrivenFrame);
  AppRun();
  EXPECT_FALSE(Shell().runFailed);

  // The clicks, for the replay on a real window.
  std::ofstream out(test::OutputFolder() + "play_demo_clicks.txt");
  out << "# frame action x y what (" << test::kFrameMs << " ms a frame)\n";
  for (const std::string& line : gPlayRun.clicks) out << line << "\n";
  out.close();

  EXPECT_TRUE(gPlayRun.playPressed);
  EXPECT_TRUE(gPlayRun.mapPressed);
  ASSERT_TRUE(gPlayRun.levelStarted) << "the Hall on the map starts the room";
  EXPECT_EQ(gPlayRun.listedAtStart, 4u);
  EXPECT_EQ(gPlayRun.unfound, "") << "every listed object shows on the scene";
  EXPECT_EQ(gPlayRun.hintAsked, "apple") << "the tutorial's hint window asks for the apple";
  EXPECT_TRUE(gPlayRun.windowOpened) << "the box opens the dials in the window";
  EXPECT_TRUE(gPlayRun.windowClosedByButton);
  EXPECT_TRUE(gPlayRun.windowReopened);
  EXPECT_NE(gPlayRun.dialState, -1);
  EXPECT_EQ(gPlayRun.dialStateAfter, gPlayRun.dialState) << "the dial keeps its turn";
  EXPECT_TRUE(gPlayRun.paintingOpened) << "the painting opens its swap puzzle in the window";
  EXPECT_TRUE(gPlayRun.skipOffered) << "the skip button shows once its line is full";
  EXPECT_GE(gPlayRun.skipFillAtOffer, 100.0f);
  EXPECT_TRUE(gPlayRun.paintingSkipped) << "the skip closes the window";
  EXPECT_TRUE(gPlayRun.puzzleSolved) << "the skip solves the puzzle";
  EXPECT_EQ(AchievementTable().GetReceivedCount("nimble_hands"), 0)
      << "a skipped puzzle earns no award for solving it quickly";
  EXPECT_TRUE(gPlayRun.listEmptied) << "clicked: " << gPlayRun.clicked.size();
  EXPECT_TRUE(gPlayRun.sawLevelEndWait);
  EXPECT_TRUE(gPlayRun.match3Started) << "the match-three game follows the room";
  EXPECT_GE(gPlayRun.swapClicks, 2) << "a swap at least";
  EXPECT_EQ((gPlayRun.swapClicks + (gPlayRun.swapCut ? 1 : 0)) % 2, 0) << "whole swaps";
  EXPECT_TRUE(gPlayRun.match3Solved) << "300 points solve it";
  EXPECT_TRUE(gPlayRun.splashClicked) << "\"exit_splash\" shows";
  // The level-end dialog's own class: the level's total and the row of
  // circles filled as far as the story is played (the first of two
  // locations, two of its three games: 14 x 2/3 / 2), and its continue
  // button at the continue point of the game parameters.
  EXPECT_EQ(gPlayRun.splashCircles, 4);
  EXPECT_FALSE(gPlayRun.splashTotal.empty());
  EXPECT_FLOAT_EQ(gPlayRun.splashOkAt, 240.0f);
  EXPECT_TRUE(gPlayRun.secondStarted) << "sub-location 1's level starts";
  // Started by the level end with no saved state of its own, its room has
  // the player's time on its clock, and a find there scores.
  EXPECT_GT(gPlayRun.secondTimeLeft, 0);
  EXPECT_FALSE(gPlayRun.secondClicked.empty()) << "a listed object shows in sub-location 1's room";
  EXPECT_GT(gPlayRun.secondPointsAfter, gPlayRun.secondPointsBefore) << gPlayRun.secondClicked << " scores";
  // The player's total holds each level's points once: the room's, and what
  // the board's own runs earned, which its level-end dialog shows.
  const CProfile* profile = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(profile, nullptr);
  EXPECT_GT(gPlayRun.roomPoints, 0);
  EXPECT_GT(gPlayRun.boardEarned, 0);
  std::wstring boardPoints = gPlayRun.splashScores;
  std::erase(boardPoints, L',');
  EXPECT_EQ(boardPoints, std::to_wstring(gPlayRun.boardEarned));
  EXPECT_EQ(profile->totalScore - gPlayRun.roomPoints, gPlayRun.boardEarned);
  AppShutdown();
  // Nothing of the demo is reported as a fault on the way: the mini-games'
  // descriptions are not taken for scenes, nor a missing scene file asked for.
  const std::string log = EngineLog();
  for (const char* fault : {"no name given", ", no scene", "expected, found"})
    EXPECT_EQ(log.find(fault), std::string::npos) << fault;
}

TEST_F(DemoPlaythrough, WithTheCheatsTheTestersListOpensEachSearchVariant) {
  // A first start: no player left from a run before.
  GetProfileManager().Clear();
  ASSERT_EQ(AppInit("novfs cheats_on"), 0);
  gPlayRun = PlayRun{};
  gPlayRun.clock = &clock;
  gPlayRun.lastFrame = 1500;
  gPlayRun.gamesToOpen = {5, 6, 7, 8, 9, 10, 11};
  ENG* eng = Shell().engine;
  ASSERT_NE(eng, nullptr);
  // Each game is checked while it runs: the controller deletes it when the
  // next one starts.
  eng->System_SetStateFunc(FUNC_FRAME, [] {
    const size_t before = gPlayRun.opened.size();
    const bool end = DrivenFrame();
    if (gPlayRun.opened.size() > before) {
      const CBaseGame* game = gPlayRun.opened.back().second;
      const char* kind = dynamic_cast<const CFindSilhouette*>(game)       ? "silhouettes"
                         : dynamic_cast<const CCoincidenceObjects*>(game) ? "coincidences"
                         : dynamic_cast<const CFindObjectLantern*>(game)  ? "lantern"
                         : dynamic_cast<const CLupaFinding*>(game)        ? "magnifier"
                         : dynamic_cast<const CGlassFinding*>(game)       ? "glass"
                         : dynamic_cast<const CAllToInventoryGame*>(game) ? "all to inventory"
                         : dynamic_cast<const CFindDistinction*>(game)    ? "differences"
                                                                          : "other";
      gPlayRun.openedKinds.push_back(kind);
    }
    return end;
  });
  AppRun();
  EXPECT_FALSE(Shell().runFailed);
  std::string clicks;
  for (const std::string& line : gPlayRun.clicks) clicks += line + "; ";
  ASSERT_TRUE(gPlayRun.levelStarted) << clicks;
  EXPECT_EQ(gPlayRun.openedKinds, (std::vector<std::string>{"silhouettes", "coincidences", "lantern", "magnifier", "glass",
                                             "all to inventory", "differences"}));
  AppShutdown();
}

}  // namespace
