// Match-three play on hand-made boards: runs and their score, layered cells,
// filling, the motions' speeds, the frame's click limit, peek and artefact,
// and the classic mode driven by pushed mouse events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/keys.h"
#include "engine/helpers/screen_transform.h"
#include "play/game_controller.h"
#include "profiles/game_progress.h"
#include "tests/match3/match3_play_fixture.h"

namespace {

using m3test::BoardText;

// Fixture for tests that run whole frames. The mouse helpers only queue events and change the
// held-key set. Nothing reaches the game until Frames runs, so a Press or Release without a
// following frame has no effect yet.
class Match3Rules : public m3test::Match3Play {
 protected:
  // The cells whose pieces were accepted, as rows ('x' accepted).
  std::vector<std::string> Accepted() const {
    std::vector<std::string> rows;
    for (int y = 0; y < game->board.height; ++y) {
      std::string row;
      for (int x = 0; x < game->board.width; ++x) {
        const CMatch3WorldObject* piece = game->board.GetPieceAt(game->board.IndexOf(x, y));
        // An empty cell and a piece that was not accepted both read '.', so the picture shows
        // removals only, not gaps.
        row += piece && piece->accepted ? 'x' : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Frames of ms milliseconds, each running the game's update.
  void Frames(int count, unsigned ms = 16) {
    // The fake clock takes milliseconds and the updates take seconds. Both come from ms (16 gives
    // 0.016), so timers that read either one stay in step.
    const float dt = static_cast<float>(ms) / 1000.0f;
    for (int i = 0; i < count; ++i)
      Frame(ms, [&] {
        gWorldObjectRegistry.UpdateObjects(dt);
        game->Update(dt);
      });
  }
  engVector Centre(int x, int y) const {
    engVector c;
    game->board.GetCellCentre(game->board.IndexOf(x, y), &c);
    return c;
  }
  // The button's events; the platform reports it held in between.
  void Press(int x, int y) {
    const engVector c = Centre(x, y);
    fake.os.QueueMouse(plat::OsEventType::ButtonDown, static_cast<int>(c.x), static_cast<int>(c.y),
                       ENGK_LEFT_MOUSE_BUTTON);
    // The event reports the press once; the held set goes on reporting it in later frames. Release
    // has to erase the key again, or the button would stay down for the rest of the test.
    fake.os.heldKeys.insert(ENGK_LEFT_MOUSE_BUTTON);
  }
  void Release(int x, int y) {
    const engVector c = Centre(x, y);
    fake.os.QueueMouse(plat::OsEventType::ButtonUp, static_cast<int>(c.x), static_cast<int>(c.y),
                       ENGK_LEFT_MOUSE_BUTTON);
    fake.os.heldKeys.erase(ENGK_LEFT_MOUSE_BUTTON);
  }
  // A press and release on the cell, with frames between.
  void Click(int x, int y) {
    // The pointer moves one frame before the press, so the game has already seen it over the cell.
    // A click takes 1 + 2 + 2 = 5 frames, 80 ms at the default step.
    const engVector c = Centre(x, y);
    fake.os.QueueMouse(plat::OsEventType::MouseMove, static_cast<int>(c.x), static_cast<int>(c.y));
    Frames(1);
    Press(x, y);
    Frames(2);
    Release(x, y);
    Frames(2);
  }
  // Frames until the board rests (at most five seconds).
  void Settle() {
    // 300 frames of 16 ms are 4.8 s. Running out of frames is not reported here, so the caller's
    // own expectations have to catch a board that never rests.
    for (int i = 0; i < 300; ++i) {
      Frames(1);
      if (game->inputState == 0 && game->cascadeState == 0 && !game->piecesMoving && !game->FindMatches())
        break;
    }
  }
};

// ---- Runs ----

struct RunCase {
  // One board with its expected result. Digits in rows are piece kinds, accepted is the picture
  // that Accepted() should give, and a score of 0 also means that FindMatches must return false.
  const char* name;
  int difficulty;
  std::vector<std::string> rows;
  std::vector<std::string> accepted;
  int score;
};

// The expected scores fit 50 a piece plus 5 for each piece beyond the difficulty's shortest run.
// Four on easy give 4 * 50 + 5 = 205, while five on hard are just the minimum and give 250. The L
// counts its shared corner once: five pieces, two beyond three, so 5 * 50 + 2 * 5 = 260.
TEST_F(Match3Rules, RunsKeepTheFirstLongestStretchOfEachLineAndScoreByLength) {
  if (!eng) GTEST_SKIP();
  const RunCase cases[] = {
      {"three on easy", 0, {"0001"}, {"xxx."}, 150},
      {"four on hard is no run", 2, {"00001"}, {"....."}, 0},
      {"five on hard", 2, {"000001"}, {"xxxxx."}, 250},
      {"five on custom is no run", 3, {"000001"}, {"......"}, 0},
      {"six on custom", 3, {"0000001"}, {"xxxxxx."}, 300},
      {"AAA B AAAA keeps the four", 0, {"00010000"}, {"....xxxx"}, 205},
      {"AAAA B AAAA keeps the left", 0, {"000010000"}, {"xxxx....."}, 205},
      {"an L of three and three", 0, {"000", "012", "021"}, {"xxx", "x..", "x.."}, 260},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    // LevelScore is a global that adds up across games. Without the reset the second case would
    // start from the first one's 150.
    LevelScore = 0;
    SetDifficulty(c.difficulty);
    Make(BoardText{c.rows});
    const bool found = game->FindMatches();
    EXPECT_EQ(found, c.score > 0);
    game->ResolveMatches();
    EXPECT_EQ(Accepted(), c.accepted);
    EXPECT_EQ(game->gameScore, c.score);
    EXPECT_EQ(LevelScore, c.score) << "the score counter gains the same";
  }
}

TEST_F(Match3Rules, NothingMatchesWithoutAProfileAndSeparatorsBreakRuns) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"00000"}});
  // The five alike would be a run on easy, so the missing profile is the only reason for the false
  // result.
  GetProfileManager().Clear();
  EXPECT_FALSE(game->FindMatches());

  // The separator cases need a selected profile again. Without one FindMatches would return false
  // for each of them, whatever the separator did.
  GetProfileManager().CreateProfile(L"Again", "rank");
  GetProfileManager().SelectProfile(L"Again");
  struct {
    const char* name;
    std::vector<std::string> rows;
    std::string types;
    int locked;
  } cases[] = {
      {"a locked cell", {"00000"}, "", 2},
      {"an empty cell", {"00.00"}, "", -1},
      {"a wall", {"00000"}, "11511", -1},
      {"a divider", {"00000"}, "11611", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoardText b{c.rows, c.types};
    // The layer goes on the middle cell, the same one whose type differs. A separator there leaves
    // two alike on either side, one short of the shortest run of three.
    if (!c.types.empty()) b.layers = "00100";
    Make(b);
    // The lock is set on the finished board, at cell 2 of 0 to 4. A case with -1 has no locked
    // cell.
    if (c.locked >= 0) game->board.locks[static_cast<size_t>(c.locked)] = 1;
    EXPECT_FALSE(game->FindMatches());
  }
}

TEST_F(Match3Rules, LayeredCellsKeepTheirPieceAndScoreAHundred) {
  if (!eng) GTEST_SKIP();
  struct {
    const char* name;
    char type;
    int layersAfter;
    bool samePiece;
    int score;
  } cases[] = {
      {"frozen loses a layer", '2', 1, true, 200},
      {"hard frozen keeps its layers and gets a new piece", '3', 2, false, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScore = 0;
    // The row 0 0 0 1 has its run on cells 0 to 2. Only the middle one is layered, with two
    // layers, so the case's type decides what happens there and the two plain neighbours are
    // cleared as usual.
    Make(BoardText{{"0001"}, std::string("1") + c.type + "11", "0200"});
    CMatch3WorldObject* middle = game->board.GetPieceAt(1);
    ASSERT_NE(middle, nullptr);
    ASSERT_TRUE(game->FindMatches());
    game->ResolveMatches();
    EXPECT_EQ(game->board.GetLayers(1), c.layersAfter);
    ASSERT_NE(game->board.GetPieceAt(1), nullptr);
    EXPECT_EQ(game->board.GetPieceAt(1) == middle, c.samePiece);
    // Two plain pieces at 50 and the layered cell at 100 make 200.
    EXPECT_EQ(game->gameScore, c.score);
    // Only the two plain cells count as accepted counters; the layered one does not, in either
    // case.
    EXPECT_EQ(game->acceptedCounters, 2);
  }
  // A wall stops the run.
  Make(BoardText{{"0001"}, "1511", "0200"});
  // Cell 1 is now the wall, so of the three alike only cells 0 and 2 are left, and they do not
  // touch.
  EXPECT_FALSE(game->FindMatches());
}

// ---- Filling ----

TEST_F(Match3Rules, FilledBoardsStartWithoutRunsAndOneSeedGivesOneBoard) {
  if (!eng) GTEST_SKIP();
  for (int seed : {1, 7, 42, 1234}) {
    SCOPED_TRACE(seed);
    game = std::make_unique<CMatch3>();
    CurrentGame = game.get();
    BoardText b{std::vector<std::string>(8, "........")};
    ASSERT_TRUE(game->LoadDescription(m3test::DescriptionText(b).c_str()));
    // The seed is set directly before the fill. Any number drawn in between would shift the
    // sequence, and the two boards would differ.
    eng->Random_Seed(seed);
    game->FillBoard();
    const std::vector<std::string> first = Kinds();
    for (const std::string& row : first) EXPECT_EQ(row.find('.'), std::string::npos) << "every cell filled";
    EXPECT_FALSE(game->FindMatches());

    // The first game's pieces leave the registry before the second game is made, so the second
    // fill starts from an empty world like the first.
    gWorldObjectRegistry.DeleteAllObjects();
    game = std::make_unique<CMatch3>();
    CurrentGame = game.get();
    ASSERT_TRUE(game->LoadDescription(m3test::DescriptionText(b).c_str()));
    eng->Random_Seed(seed);
    game->FillBoard();
    EXPECT_EQ(Kinds(), first);
  }
}

TEST_F(Match3Rules, TheDemoBoardIsDealtAMoveOfItsRunLengthAtEveryDifficultyAndAnewWithPointsKept) {
  if (!eng) GTEST_SKIP();
  struct {
    int difficulty;
    // Each step of difficulty drops the lowest kind from the draw until two are left: custom draws
    // from the same pair as hard.
    std::string kinds;  // the kinds the fill draws
  } cases[] = {{0, "0123"}, {1, "123"}, {2, "23"}, {3, "23"}};
  for (const auto& c : cases) {
    SetDifficulty(c.difficulty);
    for (int seed : {1, 2, 3, 4, 5, 6}) {
      SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << ", seed " << seed);
      gWorldObjectRegistry.DeleteAllObjects();
      game = std::make_unique<CMatch3>();
      CurrentGame = game.get();
      ASSERT_TRUE(game->LoadDescription("Data/Maps/Demo/Match3/board.xml"));
      game->timeLimit = 3600;  // points count
      eng->Random_Seed(static_cast<unsigned>(seed));
      game->FillBoard();
      const std::vector<std::string> first = Kinds();
      // A '.' is accepted here because this check is about the kinds drawn, not about whether each
      // cell has a piece.
      for (const std::string& row : first)
        for (char kind : row) EXPECT_TRUE(kind == '.' || c.kinds.find(kind) != std::string::npos) << row;
      EXPECT_FALSE(game->FindMatches()) << "no run waits";
      // FindSwap hands back the two cells of a swap that would make a run. Here only its result
      // matters, not which swap it found.
      int a = -1, b = -1;
      EXPECT_TRUE(FindSwap(&a, &b)) << "a swap makes a run of " << game->MinRunLength();
      game->FindHint();
      EXPECT_FALSE(game->noMove);

      // "New board": another fill with a move, the points and moves kept.
      LevelScore = 0;
      game->AddScore(200);
      game->currentClicks = 2;
      game->ApplyPlayMode();
      // The seed is not set again, so the second deal goes on from where the first left the
      // sequence and gives another board.
      EXPECT_NE(Kinds(), first);
      EXPECT_TRUE(FindSwap(&a, &b));
      EXPECT_EQ(LevelScore, 200);
      EXPECT_EQ(game->currentClicks, 2);
    }
  }
}

TEST_F(Match3Rules, FixedPiecesThatLeaveNoMoveGiveWayToOneLoggedOnce) {
  if (!eng) GTEST_SKIP();
  SetDifficulty(1);  // runs of four, of kinds 1 to 3
  // The kinds repeat 1 2 3 along rows and columns, so a line of four holds at most two alike. A
  // swap brings at most one more into a line, which makes three, and so no move of four exists.
  const std::vector<std::string> rows = {"1231", "2312", "3123", "1231"};
  BoardText fixed{std::vector<std::string>(4, "....")};
  // The document names one fixed piece for each of the 16 cells, which leaves nothing for the fill
  // to choose.
  fixed.extra = "<special_counters_pos size=\"16\">";
  static const char* kNames[] = {"m3_red", "m3_green", "m3_blue", "m3_yellow"};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      fixed.extra += std::string("<special_counter><type_name>") + kNames[rows[y][x] - '0'] +
                     "</type_name><x>" + std::to_string(x) + "</x><y>" + std::to_string(y) +
                     "</y><random>1</random></special_counter>";
  fixed.extra += "</special_counters_pos>";
  const std::string path = "Data/Maps/Demo/Match3/fixed_dead.xml";
  // The board is stored under a path rather than passed as text, because the log line checked at
  // the end has to name that path.
  PutDocument(path, m3test::DescriptionText(fixed));
  game = std::make_unique<CMatch3>();
  CurrentGame = game.get();
  ASSERT_TRUE(game->LoadDescription(path.c_str()));
  // The log's length is taken before the deals, so that lines written while loading do not count.
  const size_t logAt = Log().size();
  // Two deals, yet one line in all: the second has to mend the board again without logging it
  // again.
  for (int deal = 0; deal < 2; ++deal) {
    game->FillBoard();
    int a = -1, b = -1;
    EXPECT_TRUE(FindSwap(&a, &b)) << "a move of four is dealt";
    EXPECT_FALSE(game->FindMatches());
    int changed = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        changed += Kinds()[static_cast<size_t>(y)][static_cast<size_t>(x)] != rows[y][x];
    // A move of four touches five cells: the four pieces alike and the one that is swapped out of
    // the line.
    EXPECT_LE(changed, 5) << "only the move's cells give way";
  }
  const std::string lines = Log().substr(logAt);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  EXPECT_NE(lines.find(path), std::string::npos) << lines;
}

// What the board does frame by frame, as lines: "frame: taken #n kind at
// cell" when a piece is accepted for removal, "gone #n" when it leaves the
// board, "#n a->b" when it moves to another cell, "new #n kind at cell" for a
// piece the refill brings. Pieces are numbered in the order first seen, in
// cell order within a frame.
class CascadeLog {
 public:
  // Compares the board with what the last call stored and turns the differences into lines: first
  // the pieces gone, then moves, arrivals and removals in cell order. It has to be called once per
  // frame, as changes between two calls are merged into one step. Frame 0 takes stock of the board
  // without writing arrivals.
  void See(const CMatch3& game, int frame) {
    std::map<const CMatch3WorldObject*, int> now;  // piece -> its cell
    std::vector<const CMatch3WorldObject*> inCellOrder;
    for (int cell = 0; cell < game.board.CellCount(); ++cell)
      if (const CMatch3WorldObject* piece = game.board.GetPieceAt(cell)) {
        now[piece] = cell;
        inCellOrder.push_back(piece);
      }
    const std::string at = std::to_string(frame) + ": ";
    std::set<int> gone;  // by number: a line order that does not hang on addresses
    // A key in where_ may point to a piece that has been freed, so only its address is compared.
    // The kind is read through the pointer found in now, which is on the board at this moment.
    for (auto it = where_.begin(); it != where_.end();) {
      const auto found = now.find(it->first);
      // A new piece made where a removed one was freed is still a new piece.
      if (found == now.end() || found->first->pieceKind != kinds_[it->first]) {
        gone.insert(numbers_[it->first]);
        // All records of the piece go together. If a later piece is made at the same address, it
        // is then unknown and gets a number of its own.
        numbers_.erase(it->first);
        kinds_.erase(it->first);
        accepted_.erase(it->first);
        it = where_.erase(it);
      } else {
        ++it;
      }
    }
    for (int number : gone) lines.push_back(at + "gone #" + std::to_string(number));
    for (const CMatch3WorldObject* piece : inCellOrder) {
      const int cell = now[piece];
      const std::string kind = std::to_string(piece->pieceKind);
      auto known = where_.find(piece);
      if (known == where_.end()) {
        // The counter never goes back, so a number names one piece for the whole log, even when an
        // address is used twice.
        numbers_[piece] = next_++;
        kinds_[piece] = piece->pieceKind;
        where_[piece] = cell;
        if (frame > 0) lines.push_back(at + "new #" + std::to_string(numbers_[piece]) + " " + kind + " at " +
                                       std::to_string(cell));
        // A piece seen for the first time gets no other line in this frame; if it is already
        // accepted, "taken" follows at the next call.
        continue;
      }
      if (known->second != cell) {
        lines.push_back(at + "#" + std::to_string(numbers_[piece]) + " " + std::to_string(known->second) + "->" +
                        std::to_string(cell));
        known->second = cell;
      }
      // A piece stays accepted over several frames until it leaves the board. The set makes sure
      // that it is written down once.
      if (piece->accepted && !accepted_.count(piece)) {
        accepted_.insert(piece);
        lines.push_back(at + "taken #" + std::to_string(numbers_[piece]) + " " + kind + " at " +
                        std::to_string(cell));
      }
    }
  }
  // Counts lines that contain the word, not its occurrences, so "->" gives one for each piece
  // moved in a frame.
  int Count(const std::string& word) const {
    int n = 0;
    for (const std::string& line : lines) n += line.find(word) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;

 private:
  // These maps are keyed by piece address and share the same keys, because See adds and erases
  // their entries together.
  std::map<const CMatch3WorldObject*, int> where_, numbers_, kinds_;
  std::set<const CMatch3WorldObject*> accepted_;
  int next_ = 0;
};

// The first neighbour swap (reading order, right then down) that lines up
// three of a kind on the rows; false when none does.
bool CascadeRunSwap(const std::vector<std::string>& rows, int* ax, int* ay, int* bx, int* by) {
  // The rows must not be empty and must all be as wide as the first one. They must also hold no
  // run yet, or the first swap tried would be taken for the one that made it.
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.front().size());
  auto runs = [&](const std::vector<std::string>& r) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const char c = r[y][x];
        if (c == '.') continue;
        // Looking right and down is enough: each run is found from its leftmost or topmost cell.
        if (x + 2 < w && r[y][x + 1] == c && r[y][x + 2] == c) return true;
        if (y + 2 < h && r[y + 1][x] == c && r[y + 2][x] == c) return true;
      }
    return false;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        if (x + dx >= w || y + dy >= h) continue;
        // Each swap is tried on a fresh copy, so a failed try leaves nothing behind for the next.
        std::vector<std::string> r = rows;
        std::swap(r[y][x], r[y + dy][x + dx]);
        if (runs(r)) {
          *ax = x, *ay = y, *bx = x + dx, *by = y + dy;
          return true;
        }
      }
  return false;
}

// One seed, one swap: the same removals and falls in the same frames, not
// only the same board at the end.
TEST_F(Match3Rules, OneSeedReplaysTheSameCascadesFrameByFrame) {
  if (!eng) GTEST_SKIP();
  const auto play = [&](unsigned seed, std::vector<std::string>* end) {
    // Both runs start from the same state: the animations' pauses draw from
    // the same numbers as the board.
    gWorldObjectRegistry.DeleteAllObjects();
    // Reloading puts the animations back to their starting state, so the second run draws as many
    // random numbers at the same points as the first.
    GetAnimationManager().UnloadAll();
    EXPECT_TRUE(GetAnimationManager().Load());
    game = std::make_unique<CMatch3>();
    CurrentGame = game.get();
    EXPECT_TRUE(game->LoadDescription(
        m3test::DescriptionText(BoardText{std::vector<std::string>(8, "........")}).c_str()));
    game->timeLimit = 3600;
    eng->Random_Seed(seed);
    game->FillBoard();
    // The phase is set by hand to skip the intro, so that the board takes clicks from the first
    // frame.
    game->phase = M3_PHASE_PLAY;
    game->introRunning = false;
    game->boardSettled = 1;
    gWorldObjectRegistry.UpdateObjects(0.0f);
    CascadeLog log;
    int frame = 0;
    log.See(*game, frame);
    int ax = 0, ay = 0, bx = 0, by = 0;
    EXPECT_TRUE(CascadeRunSwap(Kinds(), &ax, &ay, &bx, &by));
    // The two clicks run ten frames that the log does not see. Whatever changes during them
    // appears together as frame 1, in both runs alike.
    Click(ax, ay);
    Click(bx, by);
    for (int i = 0; i < 300; ++i) {
      Frames(1);
      // The log looks before the test for rest, so the changes of the last frame are recorded too.
      log.See(*game, ++frame);
      if (game->inputState == 0 && game->cascadeState == 0 && !game->piecesMoving && !game->FindMatches()) break;
    }
    *end = Kinds();
    return log;
  };
  for (unsigned seed : {3u, 11u}) {
    SCOPED_TRACE(seed);
    std::vector<std::string> firstEnd, secondEnd;
    const CascadeLog first = play(seed, &firstEnd);
    const CascadeLog second = play(seed, &secondEnd);
    // The swap lines up at least three, so at least three pieces must be taken, leave the board
    // and be replaced.
    EXPECT_GE(first.Count("taken"), 3);
    EXPECT_GE(first.Count("gone"), 3);
    EXPECT_GT(first.Count("->"), 0) << "pieces fell into the gaps";
    EXPECT_GE(first.Count("new"), 3) << "the refill";
    // Each line starts with its frame number, so a removal or fall that comes one frame late makes
    // the logs differ even if the boards end up the same.
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(firstEnd, secondEnd);
  }
}

TEST_F(Match3Rules, TheFillListTheDifficultyAndTooFewKindsLeaveCellsAsTheySay) {
  if (!eng) GTEST_SKIP();
  // A fill entry of 0 keeps its cell empty.
  BoardText b{{"....", "...."}};
  // The list runs row by row, four entries to a row, so its second character is the cell at x 1, y
  // 0.
  b.fill = "10111111";
  Make(b);
  game->FillBoard();
  EXPECT_EQ(Kinds()[0][1], '.');
  EXPECT_EQ(Kinds()[0][0] != '.', true);

  // On normal the first kind is never drawn.
  SetDifficulty(1);
  Make(BoardText{std::vector<std::string>(6, "......")});
  game->FillBoard();
  for (const std::string& row : Kinds()) EXPECT_EQ(row.find('0'), std::string::npos) << row;
  // Back to easy, because the next board relies on three being a run.
  SetDifficulty(0);

  // One kind cannot fill a line of three without a run: the cell stays
  // empty, nothing is drawn from an empty list.
  BoardText one{{"..."}};
  one.kinds = 1;
  Make(one);
  game->FillBoard();
  // The first two cells take the only kind, 0. A third 0 would complete a run, which leaves no
  // kind to choose from, so the last cell stays empty.
  EXPECT_EQ(Kinds()[0], "00.");
  EXPECT_FALSE(game->FindMatches());

  // A name the registry does not know gives no piece, with a log line.
  EXPECT_EQ(game->SpawnPiece(0, "no_such_piece"), nullptr);
  EXPECT_NE(Log().find("no_such_piece"), std::string::npos);
}

TEST_F(Match3Rules, SpawnPassesFillTheFirstPlayableCellOfEachColumnUnlessNoSpawn) {
  if (!eng) GTEST_SKIP();
  // Column 0 has one gap at the top and column 1 is empty throughout. One pass fills the top cell
  // of each and leaves the lower cells of column 1 alone.
  Make(BoardText{{"..", "0.", "1."}});
  game->SpawnPass();
  EXPECT_NE(Kinds()[0][0], '.');
  EXPECT_NE(Kinds()[0][1], '.');
  EXPECT_EQ(Kinds()[1][1], '.') << "one cell per column and pass";

  Make(BoardText{{"..", ".."}});
  game->noSpawn = 1;
  game->SpawnPass();
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"..", ".."}));
}

// ---- Motions ----

TEST_F(Match3Rules, PiecesSnapOnceThenGlideAndFallAtTheirSpeeds) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0", ".", "."}});
  CMatch3WorldObject* piece = game->board.GetPieceAt(0);
  piece->position = piece->position + engVector(300, 0);
  // The first call puts the piece on its cell however far off it is, and clears snapPieces. From
  // then on the same call moves it at a limited speed, which the next frame measures.
  Frame(16, [&] { game->MovePiecesToCells(); });
  EXPECT_EQ(piece->position, Centre(0, 0)) << "the first placement is instant";
  EXPECT_FALSE(game->snapPieces);

  piece->position = Centre(0, 0) + engVector(200, 0);
  Frame(100, [&] { game->MovePiecesToCells(); });
  // 66.6 units in 0.1 s are 666 a second. The subtraction gives the distance covered, as the piece
  // started 200 to the right of its cell.
  EXPECT_NEAR(200.0f - (piece->position.x - Centre(0, 0).x), 66.6f, 1.0f) << "twice the piece speed";

  piece->position = Centre(0, 0);
  // The falls have to be worked out before StepFalls can move anything. The piece is at the top
  // with two empty cells below, so it gets a target.
  ASSERT_TRUE(game->board.ComputeFalls());
  const int target = game->board.FallTarget(0);
  ASSERT_GE(target, 0);
  Frame(100, [&] { game->StepFalls(); });
  EXPECT_NEAR(piece->position.y - Centre(0, 0).y, 36.6f, 1.0f) << "about 366 units a second";

  // A slide with a horizontal part is faster by the root of two.
  piece->position = Centre(0, 0) + engVector(20, 0);
  const engVector before = piece->position;
  Frame(100, [&] { game->StepFalls(); });
  const float moved = std::hypot(piece->position.x - before.x, piece->position.y - before.y);
  EXPECT_NEAR(moved, 51.8f, 1.0f) << "about 518 units a second";
}

TEST_F(Match3Rules, ACoverStaysWhileItsCellHasLayersAndGoesAfter) {
  if (!eng) GTEST_SKIP();
  // Cell 0 has one layer and cell 1 has none. Only the first can carry a cover, which the matrix
  // "1 0" asks for by the object's index.
  BoardText b{{".", "."}, "31", "10"};
  b.extra =
      "<spec_obj_matrix>1 0</spec_obj_matrix><special_objects_up size=\"1\"><object><name>m3_green</name>"
      "<index>1</index></object></special_objects_up>";
  game = std::make_unique<CMatch3>();
  CurrentGame = game.get();
  ASSERT_TRUE(game->LoadDescription(m3test::DescriptionText(b).c_str()));
  game->FillBoard();
  game->phase = M3_PHASE_PLAY;
  // The entry is counted before it is read, since [] on a map adds a missing key and would make
  // the count 1 by itself.
  ASSERT_EQ(game->overlays.count(0), 1u);
  CMatch3WorldObject* cover = game->overlays[0];
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->overlay);
  EXPECT_EQ(game->overlays.count(1), 0u) << "no cover on a cell without layers";
  game->RemoveShadowedObjects();
  EXPECT_TRUE(gWorldObjectRegistry.IsObjectPlaced(cover));
  // The layer goes; the piece, and with it its cover, takes the plain state.
  game->board.peelCounts[0] = 1;
  game->SetBaseState(0, game->board.GetPieceAt(0));
  EXPECT_EQ(cover->cellState, CELL_BASE_DEFAULT);
  game->RemoveShadowedObjects();
  EXPECT_FALSE(gWorldObjectRegistry.IsObjectPlaced(cover));
  // Reading through [] gives null whether the entry was cleared or erased, so either way of
  // forgetting the cover passes.
  EXPECT_EQ(game->overlays[0], nullptr);
}

TEST_F(Match3Rules, AnObjectOnABoardPiecesPointIsTakenOutButThePieceStays) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"01"}});
  CMatch3WorldObject* piece = game->board.GetPieceAt(0);
  CWorldObject* twin =
      gWorldObjectRegistry.CreateObject("m3_blue", WORLD_OBJECT_MATCH3, game->pieceField, 1, false);
  ASSERT_NE(twin, nullptr);
  // The twin is on the same point of the same field but in no cell of the board. That is all that
  // tells it from the piece, which has to stay.
  twin->position = piece->position;
  game->RemoveStrayObjects();
  EXPECT_FALSE(gWorldObjectRegistry.IsObjectPlaced(twin));
  EXPECT_TRUE(gWorldObjectRegistry.IsObjectPlaced(piece));
}

// ---- The frame ----

TEST_F(Match3Rules, TheClickLimitRaisesTheModeFlag) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0101", "1010"}});
  game->clickLimit = 10;
  // One below the limit leaves the flag down; it rises when the count equals the limit, not when
  // it passes it.
  game->currentClicks = 9;
  Frames(1);
  EXPECT_FALSE(game->GetModeFlag());
  game->currentClicks = 10;
  Frames(1);
  EXPECT_TRUE(game->GetModeFlag());

  Make(BoardText{{"0101", "1010"}});
  game->currentClicks = 50;
  Frames(1);
  EXPECT_FALSE(game->GetModeFlag()) << "no limit: -1";
}

TEST_F(Match3Rules, CtrlFadesThePiecesOutInAboutTwoThirdsOfASecond) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0101", "1010"}});
  fake.os.QueueKey(plat::OsEventType::KeyDown, ENGK_CTRL);
  fake.os.heldKeys.insert(ENGK_CTRL);
  int frames = 0;
  // The frame cap keeps the loop from running forever if the pieces never fade.
  while (game->board.GetPieceAt(0)->alpha > 0.0f && frames < 200) {
    Frames(1);
    ++frames;
  }
  // At 16 ms a frame 0.64 s are 40 frames, and the tolerance allows about three more or fewer.
  EXPECT_NEAR(frames * 0.016f, 0.64f, 0.05f);
  fake.os.QueueKey(plat::OsEventType::KeyUp, ENGK_CTRL);
  fake.os.heldKeys.erase(ENGK_CTRL);
  // 120 frames are 1.92 s, more than enough to fade back in at the same pace.
  Frames(120);
  EXPECT_FLOAT_EQ(game->board.GetPieceAt(0)->alpha, 255.0f);
}

TEST_F(Match3Rules, AQuarterTurnShrinksTheBoardToHalfItsSizeHalfway) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0101", "1010"}});
  game->RotateField(false);
  float smallest = 1.0f;
  for (int i = 0; i < 60 && game->board.angle != game->board.targetAngle; ++i) {
    Frames(1);
    // The scale is sampled once a frame and the halfway point may lie between two frames, hence
    // the tolerance around 0.5.
    smallest = std::min(smallest, game->board.scale);
  }
  EXPECT_NEAR(smallest, 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(game->board.angle, game->board.targetAngle);
  // The full size is checked one frame after the angle has reached its target.
  Frames(1);
  EXPECT_FLOAT_EQ(game->board.scale, 1.0f);
}

TEST_F(Match3Rules, TheBonusArtefactComesOnceOneAndAHalfSecondsIntoTheLevelEnd) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0101", "1010"}});
  game->bonusArtefact = "apple";
  Frames(1);
  ControllerState = STATE_LEVEL_END_WAIT;
  Frames(90);  // 1.44 s
  EXPECT_FALSE(game->artefactGiven);
  EXPECT_TRUE(game->IsSolved()) << "solved throughout the level end";
  // Ten more frames make 1.6 s in all, which passes the 1.5 s mark that 1.44 s had not reached.
  Frames(10);
  EXPECT_TRUE(game->artefactGiven);
  // A reference, so that the later size check sees anything added in between.
  const auto& items = profile->progress.GetGameProgress(CurrentPlayer).items;
  const size_t count = items.size();
  EXPECT_EQ(count, 1u);
  Frames(100);
  EXPECT_EQ(items.size(), count) << "once";
  // ControllerState is global, so it is put back for the tests that follow.
  ControllerState = 0;
}

// The pieces fall out of the board at the level's end: their drawing is cut
// to the board's cells, so nothing of them shows over the frame or below it.
TEST_F(Match3Rules, TheLevelEndsFallingPiecesAreCutToTheBoard) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0101", "1010"}});
  // With no screen offset the clip rectangle can be compared with the cells' positions directly.
  GetScreenTransform().offsetX = GetScreenTransform().offsetY = 0.0f;
  Frames(1);
  for (int cell = 0; cell < game->board.CellCount(); ++cell)
    EXPECT_TRUE(game->board.GetPieceAt(cell)->clip.empty) << "whole while the level plays";
  ControllerState = STATE_LEVEL_END_WAIT;
  Frames(120);  // the end's wait of 1.2 s, then the fall
  engVector first, last, lastCentre;
  game->board.GetCellPosition(0, false, &first);
  game->board.GetCellPosition(game->board.CellCount() - 1, false, &last);
  game->board.GetCellCentre(game->board.CellCount() - 1, &lastCentre);
  // The centre lies halfway between a cell's two corners, so twice the centre less the near corner
  // gives the far one: 2 * 130 - 100 = 160.
  const engVector far = lastCentre * 2.0f - last;
  bool below = false;
  for (int cell = 0; cell < game->board.CellCount(); ++cell) {
    const CMatch3WorldObject* piece = game->board.GetPieceAt(cell);
    ASSERT_FALSE(piece->clip.empty) << cell;
    EXPECT_NEAR(piece->clip.x1, first.x, 0.01f);
    EXPECT_NEAR(piece->clip.y1, first.y, 0.01f);
    EXPECT_NEAR(piece->clip.x2, far.x, 0.01f);
    EXPECT_NEAR(piece->clip.y2, far.y, 0.01f);
    // One piece beyond the edge is enough. It shows that the clip is really needed by this frame.
    below = below || piece->position.y > far.y;
  }
  EXPECT_TRUE(below) << "a piece has fallen past the board's edge";
  ControllerState = 0;
}

// ---- Classic mode ----

TEST_F(Match3Rules, ASecondPressDeselectsAndWaitsForTheRelease) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0101", "1010"}});
  Click(0, 0);
  EXPECT_EQ(game->selectedPiece, game->board.GetPieceAt(0));
  Press(0, 0);
  Frames(2);
  EXPECT_EQ(game->selectedPiece, nullptr);
  // The deselecting press parks the input in state 5 while the button is held. Only the release
  // brings it back to 0, so one long press cannot select the piece again.
  EXPECT_EQ(game->inputState, 5);
  Release(0, 0);
  Frames(3);
  EXPECT_EQ(game->inputState, 0);
}

TEST_F(Match3Rules, ASwapWithoutARunGoesBackUnlessMovesAreLimited) {
  if (!eng) GTEST_SKIP();
  for (int limit : {-1, 10}) {
    SCOPED_TRACE(limit);
    // After the swap the top row reads 1 0 2 3, and two rows are too few for a run in a column, so
    // no run can come of it.
    Make(BoardText{{"0123", "1230"}});
    game->clickLimit = limit;
    CMatch3WorldObject* a = game->board.GetPieceAt(0);
    CMatch3WorldObject* b = game->board.GetPieceAt(1);
    Click(0, 0);
    Click(1, 0);
    Settle();
    // The move is counted in both cases, even when the pieces go back.
    EXPECT_EQ(game->currentClicks, 1);
    if (limit > 0) {
      EXPECT_EQ(game->board.GetPieceAt(0), b);
      EXPECT_EQ(game->board.GetPieceAt(1), a);
    } else {
      EXPECT_EQ(game->board.GetPieceAt(0), a);
      EXPECT_EQ(game->board.GetPieceAt(1), b);
      EXPECT_EQ(a->position, Centre(0, 0));
    }
    EXPECT_EQ(game->inputState, 0);
  }
}

TEST_F(Match3Rules, TwoQuickClicksOnNeighboursSwapThem) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0123", "1230"}});
  game->clickLimit = 10;  // the swap stays
  CMatch3WorldObject* a = game->board.GetPieceAt(0);
  CMatch3WorldObject* b = game->board.GetPieceAt(1);
  // Each click pressed and released between two frames.
  for (int x : {0, 1}) {
    const engVector c = Centre(x, 0);
    fake.os.QueueMouse(plat::OsEventType::MouseMove, static_cast<int>(c.x), static_cast<int>(c.y));
    Frames(1);
    Press(x, 0);
    // The held set is already empty again when the next frame runs, so the game can learn of this
    // click from the queued events alone.
    Release(x, 0);
    Frames(2);
    if (x == 0) {
      EXPECT_EQ(game->selectedPiece, a) << "the first click selects";
    }
  }
  Settle();
  EXPECT_EQ(game->board.GetPieceAt(0), b);
  EXPECT_EQ(game->board.GetPieceAt(1), a);
  EXPECT_EQ(game->currentClicks, 1);
}

TEST_F(Match3Rules, ASelectedPieceMovesIntoAnEmptyNeighbour) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0.", "12"}});
  // Without this a new piece could drop into the cell just left, and the check for an empty cell 0
  // would fail.
  game->noSpawn = 1;
  CMatch3WorldObject* a = game->board.GetPieceAt(0);
  Click(0, 0);
  ASSERT_EQ(game->selectedPiece, a);
  Click(1, 0);
  EXPECT_EQ(game->board.GetPieceAt(1), a);
  EXPECT_EQ(game->board.GetPieceAt(0), nullptr);
}

TEST_F(Match3Rules, ASwapThatMakesARunClearsItAndTheColumnsRefill) {
  if (!eng) GTEST_SKIP();
  // Swapping the bottom row's first two pieces makes column 1 read 0 0 0.
  Make(BoardText{{"1023", "2013", "0312"}});
  Click(0, 2);
  Click(1, 2);
  Settle();
  EXPECT_GT(game->gameScore, 0);
  // A '.' would mean that the refill stopped before the columns were full.
  for (const std::string& row : Kinds()) EXPECT_EQ(row.find('.'), std::string::npos) << "refilled";
  EXPECT_FALSE(game->FindMatches());
}

}  // namespace
