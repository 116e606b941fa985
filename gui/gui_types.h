// The control types that the page files' "type" key names, by index. The GUI
// manager treats buttons and dialogs apart; every other type is an ordinary
// control to it. Also the input the controls read each frame.
#pragma once

#include <string>
#include <vector>

enum GuiControlTypeId : int {
  GUI_TYPE_NONE = -1,
  GUI_TYPE_BACKGROUND = 0,
  GUI_TYPE_BUTTON = 1,
  GUI_TYPE_DIALOG = 2,
  GUI_TYPE_CHECKBOX = 3,
  GUI_TYPE_STATUS_CHECK = 4,
  GUI_TYPE_TEXT = 5,
  GUI_TYPE_LISTBOX = 6,
  GUI_TYPE_EDIT = 7,
  GUI_TYPE_RICHTEXT = 8,
  GUI_TYPE_MULTI_ELEMENT = 9,
  GUI_TYPE_PALETTE = 10,
  GUI_TYPE_ITERATE_OBJECT = 11,
};

// The mouse buttons as the snapshot names them.
enum GuiMouseButton : int {
  GUI_MOUSE_LEFT = 0,
  GUI_MOUSE_RIGHT = 1,
  GUI_MOUSE_BUTTON_COUNT = 2,
};

// What the mouse and keyboard did in one frame, taken once by the GUI manager
// before it updates the controls; controls read it instead of asking the
// engine, so a frame's controls all see the same input and tests can feed it.
struct TGuiInput {
  // Game space.
  float mouseX = 0.0f;
  float mouseY = 0.0f;
  // Per button: held now, went down this frame, went up this frame.
  bool down[GUI_MOUSE_BUTTON_COUNT] = {};
  bool pressed[GUI_MOUSE_BUTTON_COUNT] = {};
  bool released[GUI_MOUSE_BUTTON_COUNT] = {};
  int wheel = 0;
  // Key codes that went down this frame.
  std::vector<int> keysPressed;
  // Characters typed this frame.
  std::u32string typed;
  // The left button's presses of this frame, in order: true for one that
  // the system counts as a repeat of the press before it (the second of a
  // double click). A press the system said nothing of starts a click.
  std::vector<bool> leftPressRepeats;

  bool LeftDown() const { return down[GUI_MOUSE_LEFT]; }
  bool LeftPressed() const { return pressed[GUI_MOUSE_LEFT]; }
  bool LeftReleased() const { return released[GUI_MOUSE_LEFT]; }
  bool KeyPressed(int key) const;
};

inline bool TGuiInput::KeyPressed(int key) const {
  for (int k : keysPressed)
    if (k == key) return true;
  return false;
}
