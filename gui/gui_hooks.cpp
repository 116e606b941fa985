// The installed page loader and game-type reader.
#include "gui/gui_hooks.h"

#include <utility>

namespace {

GuiPageLoader& Loader() {
  static GuiPageLoader loader;
  return loader;
}

GameTypeReader& TypeReader() {
  static GameTypeReader reader;
  return reader;
}

CEngResourceManager* gMainResources = nullptr;

}  // namespace

void SetGuiPageLoader(GuiPageLoader loader) { Loader() = std::move(loader); }

bool LoadGuiPageThroughHook(int index, const char* path) {
  const GuiPageLoader& loader = Loader();
  return loader ? loader(index, path) : false;
}

void SetGameTypeReader(GameTypeReader reader) { TypeReader() = std::move(reader); }

bool ReadGameType(const TGame* game, int* type) {
  const GameTypeReader& reader = TypeReader();
  if (!game || !type || !reader) return false;
  return reader(game, type);
}

void SetGuiMainResources(CEngResourceManager* resources) { gMainResources = resources; }
CEngResourceManager* GuiMainResources() { return gMainResources; }
