// The media hooks: the neutral answers, the default provider that reaches the
// media managers built so far, and the installed hooks. The managers take
// locks of their own before they draw through the engine: a GUI walk that
// holds the engine lock gives it back while they draw.
#include "gui/media_hooks.h"
#include "engine/helpers/seam_list.h"

#include "engine/core/eng_batch.h"
#include "engine/helpers/vector.h"
#include "media/animation_manager.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "media/particle_effects.h"
#include "media/particle_layer.h"
#include "schema/media_records.h"

namespace {

// What the media layer offers controls: named animations through the
// animation manager, movies through the movie manager, particle layers and
// single emitters through the particle-effect manager.
class CMediaManagerHooks final : public IGuiMediaHooks {
 public:
  // An empty name gives null without asking the manager. A non-null result carries one reference,
  // which the control gives back through ReleaseByName with the same name.
  CMovieInstance* GetInstance(const std::string& name) override {
    return name.empty() ? nullptr : gMovieManager.GetInstance(name);
  }
  void ReleaseByName(const std::string& name) override {
    if (!name.empty()) gMovieManager.ReleaseByName(name);
  }
  void UpdateMovie(CMovieInstance* movie, float dt) override {
    if (movie) movie->Update(dt);
  }
  void RenderMovie(CMovieInstance* movie, const engVector* offset, const float* scale) override {
    // The pause is a local object, so it covers the whole draw and ends when the method returns.
    // It must be declared before the call to Render, not after it.
    const EngineBatchPause media;
    if (movie) movie->Render(offset, scale);
  }
  void StartMovie(CMovieInstance* movie) override {
    if (movie) movie->Start(false);
  }
  // No movie counts as a finished one, so a control that waits for the end of a movie that could
  // not be found does not wait for ever.
  bool IsMovieFinished(CMovieInstance* movie) override { return !movie || movie->finished; }
  int CreateInstance(const std::string& name) override {
    return gAnimationManager.CreateInstance(name.c_str());
  }
  bool Play(int id, bool play, bool restart, bool delayed) override {
    return gAnimationManager.Play(id, play, restart, delayed);
  }
  void UpdateAnimation(int id, float dt) override { gAnimationManager.Update(id, dt); }
  void RewindAnimation(int id) override { gAnimationManager.Rewind(id); }
  // The test for -1 comes first, so a control without an animation gets "finished" and the manager
  // is not asked about a handle that names nothing.
  bool IsAnimationFinished(int id) override { return id == -1 || gAnimationManager.IsFinished(id); }
  void RenderAnimation(int id, float x, float y, float rotation, const float* scale,
                       const int* alpha) override {
    const EngineBatchPause media;
    gAnimationManager.Render(id, x, y, rotation, scale, alpha);
  }
  void SkipToEnd(int id) override { gAnimationManager.SkipToEnd(id); }
  bool ReleaseInstance(int* id, bool unload) override {
    return id && gAnimationManager.ReleaseInstance(*id, unload);
  }
  // The leading :: in the four layer methods picks the free function of the same name. Without it
  // the call would find this member first and recurse until the stack ran out.
  void StartParticleLayer(std::vector<TMagicParticleDescStruct>& layer) override {
    ::StartParticleLayer(layer);
  }
  void UpdateParticleLayer(std::vector<TMagicParticleDescStruct>& layer, float dt) override {
    ::UpdateParticleLayer(layer, dt);
  }
  void RenderParticleLayer(std::vector<TMagicParticleDescStruct>& layer) override {
    const EngineBatchPause media;
    ::RenderParticleLayer(layer);
  }
  void ReleaseParticleLayer(std::vector<TMagicParticleDescStruct>& layer) override {
    ::ReleaseParticleLayer(layer);
  }
  int CreateEmitter(const std::string& name) override { return gParticleEffectManager.Create(name.c_str()); }
  void StartEmitter(int handle) override { gParticleEffectManager.Start(handle); }
  void StopEmitter(int handle, bool atOnce) override { gParticleEffectManager.Stop(handle, atOnce); }
  void UpdateEmitter(int handle, float dt) override { gParticleEffectManager.Update(handle, dt); }
  bool IsEmitterAlive(int handle) override { return handle != -1 && gParticleEffectManager.IsAlive(handle); }
  void MoveEmitter(int handle, const engVector& point, bool withoutTail) override {
    gParticleEffectManager.Move(handle, point, withoutTail);
  }
  // The manager takes the cap by address. The address is that of this method's own parameter, so
  // it holds for the length of the call and no longer.
  void RenderEmitter(int handle, int alphaCap) override {
    const EngineBatchPause media;
    gParticleEffectManager.Render(handle, &alphaCap, false);
  }
  void DestroyEmitter(int* handle) override {
    if (handle) gParticleEffectManager.Destroy(*handle);
  }
};

CMediaManagerHooks gManagerMedia;
IGuiMediaHooks* gMedia = nullptr;

}  // namespace

// The base class has no instance to end, but it still clears the handle and reports the change: an
// id of 7 becomes -1 with true, and a second call on the same handle gives false.
bool IGuiMediaHooks::ReleaseInstance(int* id, bool /*unload*/) {
  if (!id || *id == -1) return false;
  *id = -1;
  return true;
}

// There are no effects to destroy here. The layer is emptied all the same, so the caller finds it
// in the state that the interface promises after a release.
void IGuiMediaHooks::ReleaseParticleLayer(std::vector<TMagicParticleDescStruct>& layer) { layer.clear(); }

void IGuiMediaHooks::DestroyEmitter(int* handle) {
  if (handle) *handle = -1;
}

// AcceptProvider decides first, and a refused provider leaves gMedia as it was. Just the pointer
// is kept, so the hooks object must outlive its time as the installed one.
void SetGuiMediaHooks(IGuiMediaHooks* hooks) {
  if (AcceptProvider("IGuiMediaHooks", gMedia, hooks)) gMedia = hooks;
}
IGuiMediaHooks& ManagerGuiMediaHooks() { return gManagerMedia; }
IGuiMediaHooks& GuiMediaHooks(TCallSite where) {
  return SeamAnswer<IGuiMediaHooks>(gMedia, gManagerMedia, "IGuiMediaHooks", where);
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IGuiMediaHooks", [] { return gMedia != nullptr; });

}  // namespace
