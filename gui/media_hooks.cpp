// The media hooks: the neutral answers, the default provider that reaches the
// media managers built so far, and the installed hooks.
#include "gui/media_hooks.h"

#include "media/animation_manager.h"
#include "media/particle_layer.h"
#include "schema/media_records.h"

namespace {

// What the media layer offers controls today: named animations through the
// animation manager and particle layers through the particle-effect manager.
// Movies keep the neutral answers until their manager exists.
class CMediaManagerHooks final : public IGuiMediaHooks {
 public:
  int CreateInstance(const std::string& name) override {
    return gAnimationManager.CreateInstance(name.c_str());
  }
  bool Play(int id, bool play, bool restart, bool delayed) override {
    return gAnimationManager.Play(id, play, restart, delayed);
  }
  void UpdateAnimation(int id, float dt) override { gAnimationManager.Update(id, dt); }
  void RenderAnimation(int id, float x, float y, float rotation, const float* scale,
                       const int* alpha) override {
    gAnimationManager.Render(id, x, y, rotation, scale, alpha);
  }
  bool ReleaseInstance(int* id, bool unload) override {
    return id && gAnimationManager.ReleaseInstance(*id, unload);
  }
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
