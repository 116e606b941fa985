// The installed providers of the engine's upward hooks and their neutral
// stand-ins.
#include "engine/helpers/upper_hooks.h"

#include "engine/helpers/screen_transform.h"
#include "engine/helpers/seam_list.h"

namespace {

// Holds one slot per hook interface and forwards each setter and getter to its slot, so the
// engine's helpers can call upwards through the interfaces alone. A getter also hands its caller's
// call site to the slot. The same slots feed the seam list, which can ask whether a provider is
// installed.
TSeamSlot<IEngineProfileHooks> gProfile{"IEngineProfileHooks"};
TSeamSlot<IEngineGuiHooks> gGui{"IEngineGuiHooks"};
TSeamSlot<IEnginePlayHooks> gPlay{"IEnginePlayHooks"};
TSeamSlot<IEngineMediaHooks> gMedia{"IEngineMediaHooks"};
TSeamSlot<IEngineShellHooks> gShell{"IEngineShellHooks"};

// Initialising this constant at program start performs the registrations. Each lambda reads its
// slot when it is called, so a later install is seen. The && chain stops at the first registration
// that returns false.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IEngineProfileHooks", [] { return gProfile.installed != nullptr; }) &&
    RegisterSeam("IEngineGuiHooks", [] { return gGui.installed != nullptr; }) &&
    RegisterSeam("IEnginePlayHooks", [] { return gPlay.installed != nullptr; }) &&
    RegisterSeam("IEngineMediaHooks", [] { return gMedia.installed != nullptr; }) &&
    RegisterSeam("IEngineShellHooks", [] { return gShell.installed != nullptr; });

}  // namespace

const std::vector<std::string>& IEngineShellHooks::GetStringArguments() {
  // Static, because the returned reference must outlive the call.
  static const std::vector<std::string> none;
  return none;
}

void IEngineShellHooks::GetGameSpaceSize(int* width, int* height) {
  const CScreenTransform& t = GetScreenTransform();
  // Both sides must be positive: 1280 by 0 gives 1024 x 768, not a mix of the two.
  const bool known = t.width > 0 && t.height > 0;
  if (width) *width = known ? t.width : 1024;
  if (height) *height = known ? t.height : 768;
}

void SetEngineProfileHooks(IEngineProfileHooks* hooks) { gProfile.Install(hooks); }
IEngineProfileHooks& EngineProfileHooks(TCallSite where) { return gProfile.Get(where); }
void SetEngineGuiHooks(IEngineGuiHooks* hooks) { gGui.Install(hooks); }
IEngineGuiHooks& EngineGuiHooks(TCallSite where) { return gGui.Get(where); }
void SetEnginePlayHooks(IEnginePlayHooks* hooks) { gPlay.Install(hooks); }
IEnginePlayHooks& EnginePlayHooks(TCallSite where) { return gPlay.Get(where); }
void SetEngineMediaHooks(IEngineMediaHooks* hooks) { gMedia.Install(hooks); }
IEngineMediaHooks& EngineMediaHooks(TCallSite where) { return gMedia.Get(where); }
void SetEngineShellHooks(IEngineShellHooks* hooks) { gShell.Install(hooks); }
IEngineShellHooks& EngineShellHooks(TCallSite where) { return gShell.Get(where); }
