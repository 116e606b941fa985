// The match-three folder's part of the game-mode factory, called at start-up.
#pragma once

// Registers the match-three game modes (type 14) with the game-mode factory.
void RegisterMatch3GameModes();

// Registers the picture helper (types 64 and 641) with the game-mode factory.
void RegisterHelperPuzzleGameModes();
// Registers the helper match-three beside a hidden-object scene (type 65).
void RegisterHelperMatch3GameMode();
