// The control root: frames, hit test, drawing and the animation list.
#include "gui/anim_object.h"

#include <algorithm>
#include <utility>

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/resources/resource_manager.h"

// Shows one sprite frame at a position and keeps the list of animations it comes from.
// currentAnimation and currentFrame together pick the frame; when they pick none, as in a new
// object where both are -1, this returns null and Render draws nothing. Adding an animation only
// extends the list, while SetAnimation and SetSprite choose what is shown. The sprites belong to
// the resource manager, so clearing, swapping and copying handle pointers and free no sprite.
CEngSprite* CAnimObject::GetCurrentSprite() const {
  if (currentAnimation < 0 || currentFrame < 0) return nullptr;
  if (static_cast<size_t>(currentAnimation) >= animations.size()) return nullptr;
  const TGuiAnimation& anim = animations[static_cast<size_t>(currentAnimation)];
  if (static_cast<size_t>(currentFrame) >= anim.frames.size()) return nullptr;
  return anim.frames[static_cast<size_t>(currentFrame)];
}

bool CAnimObject::HitTest(float px, float py) const { return ContainsX(px) && ContainsY(py); }

bool CAnimObject::ContainsX(float px) const { return px >= x && px <= x + static_cast<float>(size.width); }

bool CAnimObject::ContainsY(float py) const { return py >= y && py <= y + static_cast<float>(size.height); }

void CAnimObject::Release() { ClearAnimations(); }

void CAnimObject::Render() {
  lastDrawnX = x;
  lastDrawnY = y;
  CEngSprite* sprite = GetCurrentSprite();
  if (!sprite) return;
  const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
  // The sprite's colour bits stay and its alpha is replaced: 0xFFFFFFFF at alpha 128 gives
  // 0x80FFFFFF.
  const uint32_t colour = (sprite->quad.v[0].col & 0x00FFFFFFu) | (a << 24);
  RenderSprite(sprite, x, y, rotation, scale, scale, &colour);
}

void CAnimObject::SetPosition(float nx, float ny) {
  x = nx;
  y = ny;
}

void CAnimObject::MoveTo(float nx, float ny) { SetPosition(nx, ny); }

void CAnimObject::SetAlpha(int value) { alpha = value; }

void CAnimObject::SetScale(float value) { scale = value; }

bool CAnimObject::Swap(CAnimObject& other) {
  // Only the fields of TAnimObjectFields change places; those added by a derived class stay where
  // they are.
  std::swap(static_cast<TAnimObjectFields&>(*this), static_cast<TAnimObjectFields&>(other));
  return true;
}

void CAnimObject::Update(float /*dt*/) {
  // The comparison is signed, so an index of -1 stays -1 and still shows nothing.
  if (currentAnimation >= static_cast<int>(animations.size())) currentAnimation = 0;
  if (CEngSprite* sprite = GetCurrentSprite())
    sprite->SetTextureRect(0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height), true);
}

int CAnimObject::SetAnimation(int index) {
  // Choosing the animation that is already current keeps its frame; an index out of range changes
  // nothing.
  if (index != currentAnimation && index >= 0 && index < static_cast<int>(animations.size())) {
    currentAnimation = index;
    currentFrame = 0;
  }
  return currentAnimation;
}

TGuiAnimation* CAnimObject::GetCurrentAnimation() {
  if (currentAnimation < 0 || static_cast<size_t>(currentAnimation) >= animations.size()) return nullptr;
  TGuiAnimation& anim = animations[static_cast<size_t>(currentAnimation)];
  if (currentFrame < 0 || static_cast<size_t>(currentFrame) >= anim.frames.size()) return nullptr;
  // This points into the vector, so adding or clearing animations can invalidate it.
  return &anim;
}

TGuiAnimation* CAnimObject::GetFirstAnimation() { return animations.empty() ? nullptr : &animations.front(); }

int CAnimObject::AddAnimation(CEngSprite* frame, CEngSprite* mask) {
  if (!frame) return -1;
  TGuiAnimation anim;
  anim.frames.push_back(frame);
  anim.mask = mask;
  animations.push_back(std::move(anim));
  // This is the count, not the index: the first animation added returns 1 and is chosen with
  // SetAnimation(0).
  return static_cast<int>(animations.size());
}

int CAnimObject::AddAnimationFromNames(const std::vector<std::string>& names, bool insetOn, float inset) {
  TGuiAnimation anim;
  for (const std::string& name : names) {
    CEngSprite* sprite = resources ? resources->GetSprite(name.c_str()) : nullptr;
    if (!sprite) continue;
    sprite->insetOn = insetOn;
    sprite->inset = inset;
    sprite->SetTextureRect(0.0f, 0.0f, sprite->width, sprite->height, true);
    anim.frames.push_back(sprite);
  }
  // Appended even when no name was found, so later animations keep the index that the order of
  // calls gives them.
  animations.push_back(std::move(anim));
  return static_cast<int>(animations.size());
}

void CAnimObject::SetSprite(CEngSprite* sprite) {
  if (!sprite) return;
  ClearAnimations();
  AddSpriteAnimation(sprite);
  // A control loaded without pictures has no frame yet: the sprite is shown.
  currentFrame = 0;
}

void CAnimObject::AddSpriteAnimation(CEngSprite* sprite) {
  if (!sprite) return;
  AddAnimation(sprite, nullptr);
  size.left = static_cast<int>(sprite->texX);
  size.top = static_cast<int>(sprite->texY);
  size.width = static_cast<int>(sprite->width);
  size.height = static_cast<int>(sprite->height);
}

void CAnimObject::SetMaskSprite(const std::string& name) {
  CEngSprite* mask = resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr;
  // Animations added later are not affected; they bring their own mask.
  for (TGuiAnimation& anim : animations) anim.mask = mask;
}

void CAnimObject::SetTextureRect(float tx, float ty, float tw, float th) {
  if (currentAnimation < 0 || static_cast<size_t>(currentAnimation) >= animations.size()) return;
  for (CEngSprite* frame : animations[static_cast<size_t>(currentAnimation)].frames)
    if (frame) frame->SetTextureRect(tx, ty, tw, th, true);
}

void CAnimObject::ClearAnimations() {
  animations.clear();
  // currentFrame is left alone. If it was 3, a one-frame animation added next shows nothing until
  // the frame is reset, as SetSprite does.
  currentAnimation = 0;
}

engVector CAnimObject::GetCenter() const {
  // A width of 5 adds 2 to x; the scale is not counted.
  return {x + static_cast<float>(size.width / 2), y + static_cast<float>(size.height / 2)};
}

void CAnimObject::CopyFrom(const CAnimObject& other) {
  if (&other == this) return;
  // Both objects then point to the same sprites.
  TAnimObjectFields::operator=(other);
}
