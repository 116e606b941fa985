// What the GUI manager needs of parts of the game that are built above or
// after it: the page loader that reads a page file into a page, the game type
// of the description of the game now played, and the main resource manager.
// Until they are installed no page file is read, no control is gated by game
// type and no global font or sprite is found.
#pragma once

#include <functional>

class CEngResourceManager;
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

// The game's main resource manager ("Data/main.res"), where text controls
// find their fonts and popups their frames; null until the shell installs
// it. Not owned.
void SetGuiMainResources(CEngResourceManager* resources);
CEngResourceManager* GuiMainResources();
