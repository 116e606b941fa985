// A puzzle replayed from the bonus menu, the player's way: Extras, the
// puzzles tab, Play; the swap puzzle opens in the mini window without
// saving, drawn undimmed over the picture of its room with none of the
// room's head-up display, with its skip button off the tiles (a click on it
// picks no tile) and the pause menu on its plate over it, dimming the
// window as deep as the room; it is solved by
// clicks, the level's end card names the puzzle with the replay's points and
// time and offers only its OK, which Escape takes (the card keeping the
// layout rules), and the menu comes back with the
// bonus menu open on the puzzles tab. The save file is untouched. The tab's
// thumbnail is the puzzle's own picture, and a replay left by its close
// button or by the pause menu's "Main menu" comes back to the tab too. The
// free search of the Hall is drawn over the Hall's picture with its clock
// when relax mode is off.
#include <gtest/gtest.h>

#include <array>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "dialogs/extra_dialog.h"
#include "dialogs/extras_manager.h"
#include "engine/resources/resource_manager.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/resources/resource_manager.h"
#include "minigames/puzzle_game.h"
#include "play/game_controller.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "services/frame_flags.h"
#include "services/translate_table.h"
#include "tests/puzzles/solvers/demo_solvers.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "tests/scenes/solver_hand.h"
#include "tests/support/colours.h"

namespace extras_replay {

using test::IsShown;

// The save files under the test's data home with their sizes and times.
std::string SaveFiles(const std::string& root) {
  std::string list;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file() || it->path().extension() == ".log") continue;
    list += it->path().filename().string() + ":" + std::to_string(it->file_size()) + ":" +
            std::to_string(it->last_write_time().time_since_epoch().count()) + " ";
  }
  return list;
}

// The swap puzzle's window and the pause menu's plate on the play page.
constexpr int kWindowX = 304, kWindowY = 176, kWindowSide = 416;
constexpr int kMenuX = 392, kMenuY = 240;
// The head-up display's menu button and the location's counters where the
// room shows them.
constexpr int kMenuButtonX = 848, kMenuButtonY = 4, kHudButton = 48;
constexpr int kCountersX = 16, kCountersY = 20, kCountersW = 120, kCountersH = 50;

// The window's frame and tiles beside the pause menu's plate (left and right).
std::map<std::string, double> WindowStripMeans() {
  return {{"left", test::MeanBrightestIn({kWindowX, kWindowY, kMenuX - kWindowX, kWindowSide})},
          {"right", test::MeanBrightestIn(
                        {kMenuX + 240, kWindowY, kWindowX + kWindowSide - kMenuX - 240, kWindowSide})}};
}

// The average colour (0xRRGGBB) of a rectangle of the screen.
uint32_t AverageColour(int x, int y, int w, int h) {
  const std::vector<uint32_t> px = test::ScreenRect(x, y, w, h);
  if (px.empty()) return 0;
  uint64_t sum[3] = {0, 0, 0};
  for (uint32_t p : px)
    for (int c = 0; c < 3; ++c) sum[c] += (p >> (16 - 8 * c)) & 0xFF;
  uint32_t average = 0;
  for (int c = 0; c < 3; ++c) average |= static_cast<uint32_t>(sum[c] / px.size()) << (16 - 8 * c);
  return average;
}

// What a square picture on the screen shows, in words: its top third's
// colour against its bottom third's ("sky over grass" for the swap
// puzzle's landscape: blue above, green below).
std::string PictureLook(int x, int y, int side) {
  const uint32_t top = AverageColour(x, y, side, side / 3), bottom = AverageColour(x, y + side * 2 / 3, side, side / 3);
  const auto channel = [](uint32_t colour, int c) { return static_cast<int>((colour >> (16 - 8 * c)) & 0xFF); };
  const bool sky = channel(top, 2) > channel(top, 0) + 20 && channel(top, 2) >= channel(top, 1);
  const bool grass = channel(bottom, 1) > channel(bottom, 0) + 20 && channel(bottom, 1) > channel(bottom, 2);
  std::ostringstream look;
  if (sky && grass)
    look << "sky over grass";
  else
    look << std::hex << top << " over " << bottom;
  return look.str();
}

// The menu's Extras, then its puzzles tab, one click a call from *step 0;
// *step is 2 once the tab is asked for.
void ToPuzzlesTab(int* step, CExtraDialog* extras) {
  if (*step == 0) {
    test::ClickControl(GetGuiManager().FindControl(1, "Extra"), "Extras", 20);
    *step = 1;
  } else if (*step == 1 && IsShown(extras)) {
    test::ClickControl(extras->FindChild("btn_puzzles"), "puzzles tab", 20);
    *step = 2;
  }
}

class ExtrasReplay : public test::ScreenReadingTest {};

// A frame of a replay test that leaves the menu's Extras: free once the
// name is answered, no screen read is pending and no click waits; then
// *since counts it. In the menu, ready once it takes clicks with the bonus
// menu there and 30 free frames have passed.
struct ReplayFrame {
  bool free = false, inMenu = false, menuReady = false;
  CExtraDialog* extras = nullptr;
};
ReplayFrame ReadReplayFrame(int* since) {
  ReplayFrame frame;
  if (test::ScreenReadPending() || test::AnswerNameOnce()) return frame;
  if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return frame;
  frame.free = true;
  ++*since;
  CSceneManager& scenes = GetSceneManager();
  frame.extras = dynamic_cast<CExtraDialog*>(GetGuiManager().FindControl(1, CExtraDialog::kName));
  frame.inMenu = scenes.GetCurrentType() == SCENE_MAIN_MENU;
  auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
  frame.menuReady = frame.inMenu && menu && menu->GetState() == CAuthorizeScene::kMenuState && frame.extras &&
                    *since >= 30;
  return frame;
}

// What the replay tests share: the driver leaves Play alone, the screen is
// drawn for a pending read, and each free frame goes to `onFrame`.
void OnReplayFrames(int* since, std::function<void(const ReplayFrame&)> onFrame) {
  test::gRun.playPressed = test::gRun.playClicked = true;
  test::gRun.drawNow = test::ScreenReadPending;
  test::gRun.afterFrame = [since, onFrame] {
    const ReplayFrame frame = ReadReplayFrame(since);
    if (frame.free) onFrame(frame);
  };
}

TEST_F(ExtrasReplay, ThePuzzlesTabsPlayOpensTheSwapPuzzleUnsavedAndComesBackToTheTab) {
  struct {
    int step = 0;
    int since = 0;
    std::string savesBefore, savesAfter;
    bool puzzleOpened = false, unsaved = false, solved = false, levelEnd = false;
    std::array<std::wstring, 3> card;  // the level-end card's title, score and time
    bool offersShown = true, pausedOverCard = false;
    int offersInk = -1;
    std::string cardFaults = "unread";
    int windowBrightest = -1, plateRim = -1, pickedBySkipClick = -2;
    bool roomUnder = false, hudShown = true;
    int menuButtonBrightest = -1, countersBrightest = -1;
    std::map<std::string, double> windowBefore, windowUnderMenu;
    float darken = -1.0f;
    int tabAfter = -1;
    std::string thumbnail = "(unread)", solvedPicture = "(unread)";
    std::unique_ptr<solve::Solver> solver;
    test::RoomHand hand;
  } s;
  const std::string home = work + "share";
  test::gRun.playPressed = test::gRun.playClicked = true;  // the driver leaves Play alone
  test::gRun.drawNow = test::ScreenReadPending;
  test::gRun.afterFrame = [&] {
    s.hand.Push();
    if (test::ScreenReadPending()) return;
    CSceneManager& scenes = GetSceneManager();
    auto* extras = dynamic_cast<CExtraDialog*>(GetGuiManager().FindControl(1, CExtraDialog::kName));
    if (test::AnswerNameOnce()) return;
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    ++s.since;
    if (scenes.GetCurrentType() == SCENE_MAIN_MENU) {
      auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
      if (!menu || menu->GetState() != CAuthorizeScene::kMenuState || !extras) return;
      switch (s.step) {
        case 0:
        case 1:
          if (s.step == 0) {
            if (s.since < 30) return;
            s.savesBefore = SaveFiles(home);
          }
          ToPuzzlesTab(&s.step, extras);
          return;
        case 2: {  // the thumbnail's square middle, read, then Play
          CBaseGui* image = extras->FindChild("image");
          const engVector at = image->GetScreenPosition(true);
          test::gScreenRead = [&s, at, image] {
            const int side = image->size.height;
            s.thumbnail = PictureLook(static_cast<int>(at.x) + (image->size.width - side) / 2,
                                      static_cast<int>(at.y), side);
          };
          test::ClickControl(extras->FindChild("btn_play"), "Play", 0);
          s.step = 3;
          return;
        }
        case 5:  // back in the menu
          if (!IsShown(extras) || s.since < 30) return;
          s.tabAfter = extras->GetTab();
          s.savesAfter = SaveFiles(home);
          test::gRun.done = true;
          return;
        default:
          return;
      }
    }
    if (scenes.GetCurrentType() != SCENE_PLAY || !LoadingFinished) return;
    switch (s.step) {
      case 3:
        if (!MiniWindowActive || !dynamic_cast<CPuzzleGame*>(MiniWindowGame)) return;
        s.puzzleOpened = MiniWindowGame->desc && MiniWindowGame->desc->n == 2;
        s.unsaved = NoSaveFlag;
        s.solver = solve::SolverForDemoGame(2);
        if (!s.solver) {
          test::gRun.done = true;
          return;
        }
        s.step = 30;
        s.since = 0;
        return;
      case 30: {  // faded in: read undimmed, then a click on the skip button
        if (GameFadeAlpha < 255.0f || s.since < 20) return;
        CBaseGui* skip = GetGuiManager().FindControl(2, "SkipMiniWindowBtn");
        if (!skip || !skip->IsVisible()) {
          test::gRun.done = true;
          return;
        }
        s.darken = DarkenAlpha;
        if (const TGame* room = CurrentGameDesc; room && !room->Backgrounds.empty() && LocationResources())
          s.roomUnder = gScreenBackground.GetBackSprite() != nullptr &&
                        gScreenBackground.GetBackSprite() ==
                            LocationResources()->GetSprite(room->Backgrounds.front().c_str());
        s.hudShown = false;
        for (const char* name : {"right_menu", "toolbar_panel", "inventory"})
          s.hudShown = s.hudShown || IsShown(GetGuiManager().FindControl(2, name));
        test::gScreenRead = [&s] {
          s.windowBrightest = test::BrightestIn(kWindowX, kWindowY, kWindowSide, kWindowSide);
          s.menuButtonBrightest = test::BrightestIn(kMenuButtonX, kMenuButtonY, kHudButton, kHudButton);
          s.countersBrightest = test::BrightestIn(kCountersX, kCountersY, kCountersW, kCountersH);
          s.windowBefore = WindowStripMeans();
        };
        const engVector at = skip->GetScreenPosition(true) + engVector(skip->size.width / 2.0f, skip->size.height / 2.0f);
        s.hand.Move(at);
        s.hand.Press(at);
        s.hand.Frames(2);
        s.hand.Release(at);
        s.hand.Frames(5);
        s.step = 31;
        return;
      }
      case 31:
        if (s.hand.Step()) return;
        if (auto* puzzle = dynamic_cast<CPuzzleGame*>(MiniWindowGame)) s.pickedBySkipClick = puzzle->selected_piece;
        test::PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        s.step = 32;
        return;
      case 32:
        test::PushKey(SDL_KEYUP, SDLK_ESCAPE);
        s.step = 33;
        s.since = 0;
        return;
      case 33: {  // the pause menu over the puzzle, on its plate
        auto* menu = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "menu_dialog"));
        if (!test::DialogSettled(menu) || DarkenAlpha < GetGameParams().black_alpha) {
          if (s.since > 200) test::gRun.done = true;
          return;
        }
        test::gScreenRead = [&s] {
          s.plateRim = test::BrightestIn(kMenuX, kMenuY + 144, 3, 1);
          s.windowUnderMenu = WindowStripMeans();
        };
        test::ClickControl(menu->FindChild("button_resume"), "Continue", 30);
        s.step = 4;
        return;
      }
      case 4: {
        if (MiniWindowGame && MiniWindowGame->IsSolved() && !s.solved) {
          s.solved = true;
          // The picture whole: what the thumbnail showed.
          test::gScreenRead = [&s] { s.solvedPicture = PictureLook(kWindowX + 16, kWindowY + 16, kWindowSide - 32); };
          return;
        }
        // The level's end: the replay's own figures, only its OK offered,
        // and Escape taken as that OK, back to the menu.
        auto* end = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "exit_splash"));
        if (test::DialogSettled(end)) {
          s.levelEnd = true;
          s.card = {test::TextOf(end->FindChild("title")), test::TextOf(end->FindChild("scores")),
                    test::TextOf(end->FindChild("time_btn_int"))};
          CBaseGui* bonus = end->FindChild("button_bonus");
          CBaseGui* replay = end->FindChild("button_replay");
          s.offersShown = IsShown(bonus) || IsShown(replay);
          test::gScreenRead = [&s, end, bonus, replay] {
            s.cardFaults = test::DialogLayoutFaults(end, {GetGuiManager().GetPage(2)});
            if (!bonus || !replay) return;
            const test::ScreenBox b = test::BoxOf(bonus), r = test::BoxOf(replay);
            s.offersInk = test::InkPixelsIn(b.x, b.y, b.w, b.h) + test::InkPixelsIn(r.x, r.y, r.w, r.h);
          };
          test::PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
          s.step = 40;
          return;
        }
        if (s.hand.Step()) return;
        if (MiniWindowActive && MiniWindowGame && !MiniWindowGame->IsSolved()) s.solver->Next(MiniWindowGame, s.hand);
        if (s.since > 3000) test::gRun.done = true;
        return;
      }
      case 40:
        test::PushKey(SDL_KEYUP, SDLK_ESCAPE);
        s.step = 5;
        return;
      default:
        return;
    }
  };
  // Escape on the card closes it: no pause menu comes up over it.
  test::gRun.afterFrame = [&s, steps = test::gRun.afterFrame] {
    if (s.step == 5 && IsShown(GetGuiManager().FindControl(2, "menu_dialog"))) s.pausedOverCard = true;
    steps();
  };
  Play("novfs", 4000, test::ReadingRender);
  EXPECT_TRUE(s.puzzleOpened) << test::gRun.log;
  EXPECT_TRUE(s.unsaved);
  EXPECT_EQ(s.darken, 0.0f) << "no dialog open, nothing darkened";
  EXPECT_GT(s.windowBrightest, 0xC0) << "the puzzle drawn at full brightness";
  EXPECT_TRUE(s.roomUnder) << "the window stands over its room's picture";
  EXPECT_FALSE(s.hudShown) << "the room's list, strip and buttons are not shown";
  EXPECT_LT(s.menuButtonBrightest, 0xB0) << "nor drawn over the games";
  EXPECT_LT(s.countersBrightest, 0xB0) << "nor the location's counters";
  EXPECT_EQ(s.windowBefore.size(), 2u);
  EXPECT_EQ(test::DimmedLessThanTheScene(s.windowBefore, s.windowUnderMenu, GetGameParams().black_alpha), "")
      << "the pause menu dims the puzzle's frame and tiles as deep as the room";
  EXPECT_EQ(s.pickedBySkipClick, -1) << "a click on the skip button picks no tile";
  EXPECT_GT(s.plateRim, 0xC0) << "the pause menu's plate; " << test::gRun.log;
  EXPECT_TRUE(s.solved) << test::gRun.log;
  EXPECT_EQ(s.solvedPicture, "sky over grass") << "the puzzle's picture, whole";
  EXPECT_EQ(s.thumbnail, s.solvedPicture) << "the tab's thumbnail is the picture the puzzle makes";
  EXPECT_TRUE(s.levelEnd) << test::gRun.log;
  EXPECT_EQ(s.card[0], L"The painting") << "the card names the puzzle played";
  EXPECT_GT(std::wcstol(s.card[1].c_str(), nullptr, 10), 0) << "the replay's points";
  EXPECT_NE(s.card[2], L"00:00") << "the replay's time";
  EXPECT_FALSE(s.offersShown) << "no replay, no bonus game: only OK";
  EXPECT_LT(s.offersInk, 40) << "nothing drawn where Replay and Bonus stood";
  EXPECT_EQ(s.cardFaults, "") << "no caption stands alone where the replay draws no rank circles";
  EXPECT_FALSE(s.pausedOverCard) << "Escape on the card is its OK";
  EXPECT_EQ(s.tabAfter, ET_PUZZLES) << test::gRun.log;
  EXPECT_FALSE(s.savesBefore.empty());
  EXPECT_EQ(s.savesAfter, s.savesBefore) << "nothing is saved by a replay";
}

TEST_F(ExtrasReplay, LeftByItsCloseOrByTheMainMenuTheReplayComesBackToTheTab) {
  struct {
    int step = 0, since = 0;
    bool closeShown = false;
    int tabAfterClose = -1, tabAfterMenu = -1;
    int leavePhase = 0;
  } s;
  OnReplayFrames(&s.since, [&](const ReplayFrame& frame) {
    CExtraDialog* extras = frame.extras;
    if (frame.inMenu) {
      if (!frame.menuReady) return;
      switch (s.step) {
        case 0:
        case 1:
          ToPuzzlesTab(&s.step, extras);
          return;
        case 2:
          test::ClickControl(extras->FindChild("btn_play"), "Play", 0);
          s.step = 4;
          s.since = 0;
          return;
        case 5:  // left by the close: the tab again, and Play once more
        case 7:
          if (!IsShown(extras)) return;
          (s.step == 5 ? s.tabAfterClose : s.tabAfterMenu) = extras->GetTab();
          if (s.step == 7 || extras->GetTab() != ET_PUZZLES) {
            test::gRun.done = true;
            return;
          }
          test::ClickControl(extras->FindChild("btn_play"), "Play again", 0);
          s.step = 6;
          s.since = 0;
          return;
        default:
          return;
      }
    }
    if (GetSceneManager().GetCurrentType() != SCENE_PLAY || !LoadingFinished) return;
    if (!MiniWindowActive || GameFadeAlpha < 255.0f || s.since < 60) {
      if (s.since > 600) test::gRun.done = true;
      return;
    }
    CBaseGui* close = GetGuiManager().FindControl(2, "CloseMiniWindowBtn");
    if (s.step == 4) {
      s.closeShown = close && close->IsVisible() && close->IsEnabled();
      if (!test::ClickControl(close, "the window's close", 0)) test::gRun.done = true;
      s.step = 5;
      s.since = 0;
    } else if (s.step == 6 && test::LeaveForMenuStep(&s.leavePhase)) {
      test::gRun.inRoom = true;  // the lead-in stays done
      test::gRun.playPressed = test::gRun.playClicked = true;
      s.step = 7;
      s.since = 0;
    }
  });
  Play("novfs", 3000, test::ReadingRender);
  EXPECT_TRUE(s.closeShown) << "the replay has its close; " << test::gRun.log;
  EXPECT_EQ(s.tabAfterClose, ET_PUZZLES) << "its close leads back to the tab";
  EXPECT_EQ(s.tabAfterMenu, ET_PUZZLES) << "and so does the pause menu's Main menu";
}

// The free search of the Hall, played from the bonus menu by a player who
// unticked relax mode in the settings: the room is drawn over its own
// picture, not over the menu's, and its clock shows: "Relax Mode" is said
// only while relax mode is on.
TEST_F(ExtrasReplay, TheFreeSearchShowsTheHallOverItsPictureWithItsClock) {
  struct {
    int step = 0, since = 0;
    bool roomUnder = false;
    uint32_t floor = 0;  // the average colour of a bare stretch of the Hall's floor
    std::wstring caption;
    int captionInk = -1;
    bool relaxed = true;
  } s;
  const char* const settingsClicks[] = {"Settings", "ch_relax_mode", "button_ok"};
  OnReplayFrames(&s.since, [&](const ReplayFrame& frame) {
    CExtraDialog* extras = frame.extras;
    if (frame.inMenu) {
      if (!frame.menuReady) return;
      CBaseGui* settings = GetGuiManager().FindControl(1, "setting_dialog");
      switch (s.step) {
        case 0:  // the settings: relax mode unticked on its square, OK
        case 1:
        case 2: {
          if (s.step > 0 && !test::DialogSettled(settings)) return;
          CBaseGui* control = s.step == 0 ? GetGuiManager().FindControl(1, settingsClicks[0])
                                          : settings->FindChild(settingsClicks[s.step]);
          if (s.step == 1) {
            const engVector at = control->GetScreenPosition(true);
            test::Click(static_cast<int>(at.x) + 14, static_cast<int>(at.y) + 14, "relax mode", 20);
          } else {
            test::ClickControl(control, settingsClicks[s.step], 30);
          }
          ++s.step;
          return;
        }
        case 3:
          if (IsShown(settings)) return;
          if (CProfile* player = GetProfileManager().GetCurrentProfile()) s.relaxed = player->options.relaxMode;
          test::ClickControl(GetGuiManager().FindControl(1, "Extra"), "Extras", 20);
          s.step = 4;
          return;
        case 4:
          if (!IsShown(extras)) return;
          test::ClickControl(extras->FindChild("btn_free_search"), "free search tab", 20);
          s.step = 5;
          return;
        case 5:
          test::ClickControl(extras->FindChild("btn_play"), "Play", 0);
          s.step = 6;
          s.since = 0;
          return;
        default:
          if (s.since > 600) test::gRun.done = true;
          return;
      }
    }
    if (GetSceneManager().GetCurrentType() != SCENE_PLAY || !LoadingFinished || !CurrentGame) return;
    if (s.step == 6) {
      if (s.since < 60) return;
      if (const TGame* room = CurrentGameDesc; room && !room->Backgrounds.empty() && LocationResources())
        s.roomUnder = gScreenBackground.GetBackSprite() != nullptr &&
                      gScreenBackground.GetBackSprite() ==
                          LocationResources()->GetSprite(room->Backgrounds.front().c_str());
      CBaseGui* time = GetGuiManager().FindControl(CGameController::kPlayPage, "text_time_left");
      if (!time) time = test::HudButton("text_time_left");
      s.caption = test::TextOf(time);
      test::gScreenRead = [&s, time] {
        s.floor = AverageColour(20, 690, 100, 60);
        if (time) {
          const test::ScreenBox box = test::BoxOf(time);
          s.captionInk = test::InkPixelsIn(box.x, box.y, box.w, box.h);
        }
      };
      s.step = 7;
      return;
    }
    test::gRun.done = true;
  });
  Play("novfs", 3000, test::ReadingRender);
  EXPECT_FALSE(s.relaxed) << "relax mode unticked; " << test::gRun.log;
  EXPECT_TRUE(s.roomUnder) << "the Hall's picture under the free search; " << test::gRun.log;
  const int red = static_cast<int>((s.floor >> 16) & 0xFF), blue = static_cast<int>(s.floor & 0xFF);
  EXPECT_GT(red, blue + 15) << "the Hall's brown floor drawn, not the menu's night: " << std::hex << s.floor;
  EXPECT_NE(s.caption, gTranslateTable.Lookup("Relax Mode")) << "relax mode is off";
  EXPECT_EQ(s.caption.rfind(gTranslateTable.Lookup("Time"), 0), 0u)
      << "the clock: " << std::string(s.caption.begin(), s.caption.end());
  EXPECT_GT(s.captionInk, 20) << "drawn";
}

}  // namespace extras_replay
