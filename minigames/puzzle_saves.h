// The saved states that many template puzzles share, one value per template
// object in object order, each a "Serialize" document of one array record:
// positions ("eng_vec_array"), shown states, drawn flags and first states
// ("int_array"), angles ("float_array"), and the save of the puzzles that
// keep no progress. A restore changes nothing for a missing, damaged or
// foreign text; otherwise objects below both counts take their entries.
// Main thread only.
#pragma once

#include <string>

class CTemplateMiniGame;

std::string SaveObjectPositions(CTemplateMiniGame& game);
// Each object's position and its restored position take the saved point.
bool LoadObjectPositions(CTemplateMiniGame& game, const char* text);
std::string SaveShownStates(CTemplateMiniGame& game);
std::string SaveDrawnFlags(CTemplateMiniGame& game);
// A non-zero entry draws its object, 0 hides it.
bool LoadDrawnFlags(CTemplateMiniGame& game, const char* text);
// Each object's "first_state".
std::string SaveFirstStates(CTemplateMiniGame& game);
std::string SaveObjectAngles(CTemplateMiniGame& game);
bool LoadObjectAngles(CTemplateMiniGame& game, const char* text);
// The save of the puzzles that keep no progress: an "int_array" with one 0
// per object, or none; read back and never applied.
std::string SaveNoProgress(CTemplateMiniGame& game, bool onePerObject);
// True for a readable "Serialize" document; nothing changes.
bool AcceptNoProgress(const char* text);
