// Animated objects: the instances of the animations a description binds,
// their start delay, drawing (whole or cut at a board's edge) and release.
#include "world/anim_world_object.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/gfx/animation.h"
#include "engine/helpers/screen_transform.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "world/world_context.h"
#include "world/world_registry.h"

namespace {

// Records of these names loop and become the drawn animations.
bool IsDrawnRecord(const std::string& name) {
  // Records with other names still get instances that are played, but they are not set looping and
  // never become mainAnim or overlayAnim.
  return name == "idle" || name == "selected" || name == "over_artefact" || name == "over";
}

// Components up to this size count as no movement, so a tiny sideways drift does not cut a piece
// that moves down.
constexpr float kCutThreshold = 0.01f;

}  // namespace

// With width 80, percentX 25 and movement to the right, 20 is cut: x = 20, width = 60. Moving left
// keeps x = 0 with the same width. At 100 percent the size is 0 and ClipSprites draws nothing.
TFrameCut CutFrame(float width, float height, float percentX, float percentY, const engVector& direction) {
  TFrameCut cut{0.0f, 0.0f, width, height};
  if (std::fabs(direction.x) > kCutThreshold) {
    const float amount = std::clamp(percentX / 100.0f, 0.0f, 1.0f) * width;
    cut.width = width - amount;
    if (direction.x > 0.0f) cut.x = amount;
  }
  if (std::fabs(direction.y) > kCutThreshold) {
    const float amount = std::clamp(percentY / 100.0f, 0.0f, 1.0f) * height;
    cut.height = height - amount;
    if (direction.y > 0.0f) cut.y = amount;
  }
  return cut;
}

// In a destructor the virtual call reaches this class's version, not an override in a derived
// class.
CAnimWorldObject::~CAnimWorldObject() { ReleaseStateAnimations(); }

// Keeps the pointer, not a copy, so the description must outlive its use here. An overlay alone is
// not enough: without a valid mainAnim this fails.
bool CAnimWorldObject::InitFromDesc(THidingObjectDesc* description) {
  if (!description) return false;
  desc = description;
  BuildStateAnimations();
  if (mainAnim == -1) {
    LogWorldProblem("World object \"" + description->name +
                    "\": no \"idle\", \"selected\", \"over_artefact\" or \"over\" animation");
    return false;
  }
  return true;
}

void CAnimWorldObject::BuildStateAnimations() {
  if (!desc) return;
  // Lets the method run again without leaking the instances of an earlier build.
  ReleaseStateAnimations();
  CAnimationManager& manager = GetAnimationManager();
  // One instance per animation name within the description.
  std::map<std::string, int> made;
  for (const TWorldAnimBind& record : desc->animation_descs) {
    auto& lists = stateAnimations[record.name];
    const bool drawn = IsDrawnRecord(record.name);
    for (int layer = 0; layer < 2; ++layer) {
      const std::vector<std::string>& names = layer == 0 ? record.states : record.states_second;
      std::vector<int>& ids = layer == 0 ? lists.first : lists.second;
      for (const std::string& name : names) {
        auto found = made.find(name);
        // A name met before reuses its instance, even a failed -1, so one id can stand in several
        // lists.
        const int id = found != made.end() ? found->second : manager.CreateInstance(name.c_str());
        if (found == made.end()) made[name] = id;
        // An unknown animation is listed as -1 too, which keeps the ids lined up with the names in
        // the record.
        ids.push_back(id);
        if (id == -1) {
          LogWorldProblem("World object \"" + desc->name + "\": unknown animation \"" + name + "\"");
          continue;
        }
        // Later drawn animations overwrite earlier ones: with "idle" followed by "over", mainAnim
        // ends as the last known first-layer animation of "over".
        if (drawn) {
          manager.SetLooping(id, true);
          (layer == 0 ? mainAnim : overlayAnim) = id;
        }
        manager.Play(id, true, true);
      }
    }
  }
}

void CAnimWorldObject::ReleaseStateAnimations() {
  // Shared ids occur in several lists; the set makes sure each instance is released once.
  std::set<int> distinct;
  for (const auto& [name, lists] : stateAnimations) {
    distinct.insert(lists.first.begin(), lists.first.end());
    distinct.insert(lists.second.begin(), lists.second.end());
  }
  distinct.erase(-1);
  for (int id : distinct) GetAnimationManager().ReleaseInstance(id);
  stateAnimations.clear();
  mainAnim = -1;
  overlayAnim = -1;
}

void CAnimWorldObject::Update(float dt) {
  CWorldObject::Update(dt);
  if (startPhase == 0) {
    // Counted down exactly: the delay is the scene's number of seconds.
    delayTicked = 1;
    // With 0.03 left and steps of 0.02, the first call leaves 0.01 and the second reaches 0 and
    // sets startPhase to 1. The animation first advances on the third call.
    delayLeft = std::max(0.0f, delayLeft - dt);
    if (delayLeft <= 0.0f) startPhase = 1;
  } else if (IsAnimating()) {
    GetAnimationManager().Update(mainAnim, dt);
  }
  if (emitter != -1) gParticleEffectManager.Update(emitter, dt);
}

void CAnimWorldObject::DrawPlacement(engVector* at, float* scale, int* alphaValue) const {
  // The offset is added in scene units, before the conversion to the screen.
  GetScreenTransform().ToScreen(at, position + drawOffset);
  *scale = GetDrawScale() * GetScreenTransform().scale;
  float shown = std::round(alpha);
  // The window fade can only lower the alpha: 199.6 rounds to 200, and a fade of 120 brings it to
  // 120.
  if (UseWindowFadeAlpha && GameFadeAlpha < shown) shown = GameFadeAlpha;
  *alphaValue = static_cast<int>(shown);
}

void CAnimWorldObject::RenderEmitter(const engVector& at) {
  if (emitter == -1) return;
  gParticleEffectManager.Move(emitter, at, true);
  gParticleEffectManager.Render(emitter, nullptr, true);
}

void CAnimWorldObject::Render() {
  engVector at;
  float scale = 1.0f;
  int alphaValue = 255;
  DrawPlacement(&at, &scale, &alphaValue);
  engVector place;
  // The emitter sits at the plain position, without drawOffset, and is drawn first so that it lies
  // beneath both animations.
  GetScreenTransform().ToScreen(&place, position);
  RenderEmitter(place);
  CAnimationManager& manager = GetAnimationManager();
  manager.Render(mainAnim, at.x, at.y, rotation, &scale, &alphaValue);
  manager.Render(overlayAnim, at.x, at.y, rotation, &scale, &alphaValue);
}

void CAnimWorldObject::ClipSprites(float percentX, float percentY, const engVector& direction) {
  CAnimationManager& manager = GetAnimationManager();
  AnimationInstance* main = manager.FindInstance(mainAnim);
  if (!main || !main->state) return;
  // Uses the same threshold as CutFrame, so a direction that would cut nothing takes the ordinary
  // path.
  if (std::fabs(direction.x) <= kCutThreshold && std::fabs(direction.y) <= kCutThreshold) {
    Render();
    return;
  }
  // The shared animation places its frame again at every draw, so the cut
  // frame is drawn from a copy of it at the instance's frame.
  engVector at;
  float scale = 1.0f;
  int alphaValue = 255;
  DrawPlacement(&at, &scale, &alphaValue);
  engVector place;
  GetScreenTransform().ToScreen(&place, position);
  RenderEmitter(place);
  // Comes after the emitter, so particles are still drawn when the object itself is fully
  // transparent.
  if (alphaValue <= 0) return;
  for (int id : {mainAnim, overlayAnim}) {
    AnimationInstance* instance = manager.FindInstance(id);
    if (!instance || !instance->state || !instance->state->playing) continue;
    CEngAnimation* shared = manager.GetStateAnimation(instance->key);
    if (!shared) shared = manager.GetCurrentAnimation(id);
    if (!shared) continue;
    CEngAnimation frame(*shared);
    frame.SetFrame(instance->state->frame);
    // Texture coordinates are fractions, turned into texels here: 0.25 of a texture 512 wide is
    // 128. Must follow SetFrame, which selects the frame they belong to.
    const float u = frame.quad.v[0].tx * frame.texWidth;
    const float v = frame.quad.v[0].ty * frame.texHeight;
    const TFrameCut cut = CutFrame(frame.width, frame.height, percentX, percentY, direction);
    if (cut.width <= 0.0f || cut.height <= 0.0f) continue;
    frame.SetTextureRect(u + cut.x, v + cut.y, cut.width, cut.height);
    // Moves the hot spot along with the cut so the kept part stays where it was: with hotX 40 and
    // 20 cut from the left, hotX becomes 20 and the piece starts 20 further right, before scaling.
    frame.hotX -= cut.x;
    frame.hotY -= cut.y;
    // The cap keeps the alpha within its top byte, and white leaves the texture's own colours
    // unchanged.
    frame.SetColor(static_cast<uint32_t>(std::min(alphaValue, 255)) << 24 | 0xFFFFFFu, -1);
    frame.RenderTransformed(at.x, at.y, rotation, scale, scale);
  }
}
