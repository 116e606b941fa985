// CAnimObject: the root of the GUI class tree. A positioned, scaled, rotated,
// translucent object that shows one frame of one of its animations (lists of
// sprite frames that belong to a resource manager). It does not advance
// frames by time: its owner selects the frame shown.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"

class CEngResourceManager;
class CEngSprite;

// One animation: its frames and an optional mask sprite, all owned by the
// resource manager they came from.
struct TGuiAnimation {
  std::vector<CEngSprite*> frames;
  CEngSprite* mask = nullptr;
};

// An integer rectangle given as its corner and its size.
struct TGuiRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TGuiRect&) const = default;
};

// The fields of an animated object, open: the controls and the game code read
// and set them. Swap and CopyFrom take them in one piece.
struct TAnimObjectFields {
  TGuiRect size;      // extent for hit tests and the shown part of the frame
  TGuiRect pageSize;  // "width" and "height" of the page file
  int currentAnimation = -1;
  int currentFrame = -1;
  float x = 0.0f, y = 0.0f;  // top-left corner in the containing interface
  float rotation = 0.0f;     // radians
  std::vector<TGuiAnimation> animations;
  CEngResourceManager* resources = nullptr;  // the page's; not owned
  int alpha = 255;
  float scale = 1.0f;
  float lastDrawnX = 0.0f, lastDrawnY = 0.0f;
};

class CAnimObject : public TAnimObjectFields {
 public:
  CAnimObject() = default;
  explicit CAnimObject(CEngResourceManager* pageResources) { resources = pageResources; }
  virtual ~CAnimObject() = default;
  CAnimObject(const CAnimObject&) = delete;
  CAnimObject& operator=(const CAnimObject&) = delete;

  // The sprite of the current frame of the current animation; null when
  // either index is negative or out of range.
  virtual CEngSprite* GetCurrentSprite() const;
  // Whether the point lies in [x, x + width] x [y, y + height], every edge
  // included.
  virtual bool HitTest(float px, float py) const;
  virtual bool ContainsX(float px) const;
  virtual bool ContainsY(float py) const;
  // Clears the animations.
  virtual void Release();
  // Remembers the position as the last drawn one and draws the current frame
  // there, rotated and scaled, in the sprite's colour with this alpha.
  virtual void Render();
  virtual void SetPosition(float nx, float ny);
  // Moves through SetPosition, so that derived classes move their parts too.
  virtual void MoveTo(float nx, float ny);
  virtual void SetAlpha(int value);
  virtual void SetScale(float value);
  // Exchanges every field with the other object.
  virtual bool Swap(CAnimObject& other);
  // Brings the current animation index back into range and cuts the current
  // frame's sprite to (0, 0, width, height).
  virtual void Update(float dt);

  // Selects an animation in range (its frame 0) and returns the index in force.
  int SetAnimation(int index);
  TGuiAnimation* GetCurrentAnimation();
  TGuiAnimation* GetFirstAnimation();
  // Appends a one-frame animation; -1 for a null sprite, else the count.
  int AddAnimation(CEngSprite* frame, CEngSprite* mask);
  // Appends one animation of the named sprites (the names not found are
  // skipped), each given the inset and cut to its own size; the count.
  int AddAnimationFromNames(const std::vector<std::string>& names, bool insetOn, float inset);
  // Replaces the animations by one frame of the sprite and takes its texture
  // rectangle as the size rectangle; nothing for null.
  void SetSprite(CEngSprite* sprite);
  // The same without clearing the animations first.
  void AddSpriteAnimation(CEngSprite* sprite);
  // The mask of every animation becomes the named sprite (null when none).
  void SetMaskSprite(const std::string& name);
  // Cuts every frame of the current animation to the rectangle.
  void SetTextureRect(float tx, float ty, float tw, float th);
  void ClearAnimations();
  // The position plus half the size (halves by integer division).
  engVector GetCenter() const;
  // Copies every field of the other object.
  void CopyFrom(const CAnimObject& other);
};
