// Free play reached the player's way: the menu's "Free play" opens the list
// of the locations the story reaches under its title, each named by its
// caption (the house, open; no counter of a room of it), a click on it
// starts its room without saving, and the room's find list shows the
// objects' names, not their keys; every line it deals can be found by
// clicks alone, to the room's end (the deal here takes every object the Hall
// places: free play takes no item, so the chest, which only its key opens,
// is never dealt); the list, back after the room, leaves by its Menu for the
// main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dialogs/global_map_dialog.h"
#include "gui/list_box.h"
#include "play/saved_game.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace free_play {

using test::IsShown;

class FreePlayFromMenu : public test::ScreenReadingTest {};

TEST_F(FreePlayFromMenu, TheListOpensDemoAndAClickStartsItsRoomUnsaved) {
  struct {
    int step = 0;
    int since = 0;
    std::map<std::string, bool> open;
    std::vector<std::wstring> lines;
    std::vector<std::string> dealt, unfound;
    std::wstring title, caption;
    int titleInk = -1, captionInk = -1, menuInk = -1;
    bool unsaved = false, ended = false;
    int waits = 0;
  } s;
  test::gRun.playPressed = test::gRun.playClicked = true;  // the driver leaves Play alone
  test::gRun.afterFrame = [&] {
    CSceneManager& scenes = GetSceneManager();
    if (test::AnswerNameOnce()) return;
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    if (scenes.GetCurrentType() == SCENE_MAIN_MENU) {
      auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
      if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return;
      if (s.step == 5 && ++s.since > 30) {
        // The menu drawn, not a room left black behind the map.
        test::gScreenRead = [&s] {
          s.menuInk = test::InkPixelsIn(test::kPlayX - 90, test::kPlayY - 25, 180, 50);
          test::gRun.done = true;
        };
        s.step = 6;
      }
      if (s.step != 0 || ++s.since < 30) return;
      // What the developer key F (or a finished game) does for the button.
      CBaseGui* button = GetGuiManager().FindControl(1, "FreePlay");
      if (!button) {
        test::gRun.done = true;
        return;
      }
      button->SetEnabled(true);
      GetGameParams().free_game_max_count_objs = 100;  // every placed object dealt
      // A player who has searched the Hall: its counter, which the house's
      // map writes under the Hall, is no caption of the house.
      if (CProfile* profile = GetProfileManager().GetCurrentProfile()) {
        profile->progress.currentLocationName = "Demo";
        TLocationProgress& hall = profile->progress.locations[0];
        hall.progressText = "(4/4)";
        hall.gameStates[0] = "played";
        PlaySavedGame().SerializeSave(*profile);
      }
      test::ClickControl(button, "Free play", 0);
      s.step = 1;
      s.since = 0;
      return;
    }
    if (scenes.GetCurrentType() != SCENE_PLAY || !LoadingFinished) return;
    auto* list = dynamic_cast<CGlobalMapLocations*>(GetGuiManager().FindControl(2, "global_map_dialog_locations"));
    if (s.step == 1) {
      if (!IsShown(list) || ++s.since < 40) return;
      const TGlobalMapSub* demo = nullptr;
      for (const TGlobalMapSub& place : GlobalMapShared().room.location) {
        s.open[place.name] = place.available;
        if (place.name == "Demo") demo = &place;
      }
      if (!demo) {
        test::gRun.done = true;
        return;
      }
      // The title and the place's caption, as drawn.
      s.title = test::TextOf(list->FindChild("level_name"));
      s.caption = test::TextOf(list->FindChild("desc_name"));
      const TGlobalMapSub place = *demo;
      test::gScreenRead = [&s, place] {
        s.titleInk = test::InkPixelsIn(312, 20, 400, 40);
        s.captionInk = test::InkPixelsIn(static_cast<int>(place.text_position.x), static_cast<int>(place.text_position.y),
                                         200, 24);
      };
      const CEngSprite* sprite = demo->state_general.spriteRef;
      const float left = demo->position.x - (sprite ? sprite->hotX : 0.0f);
      const float top = demo->position.y - (sprite ? sprite->hotY : 0.0f);
      test::Click(static_cast<int>(left + demo->rect.right / 2), static_cast<int>(top + demo->rect.bottom / 2),
                  "Demo", 0);
      s.step = 2;
      return;
    }
    auto* game = dynamic_cast<CFindObject*>(CurrentGame);
    auto* lines = game ? dynamic_cast<CBaseListBox*>(game->listWidget) : nullptr;
    if (s.step == 2 && game && CurrentSubLocation == 0 && !IsShown(list)) {
      if (lines)
        for (const CListBoxBaseElement& line : lines->Items()) s.lines.push_back(line.text);
      for (const TFindListEntry& entry : game->findEntries) s.dealt.push_back(entry.type);
      s.unsaved = NoSaveFlag;
      s.step = 3;
      return;
    }
    if (s.step == 4) {
      // The list back after the room: its Menu leaves for the main menu.
      if (!test::DialogSettled(list) || ++s.since < 20) return;
      test::ClickControl(list->FindChild("button_menu"), "the list's Menu", 0);
      s.step = 5;
      s.since = 0;
      return;
    }
    if (s.step != 3) return;
    // Each line found by clicks on its objects, until the room ends.
    if (!game || IsShown(list)) {
      s.ended = true;
      s.step = 4;
      s.since = 0;
      return;
    }
    if (ControllerState != STATE_PLAYING) return;
    for (const CListBoxBaseElement& line : lines ? lines->Items() : std::vector<CListBoxBaseElement>{}) {
      const auto* desc = line.holdsObjectDesc ? reinterpret_cast<const THidingObjectDesc*>(line.value) : nullptr;
      int x = 0, y = 0;
      if (!line.active || !desc) continue;
      if (++s.waits < 400 && test::ObjectPoint(game, desc->type, &x, &y)) {
        test::Click(x, y, desc->type, 6);
        return;
      }
    }
    s.unfound.clear();
    for (const CListBoxBaseElement& line : lines ? lines->Items() : std::vector<CListBoxBaseElement>{})
      if (line.active && line.holdsObjectDesc)
        s.unfound.push_back(reinterpret_cast<const THidingObjectDesc*>(line.value)->type);
    if (!s.unfound.empty()) test::gRun.done = true;
  };
  test::gRun.drawNow = test::ScreenReadPending;
  Play("novfs", 3000, test::ReadingRender);
  EXPECT_EQ(s.step, 6) << "the list's Menu back to the main menu; " << test::gRun.log;
  EXPECT_EQ(s.open, (std::map<std::string, bool>{{"Demo", true}})) << test::gRun.log;
  EXPECT_EQ(s.title, L"Free play");
  EXPECT_GT(s.titleInk, 60) << "the map's title over the plan";
  EXPECT_EQ(s.caption, L"The house") << "the place's own caption";
  EXPECT_GT(s.captionInk, 30) << "the caption under the place";
  EXPECT_TRUE(s.unsaved);
  ASSERT_FALSE(s.lines.empty()) << test::gRun.log;
  for (const std::wstring& line : s.lines) EXPECT_NE(line.rfind(L"obj_", 0), 0u) << "an untranslated key";
  EXPECT_EQ(std::count(s.dealt.begin(), s.dealt.end(), "chest"), 0) << "the chest without its key";
  EXPECT_GT(s.dealt.size(), 10u) << "the deal takes the rest";
  EXPECT_EQ(s.unfound, std::vector<std::string>{}) << test::gRun.log;
  EXPECT_TRUE(s.ended) << "the room played to its end; " << test::gRun.log;
  EXPECT_GT(s.menuInk, 200) << "the menu's Play drawn after the list's Menu";
}

}  // namespace free_play
