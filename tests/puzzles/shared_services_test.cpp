// The shared puzzle services as the registered puzzles use them: each
// template puzzle's save is the shared save of its kind and its restore the
// shared one (a row per puzzle class), every demo puzzle's description read
// whole, and the exchange of two records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"
#include "puzzles/hexagon_puzzle.h"
#include "puzzles/link_point.h"
#include "puzzles/link_point_figure.h"
#include "puzzles/tile_board.h"
#include "schema/minigame_states.h"
#include "schema/minigame_desc.h"
#include "schema/object_records.h"
#include "schema/play_desc.h"
#include "schema/xml_loading.h"
#include "tests/puzzles/puzzle_fixture.h"

namespace {

// The piece list of the tile boards, written here from their cells.
std::string PieceList(CTemplateMiniGame& game) {
  TSerializeIntArray record;
  if (auto* board = dynamic_cast<CTileBoardGame*>(&game))
    for (const TTileCell& cell : board->cells) record.int_array.push_back(cell.number);
  return WriteMiniGameState(record);
}

// The hexagon game's turn, written here from its cells: each cell's owner,
// the side to move and the phase.
std::string TurnRecord(CTemplateMiniGame& game) {
  TCirclesDesc record;
  auto* hexagon = dynamic_cast<CHexagonPuzzle*>(&game);
  if (!hexagon) return {};
  record.Circle_Light1 = std::to_string(hexagon->mover);
  record.Circle_Light2 = record.Circle_Open = "0";
  for (size_t i = 0; i < hexagon->cells.size(); ++i)
    record.Circles1_pos.emplace_back(static_cast<float>(i), static_cast<float>(hexagon->cells[i].owner));
  record.min_random_limit_wait = static_cast<float>(hexagon->side_to_move);
  record.max_random_limit_wait = static_cast<float>(hexagon->phase);
  record.min_random_limit_play = static_cast<float>(hexagon->move_source);
  record.max_random_limit_play = static_cast<float>(hexagon->move_target);
  return WriteMiniGameState(record);
}

// The lines of the link points, each after (-100, -100), game origin off.
std::string LinkLines(CTemplateMiniGame& game) {
  TSerializeEngVectorArray record;
  if (auto* links = dynamic_cast<CLinkPointGame*>(&game))
    for (const std::vector<engVector>& line : links->lines) {
      record.eng_vec_array.emplace_back(-100.0f, -100.0f);
      for (const engVector& point : line) record.eng_vec_array.push_back(point - game.desc.Puzzle.field_data.position);
    }
  return WriteMiniGameState(record);
}

// (id, state) of each point of the figure by ascending id.
std::string FigurePoints(CTemplateMiniGame& game) {
  TSerializeEngVectorArray record;
  if (auto* figure = dynamic_cast<CLinkPointFigureGame*>(&game))
    for (const auto& [id, point] : figure->points)
      record.eng_vec_array.emplace_back(static_cast<float>(id), static_cast<float>(point.object->spriteIndex));
  return WriteMiniGameState(record);
}

// The pick-and-place save: each object's number and position.
std::string NumbersAndPlaces(CTemplateMiniGame& game) {
  std::vector<TIntAndEngVector> records;
  for (const TSpriteStates& object : game.Objects()) records.push_back({object.objectIndex, object.position});
  return WriteMiniGameState(records);
}

enum class Restore { kOwn, kPositions, kAngles };

struct Row {
  int type;
  std::string (*save)(CTemplateMiniGame&);  // null: a save of its own, which its tests cover
  Restore restore;                           // kOwn: the puzzle's own tests cover it
};

// One row per registered template puzzle.
const Row kRows[] = {
    {28, &SaveObjectPositions, Restore::kPositions},
    {41, &SaveObjectPositions, Restore::kOwn},
    {46, nullptr, Restore::kOwn},
    {49, &SaveObjectPositions, Restore::kPositions},
    {55, &PieceList, Restore::kOwn},
    {57, &PieceList, Restore::kOwn},
    {33, &SaveDrawnFlags, Restore::kOwn},
    {45, &SaveObjectPositions, Restore::kPositions},
    {62, &SaveShownStates, Restore::kOwn},
    {76, &TurnRecord, Restore::kOwn},
    {68, nullptr, Restore::kOwn},
    {48, &SaveObjectPositions, Restore::kPositions},
    {34, &SaveObjectPositions, Restore::kOwn},
    {75, &SaveObjectAngles, Restore::kAngles},
    {32, &SaveObjectPositions, Restore::kPositions},
    {37, &SaveObjectPositions, Restore::kPositions},
    {20, &NumbersAndPlaces, Restore::kOwn},
    {22, [](CTemplateMiniGame&) { return std::string(); }, Restore::kOwn},
    {23, &SaveObjectAngles, Restore::kOwn},
    {24, &SaveObjectPositions, Restore::kPositions},
    {30, &SaveObjectAngles, Restore::kOwn},
    {39, &SaveObjectPositions, Restore::kPositions},
    {47, &SaveObjectAngles, Restore::kOwn},
    {55, &PieceList, Restore::kOwn},
    {56, &LinkLines, Restore::kOwn},
    {57, &PieceList, Restore::kOwn},
    {59, &SaveFirstStates, Restore::kOwn},
    {60, &SaveObjectAngles, Restore::kOwn},
    {61, &SaveObjectPositions, Restore::kPositions},
    {63, &SaveObjectPositions, Restore::kPositions},
    {73, &FigurePoints, Restore::kOwn},
    {77, [](CTemplateMiniGame& game) { return SaveNoProgress(game, false); }, Restore::kOwn},
};

// Five objects over the test's picture, and a 4 x 4 board for the games
// that cut one.
std::string FiveObjects() {
  std::string text =
      "<TWordsDesc><Puzzle><field_data><width>4</width><height>4</height><position><x>100</x><y>50</y></"
      "position>"
      "</field_data><inactive_image>pic_home</inactive_image><active_image>pic_home</active_image>"
      "<over_image>pic_home</over_image></Puzzle><Sprites_Desc_States>";
  for (int i = 0; i < 5; ++i)
    text += "<Sprite><States><action>pic_home</action></States><mutex>" + std::to_string(i + 1) +
            "</mutex><position><x>" + std::to_string(70 * i) + "</x><y>" + std::to_string(10 * i) +
            "</y></position><rotate>0." + std::to_string(i + 1) + "</rotate></Sprite>";
  return text + "</Sprites_Desc_States></TWordsDesc>";
}

class SharedServices : public puzzletest::PuzzleTest {};

TEST_F(SharedServices, EachPuzzleSavesAndRestoresThroughTheSharedBodyOfItsKind) {
  if (!eng) GTEST_SKIP();
  AddPicture("pic_home", 64, 64, [](int, int) { return 0xFF806040u; });
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.type);
    auto* game = FromText<CTemplateMiniGame>(row.type, FiveObjects());
    ASSERT_NE(game, nullptr) << "the factory makes a template puzzle of the type; " << Log();
    ASSERT_EQ(game->Objects().size(), 5u);
    if (row.save) {
      EXPECT_EQ(game->SaveState(), row.save(*game));
    }

    std::vector<engVector> before;
    for (const TSpriteStates& object : game->Objects()) before.push_back(object.position);
    const std::vector<engVector> points = {{1, 2}, {3, 4}, {5, 6}};
    const std::vector<float> angles = {0.5f, 1.5f, 2.5f};
    switch (row.restore) {
      case Restore::kOwn:
        continue;
      case Restore::kPositions: {
        TSerializeEngVectorArray record;
        record.eng_vec_array = points;
        ASSERT_TRUE(game->LoadState(WriteMiniGameState(record).c_str()));
        for (size_t i = 0; i < 5; ++i) {
          const engVector want = i < 3 ? points[i] : before[i];
          EXPECT_EQ(game->Objects()[i].position, want) << i;
          EXPECT_EQ(game->Extra(i).restoredPosition, want) << i;
        }
        break;
      }
      case Restore::kAngles: {
        TSerializeFloatArray record;
        record.float_array = angles;
        ASSERT_TRUE(game->LoadState(WriteMiniGameState(record).c_str()));
        for (size_t i = 0; i < 5; ++i)
          EXPECT_FLOAT_EQ(game->Objects()[i].angle, i < 3 ? angles[i] : 0.1f * static_cast<float>(i + 1))
              << i;
        break;
      }
    }
  }
}

// The binding reads a record's elements in their declared order only, so an
// element out of place is silently dropped (a maze without its walls).
TEST_F(SharedServices, EveryDemoPuzzleDescriptionIsReadToItsLastElement) {
  ASSERT_NE(Description(0), nullptr);
  int read = 0;
  for (const TGame& game : location.Location[0].Games) {
    if (game.path.find("/Puzzles/") == std::string::npos) continue;
    SCOPED_TRACE(game.path);
    TWordsDesc desc;
    const XmlDocumentRead result = LoadXmlRecordDocument(game.path.c_str(), kWordsDescRoot, &desc);
    if (!result.loaded) continue;  // a board of another kind
    EXPECT_TRUE(result.recordRead);
    EXPECT_EQ(result.firstUnread, "");
    ++read;
  }
  EXPECT_GE(read, 5);
}

TEST(SwapVectors, TwoRecordsChangeEverythingAndOneStaysAsItWas) {
  TSpriteStates a, b;
  a.mutex = 1;
  a.position = engVector(1.0f, 2.0f);
  a.States = {"one"};
  a.angle = 0.5f;
  a.objectIndex = 0;
  b.mutex = 2;
  b.position = engVector(3.0f, 4.0f);
  b.States = {"two", "three"};
  b.visible = false;
  b.objectIndex = 1;
  const TSpriteStates firstBefore = a, secondBefore = b;
  SwapVectors(a, b);
  EXPECT_EQ(a, secondBefore);
  EXPECT_EQ(b, firstBefore);
  SwapVectors(a, a);
  EXPECT_EQ(a, secondBefore);
}

}  // namespace
