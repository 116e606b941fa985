/*
 * Shows the mini-game groups as open or closed and starts the mini-games mode at a chosen group's
 * first room. Show walks the level list and keeps a pointer to the first mini-game room of each
 * group; the buttons' looks, the texts and later clicks all read that map. The pointers go into
 * the level list's own storage, so they hold only while that list stays unchanged. A click goes
 * from OnGroupClick through the control's name to ChooseGroup.
 */
#include "dialogs/mini_games_dialog.h"

#include <vector>

#include "dialogs/dialogs_shell.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/text_convert.h"
#include "engine/helpers/text_format.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/translate_table.h"

namespace {

constexpr int kOpenLook = 0;
constexpr int kClosedLook = 1;

std::string MiniGroupControlName(const char* prefix, int group) {
  return std::string(prefix) + std::to_string(group);
}

// The room up to which the player's progress has come. The profile keeps no
// such room, so every room counts as reached: each group opens at its first
// room, and the mini-games mode can be entered at all.
const TLevelEntry* MiniGamesProgressRoom(const CProfile* profile) {
  const std::vector<TLevelEntry>& records = gLevelList.Records();
  // Null makes Show skip its walk over the rooms, which leaves every group closed.
  if (!profile || records.empty()) return nullptr;
  return &records.back();
}

}  // namespace

bool CMiniGameDialog::Init() {
  CXDialog::Init();
  for (int group = 1; group <= kGroupCount; ++group)
    if (CBaseGui* button = FindChild(MiniGroupControlName("G", group).c_str()))
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, &OnGroupClick, true);
  return true;
}

int CMiniGameDialog::Show() {
  const int shown = CXDialog::Show();
  groupRooms_.clear();
  const std::vector<TLevelEntry>& records = gLevelList.Records();
  if (const TLevelEntry* last = MiniGamesProgressRoom(GetProfileManager().GetCurrentProfile())) {
    for (const TLevelEntry& room : records) {
      if (room.mini_game && room.group >= 1 && room.group <= kGroupCount && !groupRooms_.count(room.group))
        groupRooms_[room.group] = &room;
      // Checked after the room was taken, so the progress room itself can still open its group.
      if (&room == last) break;
    }
  }
  const CProfile* profile = GetProfileManager().GetCurrentProfile();
  for (int group = 1; group <= kGroupCount; ++group) {
    const TLevelEntry* room = GroupRoom(group);
    if (CBaseGui* button = FindChild(MiniGroupControlName("G", group).c_str())) {
      button->SetAnimation(room ? kOpenLook : kClosedLook);
      button->SetEnabled(room != nullptr);
    }
    const TMiniGamesStanding standing = MiniGameLevelList.Standing(profile, group);
    std::wstring caption, line;
    if (room) {
      // The room it starts at; how far the player has come and the points
      // kept (apart from the story's score).
      Utf8ToWide(GetRoomCaption(*room), caption);
      line = FormatTextW(L"%ls: %d / %d   %ls: %ls", gTranslateTable.Lookup("Rooms done").c_str(),
                         standing.done, standing.rooms, gTranslateTable.Lookup("Points").c_str(),
                         FormatThousands(standing.points).c_str());
    } else if (standing.rooms == 0) {
      // Only a group with no rooms says so; one that has rooms but is closed gets an empty caption
      // and line.
      caption = gTranslateTable.Lookup("MiniGamesNoRooms");
    }
    if (auto* text = dynamic_cast<CText*>(FindChild(MiniGroupControlName("GT", group).c_str())))
      text->SetTextString(caption);
    if (auto* text = dynamic_cast<CText*>(FindChild(MiniGroupControlName("GP", group).c_str())))
      text->SetTextString(line);
  }
  return shown;
}

const TLevelEntry* CMiniGameDialog::GroupRoom(int group) const {
  auto found = groupRooms_.find(group);
  return found == groupRooms_.end() ? nullptr : found->second;
}

int CMiniGameDialog::GroupOfName(const std::string& name) {
  // The last digit let through is '0' + 6 = '6': "G6" gives 6, while "G7" and the three-letter
  // "GT1" give 0.
  if (name.size() != 2 || name[0] != 'G' || name[1] < '1' || name[1] > '0' + kGroupCount) return 0;
  return name[1] - '0';
}

std::string CMiniGameDialog::GetRoomCaption(const TLevelEntry& room) { return room.levelText; }

void CMiniGameDialog::OnGroupClick(void* source, void* owner) {
  auto* control = static_cast<CBaseGui*>(source);
  if (!control) return;
  static_cast<CMiniGameDialog*>(owner)->ChooseGroup(GroupOfName(control->GetName()));
}

void CMiniGameDialog::ChooseGroup(int group) {
  // The 0 that GroupOfName gives for a foreign name is never a key of the map, so such a click
  // ends here too.
  const TLevelEntry* room = GroupRoom(group);
  if (!room) return;
  const std::vector<TLevelEntry>& records = gLevelList.Records();
  DialogsShell().ChangeScene(kMiniGamesScene, false);
  MiniGamesGroupIndex = group;
  // The room's index in the whole level list, not within its group: the fifth record gives 4. The
  // subtraction needs a pointer into this same vector.
  MiniGamesLevel = static_cast<int>(room - records.data());
  Close(1);
}
