// Light descriptions, instances and the flash cycle.
#include "media/lights.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/resources/resource_manager.h"


namespace {

// Makes lights flicker in random bursts and draws them as sprites whose alpha is the current
// level. The manager owns the descriptions, the sprite resources and the instances; each instance
// only points into the first two, so they must be detached before either is replaced. In a frame
// the manager's Update clears its totals, each flickering light advances and reports its level and
// emission back, and Render then draws from the stored level.
float RandomFloat(float a, float b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

// Without an engine the lower bound is returned, so a burst then has a single flash.
int RandomInt(int a, int b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Int(a, b) : a;
}

// A decimal number held as text; empty (or no number) reads as 0.
float Decimal(const std::string& text) { return static_cast<float>(std::atof(text.c_str())); }

// A level as the alpha byte of a colour.
uint32_t LevelByte(float level) {
  // Written as a negated test so that a NaN also gives 0 and never reaches the cast.
  if (!(level > 0.0f)) return 0;
  return level >= 255.0f ? 255u : static_cast<uint32_t>(level);
}

// The peak of a flash, kept to the levels a colour can show.
float PeakOf(const TLightDesc& desc) { return static_cast<float>(std::clamp(desc.MaxLightDensity, 0, 255)); }

}  // namespace

// ---- Instances ----

CLightInstance::CLightInstance(CLightsManager* manager, const TLightDesc* desc, CEngSprite* sprite, float x,
                               float y, float delay)
    : manager_(manager), desc_(desc), x_(x), y_(y), sprite_(sprite), delay_(delay) {}

void CLightInstance::Update(float dt) {
  if (desc_ && desc_->Ability == 0) UpdateFlicker(dt);
}

// A burst starts when delay_ runs out, and each flash in it rises, holds and falls. With two
// flashes and a peak of 200 the level goes 0, 200, 150, 200, 0. t drives the delay and the hold
// only; the level moves through ApproachScalar, which is not given t.
void CLightInstance::UpdateFlicker(float t) {
  if (!desc_) return;
  if (flashesLeft_ == 0) {
    delay_ -= t;
    if (!(delay_ > 0.0f)) {
      // Drawn now for the pause after this burst; it does not count down until flashesLeft_ is
      // back at 0.
      delay_ = RandomFloat(Decimal(desc_->Param1), Decimal(desc_->Param2));
      level_ = 0.0f;
      riseSpeed_ = RandomFloat(1700.0f, 2000.0f);
      fallSpeed_ = RandomFloat(300.0f, 300.0f);
      flashesLeft_ = RandomInt(1, 3);
    }
  }
  if (flashesLeft_ > 0) {
    const float peak = PeakOf(*desc_);
    if (phase_ == kRising) {
      if (!ApproachScalar(&level_, peak, riseSpeed_)) {
        phase_ = kHolding;
        hold_ = RandomFloat(0.1f, 0.3f);
      }
    } else if (phase_ == kHolding) {
      hold_ -= t;
      if (!(hold_ > 0.0f)) phase_ = kFalling;
    } else if (phase_ == kFalling) {
      // Between flashes the light dips 50 below the peak; after the last one
      // it goes dark slowly.
      const bool moving = flashesLeft_ > 1 ? ApproachScalar(&level_, std::max(peak - 50.0f, 0.0f), riseSpeed_)
                                           : ApproachScalar(&level_, 0.0f, fallSpeed_);
      if (!moving) {
        // The next flash rises from the level reached here, so inside a burst the light does not
        // start from dark again.
        --flashesLeft_;
        phase_ = kRising;
      }
    }
  }
  colour_ = LevelByte(level_) << 24 | 0xFFFFFFu;
  // Reported during the pauses too, so a dark light still counts with its emission.
  if (manager_) manager_->Report(level_, desc_->Emission);
}

void CLightInstance::Render() {
  if (!desc_ || !sprite_) return;
  const uint32_t colour = colour_;
  // At a level of 15 or less the additive passes would add nothing.
  if (level_ <= 15.0f) {
    RenderSprite(sprite_, x_, y_, 0.0f, 1.0f, 0.0f, &colour, nullptr);
    return;
  }
  TSpriteHighlight highlight;
  highlight.count = std::clamp(desc_->Emission, 0, CLightsManager::kMaxEmission);
  highlight.alpha = level_;
  highlight.colour = colour_;
  RenderSprite(sprite_, x_, y_, 0.0f, 1.0f, 0.0f, &colour, &highlight);
}

// ---- The manager ----

CLightsManager::CLightsManager() = default;
CLightsManager::~CLightsManager() = default;

bool CLightsManager::Load() { return LoadDescriptions(kLightsDeclarationPath); }

void CLightsManager::DetachLights() {
  // The instances stay alive because callers hold pointers to them; without a description they
  // neither update nor draw.
  for (auto& [raw, light] : instances_) {
    light->desc_ = nullptr;
    light->sprite_ = nullptr;
  }
}

bool CLightsManager::LoadDescriptions(const char* path) {
  // Lights made before point into the descriptions and sprites replaced here.
  DetachLights();
  descriptions_.clear();
  TLightManagerDesc declaration;
  std::map<std::string, TLightDesc> lights;
  // On failure the old descriptions are already gone and the old resources stay, so CreateLight
  // finds no name until a later load succeeds.
  if (!path || !LoadLightSet(path, &declaration, &lights)) return false;
  descriptions_ = std::move(lights);
  resources_ = std::make_unique<CEngResourceManager>(declaration.Resources.c_str());
  return true;
}

CLightInstance* CLightsManager::CreateLight(const char* name, float x, float y) {
  if (!name) return nullptr;
  auto it = descriptions_.find(name);
  if (it == descriptions_.end()) return nullptr;
  const TLightDesc& desc = it->second;
  // A light without a sprite is still created: it flickers and reports but is not drawn.
  CEngSprite* sprite = resources_ ? resources_->GetSprite(desc.Sprite.c_str()) : nullptr;
  const float delay = RandomFloat(Decimal(desc.Param1), Decimal(desc.Param2));
  auto light = std::make_unique<CLightInstance>(this, &desc, sprite, x, y, delay);
  CLightInstance* raw = light.get();
  instances_.emplace(raw, std::move(light));
  // The manager keeps ownership; the caller gives the light back through ReleaseLight.
  return raw;
}

void CLightsManager::ReleaseLight(CLightInstance*& light) {
  if (!light) return;
  auto it = instances_.find(light);
  // The pointer is only looked up, not followed, and one that is not in the map is left as it was.
  if (it == instances_.end()) return;
  instances_.erase(it);
  light = nullptr;
}

void CLightsManager::Update(float dt) {
  // Must be cleared before the loop, since Report can only raise these values.
  brightestLevel_ = 0.0f;
  largestEmission_ = 0;
  for (auto& [raw, light] : instances_)
    if (light->desc_ && light->desc_->Ability == 0) light->UpdateFlicker(dt);
}

void CLightsManager::Report(float level, int emission) {
  if (level >= brightestLevel_) brightestLevel_ = level;
  if (emission >= largestEmission_) largestEmission_ = emission;
}

void CLightsManager::Unload() {
  // The sprites belong to the resources dropped next, so the pointers go first. The descriptions
  // stay, and the lights go on flickering unseen.
  for (auto& [raw, light] : instances_) light->sprite_ = nullptr;
  resources_.reset();
}
