// The neutral media hooks and the installed ones.
#include "gui/media_hooks.h"

#include "schema/media_records.h"

namespace {

IGuiMediaHooks gNoMedia;
IGuiMediaHooks* gMedia = nullptr;

}  // namespace

bool IGuiMediaHooks::ReleaseInstance(int* id, bool /*unload*/) {
  if (!id || *id == -1) return false;
  *id = -1;
  return true;
}

void IGuiMediaHooks::ReleaseParticleLayer(std::vector<TMagicParticleDescStruct>& layer) { layer.clear(); }

void IGuiMediaHooks::DestroyEmitter(int* handle) {
  if (handle) *handle = -1;
}

void SetGuiMediaHooks(IGuiMediaHooks* hooks) { gMedia = hooks; }
IGuiMediaHooks& GuiMediaHooks() { return gMedia ? *gMedia : gNoMedia; }
