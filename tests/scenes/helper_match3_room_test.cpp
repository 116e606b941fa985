// The helper match-three in the demo room of the real game: a copy of the
// demo tree, headless on the fake clock, every input a pushed window event.
// The right menu's button opens the helper in the mini window and the
// button back closes it; an object found in the room meanwhile shows as
// cleared cells when the helper opens again; swaps that clear four layered
// cells find the room's next listed object. Under the board its frame shows
// the lamps' sockets before any lamp is lit; the button back carries its
// caption, drawn beside it, over neither the board nor another button.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/eng.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "match3/helper_match3.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "profiles/profile.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/helper_hand.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "world/find_object.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

using namespace test;

const char* const kListed[] = {"apple", "cup", "bell", "chest"};

bool Shown(const char* name) {
  CBaseGui* button = HudButton(name);
  return button && button->IsVisible();
}

bool ClickMenuButton(const char* name) { return ClickControl(HudButton(name), name, 20); }

int FoundInRoom() {
  auto* room = dynamic_cast<CFindObject*>(CurrentGame);
  return room ? static_cast<int>(room->foundCounts.size()) : -1;
}

class HelperMatch3Room : public test::ScreenReadingTest {
 protected:
  // The scan for the room's objects stops short of the right menu.
  void SetUp() override {
    RoomDriverTest::SetUp();
    gRun.scanRight = 820;
  }
};

// Opened, closed by the button back, opened again after a find in the
// room (which shows as four more cleared cells), then played by hinted
// swaps until its cleared cells find the room's next listed objects. With
// only the chest left (it opens with its key), a reward finds nothing and
// leaves the chest closed: the key then opens it and the room is finished.
TEST_F(HelperMatch3Room, TheHelperShowsTheRoomsFindsAndItsClearedCellsFindTheRoomsObjects) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    int waits = 0;
    bool buttonShown = false;
    std::string overlaps;
    int socketRims = -1, litAtRead = -1;
    int captionInk = -1;
    std::string captionOver = "unread";
    int foundAtOpen = -1, layeredAtOpen = -1;
    bool closed = false, buttonsAfterClose = false;
    int foundAtReopen = -1, layeredAtReopen = -1;
    int layeredBeforeSwaps = -1, foundBeforeSwaps = -1;
    int layeredAfterSwaps = -1, foundAfterSwaps = -1;
    // Once only the chest is left.
    int layeredChestOnly = -1, layeredAfterReward = -1;
    int chestStateBefore = -1, chestStateAfter = -1;
    bool chestFoundByReward = false, keyTaken = false, chestFound = false, roomFinished = false;
  } s;
  PaintingKey key;
  // Hinted swaps: a swap's second cell comes at the free frame after its
  // first, whatever the step.
  HelperHand hand;
  gRun.steps = [&]() -> bool {
    CGameMatch3FromHidden* g = HelperHand::Game();
    if (g && hand.Finish(*g)) return false;
    int x = 0, y = 0;
    switch (s.step) {
      case 0:  // the right menu offers the helper
        s.buttonShown = Shown("ButtonSwitchToHelperMatch3");
        if (!ClickMenuButton("ButtonSwitchToHelperMatch3")) return true;
        s.step = 1;
        return false;
      case 1:  // it opens, brought in line with the room's finds
        if (!g) return ++s.waits > 60;
        s.foundAtOpen = FoundInRoom();
        s.layeredAtOpen = g->CountLayered();
        s.overlaps += ButtonsUnderOnePoint();
        Wait(20);
        s.step = 2;
        return false;
      case 2:  // back to the room
        if (!g) return true;
        // The band of the frame under the board, where the lamps stand.
        test::gScreenRead = [&s, g] {
          const engVector at = g->desc.Puzzle.field_data.position + g->desc.dynamic_border_local_position;
          // The brass rim at each socket's right: the dimmest of the three.
          s.socketRims = 255;
          for (const TSpriteStates* lamp : g->lamps) {
            const engVector rim = at + lamp->position + engVector(26.0f, 16.0f);
            s.socketRims = std::min(s.socketRims, test::BrightestIn(static_cast<int>(rim.x) - 1,
                                                                    static_cast<int>(rim.y) - 1, 3, 3));
          }
          s.litAtRead = static_cast<int>(std::count(g->lamp_lit.begin(), g->lamp_lit.end(), true));
          // The way back's caption: what its own page draws beside it.
          CBaseGui* back = HudButton("ButtonSwitchToHiddenGame");
          CInterface* words = back ? back->GetChildInterface() : nullptr;
          if (!words || words->Controls().empty()) return;
          const ScreenBox caption = BoxOf(words->Controls().front());
          s.captionInk = test::InkPixelsIn(caption.x, caption.y, caption.w, caption.h);
          s.captionOver.clear();
          if (g->frame_sprite &&
              caption.Meets(ScreenBox{static_cast<int>(at.x), static_cast<int>(at.y),
                                      static_cast<int>(g->frame_sprite->width),
                                      static_cast<int>(g->frame_sprite->height)}))
            s.captionOver += "the board ";
          WalkShown(GetGuiManager().GetPage(CGameController::kPlayPage), [&](CBaseGui* control) {
            if (control->GetControlType() == GUI_TYPE_BUTTON && control != back && BoxOf(control).Meets(caption))
              s.captionOver += control->GetName() + " ";
          });
        };
        if (!ClickMenuButton("ButtonSwitchToHiddenGame")) return true;
        s.waits = 0;
        s.step = 3;
        return false;
      case 3:
        if (MiniWindowActive) return ++s.waits > 200;
        s.closed = true;
        s.buttonsAfterClose = Shown("ButtonSwitchToHelperMatch3") && !Shown("ButtonSwitchToHiddenGame");
        s.step = 4;
        return false;
      case 4: {  // one more object found in the room
        auto* room = dynamic_cast<CFindObject*>(CurrentGame);
        if (!room) return true;
        for (const char* type : kListed)
          if (!room->foundCounts.count(type) && ObjectPoint(CurrentGame, type, &x, &y)) {
            Click(x, y, type, 60);
            s.waits = 0;
            s.step = 5;
            return false;
          }
        return true;
      }
      case 5:  // and the helper again
        if (FoundInRoom() <= s.foundAtOpen) return ++s.waits > 400;
        if (!ClickMenuButton("ButtonSwitchToHelperMatch3")) return true;
        s.waits = 0;
        s.step = 6;
        return false;
      case 6:
        if (!g) return ++s.waits > 60;
        s.foundAtReopen = FoundInRoom();
        s.layeredAtReopen = g->CountLayered();
        s.foundBeforeSwaps = s.foundAtReopen;
        s.layeredBeforeSwaps = s.layeredAtReopen;
        Wait(20);  // the wait after loading
        s.step = 7;
        return false;
      case 7:  // hinted swaps until the room finds something
        if (!g) return true;
        if (!HelperHand::Settled(*g)) return ++s.waits > 2000;
        if (g->CountLayered() <= s.layeredBeforeSwaps - 4 || hand.swaps > 40) {
          Wait(60);  // the found objects' flights land
          s.step = 9;
          return false;
        }
        return !hand.Begin(*g);
      case 9:
        s.foundAfterSwaps = FoundInRoom();
        s.layeredAfterSwaps = g ? g->CountLayered() : -1;
        if (!ClickMenuButton("ButtonSwitchToHiddenGame")) return true;
        s.waits = 0;
        s.step = 10;
        return false;
      case 10: {  // back in the room, the listed objects but the chest are clicked
        auto* room = dynamic_cast<CFindObject*>(CurrentGame);
        if (MiniWindowActive || !room) return ++s.waits > 400;
        for (const char* type : kListed)
          if (std::string(type) != "chest" && !room->foundCounts.count(type)) {
            if (DrawCurtainFor(room, type)) return false;
            if (!ObjectPoint(CurrentGame, type, &x, &y)) return true;
            Click(x, y, type, 60);
            return false;
          }
        if (!ObjectPoint(CurrentGame, "chest", &x, &y)) return true;
        if (!ClickMenuButton("ButtonSwitchToHelperMatch3")) return true;
        s.waits = 0;
        hand.swaps = 0;
        s.step = 11;
        return false;
      }
      case 11: {  // the helper once more, until its next reward
        auto* room = dynamic_cast<CFindObject*>(CurrentGame);
        if (!g) return ++s.waits > 60;
        CWorldObject* chest = room ? room->FindObjectByName("chest") : nullptr;
        if (!chest) return true;
        if (s.layeredChestOnly < 0) {
          s.layeredChestOnly = g->CountLayered();
          s.chestStateBefore = chest->stateIndex;
          Wait(20);
          return false;
        }
        if (!HelperHand::Settled(*g)) return ++s.waits > 2000;
        if (g->CountLayered() <= s.layeredChestOnly - 4 || hand.swaps > 40) {
          s.layeredAfterReward = g->CountLayered();
          s.chestStateAfter = chest->stateIndex;
          s.chestFoundByReward = room->foundCounts.count("chest") != 0;
          if (!ClickMenuButton("ButtonSwitchToHiddenGame")) return true;
          s.waits = 0;
          s.step = 13;
          return false;
        }
        return !hand.Begin(*g);
      }
      case 13:  // the key, from the painting's puzzle, into the inventory
        if (!key(dynamic_cast<CFindObject*>(CurrentGame))) return key.failed;
        s.waits = 0;
        s.step = 14;
        return false;
      case 14:  // taken from its cell onto the chest
        if (!StripItemPoint("key", &x, &y)) return ++s.waits > 400;
        s.keyTaken = true;
        Click(x, y, "key from its cell", 10);
        s.step = 15;
        return false;
      case 15:
        if (!ObjectPoint(CurrentGame, "chest", &x, &y)) return true;
        Click(x, y, "chest", 10);
        s.waits = 0;
        s.step = 16;
        return false;
      case 16: {  // the chest found, the list is done and play goes on
        auto* room = dynamic_cast<CFindObject*>(CurrentGame);
        if (room && CurrentGameNumber == 0) {
          s.chestFound = room->foundCounts.count("chest") != 0;
          return ++s.waits > 600;
        }
        s.roomFinished = CurrentSubLocation == 0 && CurrentGameNumber != 0;
        return true;
      }
      default:
        return true;
    }
  };
  gRun.drawNow = test::ScreenReadPending;
  Play("novfs", 8000, test::ReadingRender);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  EXPECT_TRUE(s.buttonShown) << gRun.log;
  EXPECT_EQ(s.litAtRead, 0);
  EXPECT_GT(s.socketRims, 0x80) << "the unlit lamps' sockets show in the band under the board";
  EXPECT_EQ(s.overlaps, "") << "no two buttons of the head-up display under one point while the helper runs";
  EXPECT_GT(s.captionInk, 100) << "the button back to the room says so beside it";
  EXPECT_EQ(s.captionOver, "") << "its caption lies over neither the board nor another button";
  ASSERT_GE(s.foundAtOpen, 0) << gRun.log;
  EXPECT_EQ(s.layeredAtOpen, 48 - 4 * s.foundAtOpen) << "the room's finds show as cleared cells";
  EXPECT_TRUE(s.closed) << gRun.log;
  EXPECT_TRUE(s.buttonsAfterClose);
  ASSERT_EQ(s.foundAtReopen, s.foundAtOpen + 1) << gRun.log;
  EXPECT_EQ(s.layeredAtReopen, s.layeredAtOpen - 4) << "the saved board less the room's new find";
  ASSERT_GE(s.layeredAfterSwaps, 0) << gRun.log;
  ASSERT_LE(s.layeredAfterSwaps, s.layeredBeforeSwaps - 4) << gRun.log;
  // One find for every multiple of four the layered count reached on its
  // way down, as far as the list still had objects a find can take: the
  // chest, last on the list, opens only with its key.
  const int rewards = (s.layeredBeforeSwaps - 1) / 4 - (s.layeredAfterSwaps - 1) / 4;
  const int left = 3 - s.foundBeforeSwaps;
  EXPECT_EQ(s.foundAfterSwaps - s.foundBeforeSwaps, std::min(rewards, left)) << gRun.log;
  // The reward with only the chest left: nothing found, the chest as it was.
  ASSERT_GE(s.layeredAfterReward, 0) << gRun.log;
  EXPECT_LE(s.layeredAfterReward, s.layeredChestOnly - 4) << "a reward was earned; " << gRun.log;
  EXPECT_FALSE(s.chestFoundByReward);
  EXPECT_EQ(s.chestStateAfter, s.chestStateBefore) << "the reward leaves the chest closed";
  EXPECT_TRUE(s.keyTaken) << gRun.log;
  EXPECT_TRUE(s.chestFound) << "the key opens the chest; " << gRun.log;
  EXPECT_TRUE(s.roomFinished) << "the list is done and the level ends; " << gRun.log;
}

}  // namespace
