// What the GUI manager needs of parts of the game that are built above or
// after it: the page loader that reads a page file into a page, and the game
// type of the description of the game now played. Until they are installed
// no page file is read and no control is gated by game type.
#pragma once

#include <functional>

struct TGame;

// Loads the page file into the page of that index; false when it could not.
using GuiPageLoader = std::function<bool(int index, const char* path)>;
void SetGuiPageLoader(GuiPageLoader loader);
// The installed loader's answer; false without one.
bool LoadGuiPageThroughHook(int index, const char* path);

// The game type of a game description; false when it cannot be told.
using GameTypeReader = std::function<bool(const TGame* game, int* type)>;
void SetGameTypeReader(GameTypeReader reader);
bool ReadGameType(const TGame* game, int* type);
