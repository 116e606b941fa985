// The saved states that many template puzzles share, one value per template
// object in object order, each a "Serialize" document of one array record:
// positions ("eng_vec_array"), shown states and drawn flags ("int_array"),
// angles ("float_array"). A restore changes nothing for a missing, damaged or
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
std::string SaveObjectAngles(CTemplateMiniGame& game);
bool LoadObjectAngles(CTemplateMiniGame& game, const char* text);
