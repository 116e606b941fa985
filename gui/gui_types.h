// The control types that the page files' "type" key names, by index. The GUI
// manager treats buttons and dialogs apart; every other type is an ordinary
// control to it.
#pragma once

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
