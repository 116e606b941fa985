// The pick-and-place puzzle (game type 19): loose pieces are carried to their
// places. A dropped piece snaps when its picture overlaps its target picture
// and it stands upright; otherwise it glides back to where it was picked up.
// With "type_no_demo" a still click turns a piece a quarter turn; with a
// non-empty "words" the piece is picked with one press and dropped with the
// next. Pieces exactly in place cannot be taken again. Main thread only.
#pragma once

#include <string>

#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"

class CStrangePuzzleGame : public CTemplateMiniGame {
 public:
  static constexpr float kQuarterTurn = 1.57f;
  static constexpr float kFullTurn = 6.28f;
  static constexpr float kTurnWrap = 6.27f;

  CStrangePuzzleGame() = default;
  ~CStrangePuzzleGame() override;

  bool Init() override { return InitField(); }
  void Update(float dt) override;
  void Render() override;
  // One object index and position per piece, in list order.
  std::string SaveState() override;
  // False, nothing changed, for another piece count or a foreign index.
  bool LoadState(const char* text) override;
  bool CheckSolved() override;
  bool IsObjectInPlace(int index) override;
  bool IsSingleActiveObject() override { return true; }
  bool IsReferenceDrawAllowed(TSpriteStates* object) override { return object != held; }
  // For derived games; does nothing here.
  virtual void ExtraHook() {}

  // The topmost pickable piece under the point, or null.
  TSpriteStates* FindPieceAt(const engVector& point);
  void FinishPlacedPieces();
  void BlinkPieces(float dt);
  // Exactly on its target and upright: it cannot be taken again.
  static bool IsFixedInPlace(const TSpriteStates& piece);

  TSpriteStates* held = nullptr;
  TSpriteStates* handed_over = nullptr;  // set by derived games
  engVector last_pointer;
  engVector effect_points[2];
  bool blink_armed = false;
  float blink_timer = 0.0f;
  float blink_period = 3.0f;
  int move_state = 0;  // 0 nothing held, 1 held, 3 gliding back
  engVector pick_point;

 private:
  void Drop();
  void Release();
};
