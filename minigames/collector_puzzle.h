// The collector sliders (game type 66): pieces (non-zero "mutex") slide along
// straight tracks from "particle_fx_delta" to "particle_fx_highlight_delta".
// A drag follows the pointer projected onto the track and stops at its ends;
// a release within "min_length" of "need_position" snaps the piece there.
// Solved when every piece stands exactly at its place. Looks: 1 normal,
// 2 under the pointer, 3 dragged, 4 placed. Input waits 700 ms after the
// description load. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/template_mini_game.h"

class CCollectorPuzzle : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  static constexpr int kIdle = 0;
  static constexpr int kDragging = 5;

  CCollectorPuzzle() = default;
  ~CCollectorPuzzle() override;

  void Update(float dt) override;
  void Render() override;
  // Every object's position ("eng_vec_array").
  std::string SaveState() override;
  // The positions back; pieces standing at their place show look 4. False
  // (nothing changed) for a missing, damaged or foreign text.
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;

  // The piece lies on its track within one unit.
  static bool IsOnTrack(const TSpriteStates& piece);
  static bool IsAtPlace(const TSpriteStates& piece);
  bool AllPiecesPlaced();
  // The topmost piece whose picture holds the point.
  TSpriteStates* PieceAt(const engVector& point);

  int drag_state = kIdle;
  TSpriteStates* dragged_piece = nullptr;
  engVector grab_offset;
  engVector last_mouse;
  // Kept per game: another puzzle's piece is never this one's.
  TSpriteStates* hovered_piece = nullptr;
};
