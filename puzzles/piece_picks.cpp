/*
 * Turns the pointer's frame into looks and picks for puzzles that exchange two pieces: Track finds
 * the piece under the mouse, Hover moves the highlight to it, and Pick then fills the first free
 * pick. Hover spares a piece showing look 3, so picks stay marked.
 */
#include "puzzles/piece_picks.h"

#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

void TPiecePicks::Hover(CTemplateMiniGame& game, TSpriteStates* under, bool anyPiece) {
  if (under && (anyPiece || under->mutex != 0) && under->spriteIndex < 2) game.SetObjectStateChecked(under, 2);
  if (hovered && hovered != under && hovered->spriteIndex < 3) game.SetObjectStateChecked(hovered, 1);
  hovered = under;
}

void TPiecePicks::Pick(CTemplateMiniGame& game, TSpriteStates* under) {
  if (!under || under->mutex == 0) return;
  if (!first)
    first = under;
  else if (!second)
    second = under;
  else
    return;
  game.SetObjectStateChecked(under, 3);
}

TSpriteStates* TPiecePicks::Track(CTemplateMiniGame& game, bool picking) {
  const bool down = puzzle_input::LeftPressed();
  TSpriteStates* under = game.HitTestObject(puzzle_input::Mouse(), nullptr);
  game.SetObjectCursor(under);
  Hover(game, under);
  if (picking && down) Pick(game, under);
  return under;
}
