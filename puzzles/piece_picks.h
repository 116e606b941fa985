// What the puzzles that exchange two chosen pieces share: the look of the
// piece under the pointer and the two picks. Looks: 1 normal, 2 under the
// pointer, 3 chosen (the shown state of the template objects). Main thread
// only.
#pragma once

#include "minigames/template_mini_game.h"

struct TPiecePicks {
  // The piece under the pointer (or none) takes look 2 while it shows less;
  // the one under it before takes look 1 again unless it is chosen. With
  // `anyPiece` clear, pieces whose "mutex" is 0 take no part.
  void Hover(CTemplateMiniGame& game, TSpriteStates* under, bool anyPiece = false);
  // A press on the piece: it becomes the first pick, else the second, and
  // shows look 3; with both taken, nothing.
  void Pick(CTemplateMiniGame& game, TSpriteStates* under);
  // The frame's part of the pointer: the piece under it gets its cursor and
  // its look, and with `picking` a press picks it. The piece under it.
  TSpriteStates* Track(CTemplateMiniGame& game, bool picking);
  bool Both() const { return first && second; }
  void Clear() { first = second = nullptr; }
  // Forgets every piece, as after the pieces were loaded again.
  void Reset() { first = second = hovered = nullptr; }

  TSpriteStates* first = nullptr;
  TSpriteStates* second = nullptr;
  TSpriteStates* hovered = nullptr;
};
