// The media hooks: the neutral answers, the default provider that reaches the
// media managers built so far, and the installed hooks.
#include "gui/media_hooks.h"

#include "media/particle_layer.h"
#include "schema/media_records.h"

namespace {

// What the media layer offers controls today: particle layers through the
// particle-effect manager. Named animations and movies keep the neutral
// answers until their managers exist.
class CMediaManagerHooks final : public IGuiMediaHooks {
 public:
  void StartParticleLayer(std::vector<TMagicParticleDescStruct>& layer) override {
    ::StartParticleLayer(layer);
  }
  void UpdateParticleLayer(std::vector<TMagicParticleDescStruct>& layer, float dt) override {
    ::UpdateParticleLayer(layer, dt);
  }
  void RenderParticleLayer(std::vector<TMagicParticleDescStruct>& layer) override {
    ::RenderParticleLayer(layer);
  }
  void ReleaseParticleLayer(std::vector<TMagicParticleDescStruct>& layer) override {
    ::ReleaseParticleLayer(layer);
  }
};

CMediaManagerHooks gManagerMedia;
IGuiMediaHooks* gMedia = nullptr;

}  // namespace

bool IGuiMediaHooks::ReleaseInstance(int* id, bool /*unload*/) {
  if (!id || *id == -1) return false;
  *id = -1;
  return true;
}

void IGuiMediaHooks::ReleaseParticleLayer(std::vector<TMagicParticleDescStruct>& layer) { layer.clear(); }

void SetGuiMediaHooks(IGuiMediaHooks* hooks) { gMedia = hooks; }
IGuiMediaHooks& GuiMediaHooks() { return gMedia ? *gMedia : gManagerMedia; }
