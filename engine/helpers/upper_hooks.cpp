// The installed providers of the engine's upward hooks and their neutral
// stand-ins.
#include "engine/helpers/upper_hooks.h"

#include "engine/helpers/screen_transform.h"
#include "engine/helpers/seam_list.h"

namespace {

IEngineProfileHooks gNoProfile;
IEngineGuiHooks gNoGui;
IEnginePlayHooks gNoPlay;
IEngineMediaHooks gNoMedia;
IEngineShellHooks gNoShell;

IEngineProfileHooks* gProfile = nullptr;
IEngineGuiHooks* gGui = nullptr;
IEnginePlayHooks* gPlay = nullptr;
IEngineMediaHooks* gMedia = nullptr;
IEngineShellHooks* gShell = nullptr;

[[maybe_unused]] const bool kSeamsListed = RegisterSeam("IEngineProfileHooks", [] { return gProfile != nullptr; }) &&
                                           RegisterSeam("IEngineGuiHooks", [] { return gGui != nullptr; }) &&
                                           RegisterSeam("IEnginePlayHooks", [] { return gPlay != nullptr; }) &&
                                           RegisterSeam("IEngineMediaHooks", [] { return gMedia != nullptr; }) &&
                                           RegisterSeam("IEngineShellHooks", [] { return gShell != nullptr; });

}  // namespace

const std::vector<std::string>& IEngineShellHooks::GetStringArguments() {
  static const std::vector<std::string> none;
  return none;
}

void IEngineShellHooks::GetGameSpaceSize(int* width, int* height) {
  const CScreenTransform& t = GetScreenTransform();
  const bool known = t.width > 0 && t.height > 0;
  if (width) *width = known ? t.width : 1024;
  if (height) *height = known ? t.height : 768;
}

void SetEngineProfileHooks(IEngineProfileHooks* hooks) {
  if (AcceptProvider("IEngineProfileHooks", gProfile, hooks)) gProfile = hooks;
}
IEngineProfileHooks& EngineProfileHooks(TCallSite where) {
  return SeamAnswer(gProfile, gNoProfile, "IEngineProfileHooks", where);
}
void SetEngineGuiHooks(IEngineGuiHooks* hooks) {
  if (AcceptProvider("IEngineGuiHooks", gGui, hooks)) gGui = hooks;
}
IEngineGuiHooks& EngineGuiHooks(TCallSite where) {
  return SeamAnswer(gGui, gNoGui, "IEngineGuiHooks", where);
}
void SetEnginePlayHooks(IEnginePlayHooks* hooks) {
  if (AcceptProvider("IEnginePlayHooks", gPlay, hooks)) gPlay = hooks;
}
IEnginePlayHooks& EnginePlayHooks(TCallSite where) {
  return SeamAnswer(gPlay, gNoPlay, "IEnginePlayHooks", where);
}
void SetEngineMediaHooks(IEngineMediaHooks* hooks) {
  if (AcceptProvider("IEngineMediaHooks", gMedia, hooks)) gMedia = hooks;
}
IEngineMediaHooks& EngineMediaHooks(TCallSite where) {
  return SeamAnswer(gMedia, gNoMedia, "IEngineMediaHooks", where);
}
void SetEngineShellHooks(IEngineShellHooks* hooks) {
  if (AcceptProvider("IEngineShellHooks", gShell, hooks)) gShell = hooks;
}
IEngineShellHooks& EngineShellHooks(TCallSite where) {
  return SeamAnswer(gShell, gNoShell, "IEngineShellHooks", where);
}
