// The rules of the demo room as the running game plays them: the real game
// from its menu into the room (tests/scenes/room_driver.h), every input a
// pushed window event, frames on the fake clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/helpers/scene_draw_list.h"
#include "gui/list_box.h"
#include "media/curve_fly_effect.h"
#include "media/wind.h"
#include "play/game_controller.h"
#include "profiles/profile.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/room_driver.h"
#include "world/find_object.h"
#include "world/score_counter.h"

namespace {

using namespace test;

CFindObject* RoomGame() { return CurrentSubLocation == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Adds a parameter to the first game of the demo copy's room.
void AddRoomParam(const std::string& work, const std::string& param) {
  const std::string path = work + "demo/Data/Maps/Demo/main.xml";
  std::string xml = ReadText(path);
  const std::string anchor = "<action>time_per_click:5</action>";
  const size_t at = xml.find(anchor);
  ASSERT_NE(at, std::string::npos);
  xml.insert(at + anchor.size(), "<action>" + param + "</action>");
  const std::string head = "<game_params size=\"";
  const size_t size = xml.rfind(head, at);
  ASSERT_NE(size, std::string::npos);
  const size_t digits = size + head.size();
  const size_t end = xml.find('"', digits);
  xml.replace(digits, end - digits, std::to_string(std::stoi(xml.substr(digits, end - digits)) + 1));
  std::ofstream(path) << xml;
}

class RoomRules : public RoomDriverTest {};

// Finds in the room score by the combo: the room's first find (the one the
// tutorial asks for) brings the click score, the next after the combo window
// closed the click score again, and one within the window one step more.
TEST_F(RoomRules, FindsScoreByTheComboThatTheFramesOpenAndClose) {
  GetProfileManager().Clear();
  struct {
    int step = 0, waits = 0, clickScore = 0, first = -1, before = 0;
    std::vector<std::string> types;
    std::vector<int> gains;
  } s;
  const auto findNext = [&]() {
    CFindObject* game = RoomGame();
    int x = 0, y = 0;
    const std::string type = s.types[s.gains.size()];
    if (!game || !ObjectPoint(game, type, &x, &y)) return false;
    s.before = gScoreCounter.Points();
    Click(x, y, type, 10);
    return true;
  };
  gRun.steps = [&]() -> bool {
    CFindObject* game = RoomGame();
    if (!game || ControllerState != STATE_PLAYING) return ++s.waits > 600;
    switch (s.step) {
      case 0:
        if (game->findCountTotal == 0) return ++s.waits > 600;
        if (s.first < 0) s.first = gScoreCounter.Points();
        s.clickScore = game->clickScore;
        if (DrawCurtainFor(game, "bell")) return false;  // the bell stands behind it
        s.types = {"bell", "cup"};
        Wait(150);  // past the combo window the first find opened
        s.step = 1;
        return false;
      case 1:
      case 2:
        if (s.step == 2) s.gains.push_back(gScoreCounter.Points() - s.before);
        if (!findNext()) return true;
        ++s.step;
        return false;
      default:
        s.gains.push_back(gScoreCounter.Points() - s.before);
        return true;
    }
  };
  Play("novfs", 3000);
  EXPECT_EQ(s.clickScore, 10);
  EXPECT_EQ(s.first, 10) << "the room's first find; " << gRun.log;
  EXPECT_EQ(s.gains, (std::vector<int>{10, 20})) << gRun.log;
}

// A found object flies from its place to its line of the find list; the
// object stays in the scene, drawn by the flight, until the flight is over.
TEST_F(RoomRules, AFoundObjectFliesToItsListLine) {
  GetProfileManager().Clear();
  struct {
    int step = 0, waits = 0;
    std::string type;
    bool flew = false, drawnByTheFlight = false, intoList = false, goneAfter = false;
    CWorldObject* object = nullptr;
    uint64_t serial = 0;
  } s;
  gRun.steps = [&]() -> bool {
    CFindObject* game = RoomGame();
    if (!game || ControllerState != STATE_PLAYING) return ++s.waits > 600;
    switch (s.step) {
      case 0: {
        s.type = "cup";  // found by a click alone
        int x = 0, y = 0;
        if (!ObjectPoint(game, s.type, &x, &y)) return true;
        s.object = gWorldObjectRegistry.FindObjectAtPoint(static_cast<float>(x), static_cast<float>(y), game, false);
        if (!s.object) return true;
        s.serial = s.object->creationSerial;
        Click(x, y, s.type, 0);
        s.step = 1;
        return false;
      }
      case 1:
        if (game->foundCounts[s.type] == 0) return ++s.waits > 100;
        for (const auto& flight : game->flights) {
          auto* fly = dynamic_cast<CSpriteEffectCurveFly*>(flight->effect.get());
          if (!fly || flight->itemName != s.type) continue;
          s.flew = true;
          s.drawnByTheFlight =
              gWorldObjectRegistry.IsObjectAlive(s.object, s.serial) && s.object->removalMode == 3;
          // The flight ends on the list box, where the line was written.
          auto* list = dynamic_cast<CBaseListBox*>(game->listWidget);
          if (list) {
            const engVector box = list->GetScreenPosition(true);
            s.intoList = fly->target.x >= box.x && fly->target.x <= box.x + list->size.width &&
                         fly->target.y >= box.y && fly->target.y <= box.y + list->size.height;
          }
        }
        s.step = 2;
        return !s.flew;
      case 2:
        if (!game->flights.empty()) return ++s.waits > 400;
        Wait(2);
        s.step = 3;
        return false;
      case 3:
        s.goneAfter = !gWorldObjectRegistry.IsObjectAlive(s.object, s.serial);
        return true;
      default:
        return true;
    }
  };
  Play("novfs", 3000);
  ASSERT_FALSE(s.type.empty()) << gRun.log;
  EXPECT_TRUE(s.flew) << gRun.log;
  EXPECT_TRUE(s.drawnByTheFlight);
  EXPECT_TRUE(s.intoList);
  EXPECT_TRUE(s.goneAfter);
}

// A time prompt of the room's parameters is raised once the room has been
// played for its seconds, and not before.
TEST_F(RoomRules, ATimePromptComesWhenTheRoomHasBeenPlayedItsSeconds) {
  AddRoomParam(work, "promts:time#4%promt_find_list");
  GetProfileManager().Clear();
  // The room's clock runs from its start, through the opening conversation:
  // the prompt may come before the tutorial's apple is clicked, and the
  // prompt takes the clicks then. The test watches the clock, not the hint.
  gRun.answerTutorial = false;
  float shownAt = -1.0f;
  gRun.steps = [&]() -> bool {
    CFindObject* game = RoomGame();
    CProfile* profile = GetProfileManager().GetCurrentProfile();
    if (!game || !profile) return false;
    for (const std::string& key : profile->progress.awardedAchievements)
      if (key.ends_with("_promt_find_list")) {
        shownAt = game->elapsedTime;
        return true;
      }
    return game->elapsedTime > 10.0f;
  };
  Play("novfs", 3000);
  EXPECT_GE(shownAt, 4.0f) << gRun.log;
  EXPECT_LT(shownAt, 5.0f);
}

// The curtain's closed state plays a movie while the curtain opens: prepared
// when the room is laid out, played when a click opens the curtain, ended
// once the movie is over.
TEST_F(RoomRules, TheCurtainPlaysItsTransitionMovieWhenItOpens) {
  const std::string path = work + "demo/Data/Maps/Demo/Objects/curtain.xml";
  std::string xml = ReadText(path);
  const std::string anchor = "<translate_time>0.5</translate_time>";
  const size_t at = xml.find(anchor);
  ASSERT_NE(at, std::string::npos);
  xml.insert(at, "<translate_movie>demo_logo</translate_movie>");  // the record's order
  std::ofstream(path) << xml;
  GetProfileManager().Clear();
  struct {
    int waits = 0;
    bool clicked = false, prepared = false, played = false, ended = false;
  } s;
  gRun.steps = [&]() -> bool {
    CFindObject* game = RoomGame();
    if (!game) return false;
    CWorldObject* curtain = game->FindObjectByName("curtain");
    if (!curtain || !curtain->GetDesc()) return true;
    if (curtain->GetDesc()->states[0].transitionMovieInstance) s.prepared = true;
    if (curtain->transitionMovie) s.played = true;
    if (s.played) {
      s.ended = !curtain->transitionMovie;
      return s.ended || ++s.waits > 1000;
    }
    if (s.clicked) return ++s.waits > 100;
    int x = 0, y = 0;
    if (ControllerState != STATE_PLAYING) return false;
    if (!ObjectPoint(game, "curtain", &x, &y)) return true;
    Click(x, y, "curtain", 0);
    s.clicked = true;
    return false;
  };
  Play("novfs", 3000);
  EXPECT_TRUE(s.prepared) << gRun.log;
  EXPECT_TRUE(s.played) << gRun.log;
  EXPECT_TRUE(s.ended);
}

// The location's counters on the play screen count the room's finds: the
// tutorial's apple makes "Apples" 1, and the profile holds it at once (the
// story's end saves without advancing a level).
TEST_F(RoomRules, TheLocationsCountersCountTheRoomsFinds) {
  GetProfileManager().Clear();
  int apples = -1;
  std::string stored = "(unread)";
  gRun.steps = [&]() -> bool {
    CFindObject* game = RoomGame();
    if (!game || game->foundCounts["apple"] == 0) return false;
    Wait(2);  // the controller's next frame counts it
    if (apples == -2) {
      for (const TGlobalObjectFindEntry& entry : GetGameController()->GlobalObjectFindList())
        if (entry.name == "apple") apples = entry.count;
      if (CProfile* profile = GetProfileManager().GetCurrentProfile()) stored = profile->progress.lastObjectName;
      return true;
    }
    apples = -2;
    return false;
  };
  Play("novfs", 2000);
  EXPECT_EQ(apples, 1) << gRun.log;
  EXPECT_EQ(stored, "1|0|") << "the profile's counts, read by every next start";
}

// The room names its wind: while it is played the leaves drift over its
// background and fade in; leaving for the main menu takes the wind away.
TEST_F(RoomRules, TheRoomsWindDriftsWhileItIsPlayedAndGoesWithIt) {
  GetProfileManager().Clear();
  struct {
    int step = 0, waits = 0;
    size_t drifters = 0;
    bool onBackground = false, drifted = false, fadedIn = false;
    float firstY = 0.0f;
    bool left = false, inMenu = false;
  } s;
  gRun.steps = [&]() -> bool {
    CWindInstance* wind = gWindManager.GetSceneWind();
    switch (s.step) {
      case 0:
        if (!RoomGame() || ControllerState != STATE_PLAYING) return ++s.waits > 600;
        if (!wind || wind->GetDrifters().empty()) return true;
        s.drifters = wind->GetDrifters().size();
        s.onBackground = gScreenBackground.GetWind() == wind;
        s.firstY = wind->GetDrifters().front().y;
        Wait(40);
        s.step = 1;
        return false;
      case 1: {
        if (!wind || wind->GetDrifters().empty()) return true;
        s.drifted = wind->GetDrifters().front().y != s.firstY;
        s.fadedIn = wind->GetDrifters().front().alpha > 0.0f;
        CBaseGui* hud = GetGuiManager().FindControl(2, "right_menu");
        if (!hud || !ClickControl(hud->FindChild("ButtonMenu"), "menu", 20)) return true;
        s.step = 2;
        return false;
      }
      case 2: {
        auto* menu = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "menu_dialog"));
        if (!menu || !menu->IsEnabled()) return ++s.waits > 200;
        if (!ClickControl(menu->FindChild("button_menu"), "main menu", 0)) return true;
        s.left = true;
        s.step = 3;
        return false;
      }
      default:
        return ++s.waits > 400;
    }
  };
  gRun.afterFrame = [&] {
    if (s.left && GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU) {
      s.inMenu = true;
      gRun.done = true;
    }
  };
  Play("novfs", 3000);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  EXPECT_EQ(s.drifters, 12u) << "the demo's leaves, twelve of one picture; " << gRun.log;
  EXPECT_TRUE(s.onBackground) << "the background updates and draws the scene's wind";
  EXPECT_TRUE(s.drifted);
  EXPECT_TRUE(s.fadedIn);
  ASSERT_TRUE(s.inMenu) << gRun.log;
  EXPECT_EQ(gWindManager.GetSceneWind(), nullptr) << "the wind goes with the level";
  EXPECT_EQ(gScreenBackground.GetWind(), nullptr);
}

}  // namespace
