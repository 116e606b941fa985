// Special pieces going off (their areas, orders and score), the "accepted"
// effect of an object at a point and the layer animation of a hit cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "tests/match3/match3_play_fixture.h"

namespace {

using m3test::BoardText;

// Five rows of five pieces; no two neighbours share a kind along a row.
const std::vector<std::string> kFull = {"01230", "12301", "23012", "30123", "01230"};

// The tests lay out a board as rows of digits, one per piece, then call the game's methods
// directly. The test bodies run no whole frame, so an expected board shows the gaps as '.' just
// where pieces went, before anything falls into them.
class Match3Specials : public m3test::Match3Play {
 protected:
  int Cell(int x, int y) const { return game->board.IndexOf(x, y); }
  // Registers the piece under (x, y) as special by hand, so a test need not earn it through play.
  // The map is keyed by the piece, not the cell, so the cell must hold one. The ASSERT leaves only
  // this helper; the calling test goes on after a failure.
  void MakeSpecial(int x, int y, int type, int line) {
    CMatch3WorldObject* piece = game->board.GetPieceAt(Cell(x, y));
    ASSERT_NE(piece, nullptr);
    game->board.specials[piece] = TMatch3Special{type, line};
  }
};

TEST_F(Match3Specials, AreasRemoveTheirCellsOnTheBoardAndScoreWhatWentByCount) {
  // Without an engine the test ends here and is reported as skipped, before Make builds a game.
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    // The type picks the area: 4 is 3 x 3, 5 is 5 x 5, 6 is a line. The line argument matters to
    // the cases of type 6: 0 takes the row, 1 the column, and 7 leaves just the piece's own cell.
    int x, y, type, line;
    std::vector<std::string> after;
    // Each piece that went gives 50, and each one past the third gives 5 more. Nine pieces make
    // 450 + 30 = 480, eight make 400 + 25 = 425, and three or fewer get no extra. Gaps and cells
    // beyond the edge add nothing.
    int score;
  };
  const Case cases[] = {
      {"3 x 3 in the middle",
       kFull,
       2,
       2,
       4,
       0,
       {"01230", "1...1", "2...2", "3...3", "01230"},
       9 * 50 + 6 * 5},
      {"3 x 3 with one gap: 8 go",
       {"01230", "12301", "23.12", "30123", "01230"},
       2,
       1,
       4,
       0,
       {"0...0", "1...1", "2...2", "30123", "01230"},
       425},
      {"3 x 3 on a corner reaches 4 cells",
       kFull,
       0,
       0,
       4,
       0,
       {"..230", "..301", "23012", "30123", "01230"},
       4 * 50 + 5},
      {"3 x 3 on a corner with one gap: 3 go",
       {"0.230", "12301", "23012", "30123", "01230"},
       0,
       0,
       4,
       0,
       {"..230", "..301", "23012", "30123", "01230"},
       150},
      {"5 x 5 takes all", kFull, 2, 2, 5, 0, {".....", ".....", ".....", ".....", "....."}, 25 * 50 + 22 * 5},
      {"a row", kFull, 3, 1, 6, 0, {"01230", ".....", "23012", "30123", "01230"}, 5 * 50 + 2 * 5},
      {"a column", kFull, 3, 1, 6, 1, {"012.0", "123.1", "230.2", "301.3", "012.0"}, 5 * 50 + 2 * 5},
      {"another line argument: the cell alone",
       kFull,
       3,
       1,
       6,
       7,
       {"01230", "123.1", "23012", "30123", "01230"},
       50},
      {"below 4 nothing", kFull, 2, 2, 3, 0, kFull, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new board for each case. The score is compared with this case's total alone, so Make has
    // to start it from zero.
    Make(BoardText(c.rows));
    MakeSpecial(c.x, c.y, c.type, c.line);
    game->TriggerSpecialPiece(Cell(c.x, c.y), c.type, c.line);
    EXPECT_EQ(Kinds(), c.after);
    EXPECT_EQ(game->gameScore, c.score);
    // This holds for type 3 too: the board stays whole and the score 0, yet the entry is gone.
    EXPECT_TRUE(game->board.specials.empty()) << "the piece leaves the map when it goes off";
  }
}

TEST_F(Match3Specials, ProtectedPiecesStayAndDoNotCount) {
  if (!eng) GTEST_SKIP();
  Make(BoardText({"000", "010", "000"}));
  // Every piece but the middle one is a pair piece, which the area keeps.
  THidingObjectDesc pair = *game->board.GetPieceAt(0)->desc;
  // The mark goes on a copy, so the game's own description keeps its value.
  pair.mutex = 3;
  std::vector<std::pair<CMatch3WorldObject*, THidingObjectDesc*>> saved;
  for (int cell = 0; cell < 9; ++cell)
    if (cell != 4) {
      CMatch3WorldObject* piece = game->board.GetPieceAt(cell);
      saved.push_back({piece, piece->desc});
      piece->desc = &pair;
    }
  // The 5 x 5 area covers the whole 3 x 3 board, so a piece that stays does so because of its
  // description and not because it was out of reach.
  MakeSpecial(1, 1, 5, 0);
  game->TriggerSpecialPiece(4, 5, 0);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"000", "0.0", "000"}));
  EXPECT_EQ(game->gameScore, 50) << "only the piece that really went";
  // The copy lives only as long as this test body, so the pieces get their own descriptions back
  // before it ends.
  for (auto& [piece, desc] : saved) piece->desc = desc;
}

TEST_F(Match3Specials, ADestroyedSpecialPieceGoesOffOnceAndCountsOnce) {
  if (!eng) GTEST_SKIP();
  Make(BoardText(kFull));
  MakeSpecial(2, 2, 4, 0);
  // Zeroed so that the 9 below comes from this one call. The special piece is both the one
  // destroyed and a cell of its own area; counted twice, it would make 10.
  game->acceptedCounters = 0;
  game->DestroyPieceAt(Cell(2, 2), false);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"01230", "1...1", "2...2", "3...3", "01230"}));
  EXPECT_EQ(game->acceptedCounters, 9);
  EXPECT_EQ(game->gameScore, 9 * 50 + 6 * 5);
}

TEST_F(Match3Specials, AKindBlastTakesItsCellAndEveryPieceOfOneKind) {
  if (!eng) GTEST_SKIP();
  Make(BoardText(kFull));
  MakeSpecial(0, 0, 7, 0);
  // The test does not assume which kind the blast picks, so it keeps the board from before and
  // works the kind out from what is missing.
  const std::vector<std::string> before = Kinds();
  game->TriggerSpecialPiece(0, 7, 0);
  const std::vector<std::string> after = Kinds();
  // One kind is gone everywhere; every other piece but the blast's own stays.
  char gone = 0;
  // The blast's own cell is left out, since it empties whatever its kind and could be taken for
  // the chosen one.
  for (size_t y = 0; y < before.size(); ++y)
    for (size_t x = 0; x < before[y].size(); ++x)
      if (after[y][x] == '.' && (x != 0 || y != 0)) gone = before[y][x];
  ASSERT_NE(gone, 0);
  for (size_t y = 0; y < before.size(); ++y)
    for (size_t x = 0; x < before[y].size(); ++x) {
      // The condition below groups as (blastCell or the gone kind) ? '.' : the old digit. If '1'
      // went, (1, 0) must be empty and the '2' at (2, 0) must stay; a second missing kind would
      // fail here.
      const bool blastCell = x == 0 && y == 0;
      EXPECT_EQ(after[y][x], blastCell || before[y][x] == gone ? '.' : before[y][x]) << x << "," << y;
    }
}

TEST_F(Match3Specials, TheAcceptedEffectPlaysOnlyADescribedAnimationAndIsReleasedAtItsEnd) {
  if (!eng) GTEST_SKIP();
  Make(BoardText({"01"}));
  THidingObjectDesc bare;
  EXPECT_EQ(game->PlayAcceptedEffect(nullptr, engVector(10, 10)), 0);
  EXPECT_EQ(game->PlayAcceptedEffect(&bare, engVector(10, 10)), 0);
  EXPECT_TRUE(game->acceptedAnims.empty());
  EXPECT_TRUE(game->effects.empty()) << "no particle without an accepted entry";

  const THidingObjectDesc* red = game->board.GetPieceAt(0)->desc;
  ASSERT_EQ(game->PlayAcceptedEffect(red, engVector(200, 100)), 1);
  ASSERT_EQ(game->acceptedAnims.size(), 1u);
  EXPECT_FLOAT_EQ(game->acceptedAnims[0].first.x, 200.0f);
  // The id is copied now because the entry holding it is erased when the animation ends.
  const int id = game->acceptedAnims[0].second;
  // At most 200 steps of 0.05 s, ten seconds in all, so an animation that looped would fail the
  // next check instead of hanging the test.
  for (int i = 0; i < 200 && !game->acceptedAnims.empty(); ++i) game->UpdateAcceptedEffects(0.05f);
  EXPECT_TRUE(game->acceptedAnims.empty()) << "it does not loop";
  EXPECT_EQ(GetAnimationManager().FindInstance(id), nullptr) << "its instance is released";
}

TEST_F(Match3Specials, APeelPlaysTheAnimationOfTheLayersLeftAfterTheHit) {
  if (!eng) GTEST_SKIP();
  struct Case {
    int layersAfter, index;
  };
  // The argument is the number of layers left, not the number before the hit. Index 0 means no
  // animation; 2, 3 and 4 share the third one.
  for (const Case& c :
       {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 3}, Case{4, 3}, Case{5, 0}, Case{6, 0}, Case{-1, 0}})
    EXPECT_EQ(CMatch3::PeelAnimationIndex(c.layersAfter), c.index) << c.layersAfter;

  // The last string gives the layers: cell 0 has 4 and cell 1 has 7.
  BoardText b({"000"}, "441", "470");
  // The third entry differs from the first two, so the check on the current animation can tell a
  // wrong index from the right one.
  b.tail =
      "<back_translate_1>m3_red</back_translate_1><back_translate_2>m3_green</back_translate_2>"
      "<back_translate_3>m3_red_gone</back_translate_3>";
  Make(b);
  game->PlayPeelAnimation(1);
  EXPECT_TRUE(game->cellAnims.empty()) << "7 layers, 6 after the hit: none";
  game->PlayPeelAnimation(0);
  ASSERT_EQ(game->cellAnims.size(), 1u) << "4 layers, 3 after the hit";
  EXPECT_EQ(game->cellAnims[0].first, 0);
  const int id = game->cellAnims[0].second;
  EXPECT_EQ(GetAnimationManager().GetCurrentAnimation(id),
            GetAnimationManager().GetPartAnimation("m3_red_gone", 0));
  for (int i = 0; i < 200 && !game->cellAnims.empty(); ++i) game->UpdateCellAnimations(0.05f);
  EXPECT_TRUE(game->cellAnims.empty()) << "released once its round ends";
}

}  // namespace

namespace {

TEST_F(Match3Specials, PiecesOfASpecialTypeCarryTheirCellEffect) {
  if (!eng) GTEST_SKIP();
  // Loaded before the boards are made, as the record below names a particle effect for its cells.
  ASSERT_TRUE(gParticleEffectManager.LoadDescriptions("Data/Scripts/Particles/magic.xml"));
  struct Case {
    const char* name;
    const char* collect;
    const char* percent;
    // The two outcomes are separate: the collect flag decides whether there is an emitter, the
    // percentage whether the effect is scheduled. The third case is scheduled with no emitter at
    // all.
    bool emitter, scheduled;
  };
  const Case cases[] = {
      {"always", "0", "100", true, true},
      {"never scheduled", "0", "0", true, false},
      {"a record that does not collect", "1", "100", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardText b({"01"}, "11");
    b.extra = std::string(
                  "<bonus_special_array size=\"1\"><object><type_bonus>bomb</type_bonus>"
                  "<type_init>m3_red</type_init><percent>") +
              c.percent +
              "</percent><max>3</max><special_bonus_cell_fx>get_object</special_bonus_cell_fx>"
              "<special_bonus_cell_fx_delta><x>4</x><y>-6</y></special_bonus_cell_fx_delta>"
              "<min_limit_start>1</min_limit_start><max_limit_start>2</max_limit_start>"
              "<no_active_collect>" +
              c.collect + "</no_active_collect></object></bonus_special_array>";
    Make(b);
    const CMatch3WorldObject* red = game->board.GetPieceAt(0);
    const CMatch3WorldObject* green = game->board.GetPieceAt(1);
    EXPECT_EQ(red->cellEmitter != -1, c.emitter);
    EXPECT_EQ(red->effectScheduled != 0, c.scheduled);
    if (c.scheduled) {
      // The bounds are the record's min_limit_start and max_limit_start; the test accepts any
      // delay between them.
      EXPECT_GE(red->effectDelayLeft, 1.0f);
      EXPECT_LE(red->effectDelayLeft, 2.0f);
    }
    if (c.emitter) {
      EXPECT_EQ(red->cellEmitterOffset, engVector(4, -6));
    }
    // The record names m3_red as its type, so the second piece gets nothing although its cell is
    // of the same type.
    EXPECT_EQ(green->cellEmitter, -1) << "another type";
    EXPECT_EQ(green->effectScheduled, 0);
  }
}

}  // namespace

namespace {

TEST_F(Match3Specials, ACollectingCellTakesTheArtefactsThatReachIt) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* name;
    const char* layers;
    bool artefact;
    bool taken;
    int peels;
  };
  // Each case after the first changes one condition, the artefact flag or the layers, and either
  // change alone keeps the piece on the board.
  const Case cases[] = {
      {"an artefact on a cell with layers goes and peels one", "2", true, true, 1},
      {"a plain piece stays", "2", false, false, 0},
      {"a cell without layers collects nothing", "0", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(BoardText({"0"}, "8", c.layers));
    CMatch3WorldObject* piece = game->board.GetPieceAt(0);
    THidingObjectDesc* own = piece->desc;
    // A copy again, so that setting the flag does not alter the description the game holds.
    THidingObjectDesc artefact = *own;
    artefact.artefact = c.artefact;
    piece->desc = &artefact;
    game->CollectArtefacts();
    EXPECT_EQ(game->board.GetPieceAt(0) == nullptr, c.taken);
    EXPECT_EQ(game->board.peelCounts[0], c.peels);
    piece->desc = own;
  }
}

}  // namespace

namespace {

// The settling that follows the last layer does not cut the freed look
// short: the piece goes to its base once that has played.
TEST_F(Match3Specials, AFrozenPieceFreedForGoodKeepsItsFreedLook) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* layers;
    int state;
  };
  const int freed = PeelStateForCellType(M3_CELL_FROZEN);
  // One hit with two layers on the cell and one with a single layer, which is the last; both must
  // give the same look and score.
  for (const Case& c : {Case{"2", freed}, Case{"1", freed}}) {
    SCOPED_TRACE(c.layers);
    Make(BoardText({"0"}, "2", c.layers));
    CMatch3WorldObject* piece = game->board.GetPieceAt(0);
    game->DestroyPieceAt(0, false);
    ASSERT_EQ(game->board.GetPieceAt(0), piece) << "a frozen piece stays";
    // Read straight after the hit, before any update could move the piece on to another state.
    EXPECT_EQ(piece->cellState, c.state);
    EXPECT_EQ(game->gameScore, 100);
  }
}

}  // namespace
