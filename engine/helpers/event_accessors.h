// The texts that accompany the event being fired (an event key holds only a
// kind, a code and a source; game event 18, a spent resource, carries the
// resource's name this way), and the scene editor's handshake with its
// "save_scene_dialog": the dialog asks for the three values with which the
// editor calls the location loader in one of its two editor modes.
#pragma once

#include <string>
#include <vector>

// The event dispatcher's string arguments: what the poster of the event
// being fired added, in order; empty outside such an event (and while no
// dispatcher is installed). Changes nothing.
const std::vector<std::string>& GetEventStringArguments();

// The part of the play scene's scene editor that the save-scene dialog
// talks to. The editor (higher up) holds or derives from it, subscribes the
// two handlers to GUI events 7 and 8 of "save_scene_dialog" with this
// object as the owner, and sets the pending load mode when it opens the
// dialog.
class CSceneEditor {
 public:
  static constexpr int kNoPendingLoad = 0;
  static constexpr const char* kSaveSceneDialog = "save_scene_dialog";
  static constexpr const char* kEditFields[3] = {"edit_template", "edit_template2", "edit_template3"};

  // 0 while no load is pending; 2 or 3, the location loader's mode, while
  // the dialog is open.
  int pendingLoadMode = kNoPendingLoad;

  // The dialog closed with a non-zero result (source: the dialog; owner:
  // the editor). Takes the pending mode and clears it; when a load was
  // pending, the three edit fields hold text and the third is a decimal
  // integer, calls the location loader with the mode, the two texts and the
  // number.
  static void OnSaveSceneDialogConfirmed(void* source, void* owner);
  // The dialog closed with result zero: the pending mode is cleared and no
  // location is loaded. The source is not looked at.
  static void OnSaveSceneDialogCancelled(void* source, void* owner);
};
