// The picture helper on the demo's sub-location 1 game 1: the strip's
// geometry, the pieces earned by the scene's finds, snapping, the reward
// lamps and the find they pay for, a piece flying home, the arrows and
// Escape. Played with pushed mouse events on the fake clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>

#include "engine/core/keys.h"
#include "gui/base_gui.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "match3/helper_puzzle.h"
#include "match3/match3_modes.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// Twelve pieces make three groups of four, and each full group pays for one find.
constexpr int kPieces = 12;
constexpr float kMinLength = 24.0f;  // the demo's snap distance
constexpr float kStripShift = 300.0f;

class HelperPuzzleTest : public minitest::MiniGameTest {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    RegisterHelperPuzzleGameModes();
  }
  void TearDown() override {
    MiniGameTest::TearDown();
  }

  // The location is loaded once per test and kept in the fixture. The returned game lies inside
  // it, so the pointer stays good as long as the location is not loaded again. Null means that the
  // document or the sub-location is missing, and Make passes that on.
  TGame* HelperDescription() {
    if (location.Location.size() < 2 && !LoadLocationDocument("Demo", 0, &location).recordRead) return nullptr;
    return location.Location.size() < 2 ? nullptr : location.Location[1].FindGame(1);
  }

  // The helper made as the window makes it; `before` runs between the
  // description's load and Init (pieces put home, points changed).
  CHelperPuzzle* Make(const std::function<void(CHelperPuzzle*)>& before = nullptr) {
    TGame* description = HelperDescription();
    if (!description) return nullptr;
    std::unique_ptr<CBaseGame> made = GameModeFactory(description->game_type);
    auto* game = dynamic_cast<CHelperPuzzle*>(made.get());
    if (!game) return nullptr;
    // Ownership moves to the fixture only after the cast has succeeded; until then `made` frees a
    // game of the wrong type on return. From here on the fixture's list keeps the helper alive,
    // and clearing that list destroys it.
    games.emplace_back(static_cast<CHelperPuzzle*>(made.release()));
    game->SetDesc(description);
    game->params = description->game_params;
    if (!game->LoadScene(description)) return nullptr;
    // The test screen is 800 wide: the strip comes in from the right edge.
    std::vector<engVector>& points = game->desc.points;
    // Entries 0, 2 and 4 are positions: the strip's corner and the origins of the left and right
    // columns. The entries between them hold sizes and must not be shifted. This runs before
    // `before`, so a test that changes the points sees the shifted values, and Init reads the
    // final ones.
    for (const size_t i : {size_t{0}, size_t{2}, size_t{4}})
      if (i < points.size()) points[i].x -= kStripShift;
    if (before) before(game);
    game->Init();
    played = game;
    return game;
  }

  static std::vector<TSpriteStates*> Pieces(CHelperPuzzle* game) {
    std::vector<TSpriteStates*> out;
    for (TSpriteStates& object : game->Objects())
      if (object.mutex == CHelperPuzzle::kPieceId) out.push_back(&object);
    return out;
  }
  // Puts the first n pieces home before Init.
  static void PutHome(CHelperPuzzle* game, int n) {
    // A piece is home when its position equals need_position. The counter drops with each piece,
    // so the first n in object order are moved and the rest keep their places.
    for (TSpriteStates* piece : Pieces(game))
      if (n-- > 0) piece->position = piece->need_position;
  }
  // A point on the piece of slot i (a corner of it, inside the 0.9 drawing).
  static engVector OnSlot(CHelperPuzzle* game, size_t i) {
    return game->slots[i].piece->position + engVector(20.0f, 20.0f);
  }

  // Picks the piece of slot i, carries it so that it lies `offset` from its
  // place, waits for its fade and clicks it down; the piece.
  TSpriteStates* Carry(CHelperPuzzle* game, size_t i, const engVector& offset) {
    // The piece is remembered here because a successful drop removes its slot, and slots[i] would
    // then name the next piece.
    TSpriteStates* piece = game->slots[i].piece;
    const engVector grab = OnSlot(game, i);
    Step(grab, true);
    Step(grab, false);
    // The pointer moves by the same amount as the piece has to, so the grip within the piece stays
    // the same. For a piece at 500, 50 with its home at 100, 100 and an offset of 24, 0, that is
    // -376 across and 50 down.
    const engVector to = grab + (piece->need_position + offset - piece->position);
    Step(to, false);
    // Twenty frames are 0.4 s, time for the fade to end before the second press, which is the one
    // that puts the piece down.
    Idle(20);
    Step(to, true);
    Step(to, false);
    return piece;
  }

  // A hidden-object game whose list has `listed` entries and `remaining`
  // still to find: the helper's current game.
  CFindObject* Scene(int listed, int remaining) {
    // The number found is the list's length less what remains: Scene(4, 2) stands for two objects
    // found. The scene also becomes the current game, so it must be set before Make, whose Init
    // places the earned pieces.
    CFindObject* scene = NewGame();
    for (int i = 0; i < listed; ++i) scene->findEntries.push_back({"thing" + std::to_string(i), 1});
    scene->remainingCount = remaining;
    CurrentGame = scene;
    return scene;
  }

  static int Total(const std::map<std::string, int>& counts) {
    return std::accumulate(counts.begin(), counts.end(), 0, [](int sum, const auto& e) { return sum + e.second; });
  }
};

TEST_F(HelperPuzzleTest, BothTypesMakeTheHelperAndItSetsUpNoSceneOfItsOwn) {
  for (const GameModeType type : {64, 641}) {
    std::unique_ptr<CBaseGame> made = GameModeFactory(type);
    auto* helper = dynamic_cast<CHelperPuzzle*>(made.get());
    ASSERT_NE(helper, nullptr) << type;
    EXPECT_FALSE(helper->SetsUpOwnScene());
    EXPECT_FALSE(helper->IsSingleActiveObject());
  }
}

TEST_F(HelperPuzzleTest, PointsAreReadOnlyFromTwoSixAndSevenEntries) {
  if (!eng) GTEST_SKIP();
  const struct {
    size_t count;
    bool rectangle;  // entries 0 and 1 read
    bool columns;    // entries 2 to 5 read
  } cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {5, true, false}, {6, true, true}, {7, true, true}};
  for (const auto& c : cases) {
    // The list is resized before Init. Two entries are enough for the strip's rectangle, while the
    // columns need all six: with five, entries 2 to 4 are present yet ignored, and the columns
    // keep their defaults. A seventh entry changes none of the values checked here.
    CHelperPuzzle* game = Make([&](CHelperPuzzle* g) { g->desc.points.resize(c.count); });
    ASSERT_NE(game, nullptr) << Log();
    const auto& p = game->desc.points;
    if (c.rectangle) {
      EXPECT_EQ(game->stripLeft, static_cast<int>(p[0].x)) << c.count;
      EXPECT_EQ(game->stripHeight, static_cast<int>(p[1].y)) << c.count;
    } else {
      EXPECT_EQ((std::vector<int>{game->stripLeft, game->stripTop, game->stripWidth, game->stripHeight}),
                (std::vector<int>{0, 0, 1000, 1000}))
          << c.count;
    }
    EXPECT_EQ(game->leftOrigin, c.columns ? p[2] : engVector(10, 10)) << c.count;
    EXPECT_EQ(game->rightOrigin, c.columns ? p[4] : engVector(125, 125)) << c.count;
    EXPECT_EQ(game->rightCellSize, c.columns ? p[5] : engVector(150, 150)) << c.count;
  }
}

TEST_F(HelperPuzzleTest, TheStripTakesEveryPieceNotHomeInTwoColumnsCentredInTheirCells) {
  if (!eng) GTEST_SKIP();
  CHelperPuzzle* game = Make([](CHelperPuzzle* g) { PutHome(g, 3); });
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->placedCount, 3);
  ASSERT_EQ(game->slots.size(), static_cast<size_t>(kPieces - 3));
  EXPECT_EQ(game->topIndex, 0);
  for (size_t i = 0; i < game->slots.size(); ++i) {
    const TStripSlot& slot = game->slots[i];
    const bool left = i % 2 == 0;
    const engVector origin = left ? game->leftOrigin : game->rightOrigin;
    // Slots fill row by row, even ones on the left and odd ones on the right. Slot 5 is in the
    // right column at row 5 / 2 = 2, so its cell starts 2 * 96 = 192 below the column's origin.
    const float row = static_cast<float>(i / 2);
    EXPECT_EQ(slot.index, static_cast<int>(i));
    EXPECT_EQ(slot.cellOrigin, engVector(origin.x, origin.y + row * 96.0f)) << i;
    // 96 x 96 pieces in 96 x 96 cells: the piece's corner is the cell's.
    EXPECT_EQ(slot.pieceTarget, slot.cellOrigin) << i;
    EXPECT_EQ(slot.piece->position, slot.pieceTarget) << i;
    EXPECT_EQ(slot.piece->interactionState, 0) << i;
  }
}

TEST_F(HelperPuzzleTest, FoundObjectsPutFourPiecesEachInPlaceAndTheRestLightsLamps) {
  if (!eng) GTEST_SKIP();
  const struct {
    int found;
    int home;  // pieces home before the opening
    int placed;
    int progress;
  } cases[] = {
      {0, 0, 0, 0},
      {1, 0, 4, 0},
      {2, 5, 9, 1},  // lamp 1 lit
      {2, 8, 8, 0},
      {2, 10, 10, 2},
  };
  // Finds are matched against full groups of four already home. With 2 found and 5 home, one group
  // is covered and the other find adds four: 9 placed, and 9 % 4 = 1 lamp. With 10 home both finds
  // are covered, nothing is added, and the two pieces over light two lamps.
  for (const auto& c : cases) {
    Scene(4, 4 - c.found);
    CHelperPuzzle* game = Make([&](CHelperPuzzle* g) { PutHome(g, c.home); });
    ASSERT_NE(game, nullptr) << Log();
    EXPECT_EQ(game->placedCount, c.placed) << c.found << "/" << c.home;
    EXPECT_EQ(game->rewardProgress, c.progress) << c.found << "/" << c.home;
    EXPECT_EQ(game->slots.size(), static_cast<size_t>(kPieces - c.placed)) << c.found << "/" << c.home;
    int done = 0;
    // State 3 marks a piece that is in place, and it has to lie exactly at home. Counting these
    // pieces checks placedCount against the objects themselves.
    for (TSpriteStates* piece : Pieces(game))
      if (piece->interactionState == 3) {
        ++done;
        EXPECT_EQ(piece->position, piece->need_position);
      }
    EXPECT_EQ(done, c.placed);
  }
  // Without a current game nothing is earned.
  CurrentGame = nullptr;
  CHelperPuzzle* game = Make();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->placedCount, 0);
  EXPECT_EQ(game->slots.size(), static_cast<size_t>(kPieces));
}

TEST_F(HelperPuzzleTest, ADropSnapsOnlyNearerThanMinLengthYetExactlyMinLengthCountsAsInPlace) {
  if (!eng) GTEST_SKIP();
  const struct {
    const char* name;
    float distance;
    bool snapped;
    bool placed;
  } cases[] = {
      {"min_length - 1", kMinLength - 1.0f, true, true},
      {"min_length", kMinLength, false, true},
      {"far", 200.0f, false, false},
  };
  // Snapping needs a distance under 24, but being in place allows 24 itself. At 23 the piece jumps
  // home; at 24 it stays where it was dropped and still counts, losing its slot; at 200 it is a
  // miss and keeps its slot.
  for (const auto& c : cases) {
    CHelperPuzzle* game = Make();
    ASSERT_NE(game, nullptr) << Log();
    TSpriteStates* piece = Carry(game, 0, engVector(c.distance, 0.0f));
    EXPECT_EQ(game->held, nullptr) << c.name;
    EXPECT_EQ(piece->position == piece->need_position, c.snapped) << c.name;
    if (!c.snapped && c.placed) {
      EXPECT_FLOAT_EQ((piece->position - piece->need_position).Length(), kMinLength) << c.name;
    }
    EXPECT_EQ(game->placedCount, c.placed ? 1 : 0) << c.name;
    EXPECT_EQ(game->slots.size(), static_cast<size_t>(c.placed ? kPieces - 1 : kPieces)) << c.name;
  }
}

TEST_F(HelperPuzzleTest, SolvedWhenEveryPieceLiesWithinMinLengthAndNoneIsHeld) {
  if (!eng) GTEST_SKIP();
  CHelperPuzzle* game = Make([](CHelperPuzzle* g) { PutHome(g, kPieces); });
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates* last = Pieces(game).back();
  const struct {
    float distance;
    bool held;
    bool solved;
  } cases[] = {{0.0f, false, true}, {kMinLength, false, true}, {kMinLength + 0.5f, false, false}, {0.0f, true, false}};
  for (const auto& c : cases) {
    // Only the last piece is moved, so it alone decides. At 24.5 it is too far, and in the last
    // case it lies exactly at home but is held, which also keeps the puzzle unsolved.
    last->position = last->need_position + engVector(0.0f, c.distance);
    game->held = c.held ? last : nullptr;
    EXPECT_EQ(game->CheckSolved(), c.solved) << c.distance << (c.held ? " held" : "");
  }
  game->held = nullptr;
  // The strip back and the lamps lie anywhere: only pieces count.
  for (TSpriteStates& object : game->Objects())
    if (object.mutex != CHelperPuzzle::kPieceId) object.position = object.need_position + engVector(500, 0);
  last->position = last->need_position;
  EXPECT_TRUE(game->CheckSolved());
}

// Every fourth piece finds an object and lights the four lamps for a second;
// a player quicker than the lamps places the next piece while they are
// still lit, and it starts the next four.
TEST_F(HelperPuzzleTest, EveryFourthPlacedPieceLightsFourLampsForASecondAndFindsOneObject) {
  if (!eng) GTEST_SKIP();
  CFindObject* scene = MakeDemoGame();
  ASSERT_NE(scene, nullptr) << Log();
  CurrentGame = scene;
  CHelperPuzzle* game = Make();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->placedCount, 0) << "nothing found yet";
  const int foundBefore = Total(scene->foundCounts);
  for (int k = 1; k <= 3; ++k) {
    // Taken before the drop, because placing slot 0's piece removes that slot and moves the later
    // ones forward: the piece of slot 1 must then be found in slot 0, sliding to its new cell.
    const TSpriteStates* second = game->slots[1].piece;
    Carry(game, 0, engVector());
    EXPECT_EQ(game->rewardProgress, k);
    EXPECT_EQ(game->slots.size(), static_cast<size_t>(kPieces - k));
    // The later pieces move up one cell.
    EXPECT_EQ(game->slots[0].piece, second);
    EXPECT_EQ(game->slots[0].motion, STRIP_SLOT_SHIFTING);
  }
  EXPECT_EQ(Total(scene->foundCounts), foundBefore) << "three pieces pay nothing";
  Carry(game, 0, engVector());
  EXPECT_EQ(game->placedCount, 4);
  EXPECT_EQ(game->rewardProgress, 4) << "all four lamps lit";
  EXPECT_EQ(Total(scene->foundCounts), foundBefore + 1) << "the fourth finds the next listed object";
  // The lamps stay lit one second from the drop (two frames have passed).
  Idle(46);
  EXPECT_EQ(game->rewardProgress, 4);
  Idle(5);
  EXPECT_EQ(game->rewardProgress, 0);
  for (int k = 0; k < 4; ++k) Carry(game, 0, engVector());
  ASSERT_EQ(game->rewardProgress, 4);
  // One Carry takes about half a second, so this ninth piece lands while the lamps of the second
  // group are still lit. It must start the third group at 1 and not be lost or added to the old
  // four; three more pieces then complete that group and pay the third find.
  Carry(game, 0, engVector());
  EXPECT_EQ(game->rewardProgress, 1) << "placed while the lamps are lit: one lamp";
  for (int k = 0; k < 3; ++k) Carry(game, 0, engVector());
  EXPECT_EQ(game->rewardProgress, 4);
  EXPECT_EQ(Total(scene->foundCounts), foundBefore + 3);
}

TEST_F(HelperPuzzleTest, WhileAPieceFliesHomeNoOtherIsPickedUp) {
  if (!eng) GTEST_SKIP();
  CHelperPuzzle* game = Make();
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates* missed = Carry(game, 0, engVector(200.0f, 150.0f));
  ASSERT_EQ(game->slots[0].motion, STRIP_SLOT_RETURNING);
  ASSERT_EQ(game->returningCount, 1);
  // A piece on its way back blocks every pick-up, not just its own. The press is released again
  // before waiting, so the later press on the same slot is a new one and not a button still held.
  Step(OnSlot(game, 1), true);
  EXPECT_EQ(game->held, nullptr) << "refused while the miss flies home";
  Step(OnSlot(game, 1), false);
  ASSERT_TRUE(StepUntil([&] { return game->returningCount == 0; }, 50));
  EXPECT_EQ(missed->position, game->slots[0].pieceTarget);
  EXPECT_EQ(game->slots[0].motion, STRIP_SLOT_STILL);
  Step(OnSlot(game, 1), true);
  EXPECT_EQ(game->held, game->slots[1].piece) << "taken once it is home";
}

TEST_F(HelperPuzzleTest, TheArrowsFollowTheTopIndexAndSixSlotsDisableBoth) {
  if (!eng) GTEST_SKIP();
  CBaseGui* menu = GetGuiManager().FindControl(2, "right_menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->GetChildInterface(), nullptr);
  // The arrows are added as plain controls where the menu has none. The helper looks for them by
  // name, so this has to happen before Make.
  for (const char* name : {"ButtonHelperHiddenArrowUp", "ButtonHelperHiddenArrowDown"})
    if (!menu->FindChild(name)) menu->GetChildInterface()->AddControl(std::make_unique<CBaseGui>())->SetName(name);
  CBaseGui* up = menu->FindChild("ButtonHelperHiddenArrowUp");
  CBaseGui* down = menu->FindChild("ButtonHelperHiddenArrowDown");
  const struct {
    int slots;
    int scrolls;  // down-arrow clicks
    bool upEnabled, downEnabled;
  } cases[] = {
      {6, 0, false, false}, {6, 1, false, false}, {7, 0, false, true}, {7, 1, true, false}, {8, 1, true, true},
  };
  // Six slots are visible at once. Up needs a topIndex above 0, and down needs topIndex + 6 to be
  // less than the number of slots. With 7 slots one scroll reaches the end, 1 + 6 = 7, while with
  // 8 there is still a row to go.
  for (const auto& c : cases) {
    CHelperPuzzle* game = Make([&](CHelperPuzzle* g) { PutHome(g, kPieces - c.slots); });
    ASSERT_NE(game, nullptr) << Log();
    ASSERT_EQ(game->slots.size(), static_cast<size_t>(c.slots));
    EXPECT_TRUE(up->IsVisible());
    for (int i = 0; i < c.scrolls; ++i) {
      down->RaiseEvent(GUI_CLICK);
      // A click during a scroll is ignored, so each one has to wait until the strip is at rest.
      ASSERT_TRUE(StepUntil([&] { return game->scrollIdle; }, 50));
    }
    Idle(1);
    EXPECT_EQ(game->topIndex, c.slots > 6 ? c.scrolls : 0) << c.slots << "/" << c.scrolls;
    EXPECT_EQ(up->IsEnabled(), c.upEnabled) << c.slots << "/" << c.scrolls;
    EXPECT_EQ(down->IsEnabled(), c.downEnabled) << c.slots << "/" << c.scrolls;
    // Destroying the helper must hide the arrows, since they belong to the menu and outlive it.
    games.clear();
    EXPECT_FALSE(up->IsVisible()) << "hidden when the helper goes";
    EXPECT_FALSE(down->IsVisible());
  }
}

TEST_F(HelperPuzzleTest, ScrollingMovesEveryCellAndItsPieceBySixHundredASecond) {
  if (!eng) GTEST_SKIP();
  CHelperPuzzle* game = Make();
  ASSERT_NE(game, nullptr) << Log();
  // Down from the top: slot 1 lies level with the column origin, so the
  // first step moves nothing; the second moves one row.
  game->ScrollDown();
  ASSERT_TRUE(StepUntil([&] { return game->scrollIdle; }, 5));
  const float before = game->slots[4].cellOrigin.y;
  const engVector piece = game->slots[4].piece->position;
  game->ScrollDown();
  EXPECT_FALSE(game->scrollIdle);
  // The top index went to 1 with the first step and to 2 with the second. This third call comes
  // while the strip is moving and must leave it at 2.
  game->ScrollDown();
  EXPECT_EQ(game->topIndex, 2) << "a click while scrolling does nothing";
  Idle(5);  // 0.1 s: 60 units of 96
  EXPECT_NEAR(before - game->slots[4].cellOrigin.y, 60.0f, 1.5f);
  ASSERT_TRUE(StepUntil([&] { return game->scrollIdle; }, 10));
  EXPECT_FLOAT_EQ(game->slots[4].cellOrigin.y, before - 96.0f);
  EXPECT_EQ(game->slots[4].piece->position, piece - engVector(0.0f, 96.0f));
  EXPECT_EQ(game->slots[4].pieceTarget, game->slots[4].piece->position);
  game->ScrollUp();
  ASSERT_TRUE(StepUntil([&] { return game->scrollIdle; }, 20));
  EXPECT_EQ(game->topIndex, 1);
}

TEST_F(HelperPuzzleTest, EscapeSendsTheCarriedPieceBackAndWithoutADropRuleOnlyEscapeDoes) {
  if (!eng) GTEST_SKIP();
  const struct {
    const char* name;
    bool noDemo;
    const char* words;
    bool clickDrops;
  } cases[] = {
      {"plain", false, "", true},
      {"type_no_demo with words", true, "x", true},
      {"type_no_demo without words", true, "", false},
  };
  for (const auto& c : cases) {
    CHelperPuzzle* game = Make();
    ASSERT_NE(game, nullptr) << Log();
    // The rule is changed after Init, so the helper has to read it when the click comes. In the
    // third case the click does not put the piece down, and it stays where it was carried until
    // Escape is pressed.
    game->desc.type_no_demo = c.noDemo;
    game->desc.words = c.words;
    TSpriteStates* piece = game->slots[0].piece;
    const engVector grab = OnSlot(game, 0);
    const engVector away = grab + engVector(200.0f, 100.0f);
    Step(grab, true);
    ASSERT_EQ(game->held, piece) << c.name;
    Step(away, true);  // carried while the button is held in every variant
    Step(away, false);
    Idle(20);
    Step(away, true);
    EXPECT_EQ(game->held == nullptr, c.clickDrops) << c.name;
    Step(away, false);
    if (c.clickDrops) continue;
    EXPECT_EQ(piece->position, game->slots[0].pieceTarget + engVector(200.0f, 100.0f)) << c.name;
    // Both the key event and the held state are set, so the key is seen whichever of the two the
    // game reads. One frame is enough: Escape puts the piece straight back on its slot, whereas a
    // missed drop flies there over several frames.
    fake.os.QueueKey(plat::OsEventType::KeyDown, ENGK_ESCAPE);
    fake.os.heldKeys.insert(ENGK_ESCAPE);
    Idle(1);
    fake.os.QueueKey(plat::OsEventType::KeyUp, ENGK_ESCAPE);
    fake.os.heldKeys.erase(ENGK_ESCAPE);
    EXPECT_EQ(game->held, nullptr) << c.name;
    EXPECT_EQ(game->move_state, 0) << c.name;
    EXPECT_EQ(piece->position, game->slots[0].pieceTarget) << c.name;
  }
  // Escape with the plain rule too.
  CHelperPuzzle* game = Make();
  ASSERT_NE(game, nullptr);
  TSpriteStates* piece = game->slots[2].piece;
  Step(OnSlot(game, 2), true);
  // The button is still down here, so Escape must also end a carry in the middle of a drag, before
  // any release or second click.
  Step(OnSlot(game, 2) + engVector(-200.0f, 0.0f), true);
  ASSERT_EQ(game->held, piece);
  fake.os.QueueKey(plat::OsEventType::KeyDown, ENGK_ESCAPE);
  fake.os.heldKeys.insert(ENGK_ESCAPE);
  Idle(1);
  fake.os.heldKeys.erase(ENGK_ESCAPE);
  EXPECT_EQ(game->held, nullptr);
  EXPECT_EQ(piece->position, game->slots[2].pieceTarget);
}

}  // namespace
