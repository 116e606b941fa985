// CBackGround: a picture control (type "BackGround"). It reports the release
// of the left mouse button over its image (event 1) and over an opaque pixel
// of it (event 2), but only while someone listens to one of these two events;
// a selectable background then also becomes the selected one and raises
// event 0, and draws its select sprite over itself while selected or under
// the mouse. The palette builds on it, and a dialog takes its rectangle from
// its first background child.
#pragma once

#include <memory>
#include <string>

#include "gui/base_gui.h"

class CEngSprite;

class CBackGround : public CBaseGui {
 public:
  CBackGround() = default;
  ~CBackGround() override;

  // The base drawing; a selectable background adds its select sprite while
  // it is enabled and the mouse is over one of its opaque pixels, and once
  // more while it is the selected background.
  void Render() override;
  void Update(float dt) override;
  // Keys "selected" (selectable when non-zero) and "select_spt" (a sprite of
  // the main resources).
  bool Init() override;
  void CloneInto(const std::string& name, std::unique_ptr<CBaseGui>* out) override;

  // Whether the point, less the control's screen position (with or without
  // the parents') plus the hot spot, hits the current frame's texture: its
  // bounds, or an opaque pixel.
  virtual bool HitTestPixel(float px, float py, bool boundsOnly, bool withParents);
  // Whether the game-space mouse lies within the current frame's texture.
  virtual bool IsMouseInImage();

  bool IsSelectable() const { return back_.selectable; }
  void SetSelectable(bool selectable) { back_.selectable = selectable; }
  CEngSprite* GetSelectSprite() const { return back_.selectSprite; }

  // Copies the control and the background's own fields.
  void CopyFrom(const CBackGround& other);

 private:
  // What a copy carries, in one piece, so that none of it can be left out.
  struct Fields {
    bool selectable = false;
    CEngSprite* selectSprite = nullptr;  // the main resources'
  };
  Fields back_;
};

// The background selected last; null when none is, or once it is gone.
extern CBackGround*& SelectedBackground;
