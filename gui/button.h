// CButton: the push button (type "Button"). Its visual state is the index of
// the animation it shows: 0 normal, 1 hover, 2 pressed, 4 disabled (owners may
// select others, such as 3). It tests the mouse against an opaque-pixel mask
// on the main-menu page and against a circle (cut to its own rectangle) or a
// box elsewhere, plays its hover and press sounds, takes its cursor while the
// mouse is over it, and on a click (press and release on it; leaving and
// coming back before the release still counts) raises event 0 and records
// its unique name in ClickedControlSet.
#pragma once

#include <memory>
#include <string>

#include "gui/base_gui.h"

// Visual states of buttons and check boxes.
enum GuiButtonState : int {
  BUTTON_NORMAL = 0,
  BUTTON_HOVER = 1,
  BUTTON_PRESSED = 2,  // for a check box: checked
  BUTTON_EXTRA = 3,    // selected only by owners; counts as pressed
  BUTTON_DISABLED = 4,
};

// Hit shapes of the strict test.
enum GuiButtonShape : int {
  BUTTON_SHAPE_BOX = 0,
  BUTTON_SHAPE_CIRCLE = 1,
};

class CButton : public CBaseGui {
 public:
  // The page on which buttons test the opaque pixels of their picture unless
  // "standart" asks for the strict test.
  static constexpr int kPixelTestPage = 1;
  static constexpr const char* kDefaultCursor = "spt_cursor_hand-finger";
  static constexpr const char* kClickSound = "button_click";

  CButton() = default;
  ~CButton() override = default;

  bool HitTest(float px, float py) const override;
  // The base drawing; then, after an update that handled the mouse, the
  // button's cursor while it is hovered or pressed.
  void Render() override;
  bool Swap(CAnimObject& other) override;
  void Update(float dt) override;
  // Keys "subtype", "subsubtype", "client_width", "client_height",
  // "standart", "special", "first_frame_test", "over_sound", "press_sound";
  // the cursor "spt_cursor_hand-finger" when the page names none.
  bool Init() override;
  std::unique_ptr<CBaseGui> Clone() override;
  // Unless the button was and stays enabled: state 0 when enabled, 4 when
  // disabled.
  void SetEnabled(bool enabled) override;
  bool IsLightVisible() override;

  // Called by Press (when the pressed look is off) with 1; nothing here.
  virtual void OnPress(int /*arg*/) {}
  // The click: hover state and the click sound (unless the pressed look is
  // on), then event 0, the unique name into ClickedControlSet, and the click
  // no longer free for the scene.
  virtual void Press();

  // Selects the animation of that index and stores the state.
  void SetState(int state);
  int GetState() const { return btn_.state; }
  // Stores the state and leaves the picture as it is.
  void SetRememberedState(int state) { btn_.state = state; }
  void PlayPressSound();

  int GetHitShape() const { return btn_.hitShape; }
  bool HasPressedLook() const { return btn_.pressedLook != 0; }
  bool IsInteractive() const { return btn_.interactive; }
  void SetInteractive(bool on) { btn_.interactive = on; }
  bool GetDragHold() const { return btn_.dragHold; }
  void SetDragHold(bool on) { btn_.dragHold = on; }
  bool IsPressedDown() const { return btn_.pressedDown; }
  const std::string& GetOverSound() const { return btn_.overSound; }
  const std::string& GetPressSound() const { return btn_.pressSound; }

  // Copies the control and the button's own fields.
  void CopyFrom(const CButton& other);

 protected:
  // What Update and the check box share: whether the mouse is over the
  // button and the left button went down or up this frame, all false while
  // the tutorial refuses the button.
  void ReadMouse(bool* over, bool* down, bool* up) const;
  void PlayOverSound();

  // What a copy (and a swap) carries, in one piece, so that none of it
  // can be left out.
  struct Fields {
    bool updated = false;
    bool dragHold = false;
    int state = BUTTON_NORMAL;
    int hitShape = BUTTON_SHAPE_CIRCLE;
    int pressedLook = 0;
    bool standart = false;
    bool special = false;
    bool firstFrameTest = false;
    std::string overSound;
    std::string pressSound;
    bool interactive = true;
    bool pressedDown = false;
  };
  Fields btn_;
};

// Plays a sound by name through the sound manager, once; nothing for an
// empty name.
void PlayGuiSound(const std::string& name);
