// CEngGui: a container of GUI controls with focus, keyboard navigation and
// mouse routing, and the holder of the mouse-cursor sprite. The game's own
// GUI lives elsewhere; the game uses this container to hold and draw the
// cursor.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "engine/core/eng_ref.h"
#include "engine/helpers/rect.h"

class CEngGui;
class CEngSprite;

// Navigation bits of CEngGui::SetNavMode.
enum EngGuiNavMode : int {
  GUI_NONAVKEYS = 0,
  GUI_LEFTRIGHT = 1,  // left and right arrows move the focus
  GUI_UPDOWN = 2,     // up and down arrows move it
  GUI_CYCLED = 4,     // the focus wraps around
};

// Key codes the container reads.
enum EngGuiKey : int {
  GUI_KEY_LBUTTON = 1,
  GUI_KEY_RBUTTON = 2,
  GUI_KEY_MBUTTON = 4,
  GUI_KEY_LEFT = 0x25,
  GUI_KEY_UP = 0x26,
  GUI_KEY_RIGHT = 0x27,
  GUI_KEY_DOWN = 0x28,
};

// A control of the container. Every operation does nothing by default; a
// true result means the control did something and makes CEngGui::Update
// return its id.
class CEngGuiControl {
 public:
  virtual ~CEngGuiControl() = default;
  virtual void Render() {}
  virtual void Update(float /*dt*/) {}
  virtual void Enter() {}
  virtual void Leave() {}
  virtual void Reset() {}
  virtual bool IsDone() { return true; }
  virtual void Focus(bool /*focused*/) {}
  virtual void MouseOver(bool /*over*/) {}
  virtual bool MouseMove(float /*x*/, float /*y*/) { return false; }
  virtual bool MouseLButton(bool /*down*/) { return false; }
  virtual bool MouseRButton(bool /*down*/) { return false; }
  virtual bool MouseWheel(int /*notches*/) { return false; }
  virtual bool KeyClick(int /*key*/, int /*chr*/) { return false; }
  virtual void SetColor(uint32 c) { color = c; }

  int id = 0;
  bool bStatic = false;  // cannot take the focus
  bool bVisible = true;
  bool bEnabled = true;
  engRect rect;
  uint32 color = 0xFFFFFFFF;
  CEngGui* gui = nullptr;
};

class CEngGui {
 public:
  CEngGui() = default;
  CEngGui(const CEngGui&) = delete;
  CEngGui& operator=(const CEngGui&) = delete;

  // The container owns the control from now on.
  void AddCtrl(std::unique_ptr<CEngGuiControl> control);
  void DelCtrl(int id);
  CEngGuiControl* GetCtrl(int id) const;
  void MoveCtrl(int id, float x, float y);
  void ShowCtrl(int id, bool visible);
  void EnableCtrl(int id, bool enabled);

  void SetNavMode(int mode) { navMode_ = mode; }
  // The sprite drawn at the mouse (not owned); null for none.
  // The loading thread draws the cursor while the main thread may pick
  // another: the pointer is handed over atomically.
  void SetCursor(CEngSprite* sprite) { cursor_.store(sprite, std::memory_order_release); }
  void SetColor(uint32 color);
  void SetFocus(int id);
  int GetFocus() const;

  void Enter();
  void Leave();
  void Reset();
  void Move(float dx, float dy);

  // Reads the mouse and the keys and routes them to the controls; the id of
  // the control that acted, -1 when leaving has finished, else 0.
  int Update(float dt);
  // Every visible control, then the cursor at the mouse when it is over the
  // window.
  void Render();

 private:
  CEngGuiControl* FindCtrl(int id) const;
  bool CanFocus(const CEngGuiControl* c) const { return !c->bStatic && c->bVisible && c->bEnabled; }
  // Moves the focus one step backwards or forwards; false when it stays.
  void StepFocus(bool forwards);
  // Hands this frame's mouse to one control; true when it acted.
  bool ProcessCtrl(CEngGuiControl* control);

  // First, so that it outlives the controls.
  CEngRef eng_;
  std::vector<std::unique_ptr<CEngGuiControl>> controls_;  // insertion order
  CEngGuiControl* locked_ = nullptr;
  CEngGuiControl* focused_ = nullptr;
  CEngGuiControl* over_ = nullptr;
  int navMode_ = GUI_NONAVKEYS;
  int enterLeave_ = 0;  // 0 none, 1 leaving, 2 entering
  std::atomic<CEngSprite*> cursor_{nullptr};
  float mouseX_ = 0, mouseY_ = 0;
  int wheel_ = 0;
  bool lPressed_ = false, lReleased_ = false;
  bool rPressed_ = false, rReleased_ = false;
};
