// The installed page loader, game-type reader and main resources.
#include "gui/gui_hooks.h"

#include <utility>

#include "gui/page_loader.h"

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
  return loader ? loader(index, path) : LoadGuiPage(index, path);
}

void SetGameTypeReader(GameTypeReader reader) { TypeReader() = std::move(reader); }

bool ReadGameType(const TGame* game, int* type) {
  const GameTypeReader& reader = TypeReader();
  if (!game || !type || !reader) return false;
  return reader(game, type);
}

void SetGuiMainResources(CEngResourceManager* resources) { gMainResources = resources; }
CEngResourceManager* GuiMainResources() { return gMainResources; }
