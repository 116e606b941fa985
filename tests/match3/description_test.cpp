// The large game's description: the matrices read at the cells' positions of
// "words", the file route, refused documents that leave the board as it was,
// and the game's board answers (the piece under a scrolled point, the turn's
// sound, the cell that forgets itself).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/screen_transform.h"
#include "match3/match3.h"
#include "play/game_mode_factory.h"
#include "schema/sound_desc.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "world/world_install.h"

namespace {

// A description document of the board with its origin; extra members go
// between the words and the size (members come in their record's order).
std::string Doc(const std::string& words, int width, int height, const std::string& extra = "", int x = 0,
                int y = 0) {
  // The spawn period of 0.25 and the cell size of 64 are fixed here, and tests below rely on both.
  // The size is not checked against the words, so a caller can build a document that contradicts
  // itself.
  return "<TWordsDesc><Puzzle><field_data><position><x>" + std::to_string(x) + "</x><y>" + std::to_string(y) +
         "</y></position></field_data></Puzzle><words>" + words + "</words>" + extra +
         "<time_spawn_period>0.25</time_spawn_period><width>" + std::to_string(width) + "</width><height>" +
         std::to_string(height) +
         "</height><width_segment>64</width_segment><height_segment>64</height_segment></TWordsDesc>";
}

// The text goes in unescaped, so a caller can pass nested elements as well as plain numbers.
std::string Tag(const std::string& name, const std::string& text) {
  return "<" + name + ">" + text + "</" + name + ">";
}

// Stands in as the scene's sound player for as long as the object lives: the constructor registers
// it and the destructor clears the registration, so a local one covers just its own test. The
// names are kept in the order they were asked for.
class Sounds : public ISceneSoundPlayer {
 public:
  Sounds() { SetSceneSoundPlayer(this); }
  ~Sounds() override { SetSceneSoundPlayer(nullptr); }
  int PlaySound(const std::string& name, bool) override {
    played.push_back(name);
    return 1;
  }
  void FadeOutChannel(int) override {}
  void StopChannel(int) override {}
  bool IsChannelPlaying(int) override { return false; }
  std::vector<std::string> played;
};

// Gives each test a game with no description loaded, so a test loads what it needs. The world
// registry is installed only when the base fixture has an engine, which is why the tests that need
// it skip without one.
class Match3Description : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
    if (eng) InstallWorldRegistry();
  }
  void TearDown() override {
    GameContext().Reset();
    // The screen transform is shared by the whole program. A scroll left in it would shift the
    // points of whichever test runs next.
    GetScreenTransform().offsetX = GetScreenTransform().offsetY = 0.0f;
    MediaEngineTest::TearDown();
  }
  // Counts the description messages in the whole log so far. The log keeps earlier messages, so a
  // caller takes the count first and compares against it. Searching on from at + 1 keeps the same
  // message from being found twice.
  int ProblemLines() const {
    const std::string log = Log();
    int lines = 0;
    for (size_t at = log.find("Match-three description"); at != std::string::npos;
         at = log.find("Match-three description", at + 1))
      ++lines;
    return lines;
  }

  test::FakePlayServices play;
  test::FakeDialogServices dialogs;
  CMatch3 game;
};

TEST_F(Match3Description, MatricesAreReadAtTheCellsOfWords) {
  if (!eng) GTEST_SKIP();
  // Each digit in the words marks a cell, and a number is read from that digit's position. In "1
  // 10" the digits stand at 0, 2 and 3, which read as 1, 10 and 0. The other matrices are read at
  // the same positions: for "1 1 1" these are 0, 2 and 4, so "2 35 1" gives 2, 35 and, past the
  // space at 4, 1. A position past the end of the layer matrix gives 0, while a fill matrix that
  // is too short is dropped whole.
  const struct {
    const char* what;
    std::string doc;
    std::vector<int> types, layers, fill;
  } cases[] = {
      {"four cells, two rows", Doc("1 1 1 2", 2, 2), {1, 1, 1, 2}, {0, 0, 0, 0}, {}},
      {"two digits written together are two cells", Doc("1 10", 3, 1), {1, 10, 0}, {0, 0, 0}, {}},
      {"a number is read whole from the cell's position",
       Doc("1 1 1", 3, 1, Tag("iterations_matrix", "2 35 1")),
       {1, 1, 1},
       {2, 35, 1},
       {}},
      {"a short layer matrix reads 0 past its end",
       Doc("1 1 1", 3, 1, Tag("iterations_matrix", "2")),
       {1, 1, 1},
       {2, 0, 0},
       {}},
      {"a whole fill matrix",
       Doc("1 1 1", 3, 1, Tag("matrix_fill", "0 1 2")),
       {1, 1, 1},
       {0, 0, 0},
       {0, 1, 2}},
      {"a short fill matrix empties the fill list",
       Doc("1 1 1", 3, 1, Tag("matrix_fill", "0 1")),
       {1, 1, 1},
       {0, 0, 0},
       {}},
  };
  // One game loads all the documents in turn, so a case also shows that nothing stays from the one
  // before: the last must end with an empty fill list although the case before it filled three
  // cells.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(game.LoadDescription(c.doc.c_str()));
    EXPECT_EQ(game.board.cellTypes, c.types);
    EXPECT_EQ(game.board.layerCounts, c.layers);
    EXPECT_EQ(game.board.fill, c.fill);
    EXPECT_EQ(game.board.peelCounts, std::vector<int>(c.types.size(), 0));
    EXPECT_EQ(game.board.bonusCells.size(), c.types.size());
  }
  // These values belong to the last document loaded, which is 3 by 1.
  EXPECT_EQ(game.board.CellCount(), 3);
  EXPECT_EQ(game.board.width, 3);
  EXPECT_EQ(game.board.cellWidth, 64);
  EXPECT_FLOAT_EQ(game.spawnTimer, 0.25f);
}

TEST_F(Match3Description, ALargeBoardIsReadWhole) {
  if (!eng) GTEST_SKIP();
  // 64 x 64 cells: words of 8191 characters, the last layer count 7.
  std::string words;
  std::string layers;
  for (int i = 0; i < 64 * 64; ++i) {
    words += i ? " 1" : "1";
    // Each entry is a single digit, which keeps the layers at the same text positions as the
    // words. The 7 stands at the very end, so a text cut short on the way would lose it.
    layers += i ? (i == 64 * 64 - 1 ? " 7" : " 0") : "0";
  }
  ASSERT_TRUE(game.LoadDescription(Doc(words, 64, 64, Tag("iterations_matrix", layers)).c_str()));
  EXPECT_EQ(game.board.CellCount(), 64 * 64);
  EXPECT_EQ(game.board.layerCounts.back(), 7);
  EXPECT_EQ(game.board.GetCellType(64 * 64 - 1), 1);
}

TEST_F(Match3Description, BonusCellsAndSpecialCountersComeFromTheirLists) {
  if (!eng) GTEST_SKIP();
  const std::string extra =
      Tag("special_counters_pos",
          "<special_counter><type_name>key</type_name><x>0</x><y>0</y><random>0</random></special_counter>"
          "<special_counter><type_name>coin</type_name><x>1</x><y>0</y><random>1</random></"
          "special_counter>") +
      Tag("bonuses_desc_array",
          "<promt><index>2</index><type>0</type><animation>loading</animation><object_name>x</object_name></"
          "promt>") +
      Tag("bonus_matrix", "0 2 5");
  ASSERT_TRUE(game.LoadDescription(Doc("1 1 1", 3, 1, extra).c_str()));
  EXPECT_EQ(game.board.bonusIndices, (std::vector<int>{0, 2, 5}));
  // Index 5 has no description: no animation. (Index 2 names one the
  // animation manager has not loaded: none either.)
  for (const TMatch3BonusCell& cell : game.board.bonusCells) {
    EXPECT_EQ(cell.animation, -1);
    EXPECT_FALSE(cell.active);
  }
  // Both names are in the list, but the coin's entry has random set to 1 and does not count as a
  // special counter. A null description is answered with false.
  THidingObjectDesc key, coin;
  key.type = "key";
  coin.type = "coin";
  EXPECT_TRUE(game.IsSpecialCounterType(&key));
  EXPECT_FALSE(game.IsSpecialCounterType(&coin));
  EXPECT_FALSE(game.IsSpecialCounterType(nullptr));
}

TEST_F(Match3Description, TheRestoredFlagKeepsPeelCountsAndBonusStates) {
  if (!eng) GTEST_SKIP();
  // With this flag set, LoadDescription must keep the counts and states already on the board. Both
  // lists have three entries to match the 3 by 1 document.
  game.restored = true;
  game.board.peelCounts = {1, 2, 3};
  game.board.bonusStates = {0, 1, 2};
  ASSERT_TRUE(game.LoadDescription(Doc("1 1 1", 3, 1).c_str()));
  EXPECT_EQ(game.board.peelCounts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(game.board.bonusStates, (std::vector<int>{0, 1, 2}));
  // LoadScene starts a new board: the flag goes and the counts are reset.
  vfs.files["m3.xml"] = Doc("2 2 2 2 2 2", 3, 2);
  TGame record;
  record.path = "m3.xml";
  ASSERT_TRUE(game.LoadScene(&record));
  EXPECT_FALSE(game.restored);
  EXPECT_EQ(game.board.peelCounts, (std::vector<int>(6, 0)));
  EXPECT_EQ(game.board.cellTypes, (std::vector<int>(6, 2)));
  EXPECT_FALSE(game.LoadScene(nullptr));
}

TEST_F(Match3Description, RefusedDescriptionsLeaveTheBoardAsItWas) {
  if (!eng) GTEST_SKIP();
  // The types and the fill differ from what a fresh board holds, so a refused document that
  // changed or cleared them would be noticed at the end.
  ASSERT_TRUE(game.LoadDescription(Doc("1 2 1 2", 2, 2, Tag("matrix_fill", "1 1 1 1")).c_str()));
  vfs.files["other.xml"] = "<Scene><words>1</words></Scene>";
  vfs.files["broken.xml"] = "<TWordsDesc><words>1</wor";
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"no text", nullptr},
      {"neither XML nor a file", "no/such/board.xml"},
      {"a file that does not parse", "broken.xml"},
      {"another root", "<Scene><words>1</words></Scene>"},
      {"another root in a file", "other.xml"},
  };
  // In order: no width, a negative height, three cells for four places, five cells for four, and
  // no cell for one.
  std::vector<std::string> docs = {Doc("1 1", 0, 2), Doc("1 1", 2, -1), Doc("1 1 1", 2, 2),
                                   Doc("1 1 1 1 1", 2, 2), Doc("", 1, 1)};
  const std::vector<int> before = game.board.cellTypes;
  // Starts from what the log already holds. Raising it by one before each comparison demands
  // exactly one message for each refusal, neither none nor two.
  int expected = ProblemLines();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(game.LoadDescription(c.text));
    EXPECT_EQ(ProblemLines(), ++expected);
  }
  for (const std::string& doc : docs) {
    SCOPED_TRACE(doc);
    EXPECT_FALSE(game.LoadDescription(doc.c_str()));
    EXPECT_EQ(ProblemLines(), ++expected);
  }
  EXPECT_EQ(game.board.cellTypes, before);
  EXPECT_EQ(game.board.fill, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(game.board.width, 2);
}

TEST_F(Match3Description, ThePieceUnderAScrolledPoint) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(game.LoadDescription(Doc("1 1 1 1", 2, 2, "", 100, 50).c_str()));
  CMatch3WorldObject piece;
  game.board.SetPiece(3, &piece);
  // The horizontal offset is added to the screen point and the vertical one is subtracted: 110 +
  // 60 = 170 and 100 + 40 = 140. From the origin (100, 50) that is 70 and 90 pixels in, so column
  // 1 and row 1, which is cell 3 on a board two cells wide.
  GetScreenTransform().offsetX = 60.0f;
  GetScreenTransform().offsetY = -40.0f;
  int index = -7;
  // Screen (110, 100) is scene (170, 140): cell (1, 1).
  EXPECT_EQ(game.GetPieceAtPoint(110, 100, &index), &piece);
  EXPECT_EQ(index, 3);
  index = -7;
  // This point becomes (230, 180) in the scene, 130 pixels in from the origin both ways and so
  // past the board's 128. A miss must leave the index as the caller set it.
  EXPECT_EQ(game.GetPieceAtPoint(170, 140, &index), nullptr);
  EXPECT_EQ(index, -7);
  // The piece is a local and the board outlives it, so its cell is emptied by hand.
  game.board.SetPiece(3, nullptr);
}

TEST_F(Match3Description, TurnsSoundAndCellsForgetThemselves) {
  if (!eng) GTEST_SKIP();
  Sounds sounds;
  EXPECT_FALSE(game.RotateField(false));
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"rotate_field"}));
  // The cast calls the base class's own form of the method, which takes a number instead of a
  // flag.
  static_cast<CBaseGame&>(game).RotateField(1);
  EXPECT_EQ(game.board.direction, M3_DIR_DOWN);

  // A cell going away while its game is current is no longer selected.
  auto piece = std::make_unique<CMatch3WorldObject>();
  CMatch3WorldObject other;
  game.selectedPiece = piece.get();
  CurrentGame = &game;
  ASSERT_EQ(CurrentMatch3Board(), &game);
  // The piece's destructor reaches the game through CurrentGame, which is why that is set first.
  piece.reset();
  EXPECT_EQ(game.selectedPiece, nullptr);
  game.selectedPiece = &other;
  // Forgetting a null piece must not clear the selection of another one.
  game.ForgetSelectedPiece(nullptr);
  EXPECT_EQ(game.selectedPiece, &other);
  // Cleared because the selected piece is a local that goes before the game does.
  game.selectedPiece = nullptr;
  // One its board cell still names leaves the cell empty.
  auto held = std::make_unique<CMatch3WorldObject>();
  game.board.SetPiece(3, held.get());
  held.reset();
  EXPECT_EQ(game.board.GetPieceAt(3), nullptr);
  // A game that draws with the scene's scroll has no board side.
  test::RecordingGame plainGame;
  CurrentGame = &plainGame;
  EXPECT_EQ(CurrentMatch3Board(), nullptr);
  // Cleared while plainGame still exists, so the global is not left pointing at a destroyed local.
  CurrentGame = nullptr;
}

TEST_F(Match3Description, TypeFourteenIsMadeByTheFactory) {
  // The modes have to be registered before the factory is asked for one. The registry is shared,
  // so the test clears it again at the end. No engine is needed, hence no skip.
  RegisterMatch3GameModes();
  std::unique_ptr<CBaseGame> made = GameModeFactory(14);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<CMatch3*>(made.get()), nullptr);
  EXPECT_TRUE(made->IgnoresSceneScroll());
  GameModeRegistry().Clear();
}

}  // namespace
