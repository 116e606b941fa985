// The engine's GUI hooks answered from the GUI manager's pages.
#include "gui/engine_gui_hooks.h"

#include "engine/helpers/upper_hooks.h"
#include "gui/button.h"
#include "gui/gui_manager.h"

namespace {

class CGuiEngineHooks final : public IEngineGuiHooks {
 public:
  // The visual state of a button among the children of a page's control.
  bool GetChildButtonState(int page, const char* control, const char* child, int* state) override {
    CGuiManager* gui = LiveGuiManager();
    if (!gui || !control || !child || !state) return false;
    CBaseGui* owner = gui->FindControl(page, control);
    auto* button = owner ? dynamic_cast<CButton*>(owner->FindChild(child)) : nullptr;
    if (!button) return false;
    *state = button->GetState();
    return true;
  }
};

CGuiEngineHooks gHooks;

}  // namespace

void InstallGuiEngineHooks(bool install) {
  if (install) {
    SetEngineGuiHooks(&gHooks);
  } else if (&EngineGuiHooks() == &gHooks) {
    SetEngineGuiHooks(nullptr);
  }
}
