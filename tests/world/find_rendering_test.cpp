// What the hidden-object game moves and draws over the demo's room: hint
// arrows fading in and out and refreshed rather than stacked, a carried half
// flying back, the cursor hidden while an object is dragged, the scroll
// toggle of a wide scene and the menu sending carried objects back.
#include <gtest/gtest.h>

#include "engine/helpers/cursor_set.h"
#include "engine/helpers/screen_transform.h"
#include "tests/world/demo_find_fixture.h"

namespace {

using findtest::DemoFind;

// Drives the hidden-object game frame by frame and checks its public state after each step, not
// just the pixels. The tests build a game through the shared fixture, put its fields and the
// global parameters into a chosen state, then call one update or render method directly or inside
// Frame. Several of the values they touch live outside the game: the screen offset, DraggedObject,
// HandoverSourceGame. Those are put back by hand or in TearDown, which zeroes the offset before
// the base class tears down, because the scroll test ends with it at 1024.
class FindRendering : public DemoFind {
 protected:
  void TearDown() override {
    GetScreenTransform().offsetX = GetScreenTransform().offsetY = 0.0f;
    DemoFind::TearDown();
  }
};

TEST_F(FindRendering, HintArrowsFadeInLiveTheirTimeAndFadeOut) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = NewGame();
  GetGameParams().life_time_hint_arrow = 1.0f;
  GetGameParams().coeff_int_alpha_hint_arrow = 1000.0f;
  // The two arrows differ in their second argument, yet the steps below expect them to leave the
  // list together.
  game->AddHintArrow(engVector(100, 100), 0.5f, false);
  game->AddHintArrow(engVector(200, 100), 0.0f, false);
  ASSERT_EQ(game->hintArrows.size(), 2u);
  EXPECT_EQ(game->hintArrows[0].alpha, 0.0f);
  const struct {
    float dt;
    size_t arrows;
    float alpha;
    // Alpha moves by 1000 a second: 0.1 s gives 100, and 0.2 s more would give 300 but stops at
    // 255. The third step brings the age to 1.1 s, past the 1 s life, so the arrow turns inactive
    // while still at 255. Fading starts on the next step, 255 - 100 = 155, and the last one takes
    // it below zero, which removes it.
    bool active;
  } steps[] = {{0.1f, 2, 100.0f, true}, {0.2f, 2, 255.0f, true}, {0.8f, 2, 255.0f, false},
               {0.1f, 2, 155.0f, false}, {0.2f, 0, 0.0f, false}};
  for (const auto& s : steps) {
    game->UpdateEffects(s.dt);
    ASSERT_EQ(game->hintArrows.size(), s.arrows);
    if (s.arrows) {
      EXPECT_NEAR(game->hintArrows[0].alpha, s.alpha, 1.0f);
      EXPECT_EQ(game->hintArrows[0].active != 0, s.active);
    }
  }
  // A new arrow that clears the others lets them fade.
  game->AddHintArrow(engVector(1, 1), 0.0f, false);
  // Clearing only marks the older arrow inactive; it stays at index 0 until its fade ends, so the
  // new one is at index 1.
  game->AddHintArrow(engVector(2, 2), 0.0f, true);
  EXPECT_FALSE(game->hintArrows[0].active);
  EXPECT_TRUE(game->hintArrows[1].active);
}

TEST_F(FindRendering, MoveLocationArrowsAreRefreshedNotStacked) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  // A further game of the sub-location (a number the demo does not use), a
  // location reached through the curtain.
  play.subLocations = location.Location;
  TGame next;
  next.n = 900;
  next.Location = true;
  play.subLocations[0].Games.push_back(next);
  CurrentSubLocation = 0;
  TSubGameDesc entry;
  entry.clk_object = "curtain";
  entry.game = 900;
  // The arrow needs this chain: the clickable object's name leads to game 900, and that record is
  // marked as a location. Its place and angle come from the object's current state.
  game->subGames = {entry};
  CWorldObject* curtain = game->FindObjectByName("curtain");
  ASSERT_NE(curtain, nullptr);
  TStateHidingObjDesc* state = curtain->CurrentState();
  state->arrow_hint_pos = engVector(60, 300);
  state->arrow_hint_rot = 1.5f;
  GetGameParams().life_time_hint_arrow = 2.0f;
  game->ShowMoveLocationArrows();
  ASSERT_EQ(game->hintArrows.size(), 1u);
  // Nearly expired and inactive, so that a second call has something to restore: the same entry
  // must become active with the full 2 s again.
  game->hintArrows[0].timeLeft = 0.1f;
  game->hintArrows[0].active = 0;
  game->ShowMoveLocationArrows();
  ASSERT_EQ(game->hintArrows.size(), 1u);
  EXPECT_TRUE(game->hintArrows[0].active);
  EXPECT_EQ(game->hintArrows[0].timeLeft, 2.0f);
  // A location whose first game is not opened yet shows no arrow.
  play.subLocations[0].Games.back().starting_default_game_n = 0;
  // Emptied first, since an arrow left from the calls above would hide whether a new one was
  // added.
  game->hintArrows.clear();
  game->ShowMoveLocationArrows();
  EXPECT_TRUE(game->hintArrows.empty());
  // Game 0 is the starting game set above; once it counts as opened, the same call adds the arrow.
  profile->progress.locations[0].openedGames.insert(0);
  game->ShowMoveLocationArrows();
  EXPECT_EQ(game->hintArrows.size(), 1u);
}

TEST_F(FindRendering, ACarriedHalfFliesBackAndReappearsOnlyOnArrival) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* apple = game->FindObjectByName("apple");
  apple->desc->drag_spt = "spt_apple";  // the picture it is carried as
  apple->SetActiveFlag(false);
  game->selectedPairObject = apple;
  game->pairReturning = 1;
  game->pairPos = apple->GetPosition() + engVector(400, 0);
  int frames = 0;
  // The flight ends when the game clears selectedPairObject; the limit of 200 frames keeps a
  // flight that never arrives from hanging the test.
  while (game->selectedPairObject && frames < 200) {
    Frame(20, [&] { game->RenderFlyingEffects(); });
    ++frames;
    // Checked only while the flight lasts, because the frame of arrival clears the pointer and
    // activates the apple together.
    if (game->selectedPairObject) {
      EXPECT_FALSE(apple->GetActiveFlag()) << "still flying";
    }
  }
  EXPECT_EQ(game->selectedPairObject, nullptr);
  EXPECT_TRUE(apple->GetActiveFlag());
  EXPECT_EQ(game->pairReturning, 0);
  // 400 units at speed 4 (1332 a second) take about 0.3 s.
  EXPECT_GE(frames, 14);
  // A 20 ms frame covers about 26.6 units, so 400 units need just over 15 frames; the range leaves
  // room for rounding and the arrival frame.
  EXPECT_LE(frames, 17);
}

TEST_F(FindRendering, TheCursorHidesWhileAnObjectIsDraggedWithDrugNoCursor) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* cup = game->FindObjectByName("cup");
  // "ActiveDragged" shows that the mode must match as a whole, not by its beginning. The last case
  // shows that a carried pair object hides the cursor even in "Click" mode.
  const struct {
    bool param;
    const char* mode;
    bool pair;
    bool hidden;
  } cases[] = {{true, "ActiveDrag", false, true}, {true, "ActiveDragged", false, false}, {false, "ActiveDrag", false, false},
               {true, "Click", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    GetGameParams().drug_no_cursor = c.param;
    cup->CurrentState()->mode = c.mode;
    // Reset for each case, as a hidden cursor leaves -1 here and would make the next case look
    // hidden too.
    game->cursorIndex = 0;
    DraggedObject = c.pair ? nullptr : cup;
    game->selectedPairObject = c.pair ? cup : nullptr;
    game->RenderFlyingEffects();
    EXPECT_EQ(game->cursorIndex == -1, c.hidden);
  }
  DraggedObject = nullptr;
  game->selectedPairObject = nullptr;
}

TEST_F(FindRendering, TheScrollTogglesBetweenTheLeftEdgeAndTheMiddle) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = NewGame();
  TGame& wide = KeepRecord();
  // The width is set before SetDesc hands the record to the game; for 2048 the scroll target is
  // 1024.
  wide.back_width = 2048.0f;
  game->SetDesc(&wide);
  GetGameParams().scroll_int_coeff = 3000.0f;
  game->StartScrollToBackScreen();
  EXPECT_EQ(game->scrollState, 1);
  EXPECT_EQ(game->scrollTarget.x, 1024.0f);
  EXPECT_EQ(game->scrollSpeed, 3000.0f);
  int frames = 0;
  while (game->scrollState == 1 && frames < 500) {
    // If a call during the scroll were not ignored, it could turn the target back to the left edge
    // and the loop would not settle at 1024.
    game->StartScrollToBackScreen();  // nothing while it scrolls
    Frame(20, [&] { game->UpdateSceneScroll(); });
    ++frames;
  }
  EXPECT_EQ(GetScreenTransform().offsetX, 1024.0f);
  EXPECT_LT(game->scrollSpeed, 3000.0f) << "slowed near the end";
  game->StartScrollToBackScreen();
  EXPECT_EQ(game->scrollTarget.x, 0.0f) << "and back to the left edge";
  // The outgoing game of a cross-fade does not scroll.
  HandoverSourceGame = game;
  // The scroll back to 0 has already been started, so an offset still at 1024 shows that this
  // frame was held back.
  Frame(20, [&] { game->UpdateSceneScroll(); });
  EXPECT_EQ(GetScreenTransform().offsetX, 1024.0f);
  HandoverSourceGame = nullptr;
}

TEST_F(FindRendering, TheMenuSendsCarriedObjectsBack) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  CBaseGui* menu = GetGuiManager().FindControl(2, "menu_dialog");
  ASSERT_NE(menu, nullptr);
  CWorldObject* cup = game->FindObjectByName("cup");
  CWorldObject* bell = game->FindObjectByName("bell");
  game->selectedPairObject = cup;
  // Any scale other than 1 will do; it makes the reset to 1.0 visible below.
  cup->baseScale = 1.6f;
  DraggedObject = bell;
  // The same update runs first with the menu hidden, to show that the menu's visibility is what
  // triggers the return.
  menu->SetVisible(false);
  game->UpdateEffects(0.02f);
  EXPECT_EQ(game->pairReturning, 0);
  EXPECT_EQ(DraggedObject, bell);
  menu->SetVisible(true);
  game->UpdateEffects(0.02f);
  EXPECT_EQ(game->pairReturning, 1);
  EXPECT_EQ(cup->baseScale, 1.0f);
  EXPECT_EQ(cup->layer, cup->desc->layer);
  EXPECT_EQ(DraggedObject, nullptr);
  // The two carried objects go back by different ways: the pair object through pairReturning, the
  // dragged one through the strip's return flight.
  EXPECT_TRUE(strip->GetReturnByFlight());
}

}  // namespace

namespace {

TEST_F(FindRendering, APressClearsTheHintTarget) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* cup = game->FindObjectByName("cup");
  game->hintTarget = cup;
  Frame(20, [&] { game->RenderOverlay(); });
  EXPECT_EQ(game->hintTarget, cup) << "no press yet";
  // The press is given both as a held button and as a queued event; the held state stays until it
  // is erased at the end.
  fake.os.heldKeys.insert(1);
  fake.os.QueueMouse(plat::OsEventType::ButtonDown, 10, 10, 1);
  Frame(20, [&] { game->RenderOverlay(); });
  EXPECT_EQ(game->hintTarget, nullptr);
  fake.os.heldKeys.erase(1);
}

}  // namespace
