// Renaming the current player in the menu's Players, as a player does from
// start-up: a saved game begun, a second player made, the current one's row
// renamed (first to the other's name, which the screen says is taken), then
// the players closed by Cancel. The menu greets the player by the new name,
// Play goes on with their saved game, and the next start greets them so.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/list_box.h"
#include "profiles/profile.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace players_rename {

using namespace test;

constexpr int kMenu = 1;

CBaseGui* MenuControl(const char* name) { return GetGuiManager().FindControl(kMenu, name); }
CBaseGui* ChildOf(const char* dialog, const char* name) {
  CBaseGui* parent = MenuControl(dialog);
  return parent ? parent->FindChild(name) : nullptr;
}
CBaseListBox* PlayerList() { return dynamic_cast<CBaseListBox*>(ChildOf("profile_dialog", "list_profiles")); }

bool MenuReady() {
  auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
  return menu && menu->GetState() == CAuthorizeScene::kMenuState && !menu->GetMovie() && menu->GetAlpha() == 0.0f &&
         ModalDialogList.empty();
}

// The words a text control of the menu shows on screen, among the candidates.
std::wstring Shown(CBaseGui* control, const std::vector<std::wstring>& candidates) {
  auto* text = dynamic_cast<CText*>(control);
  if (!text || !IsShown(control)) return {};
  const ScreenBox box = BoxOf(control);
  return TextDrawnAmong(text, box.x, box.y, box.w, box.h, candidates);
}

// Backspace once for each letter of the name, then the new one.
void Retype(size_t letters, const std::string& name) {
  for (size_t i = 0; i < letters; ++i) {
    PushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
    PushKey(SDL_KEYUP, SDLK_BACKSPACE);
  }
  PushTyped(name);
  PushKey(SDL_KEYDOWN, SDLK_RETURN);
  PushKey(SDL_KEYUP, SDLK_RETURN);
}

// One step a free frame, each true once it has acted; false for good when one
// waits too long (the log says where).
struct Steps {
  std::vector<std::function<bool()>> list;
  size_t at = 0;
  int waits = 0;
  bool Done() const { return at >= list.size(); }
  void Run() {
    if (Done()) return;
    if (list[at]())
      ++at, waits = 0;
    else if (++waits > 600)
      gRun.log += "step " + std::to_string(at) + " waited too long; ", at = list.size() + 1;
  }
};

class PlayersRename : public ScreenReadingTest {};

TEST_F(PlayersRename, TheCurrentPlayerRenamedThenCancelStaysCurrentUnderTheNewName) {
  const std::vector<std::wstring> names = {L"Tom", L"Bob", L"player", L"bob"};
  struct {
    bool left = false, editStayed = false;
    int leavePhase = 0;
    std::wstring taken, greeting, playedAs;
  } s;
  std::wstring firstName;
  Steps menu;
  menu.list = {
      [&] { return MenuReady() && ClickControl(MenuControl("ch_profile"), "Players", 0); },
      [&] {
        if (!DialogSettled(MenuControl("profile_dialog"))) return false;
        firstName = GetProfileManager().GetCurrentProfile()->name;
        return ClickControl(ChildOf("profile_dialog", "button_new"), "New", 10);
      },
      [&] {
        PushTyped("Bob");
        PushKey(SDL_KEYDOWN, SDLK_RETURN);
        PushKey(SDL_KEYUP, SDLK_RETURN);
        test::Wait(20);
        return true;
      },
      [&] {  // the current player's row chosen
        CBaseListBox* list = PlayerList();
        for (int i = 0; list && i < list->GetItemCount(); ++i)
          if (list->GetItem(i)->text == firstName) {
            const engVector at = list->GetScreenPosition(true);
            const int step = static_cast<int>(list->GetHeightStep());
            Click(static_cast<int>(at.x) + 60, static_cast<int>(at.y) + i * step + step / 2, "the current row", 10);
            return true;
          }
        return false;
      },
      [&] {
        CBaseListBox* list = PlayerList();
        const CListBoxBaseElement* row = list ? list->GetItem(list->GetSelectedIndex()) : nullptr;
        return row && row->text == firstName && ClickControl(ChildOf("profile_dialog", "button_rename"), "Rename", 0);
      },
      [&] {  // another player's name, in other letters' case
        if (!DialogSettled(MenuControl("edit_profile_dialog"))) return false;
        Retype(firstName.size(), "bob");
        test::Wait(10);
        return true;
      },
      [&] {
        CBaseGui* refusal = MenuControl("profile_already_exist_dialog");
        if (!DialogSettled(refusal) || ScreenReadPending()) return false;
        s.editStayed = IsShown(MenuControl("edit_profile_dialog"));
        gScreenRead = [&s, refusal] { s.taken = Shown(refusal->FindChild("question"), {L"That name is taken."}); };
        test::Wait(2);
        return true;
      },
      [&] {
        return !ScreenReadPending() &&
               ClickControl(ChildOf("profile_already_exist_dialog", "button_ok"), "taken: OK", 10);
      },
      [&] {
        if (!DialogSettled(MenuControl("edit_profile_dialog")) || IsShown(MenuControl("profile_already_exist_dialog")))
          return false;
        Retype(3, "Tom");
        test::Wait(20);
        return true;
      },
      [&] {
        if (IsShown(MenuControl("edit_profile_dialog"))) return false;
        return ClickControl(ChildOf("profile_dialog", "button_cancel"), "Cancel", 10);
      },
      [&] {
        if (!MenuReady() || ScreenReadPending()) return false;
        PushMouseMotion(4, 764);
        gScreenRead = [&s] { s.greeting = Shown(MenuControl("name_welcome"), {L"Tom", L"Bob", L"player"}); };
        test::Wait(2);
        return true;
      },
      [&] { return !ScreenReadPending(); },
  };
  // Into the room and out again, for a saved game; then the players' steps
  // before Play goes on with it.
  gRun.beforePlay = [&] {
    if (!s.left) return true;
    menu.Run();
    return menu.at == menu.list.size();
  };
  gRun.steps = [&] {
    if (!s.left) {
      // Once the tutorial's apple is found.
      auto* room = dynamic_cast<CFindObject*>(CurrentGame);
      if (s.leavePhase == 0 && (!room || room->foundCounts["apple"] == 0)) return false;
      s.left = LeaveForMenuStep(&s.leavePhase);
      return false;
    }
    if (const CProfile* profile = GetProfileManager().GetCurrentProfile()) s.playedAs = profile->name;
    return true;
  };
  gRun.drawNow = ScreenReadPending;
  Play("novfs", 4000, ReadingRender);
  ASSERT_TRUE(menu.Done()) << gRun.log;
  EXPECT_EQ(firstName, L"player");
  EXPECT_EQ(s.taken, L"That name is taken.") << "the screen says the name is taken";
  EXPECT_TRUE(s.editStayed) << "the rename stays open for another name";
  EXPECT_EQ(s.greeting, L"Tom") << "the menu greets the renamed player after Cancel; " << gRun.log;
  EXPECT_TRUE(gRun.continueClicked) << "Play goes on with the renamed player's saved game; " << gRun.log;
  EXPECT_EQ(s.playedAs, L"Tom");
  EXPECT_NE(GetProfileManager().FindProfile(L"Bob"), nullptr);

  // The next start greets the same player and goes on with their game.
  EndForRestart();
  std::wstring greeting;
  bool read = false;
  gRun.beforePlay = [&] {
    if (read) return !ScreenReadPending();
    if (!MenuReady()) return false;
    PushMouseMotion(4, 764);
    gScreenRead = [&greeting] { greeting = Shown(MenuControl("name_welcome"), {L"Tom", L"Bob", L"player"}); };
    test::Wait(2);
    read = true;
    return false;
  };
  gRun.steps = [] { return true; };
  gRun.drawNow = ScreenReadPending;
  Play("novfs", 2000, ReadingRender);
  EXPECT_EQ(greeting, L"Tom") << gRun.log;
  EXPECT_TRUE(gRun.continueClicked) << gRun.log;
}

}  // namespace players_rename
