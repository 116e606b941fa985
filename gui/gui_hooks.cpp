// The installed page loader, and the game type through the world hooks.
#include "gui/gui_hooks.h"
#include "gui/gui_context.h"
#include "gui/toolbar_panel.h"

#include <utility>

#include "gui/background.h"
#include "gui/gui_manager.h"
#include "gui/media_hooks.h"
#include "gui/page_loader.h"
#include "gui/xdialog.h"
#include "services/game_context.h"
#include "services/world_hooks.h"

namespace {

GuiPageLoader& Loader() {
  static GuiPageLoader loader;
  return loader;
}

}  // namespace

void SetGuiPageLoader(GuiPageLoader loader) { Loader() = std::move(loader); }

bool LoadGuiPageThroughHook(int index, const char* path) {
  const GuiPageLoader& loader = Loader();
  return loader ? loader(index, path) : LoadGuiPage(index, path);
}

bool ReadGameType(const TGame* game, int* type) {
  return game && type && WorldHooks().GetGameType(game, type);
}

namespace {

// The GUI's part of the game context: its installed providers and the
// dialog and background it remembers. The live GUI manager stays the GUI
// provider of the floors below.
void ResetGuiContext() {
  if (CGuiManager* gui = LiveGuiManager()) SetGuiService(gui);
  SetGuiPageLoader(nullptr);
  SetGuiMediaHooks(nullptr);
  SetToolbarPartAccess(nullptr);
  GuiContext() = TGuiContext{};
}

[[maybe_unused]] const bool kGuiContextRegistered = (AddGameContextReset(&ResetGuiContext), true);

}  // namespace
