// A match-three game on the demo's pieces (the registry loaded from the demo
// folder) with a current profile, and boards written as rows of text: a
// digit is a piece of that kind on a plain cell, '.' an empty plain cell.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "match3/match3.h"
#include "media/animation_manager.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "tests/support/test_paths.h"
#include "world/world_install.h"
#include "world/world_registry.h"

namespace m3test {

struct BoardText {
  BoardText(std::vector<std::string> r, std::string t = {}, std::string l = {})
      : rows(std::move(r)), types(std::move(t)), layers(std::move(l)) {}
  std::vector<std::string> rows;
  std::string types;   // one digit per cell; empty: every cell plain
  std::string layers;  // one digit per cell; empty: none
  std::string fill;    // one digit per cell; empty: none given
  int kinds = 4;       // how many of the demo's pieces random_objects lists
  std::string extra;   // members placed after the layers' matrix
  std::string tail;    // members placed after random_objects
  std::string head;    // members placed after Puzzle
};

// The description text of a board of 64-unit cells at (100, 50).
inline std::string DescriptionText(const BoardText& b) {
  const int h = static_cast<int>(b.rows.size());
  const int w = static_cast<int>(b.rows.front().size());
  auto matrix = [&](const std::string& digits, char fallback) {
    std::string out;
    for (int i = 0; i < w * h; ++i) {
      if (i) out += ' ';
      out += digits.empty() ? fallback : digits[static_cast<size_t>(i)];
    }
    return out;
  };
  static const char* kNames[] = {"m3_red", "m3_green", "m3_blue", "m3_yellow"};
  std::string text =
      "<TWordsDesc><Puzzle><field_data><position><x>100</x><y>50</y></position></field_data></Puzzle>";
  text += b.head;
  text += "<words>" + matrix(b.types, '1') + "</words>";
  if (!b.fill.empty()) text += "<matrix_fill>" + matrix(b.fill, '1') + "</matrix_fill>";
  text += "<iterations_matrix>" + matrix(b.layers, '0') + "</iterations_matrix>" + b.extra;
  text += "<time_spawn_period>1000</time_spawn_period>";
  text += "<width>" + std::to_string(w) + "</width><height>" + std::to_string(h) + "</height>";
  text += "<width_segment>64</width_segment><height_segment>64</height_segment>";
  text += "<random_objects size=\"" + std::to_string(b.kinds) + "\">";
  for (int k = 0; k < b.kinds; ++k) text += std::string("<action>") + kNames[k] + "</action>";
  text += "</random_objects>" + b.tail + "</TWordsDesc>";
  return text;
}

class Match3Play : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
    const char* data = std::getenv("XDG_DATA_HOME");
    hadData = data != nullptr;
    savedData = data ? data : "";
    setenv("XDG_DATA_HOME", test::MakeTempFolder("match3_" + test::CurrentTestFileStem()).c_str(), 1);
    if (!eng) return;
    animtest::Resources().ServeDemoFolder(true);
    InstallWorldRegistry();
    ASSERT_TRUE(GetAnimationManager().Load());
    gWorldObjectRegistry.LoadMapObjects("Data/Maps/Demo/Objects.xml", "Data/Maps/Demo/Objects.res");
    CProfileManager& profiles = GetProfileManager();
    ASSERT_TRUE(profiles.CreateProfile(L"Matcher", "rank"));
    profiles.SelectProfile(L"Matcher");
    profile = profiles.GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
  }
  void TearDown() override {
    if (eng) {
      game.reset();
      gWorldObjectRegistry.DeleteAllObjects();
      GetAnimationManager().UnloadAll();
    }
    GameContext().Reset();
    if (hadData)
      setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    MediaEngineTest::TearDown();
  }

  // A game on the board with the pieces the rows name, placed on their
  // cells, settled (no intro).
  CMatch3* Make(const BoardText& b) {
    game = std::make_unique<CMatch3>();
    EXPECT_TRUE(game->LoadDescription(DescriptionText(b).c_str()));
    CurrentGame = game.get();
    game->timeLimit = 3600;  // the clock a level gives its game: points count
    game->FillBoard();  // makes the pieces' field
    Place(b.rows);
    game->phase = M3_PHASE_PLAY;
    game->introRunning = false;
    game->boardSettled = 1;
    game->newBoardUnchecked = false;           // the rows are the board, dealt or not
    gWorldObjectRegistry.UpdateObjects(0.0f);  // the registry's list of live objects
    return game.get();
  }
  // Replaces every piece by the rows' pieces.
  void Place(const std::vector<std::string>& rows) {
    CMatch3& g = *game;
    for (int cell = 0; cell < g.board.CellCount(); ++cell)
      if (CMatch3WorldObject* piece = g.board.GetPieceAt(cell)) {
        g.board.SetPiece(cell, nullptr);
        gWorldObjectRegistry.RemoveObject(piece, true);
      }
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
      for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x) {
        const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (c < '0' || c > '9') continue;
        const int cell = g.board.IndexOf(x, y);
        ASSERT_NE(g.SpawnPiece(cell, g.description.random_objects[static_cast<size_t>(c - '0')].c_str()),
                  nullptr);
      }
  }
  // The board's kinds as rows ('.' for an empty cell).
  std::vector<std::string> Kinds() const {
    std::vector<std::string> rows;
    for (int y = 0; y < game->board.height; ++y) {
      std::string row;
      for (int x = 0; x < game->board.width; ++x) {
        const CMatch3WorldObject* piece = game->board.GetPieceAt(game->board.IndexOf(x, y));
        row += piece ? static_cast<char>('0' + piece->pieceKind) : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }
  void SetDifficulty(int difficulty) { profile->options.difficulty = static_cast<uint32_t>(difficulty); }
  // The kind at (x, y) of the board map with a and b exchanged; -1 for none.
  int KindAt(int x, int y, int a, int b) const {
    int cell = game->board.IndexOf(x, y);
    if (cell < 0) return -1;
    if (cell == a)
      cell = b;
    else if (cell == b)
      cell = a;
    const CMatch3WorldObject* piece = game->board.GetPieceAt(cell);
    return piece && !piece->accepted ? piece->pieceKind : -1;
  }
  bool MakesRun(int a, int b) const {
    const int m = game->MinRunLength();
    for (int cell : {a, b}) {
      const int x = cell % game->board.width, y = cell / game->board.width;
      const int kind = KindAt(x, y, a, b);
      if (kind < 0) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
        int n = 1;
        for (int s = 1; KindAt(x + s * dx, y + s * dy, a, b) == kind; ++s) ++n;
        for (int s = 1; KindAt(x - s * dx, y - s * dy, a, b) == kind; ++s) ++n;
        if (n >= m) return true;
      }
    }
    return false;
  }
  // A neighbour swap that makes a run, searched in the board map.
  bool FindSwap(int* a, int* b) const {
    for (int y = 0; y < game->board.height; ++y)
      for (int x = 0; x < game->board.width; ++x)
        for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
          const int from = game->board.IndexOf(x, y), to = game->board.IndexOf(x + dx, y + dy);
          if (to < 0 || !game->board.GetPieceAt(from) || !game->board.GetPieceAt(to)) continue;
          if (MakesRun(from, to)) {
            *a = from;
            *b = to;
            return true;
          }
        }
    return false;
  }

  test::FakePlayServices play;
  test::FakeDialogServices dialogs;
  std::unique_ptr<CMatch3> game;
  CProfile* profile = nullptr;
  bool hadData = false;
  std::string savedData;
};

}  // namespace m3test
