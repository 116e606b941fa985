// Particle layers: placed effects with their sounds, restarted after a
// random wait once they have died.
#include "media/particle_layer.h"

#include "engine/core/eng.h"
#include "media/particle_effects.h"
#include "schema/media_records.h"

namespace {

// Gives the entry's effect back; every copy of the entry then holds none.
void DestroyEffect(TMagicParticleDescStruct& entry) {
  int handle = entry.emitter.Get();
  entry.emitter.Forget();
  gParticleEffectManager.Destroy(handle);
}

}  // namespace

void StartParticleLayer(std::vector<TMagicParticleDescStruct>& layer) {
  CParticleEffectManager& effects = gParticleEffectManager;
  for (TMagicParticleDescStruct& entry : layer) {
    DestroyEffect(entry);
    const int handle = effects.Create(entry.name.c_str());
    entry.emitter.Set(handle);
    effects.Start(handle);
    effects.SetLoop(handle, entry.loop);
    entry.runtimeFlag = false;
    entry.runtimeValue = 0.0f;
    entry.sound.Start();
  }
}

void UpdateParticleLayer(std::vector<TMagicParticleDescStruct>& layer, float dt) {
  CParticleEffectManager& effects = gParticleEffectManager;
  for (TMagicParticleDescStruct& entry : layer) {
    const int handle = entry.emitter.Get();
    effects.Update(handle, dt);
    entry.sound.Update(dt);
    if (effects.IsAlive(handle)) continue;
    if (!entry.runtimeFlag) {
      // Just died: silence it and draw the wait before the next start.
      entry.sound.StopLoop(true);
      entry.runtimeFlag = true;
      ENG* eng = GetEngine();
      entry.runtimeValue = eng ? eng->Random_Float(entry.period_time_min_limit, entry.period_time_max_limit)
                               : entry.period_time_min_limit;
      continue;
    }
    entry.runtimeValue -= dt;
    if (entry.runtimeValue > 0.0f) continue;
    effects.Start(handle);
    entry.runtimeFlag = false;
    entry.sound.Start();
  }
}

void RenderParticleLayer(std::vector<TMagicParticleDescStruct>& layer) {
  CParticleEffectManager& effects = gParticleEffectManager;
  for (TMagicParticleDescStruct& entry : layer) {
    const int handle = entry.emitter.Get();
    if (handle == -1) continue;
    effects.Move(handle, entry.position, true);
    effects.Render(handle, nullptr, false);
  }
}

void ReleaseParticleLayer(std::vector<TMagicParticleDescStruct>& layer) {
  for (TMagicParticleDescStruct& entry : layer) DestroyEffect(entry);
  layer.clear();
}
