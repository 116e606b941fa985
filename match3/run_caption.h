// The caption a match-three board shows above itself while it is drawn: how
// long a run must be on the player's difficulty, so that a board that takes
// no run of three says so where it opens.
#pragma once

class CMatch3Board;

// The play page's "match3_run_text" (a hidden text on its plate, drawn here
// only) centred over the board's top edge, below it when the screen has no
// room above; its text is the translation of "Match3RunLength" with the run
// length in place of "%d". Nothing without the control or the translation.
void RenderRunCaption(const CMatch3Board& board, int runLength, int alpha);
