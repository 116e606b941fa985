// The main menu's window of the mini-games mode ("mini_games_dialog"): six
// group buttons "G1" to "G6" with their captions "GT1" to "GT6" and lines
// "GP1" to "GP6". A group is open once the player's progress has reached
// one of its mini-game rooms; its caption names the room it starts at and
// its line the rooms done and the points kept. A group without rooms is
// closed and says so. A click on an open group starts the mini-games mode
// at that room. Main thread only.
#pragma once

#include <map>
#include <string>

#include "gui/xdialog.h"
#include "play/level_list.h"

class CMiniGameDialog : public CXDialog {
 public:
  static constexpr int kGroupCount = 6;
  static constexpr int kMiniGamesScene = 2;

  // Listens to the clicks of "G1" to "G6".
  bool Init() override;
  // Finds the room that opens each group, then sets the buttons' looks, the
  // captions and the lines.
  int Show() override;

  // The room that opens a group (1 to 6), null while it is closed.
  const TLevelEntry* GroupRoom(int group) const;
  // The group a control's name stands for: exactly "G1" to "G6"; 0 for any
  // other name.
  static int GroupOfName(const std::string& name);
  // The caption of a room as the dialog and the mini-games mode show it.
  static std::string GetRoomCaption(const TLevelEntry& room);
  // What a click on the group does: the mode is asked for, the group and its
  // room are chosen and the dialog closes with 1. Nothing for a closed group.
  void ChooseGroup(int group);

 private:
  static void OnGroupClick(void* source, void* owner);
  std::map<int, const TLevelEntry*> groupRooms_;
};
