// The cursor's click effects: copies of one template, each spawned at a click
// and faded out by the next.
#include "media/cursor_effects.h"

#include "engine/helpers/motion.h"
#include "media/mp_manager.h"
#include "media/particle_effects.h"
#include "schema/game_params.h"
#include "services/screen_layout.h"

// Keeps one template emitter and duplicates it at the mouse for each click. SpawnAtCursor marks
// the existing copies as fading, Update lowers their alpha and removes them, and Render draws each
// copy at its own click point with that alpha as a cap. SetTemplate has to come first, since
// without a template a click spawns nothing.
void CCursorEffects::SetTemplate() {
  const std::string& name = GetGameParams().void_click_fx;
  if (!name.empty()) template_ = gParticleEffectManager.Create(name.c_str());
}

void CCursorEffects::SpawnAtCursor() {
  if (template_ == -1) return;
  GetGameMousePos(&spawnX_, &spawnY_);
  // Runs before the new copy joins the list, so that one stays at full alpha until the next click.
  for (const auto& copy : copies_) copy->fading = true;
  auto copy = std::make_unique<Copy>();
  copy->x = spawnX_;
  copy->y = spawnY_;
  copy->handle = MP_Manager::GetInstance().DuplicateEmitter(template_);
  gParticleEffectManager.Start(copy->handle);
  copies_.push_back(std::move(copy));
}

void CCursorEffects::Update(float seconds) {
  const float zero = 0;
  for (size_t i = 0; i < copies_.size();) {
    Copy& copy = *copies_[i];
    if (copy.fading) ApproachScalarDt(&copy.alpha, &zero, kFadeSpeed, &seconds);
    if (!gParticleEffectManager.IsAlive(copy.handle) || copy.alpha == 0) {
      MP_Manager::GetInstance().DeleteEmitter(copy.handle);
      copies_.erase(copies_.begin() + static_cast<std::ptrdiff_t>(i));
      // The erase moved the next copy into slot i, so i must not advance here.
      continue;
    }
    gParticleEffectManager.Update(copy.handle, seconds);
    ++i;
  }
}

void CCursorEffects::Render() {
  for (const auto& copy : copies_) {
    gParticleEffectManager.Move(copy->handle, engVector(copy->x, copy->y), true);
    const int cap = static_cast<int>(copy->alpha);
    gParticleEffectManager.Render(copy->handle, &cap, false);
  }
}

void CCursorEffects::Clear() {
  for (const auto& copy : copies_) MP_Manager::GetInstance().DeleteEmitter(copy->handle);
  copies_.clear();
  gParticleEffectManager.Destroy(template_);
}
