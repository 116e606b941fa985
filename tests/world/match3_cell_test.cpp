// The match-three cell on the demo's piece animations: which requests it
// refuses and which counter sounds still play, the idle variants, the end of
// a cycle in the passing states, the swell under the pointer, and when an
// accepted cell leaves the board.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/animation_manager.h"
#include "schema/object_records.h"
#include "schema/sound_desc.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "world/match3_world_object.h"
#include "world/world_install.h"
#include "world/world_registry.h"

namespace {

// These tests send state requests, updates and drawings to a CMatch3WorldObject and read its
// fields back after each step. Bind builds one record that ties a state name to its first-layer
// and second-layer animations, and the fixture gathers such records into the description from
// which MakeCell builds a cell in its base state. The engine, the world registry and the
// animations have to be ready before a cell is made, and world objects are deleted before the
// animations are unloaded. Sounds and BoardGame stand in for the sound player and the game, and
// record what reaches them.
TWorldAnimBind Bind(const std::string& name, std::vector<std::string> first,
                    std::vector<std::string> second = {}) {
  TWorldAnimBind record;
  record.name = name;
  record.states = std::move(first);
  record.states_second = std::move(second);
  return record;
}

// Installs itself as the scene's sound player for as long as it lives. The destructor sets the
// player to null and does not restore an earlier one, so two of these must not overlap.
class Sounds : public ISceneSoundPlayer {
 public:
  Sounds() { SetSceneSoundPlayer(this); }
  ~Sounds() override { SetSceneSoundPlayer(nullptr); }
  int PlaySound(const std::string& name, bool) override {
    played.push_back(name);
    // Every sound gets the same channel number, and IsChannelPlaying denies that any channel is
    // running.
    return 1;
  }
  void FadeOutChannel(int) override {}
  void StopChannel(int) override {}
  bool IsChannelPlaying(int) override { return false; }
  // Hands over the names and leaves the list empty, so each check sees only the sounds since the
  // previous Take.
  std::vector<std::string> Take() { return std::exchange(played, {}); }
  std::vector<std::string> played;
};

// A match-three game as the cell sees it: a board side whose settled flag
// the test sets.
class BoardGame : public test::RecordingGame, public IMatch3BoardSide {
 public:
  bool IgnoresSceneScroll() override { return true; }
  bool IsBoardSettled() const override { return settled; }
  // The pointers are kept for comparison only; the cell may be gone by the time the test looks at
  // them.
  void ForgetSelectedPiece(const CMatch3WorldObject* piece) override { forgotten.push_back(piece); }
  bool settled = true;
  std::vector<const CMatch3WorldObject*> forgotten;
};

using Strings = std::vector<std::string>;

class Match3Cell : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
    // Returning here does not stop the test body, which is why each test checks eng again and
    // skips itself.
    if (!eng) return;
    animtest::Resources().ServeDemoFolder(true);
    InstallWorldRegistry();
    // A fatal failure in SetUp keeps the test body from running without animations.
    ASSERT_TRUE(GetAnimationManager().Load());
    description.name = "piece";
    // Three base animations make the indexes 0, 1 and 2 tell apart by their result. Only "over"
    // and "selected" have a second layer, and idle, blocked and blocked_no_image have no record at
    // all, which the tests below rely on.
    description.animation_descs = {Bind("base_default", {"m3_red", "m3_green", "m3_blue"}),
                                   Bind("base_block", {"m3_green"}),
                                   Bind("over", {"m3_red"}, {"m3_over"}),
                                   Bind("selected", {"m3_red"}, {"m3_selected"}),
                                   Bind("fall", {"m3_blue"}),
                                   Bind("blocked_free", {"m3_yellow_gone"}),
                                   Bind("accepted", {"m3_red_gone"}),
                                   Bind("click", {"loading"})};
  }
  void TearDown() override {
    if (eng) {
      // Objects go first, while the animations they refer to are still loaded.
      gWorldObjectRegistry.DeleteAllObjects();
      GetAnimationManager().UnloadAll();
    }
    GameContext().Reset();
    MediaEngineTest::TearDown();
  }
  // A cell of the description in its base state, with idle pauses far off.
  std::unique_ptr<CMatch3WorldObject> MakeCell() {
    auto cell = std::make_unique<CMatch3WorldObject>();
    EXPECT_TRUE(cell->InitFromDesc(&description));
    // Equal bounds leave nothing to chance: the pause is 100 seconds, while the longest loop here
    // runs for 3. The pick has to come after the bounds are set in order to use them.
    cell->idleDelayMin = cell->idleDelayMax = 100.0f;
    cell->PickRandomDelay();
    cell->SetCellState(CELL_BASE_DEFAULT, 0, false, false);
    return cell;
  }
  // Both lookups use at(), so a state or an index without an animation throws and fails the test.
  int First(CMatch3WorldObject& cell, int state, size_t at = 0) {
    return cell.cellAnimations.at(state).first.at(at);
  }

  // SetUp passes on the addresses of both fakes, so they have to be members and not locals of
  // SetUp.
  test::FakePlayServices play;
  test::FakeDialogServices dialogs;
  // Tests change these records before they build another cell from them.
  THidingObjectDesc description;
};

TEST_F(Match3Cell, StatesComeFromTheRecordNamesAndBaseDefaultIsRequired) {
  if (!eng) GTEST_SKIP();
  const struct {
    const char* name;
    int state;
  } names[] = {
      {"base_default", 0}, {"over", 4}, {"blocked_no_image_free", 11}, {"accepted", 12}, {"Accepted", -1},
      {"click", -1},       {"", -1}};
  // Names match whole and by case: "accepted" is 12, while "Accepted" and the empty name give -1.
  for (const auto& n : names) EXPECT_EQ(CMatch3WorldObject::CellStateFromName(n.name), n.state) << n.name;

  auto cell = MakeCell();
  EXPECT_EQ(cell->cellAnimations.count(-1), 0u);
  // Eight records were given and seven are filed; the unknown name is dropped and not kept under
  // -1.
  EXPECT_EQ(cell->cellAnimations.size(), 7u);  // "click" is no cell state
  EXPECT_EQ(cell->mainAnim, First(*cell, CELL_BASE_DEFAULT));
  EXPECT_EQ(cell->baseState, CELL_BASE_DEFAULT);
  EXPECT_EQ(cell->overlayAnim, -1);
  EXPECT_EQ(cell->cellEmitter, -1);

  // Index -5 reads the first entry, one past the end the last.
  EXPECT_EQ(cell->GetStateAnimation(CELL_BASE_DEFAULT, -5, false), First(*cell, 0));
  // The base has three animations, so index 9 is brought down to 2.
  EXPECT_EQ(cell->GetStateAnimation(CELL_BASE_DEFAULT, 9, false), First(*cell, 0, 2));
  EXPECT_EQ(cell->GetStateAnimation(CELL_OVER, 0, true), cell->cellAnimations.at(CELL_OVER).second.at(0));
  // The last argument asks for the second layer. The fall record has none, and the first layer is
  // not used in its place.
  EXPECT_EQ(cell->GetStateAnimation(CELL_FALL, 0, true), -1);
  EXPECT_EQ(cell->GetStateAnimation(CELL_BLOCKED, 0, false), -1);
  EXPECT_EQ(cell->cellState, CELL_BLOCKED);  // remembered even without one
  // The stored index is raised to 0 as well. It is not brought down to the length of the list: a
  // fall at index 2 keeps 2 in a later test although it has one animation.
  cell->SetCellState(CELL_BASE_DEFAULT, -5, false, false);
  EXPECT_EQ(cell->animIndex, 0);

  // The base_default record exists here but its first layer is empty, and that is refused just
  // like a missing record.
  description.animation_descs = {Bind("over", {"m3_red"}), Bind("base_default", {}, {"m3_over"})};
  CMatch3WorldObject without;
  EXPECT_FALSE(without.InitFromDesc(&description));
  EXPECT_FALSE(without.InitFromDesc(nullptr));
}

TEST_F(Match3Cell, RefusalsAndTheCounterSoundsThatPlayAnyway) {
  if (!eng) GTEST_SKIP();
  Sounds sounds;
  auto cell = MakeCell();
  // Drops whatever was played while the cell was being made.
  sounds.Take();

  // Over twice: the second is refused and silent; after the latch is reset
  // it applies and sounds again.
  cell->SetCellState(CELL_OVER, 0, false, false);
  EXPECT_EQ(cell->cellState, CELL_OVER);
  EXPECT_EQ(cell->overlayAnim, cell->cellAnimations.at(CELL_OVER).second.at(0));
  EXPECT_EQ(sounds.Take(), Strings{"over_counter"});
  cell->SetCellState(CELL_OVER, 0, false, false);
  EXPECT_EQ(sounds.Take(), Strings{});
  cell->ResetEventLatch();
  cell->SetCellState(CELL_BASE_DEFAULT, 0, false, false);
  cell->SetCellState(CELL_OVER, 0, false, false);
  EXPECT_EQ(sounds.Take(), Strings{"over_counter"});
  // This latch is what makes a repeated over request count as a repeat.
  EXPECT_EQ(cell->overLatch, 1);

  // Selected ignores over_artefact and idle, silently.
  cell->SetCellState(CELL_SELECTED, 0, false, false);
  EXPECT_EQ(sounds.Take(), Strings{"select_counter"});
  const int selectedMain = cell->mainAnim;
  for (int state : {CELL_OVER_ARTEFACT, CELL_IDLE}) {
    // Index 2 differs from the current one, so a request that slipped through would have something
    // to change.
    cell->SetCellState(state, 2, false, false);
    EXPECT_EQ(cell->cellState, CELL_SELECTED);
    EXPECT_EQ(cell->mainAnim, selectedMain);
  }
  EXPECT_EQ(sounds.Take(), Strings{});

  // Free-blocked: accepted sounds but changes nothing.
  cell->SetCellState(CELL_BLOCKED_FREE, 0, false, false);
  // The sound belongs to the request and not to the change of state, so it plays although accepted
  // stays 0.
  cell->SetCellState(CELL_ACCEPTED, 0, false, false);
  EXPECT_EQ(cell->cellState, CELL_BLOCKED_FREE);
  EXPECT_EQ(cell->accepted, 0);
  EXPECT_EQ(sounds.Take(), Strings{"accepted_counter"});
  cell->SetCellState(CELL_FALL, 0, false, false);
  EXPECT_EQ(cell->cellState, CELL_BLOCKED_FREE);

  // Falling: only accepted (and falling again) pass.
  auto falling = MakeCell();
  falling->SetCellState(CELL_FALL, 0, false, false);
  for (int state : {CELL_BASE_DEFAULT, CELL_OVER, CELL_SELECTED, CELL_BLOCKED_FREE}) {
    falling->SetCellState(state, 0, false, false);
    EXPECT_EQ(falling->cellState, CELL_FALL) << state;
  }
  // The state reads the same whether or not a second fall is applied, so the flag is set by hand;
  // its return to 0 shows that the request went through.
  falling->mainDone = 1;
  falling->SetCellState(CELL_FALL, 0, false, false);
  EXPECT_EQ(falling->mainDone, 0);
  // Clears the list so that only the sound of the accepted request is counted.
  sounds.Take();
  falling->SetCellState(CELL_ACCEPTED, 0, false, false);
  EXPECT_EQ(falling->cellState, CELL_ACCEPTED);
  EXPECT_EQ(falling->accepted, 1);
  EXPECT_EQ(falling->mainAnim, First(*falling, CELL_ACCEPTED));
  EXPECT_EQ(sounds.Take(), Strings{"accepted_counter"});
  // An accepted cell does not go back to its base on request.
  falling->SetCellState(CELL_BASE_DEFAULT, 0, false, false);
  EXPECT_EQ(falling->cellState, CELL_ACCEPTED);
}

TEST_F(Match3Cell, BaseRequestsAndTheIdleNumbers) {
  if (!eng) GTEST_SKIP();
  auto cell = MakeCell();
  // 13 is stored as a base and read as 0.
  cell->SetCellState(CELL_BASE_BLOCK, 0, false, false);
  EXPECT_EQ(cell->baseState, CELL_BASE_BLOCK);
  // The index goes with the request: base animation 1 is shown, not 0.
  cell->SetCellState(CELL_BASE_STORED, 1, false, false);
  EXPECT_EQ(cell->baseState, CELL_BASE_DEFAULT);
  EXPECT_EQ(cell->cellState, CELL_BASE_DEFAULT);
  EXPECT_EQ(cell->mainAnim, First(*cell, 0, 1));

  // 3, 8 and 10 change no animation and no state; the index is kept and the
  // flags cleared.
  for (int state : {CELL_IDLE, CELL_BLOCKED, CELL_BLOCKED_NO_IMAGE}) {
    SCOPED_TRACE(state);
    // The request at the end of the previous round cleared overLatch, so this one is not refused
    // as a repeat.
    cell->SetCellState(CELL_OVER, 0, false, false);
    // Both flags are raised first, otherwise finding them at 0 below would prove nothing.
    cell->mainDone = cell->overlayDone = 1;
    const int main = cell->mainAnim, overlay = cell->overlayAnim;
    cell->SetCellState(state, 2, false, false);
    EXPECT_EQ(cell->cellState, CELL_OVER);
    EXPECT_EQ(cell->mainAnim, main);
    EXPECT_EQ(cell->overlayAnim, overlay);
    EXPECT_EQ(cell->animIndex, 2);
    EXPECT_EQ(cell->overLatch, 0);
    EXPECT_EQ(cell->mainDone, 0);
    EXPECT_EQ(cell->overlayDone, 0);
  }

  // keepMain leaves the first layer and the base alone.
  cell->SetCellState(CELL_BASE_DEFAULT, 0, false, false);
  // The last argument is keepMain. base_block has an animation of its own, so a first layer
  // replaced by mistake would show.
  cell->SetCellState(CELL_BASE_BLOCK, 0, false, true);
  EXPECT_EQ(cell->mainAnim, First(*cell, CELL_BASE_DEFAULT));
  EXPECT_EQ(cell->baseState, CELL_BASE_DEFAULT);
}

TEST_F(Match3Cell, PassingStatesReturnToTheBaseAtTheEndOfTheirCycle) {
  if (!eng) GTEST_SKIP();
  const struct {
    const char* what;
    // A free-blocked cell comes back one index lower but not below 0: 2 becomes 1, and 0 stays 0.
    int state, index, indexAfter;
  } cases[] = {
      {"free-blocked at index 0", CELL_BLOCKED_FREE, 0, 0},
      {"free-blocked at index 2", CELL_BLOCKED_FREE, 2, 1},
      {"falling keeps its index", CELL_FALL, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto cell = MakeCell();
    cell->SetCellState(c.state, c.index, false, false);
    EXPECT_EQ(cell->cellState, c.state);
    // Stops as soon as the state changes. The limit of 40 steps, 2 seconds in all, keeps a cell
    // that never returns from hanging the test.
    for (int step = 0; step < 40 && cell->cellState == c.state; ++step) cell->Update(0.05f);
    EXPECT_EQ(cell->cellState, CELL_BASE_DEFAULT);
    EXPECT_EQ(cell->animIndex, c.indexAfter);
    // The index left over from the passing state selects the base animation: 1 gives the second
    // entry and 2 the third.
    EXPECT_EQ(cell->mainAnim, First(*cell, CELL_BASE_DEFAULT, static_cast<size_t>(c.indexAfter)));
    EXPECT_EQ(cell->startPhase, 0);  // the start delay runs again
  }
}

TEST_F(Match3Cell, TheIdleVariantComesBetweenCyclesAndNeverOverTheBase) {
  if (!eng) GTEST_SKIP();
  // No "idle" record: the variant keeps the base's animation, and its cycle
  // still ends.
  auto cell = MakeCell();
  cell->idleDelayMin = cell->idleDelayMax = 0.2f;
  // The pause has already run out, so the next update starts the variant.
  cell->idleTimeLeft = 0.0f;
  const int base = cell->mainAnim;
  cell->Update(0.05f);
  EXPECT_EQ(cell->idleVariant, 1);
  EXPECT_EQ(cell->mainAnim, base);
  for (int step = 0; step < 40 && cell->idleVariant; ++step) cell->Update(0.05f);
  EXPECT_EQ(cell->idleVariant, 0);
  EXPECT_EQ(cell->cellState, CELL_BASE_DEFAULT);

  // With an idle record the variant shows it; never while the pointer is
  // over the cell.
  description.animation_descs.push_back(Bind("idle", {"loading"}));
  auto idling = MakeCell();
  // The other cell settings still hold a pause of 100 seconds, so only this line makes the variant
  // due.
  idling->idleTimeLeft = 0.0f;
  idling->SetCellState(CELL_OVER, 0, false, false);
  idling->Update(0.05f);
  EXPECT_EQ(idling->idleVariant, 0);
  idling->ResetEventLatch();
  idling->SetCellState(CELL_BASE_DEFAULT, 0, false, false);
  // idleTimeLeft is not set again; the pause that ran out under the pointer still counts once the
  // cell is back in its base.
  idling->Update(0.05f);
  EXPECT_EQ(idling->idleVariant, 1);
  EXPECT_EQ(idling->mainAnim, First(*idling, CELL_IDLE));
}

TEST_F(Match3Cell, TheCellSwellsUnderThePointerOnlyAtFullSize) {
  if (!eng) GTEST_SKIP();
  auto cell = MakeCell();
  cell->SetCellState(CELL_OVER, 0, false, false);
  cell->Update(0.25f);
  EXPECT_NEAR(cell->pulseScale, 0.5f, 1e-3);  // 2.0 a second from 0
  // Another second at this rate would reach 2.5, so the value has to stop at its limit of 1.1.
  for (int step = 0; step < 10; ++step) cell->Update(0.1f);
  EXPECT_FLOAT_EQ(cell->pulseScale, 1.1f);
  EXPECT_FLOAT_EQ(cell->GetDrawScale(), 1.1f);
  // At any size other than 1 the swell is left out and not multiplied in: the result is 0.8, not
  // 0.88.
  cell->drawScale = 0.8f;
  EXPECT_FLOAT_EQ(cell->GetDrawScale(), 0.8f);
  cell->drawScale = 1.0f;
  cell->ResetEventLatch();
  // With the latch reset the swell shrinks at the same rate: 0.025 seconds take 0.05 off 1.1.
  cell->Update(0.025f);
  EXPECT_NEAR(cell->pulseScale, 1.05f, 1e-3);
}

TEST_F(Match3Cell, AHiddenCellSkipsOneOrdinaryDrawing) {
  if (!eng) GTEST_SKIP();
  auto cell = MakeCell();
  cell->position = engVector(300, 200);
  for (int step = 0; step < 3; ++step) cell->Update(0.05f);
  // Counts the draw calls that one Render makes within a frame.
  auto draws = [&] { return DrawFrame([&] { cell->Render(); }).size(); };
  const size_t whole = draws();
  // If nothing were drawn here, the count of 0 expected further down would mean nothing.
  ASSERT_GT(whole, 0u);
  EXPECT_EQ(cell->wasHidden, 0);

  // The board draws the cell itself (forced) and leaves the ordinary drawing
  // of the frame to skip it once.
  cell->hideOnce = 1;
  cell->forceDraw = 1;
  // A forced drawing neither obeys hideOnce nor uses it up.
  EXPECT_EQ(draws(), whole);
  EXPECT_EQ(cell->hideOnce, 1);
  EXPECT_EQ(cell->wasHidden, 0);
  cell->forceDraw = 0;
  // The ordinary drawing uses up hideOnce and notes the skip in wasHidden, which the next full
  // drawing clears.
  EXPECT_EQ(draws(), 0u);
  EXPECT_EQ(cell->wasHidden, 1);
  EXPECT_EQ(cell->hideOnce, 0);
  EXPECT_EQ(draws(), whole);
  EXPECT_EQ(cell->wasHidden, 0);
}

TEST_F(Match3Cell, AnAcceptedCellLeavesOnlyOnceItsBoardHasSettled) {
  if (!eng) GTEST_SKIP();
  // Loads the descriptions from which CreateObject builds "m3_red" by name.
  gWorldObjectRegistry.LoadMapObjects("Data/Maps/Demo/Objects.xml", "Data/Maps/Demo/Objects.res");
  BoardGame board;
  SceneField* field = gWorldObjectRegistry.AddField(test::FieldRecord(0, 0, 1024, 768), &board, nullptr);
  auto make = [&] {
    // The registry holds the new object, so the test never frees it.
    auto* cell = dynamic_cast<CMatch3WorldObject*>(
        gWorldObjectRegistry.CreateObject("m3_red", WORLD_OBJECT_MATCH3, field, 1, false));
    EXPECT_NE(cell, nullptr);
    cell->idleDelayMin = cell->idleDelayMax = 100.0f;
    cell->PickRandomDelay();
    cell->SetCellState(CELL_BASE_DEFAULT, 0, false, false);
    cell->SetCellState(CELL_ACCEPTED, 0, false, false);
    return cell;
  };
  auto runCycles = [&](CMatch3WorldObject* cell) {
    // Runs for at most 3 seconds and ends once the registry no longer has the cell. From then on
    // the pointer serves only as something to look up.
    for (int step = 0; step < 60 && gWorldObjectRegistry.FindPlacedObject(cell); ++step)
      gWorldObjectRegistry.UpdateObjects(0.05f);
  };

  CurrentGame = &board;
  board.settled = false;
  CMatch3WorldObject* staying = make();
  runCycles(staying);
  ASSERT_NE(gWorldObjectRegistry.FindPlacedObject(staying), nullptr);
  EXPECT_EQ(staying->cellState, CELL_ACCEPTED);
  // No new request is made: the accepted cell keeps waiting and leaves once the board reports that
  // it has settled.
  board.settled = true;
  runCycles(staying);
  EXPECT_EQ(gWorldObjectRegistry.FindPlacedObject(staying), nullptr);
  // The board is told once, and only about this cell.
  EXPECT_EQ(board.forgotten, (std::vector<const CMatch3WorldObject*>{staying}));

  // Without a board side (no game, or one drawn with the scene's scroll)
  // the cell leaves as from a settled board.
  CurrentGame = nullptr;
  CMatch3WorldObject* leaving = make();
  runCycles(leaving);
  EXPECT_EQ(gWorldObjectRegistry.FindPlacedObject(leaving), nullptr);
}

}  // namespace
