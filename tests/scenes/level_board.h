// The first level's match-three board as the whole-game tests read and play
// it: the kinds its cells hold, a neighbour swap that makes a run, whether it
// rests, the pieces the screen shows, and a player's swaps chosen by what the
// screen shows until "Level complete".
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "match3/match3.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace test::board {

// The kinds the game's board holds, -1 for an empty cell.
inline std::vector<int> BoardKinds(const CMatch3& game) {
  std::vector<int> kinds;
  for (int cell = 0; cell < game.board.CellCount(); ++cell) {
    const CMatch3WorldObject* piece = game.board.GetPieceAt(cell);
    kinds.push_back(piece ? piece->pieceKind : -1);
  }
  return kinds;
}

// A neighbour swap of the kinds (width w) after which a line through one of
// the two cells holds m equal pieces in a row.
inline bool FindRunSwap(const std::vector<int>& kinds, int w, int m, int* a, int* b) {
  const int h = static_cast<int>(kinds.size()) / w;
  for (int cell = 0; cell < w * h; ++cell)
    for (const int other : {cell % w + 1 < w ? cell + 1 : -1, cell + w < w * h ? cell + w : -1}) {
      if (other < 0 || kinds[cell] < 0 || kinds[other] < 0 || kinds[cell] == kinds[other]) continue;
      std::vector<int> after = kinds;
      std::swap(after[cell], after[other]);
      for (const int at : {cell, other}) {
        const int x = at % w, y = at / w, kind = after[at];
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
          int run = 1;
          for (int s = 1; x + s * dx < w && y + s * dy < h && after[at + s * (dx + dy * w)] == kind; ++s)
            ++run;
          for (int s = 1; x - s * dx >= 0 && y - s * dy >= 0 && after[at - s * (dx + dy * w)] == kind; ++s)
            ++run;
          if (run >= m) {
            *a = cell;
            *b = other;
            return true;
          }
        }
      }
    }
  return false;
}

// Nothing moves on the board and every cell holds a piece that stays.
inline bool Resting(const CMatch3& game) {
  if (game.phase != M3_PHASE_PLAY || game.introRunning || game.inputState != 0 || game.cascadeState != 0 ||
      game.piecesMoving || !game.boardSettled)
    return false;
  for (int cell = 0; cell < game.board.CellCount(); ++cell) {
    const CMatch3WorldObject* piece = game.board.GetPieceAt(cell);
    if (!piece || piece->accepted || piece->alpha < 255.0f) return false;
  }
  return true;
}

// The level's board (game 1 of the Hall's sub-location) while it plays.
inline CMatch3* LevelBoard() {
  return CurrentSubLocation == 0 && CurrentGameNumber == 1 ? dynamic_cast<CMatch3*>(CurrentGame) : nullptr;
}

// The demo's pieces by their colour on the screen, in the order of the
// board's random_objects: red, green, blue, yellow (hue in degrees).
constexpr std::array<float, 4> kPieceHues = {0.0f, 125.0f, 222.0f, 48.0f};

// The hue (0..360) of a pixel, -1 when it is too grey or dark to tell.
inline float Hue(uint32_t argb) {
  const float r = static_cast<float>((argb >> 16) & 0xFF), g = static_cast<float>((argb >> 8) & 0xFF),
              b = static_cast<float>(argb & 0xFF);
  const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi < 60.0f || hi - lo < 0.35f * hi) return -1.0f;
  float h = 0.0f;
  if (hi == r)
    h = 60.0f * (g - b) / (hi - lo);
  else if (hi == g)
    h = 120.0f + 60.0f * (b - r) / (hi - lo);
  else
    h = 240.0f + 60.0f * (r - g) / (hi - lo);
  return h < 0.0f ? h + 360.0f : h;
}

// The piece a cell shows: the colour most of the saturated pixels around its
// centre are nearest to; -1 when none shows.
inline int ShownKind(const CMatch3& game, int cell) {
  engVector centre;
  if (!game.board.GetCellCentre(cell, &centre)) return -1;
  std::array<int, 4> votes = {};
  for (int dy = -12; dy <= 12; dy += 4)
    for (int dx = -12; dx <= 12; dx += 4) {
      const float h = Hue(EngineTestAccess::BackBufferPixel(GetEngine(), static_cast<int>(centre.x) + dx,
                                                            static_cast<int>(centre.y) + dy));
      if (h < 0.0f) continue;
      size_t best = 0;
      float bestDistance = 360.0f;
      for (size_t k = 0; k < kPieceHues.size(); ++k) {
        const float d = std::abs(h - kPieceHues[k]);
        const float distance = std::min(d, 360.0f - d);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = k;
        }
      }
      ++votes[best];
    }
  const auto most = std::max_element(votes.begin(), votes.end());
  return *most >= 6 ? static_cast<int>(most - votes.begin()) : -1;
}

inline std::vector<int> ShownKinds(const CMatch3& game) {
  std::vector<int> kinds;
  for (int cell = 0; cell < game.board.CellCount(); ++cell) kinds.push_back(ShownKind(game, cell));
  return kinds;
}

// The board played by what the screen shows. One call a free frame.
struct BoardPlay {
  int runLength = 3;
  int swaps = 0, newBoards = 0, readings = 0, misread = 0;
  int second = -1;      // the swap's second cell, clicked next
  int drawnFrame = -1;  // the last frame drawn while the board rested
  bool complete = false;
  std::wstring title;
  std::wstring score;
  std::wstring opening;  // the board's title card, its text
  // The caption over the board as the screen showed it when it was first
  // read: its text and how many of its pixels stand out from its plate.
  std::wstring caption;
  int captionInk = -1;
  // The frame is drawn when the next frame's steps may read it.
  bool DrawNow() {
    CMatch3* game = LevelBoard();
    if (!game || !Resting(*game) || second >= 0 || test::gRun.clickFrame != -1 ||
        test::gRun.frames + 1 < test::gRun.waitUntil)
      return false;
    drawnFrame = test::gRun.frames;
    return true;
  }
  // Reads the board, or false while the screen shows no resting board.
  bool Read(const CMatch3& game, std::vector<int>* kinds) {
    if (!Resting(game) || drawnFrame != test::gRun.frames - 1) return false;
    *kinds = ShownKinds(game);
    if (readings == 0)
      if (CBaseGui* shown = GetGuiManager().FindControl(CGameController::kPlayPage, "match3_run_text")) {
        caption = TextOf(shown);
        captionInk = InkPixelsIn(static_cast<int>(shown->lastDrawnX), static_cast<int>(shown->lastDrawnY),
                                 shown->size.width, shown->size.height);
      }
    ++readings;
    if (*kinds != BoardKinds(game)) ++misread;
    return true;
  }
  // After each frame, as the level's dialogs hold play: "No moves left" is
  // answered with "New board"; "Level complete" is read (complete).
  void Watch() {
    if (CXDialog* card = SettledDialog(CGameController::kPlayPage, "title_game_dialog"); card && LevelBoard())
      opening = TextOf(card->FindChild("text"));
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    if (CXDialog* end = SettledDialog(CGameController::kPlayPage, "exit_splash")) {
      complete = true;
      title = TextOf(end->FindChild("title"));
      score = TextOf(GetGuiManager().FindControl(CGameController::kPlayPage, "text_scores"));
      return;
    }
    if (CXDialog* stuck = SettledDialog(CGameController::kPlayPage, "restart_splash"))
      if (ClickControl(stuck->FindChild("button_ok"), "New board", 40)) ++newBoards;
  }
  // The swaps, one call a free frame.
  bool operator()() {
    CMatch3* game = LevelBoard();
    if (!game || ControllerState != STATE_PLAYING) return false;
    engVector centre;
    if (second >= 0) {
      game->board.GetCellCentre(second, &centre);
      Click(static_cast<int>(centre.x), static_cast<int>(centre.y), "swap's second piece", 30);
      second = -1;
      return false;
    }
    std::vector<int> kinds;
    int a = -1, b = -1;
    if (!Read(*game, &kinds) || !FindRunSwap(kinds, game->board.width, runLength, &a, &b)) return false;
    game->board.GetCellCentre(a, &centre);
    Click(static_cast<int>(centre.x), static_cast<int>(centre.y), "swap's first piece", 4);
    second = b;
    ++swaps;
    return false;
  }
};

}  // namespace test::board
