// The puzzles this folder holds, registered with the play controller's
// game-mode factory at start-up.
#pragma once

void RegisterPuzzleGameModes();
