// The demo's board (Match3/board.xml) loaded by the game from its game
// record, with the demo's pieces made by the registry and entered in the
// board map: the cells, the pieces under the pointer and a first fall.
#include <gtest/gtest.h>

#include <string>

#include "match3/match3.h"
#include "media/animation_manager.h"
#include "schema/location_records.h"
#include "schema/scene_records.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "world/world_install.h"
#include "world/world_registry.h"

namespace {

// The engine is needed for nearly all of the set-up: when the base fixture leaves eng null, SetUp
// returns before the world registry is installed, and field stays null. A test must therefore
// check eng before it touches the game, and TearDown leaves the registry and the animations alone
// in the same case.
class DemoBoard : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
    if (!eng) return;
    animtest::Resources().ServeDemoFolder(true);
    InstallWorldRegistry();
    ASSERT_TRUE(GetAnimationManager().Load());
    gWorldObjectRegistry.LoadMapObjects("Data/Maps/Demo/Objects.xml", "Data/Maps/Demo/Objects.res");
    field = gWorldObjectRegistry.AddField(test::FieldRecord(0, 0, 1024, 768), &game, nullptr);
  }
  void TearDown() override {
    if (eng) {
      // The objects go first, while the animations they were made with are still loaded.
      gWorldObjectRegistry.DeleteAllObjects();
      GetAnimationManager().UnloadAll();
    }
    GameContext().Reset();
    MediaEngineTest::TearDown();
  }

  test::FakePlayServices play;
  test::FakeDialogServices dialogs;
  CMatch3 game;
  SceneField* field = nullptr;
};

TEST_F(DemoBoard, TheGameRecordLoadsThirtySixPlainCellsThatTakeTheDemoPieces) {
  if (!eng) GTEST_SKIP();
  TGame record;
  record.path = "Data/Maps/Demo/Match3/board.xml";
  ASSERT_TRUE(game.LoadScene(&record));
  ASSERT_EQ(game.board.CellCount(), 36);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(game.board.GetCellType(i), M3_CELL_PLAIN) << i;
  EXPECT_EQ(game.board.width, 6);
  EXPECT_EQ(game.board.origin, engVector(320, 192));
  ASSERT_EQ(game.description.random_objects.size(), 4u);
  EXPECT_FLOAT_EQ(game.spawnTimer, 0.5f);
  EXPECT_TRUE(game.description.special_counters_pos.empty()) << "the fill draws every piece";

  // Every cell gets a piece of the registry, kind by kind.
  CurrentGame = &game;
  for (int i = 0; i < 36; ++i) {
    // Side neighbours differ by 1 and cells one above the other by 7, which is 3 modulo 4, so no
    // two touching cells get the same kind and the board starts without a match.
    const int kind = (i + i / 6) % 4;
    const std::string& name = game.description.random_objects[kind];
    auto* piece = dynamic_cast<CMatch3WorldObject*>(
        gWorldObjectRegistry.CreateObject(name.c_str(), WORLD_OBJECT_MATCH3, field, 1, false));
    ASSERT_NE(piece, nullptr) << name;
    piece->pieceKind = kind;
    game.board.GetCellCentre(i, &piece->position);
    piece->SetCellState(CELL_BASE_DEFAULT, 0, false, false);
    ASSERT_TRUE(game.board.SetPiece(i, piece));
  }
  game.board.isLive = [](const CMatch3WorldObject* piece) {
    return gWorldObjectRegistry.FindPlacedObject(piece) != nullptr;
  };
  int index = -1;
  // Five pixels inside column 2 and row 3 of 64-pixel cells, counted from the origin (320, 192):
  // index 2 + 3 * 6 = 20.
  CMatch3WorldObject* hit = game.GetPieceAtPoint(320 + 2 * 64 + 5, 192 + 3 * 64 + 5, &index);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(index, 2 + 3 * 6);
  EXPECT_EQ(hit->desc->name, "m3_yellow");  // kind (20 + 3) mod 4
  EXPECT_EQ(hit->baseState, CELL_BASE_DEFAULT);
  EXPECT_NE(hit->mainAnim, -1);
  // This point lies left of and above the board's origin.
  EXPECT_EQ(game.GetPieceAtPoint(300, 180, &index), nullptr);
  EXPECT_FALSE(game.board.ComputeFalls());

  // A removed bottom piece lets its column fall by one.
  CMatch3WorldObject* bottom = game.board.GetPieceAt(3 + 5 * 6);
  // The cell is emptied before the registry removes the object, so the board never names a removed
  // piece.
  game.board.SetPiece(3 + 5 * 6, nullptr);
  gWorldObjectRegistry.RemoveObject(bottom, true);
  EXPECT_TRUE(game.board.ComputeFalls());
  // Cell 33 is the bottom of column 3, so the five pieces in rows 0 to 4 each move down one row,
  // the top one from cell 3 to cell 9.
  EXPECT_EQ(game.board.PlannedFalls(), 5);
  EXPECT_EQ(game.board.FallTarget(3), 3 + 6);
  CurrentGame = nullptr;
}

}  // namespace
