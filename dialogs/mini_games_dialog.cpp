#include "dialogs/mini_games_dialog.h"

#include <vector>

#include "dialogs/dialogs_shell.h"
#include "engine/helpers/text_convert.h"
#include "engine/helpers/text_format.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"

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
      if (&room == last) break;
    }
  }
  for (int group = 1; group <= kGroupCount; ++group) {
    const TLevelEntry* room = GroupRoom(group);
    if (CBaseGui* button = FindChild(MiniGroupControlName("G", group).c_str())) {
      button->SetAnimation(room ? kOpenLook : kClosedLook);
      button->SetEnabled(room != nullptr);
    }
    auto* caption = dynamic_cast<CText*>(FindChild(MiniGroupControlName("GT", group).c_str()));
    if (!caption) continue;
    if (!room) {
      caption->SetTextString(L"");
      continue;
    }
    int inGroup = 0;
    for (const TLevelEntry& other : records)
      if (other.mini_game && other.group == group) ++inGroup;
    std::wstring title;
    Utf8ToWide(GetRoomCaption(*room), title);
    caption->SetTextString(FormatTextW(L"%ls (%d/%d)", title.c_str(), room->number, inGroup));
  }
  return shown;
}

const TLevelEntry* CMiniGameDialog::GroupRoom(int group) const {
  auto found = groupRooms_.find(group);
  return found == groupRooms_.end() ? nullptr : found->second;
}

int CMiniGameDialog::GroupOfName(const std::string& name) {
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
  const TLevelEntry* room = GroupRoom(group);
  if (!room) return;
  const std::vector<TLevelEntry>& records = gLevelList.Records();
  DialogsShell().ChangeScene(kMiniGamesScene, false);
  MiniGamesGroupIndex = group;
  MiniGamesLevel = static_cast<int>(room - records.data());
  Close(1);
}
