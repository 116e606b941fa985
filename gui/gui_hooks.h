// What the GUI needs of parts of the game that are built above or after it:
// the page loader that reads a page file into a page (the GUI's own page-file
// loader unless another is installed) and the game type of the description of
// the game now played (the world's game modes answer it; until they are
// installed no control is gated by game type).
#pragma once

#include <functional>

struct TGame;

// Loads the page file into the page of that index; false when it could not.
using GuiPageLoader = std::function<bool(int index, const char* path)>;
// Null puts the GUI's own loader (LoadGuiPage) back.
void SetGuiPageLoader(GuiPageLoader loader);
// The installed loader's answer, or LoadGuiPage's.
bool LoadGuiPageThroughHook(int index, const char* path);

// The game type of a game description; false when it cannot be told.
bool ReadGameType(const TGame* game, int* type);
