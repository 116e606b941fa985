// The shell's provider of the engine's shell hooks.
#include "services/engine_hooks.h"

#include "engine/helpers/upper_hooks.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"

namespace {

class ShellHooks final : public IEngineShellHooks {
 public:
  const std::vector<std::string>& GetStringArguments() override {
    return gEventDispatcher.GetStringArguments();
  }
  // The game size; while no profile gives one, the size of the last layout.
  void GetGameSpaceSize(int* width, int* height) override {
    int w = 0, h = 0;
    GetGameScreenSize(&w, &h);
    if (w <= 0 || h <= 0) {
      w = static_cast<int>(GetScreenLayout().lastGameWidth);
      h = static_cast<int>(GetScreenLayout().lastGameHeight);
    }
    if (width) *width = w;
    if (height) *height = h;
  }
};

ShellHooks gShellHooks;

}  // namespace

void InstallEngineShellHooks() { SetEngineShellHooks(&gShellHooks); }
