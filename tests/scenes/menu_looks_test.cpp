// The menu's dialogs as a new player meets them, read off the screen: the
// first start's name (the suggestion in grey, a blank typed between two
// words, a refused key answered under the field, the field's plate rimmed
// at its bottom too), the settings' value beside each of the five volume
// sliders and the difficulty offer's OK, the players list's mark on the
// selected row, whose name keeps the rows' size, the delete question naming
// its player and a new row named in place where the rows write their names,
// and the mini-games room's help panel without a stray caption; a new
// player's closed Free play says why. No two
// buttons of the menu, its dialogs or the mini-games help lie under one
// point; the exit question's glints light none of its words or buttons, and
// the players list's first row stands clear of its plate's rim. The menu's
// dialogs on the way keep the layout rules (tests/scenes/layout_rules.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/mini_games_dialog.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "profiles/profile_dialogs.h"
#include "scenes/authorize_scene.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace menu_looks {

using test::gRun;

// Text drawn in the demo's light font: bright pixels in a dark dialog.
constexpr int kTextLevel = 0xB0;

CBaseGui* MenuControl(const char* name) { return GetGuiManager().FindControl(1, name); }

// The control's rectangle on the screen.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};
Rect ScreenRectOf(CBaseGui* control) {
  const engVector at = control->GetScreenPosition(true);
  return Rect{static_cast<int>(at.x), static_cast<int>(at.y), control->size.width, control->size.height};
}
// Where text's ink lies in a rectangle: its leftmost column and its top and
// bottom rows.
struct Ink {
  bool found = false;
  int left = 0, top = 0, bottom = 0;
};
Ink InkIn(int x, int y, int w, int h) {
  Ink ink;
  const std::vector<uint32_t> px = test::ScreenRect(x, y, w, h);
  for (int row = 0; row < h && !px.empty(); ++row)
    for (int col = 0; col < w; ++col) {
      if (test::BrightestChannel(px[static_cast<size_t>(row * w + col)]) < kTextLevel) continue;
      ink.left = ink.found ? std::min(ink.left, x + col) : x + col;
      ink.top = ink.found ? ink.top : y + row;
      ink.bottom = y + row;
      ink.found = true;
    }
  return ink;
}

// -1 for a missing control.
int BrightestOf(CBaseGui* control) {
  if (!control) return -1;
  const Rect r = ScreenRectOf(control);
  return test::BrightestIn(r.x, r.y, r.w, r.h);
}
int TextPixelsOf(CBaseGui* control) {
  if (!control) return -1;
  const Rect r = ScreenRectOf(control);
  return test::BrightPixelsIn(r.x, r.y, r.w, r.h, kTextLevel);
}

class MenuLooks : public test::ScreenReadingTest {};

TEST_F(MenuLooks, NamesSettingsPlayersAndTheMiniGamesHelpAsTheScreenShowsThem) {
  struct {
    int step = 0, since = 0;
    int suggestionBrightest = -1, suggestionPixels = -1, typedBrightest = -1;
    int charNotePixels = -1, lengthNotePixels = -1;
    std::wstring typed, afterLong, current;
    int musicPixels = -1, soundPixels = -1, besideOthers = -1;
    bool freePlayClosed = false;
    int freePlayWhyPixels = -1;
    bool okLabel = false, playLabel = true;
    int okLabelPixels = -1;
    int markRim = -1, markInside = -1, besideMark = -1;
    std::wstring questionName;
    int questionNamePixels = -1;
    bool deleteOfferedAlone = true;
    bool pictureButton = true;
    int pictureCaptionPixels = -1;
    int fieldBottomRim = -1, chosenRowInkHeight = -1;
    std::string overlaps;
    Ink firstRow, namedRow;
    int exitFrames = 0, glintsOverWords = 0, glintReads = 0, rowRoom = -2;
    int difficultyWordsAfter = -1, difficultyWordsInk = -1;
    std::wstring difficultyTitle;
    std::string settingsUnnamed = "unread";
    std::string layout;  // the layout rules' faults, dialog by dialog
    int layoutReads = 0;
  } s;
  gRun.playPressed = gRun.playClicked = true;  // the driver leaves Play alone
  gRun.drawNow = test::ScreenReadPending;
  auto next = [&](int step) {
    s.step = step;
    s.since = 0;
  };
  // The layout rules read on the dialog with the frame's other reads.
  const auto CheckLayout = [&s](const char* where, CBaseGui* dialog) {
    std::function<void()> before = std::move(test::gScreenRead);
    test::gScreenRead = [&s, where, dialog, before] {
      if (before) before();
      ++s.layoutReads;
      const std::string faults = test::DialogLayoutFaults(dynamic_cast<CXDialog*>(dialog));
      if (!faults.empty()) s.layout += std::string(where) + ": " + faults;
    };
  };
  const auto CheckButtons = [&s](const char* where) {
    const std::string pairs = test::ButtonsUnderOnePoint();
    if (!pairs.empty()) s.overlaps += std::string(where) + ": " + pairs;
  };
  gRun.afterFrame = [&] {
    CSceneManager& scenes = GetSceneManager();
    auto* named = dynamic_cast<CNewProfileDialog*>(MenuControl("new_profile_dialog"));
    // The lead-in leaves the name to the test: it keeps waiting to see it.
    const bool naming = test::IsShown(named);
    if (naming) gRun.nameSeen = false;
    if (gRun.clickFrame != -1 || test::ScreenReadPending()) return;
    if (!naming && gRun.frames < gRun.waitUntil) return;
    ++s.since;
    if (scenes.GetCurrentType() == SCENE_MINI_GAMES) {
      // The room's help panel opens by itself; its picture button is hidden.
      auto* help = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(0, "help_dialog"));
      if (!test::DialogSettled(help) || s.since < 20) return;
      CBaseGui* button = help->FindChild("button_promting");
      if (!button) {
        gRun.done = true;
        return;
      }
      s.pictureButton = button->IsVisible();
      CheckButtons("mini-games help");
      test::gScreenRead = [&s, button] {
        // The caption's place on the button, whose rectangle it shares.
        s.pictureCaptionPixels = TextPixelsOf(button);
        gRun.done = true;
      };
      return;
    }
    if (scenes.GetCurrentType() != SCENE_MAIN_MENU) return;
    auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
    if (!named || !menu) return;
    CEditField* field = named->GetNameEdit();
    switch (s.step) {
      case 0:  // the suggested name, in grey
        if (!test::DialogSettled(named) || s.since < 10) return;
        test::gScreenRead = [&s, field, named] {
          s.suggestionBrightest = BrightestOf(field);
          const Rect r = ScreenRectOf(field);
          s.suggestionPixels = test::BrightPixelsIn(r.x, r.y, r.w, r.h, 0x70);
          if (CBaseGui* plate = named->FindChild("name_back")) {
            const Rect p = ScreenRectOf(plate);
            s.fieldBottomRim = test::BrightestIn(p.x + p.w / 4, p.y + p.h - 2, p.w / 2, 2);
          }
        };
        next(1);
        return;
      case 1:
        test::PushTyped("Ann Lee#");
        next(2);
        return;
      case 2:  // the name in the main font, the refused key's note under it
        if (s.since < 4) return;
        s.typed = field->GetText();
        test::gScreenRead = [&s, field, named] {
          s.typedBrightest = BrightestOf(field);
          s.charNotePixels = TextPixelsOf(named->FindChild(CNewProfileDialog::kNoteCharacter));
        };
        next(3);
        return;
      case 3:
        test::PushTyped("ABCDEFGHIJ");  // nine fit, the tenth is one too many
        next(4);
        return;
      case 4:
        if (s.since < 4) return;
        s.afterLong = field->GetText();
        test::gScreenRead = [&s, named] {
          s.lengthNotePixels = TextPixelsOf(named->FindChild(CNewProfileDialog::kNoteLength));
        };
        next(5);
        return;
      case 5:
        test::ClickControl(named->FindChild("button_ok"), "name OK", 30);
        next(6);
        return;
      case 6:
        if (test::IsShown(named) || menu->GetState() != CAuthorizeScene::kMenuState) return;
        s.current = GetProfileManager().CurrentName();
        CheckButtons("menu");
        test::ClickControl(MenuControl("Exit"), "Exit", 0);
        next(30);
        return;
      case 30: {  // the exit question's glints, frame by frame for a second
        auto* exit = dynamic_cast<CXDialog*>(MenuControl("exit_dialog"));
        if (!test::IsShown(exit)) return;
        if (++s.exitFrames > 24) {
          CheckLayout("exit question", exit);
          test::ClickControl(exit->FindChild("button_cancel"), "Stay", 20);
          next(31);
          return;
        }
        test::gScreenRead = [&s, exit] {
          std::vector<test::ScreenBox> words;
          test::WalkShown(exit->GetChildInterface(), [&](CBaseGui* control) {
            if (control->GetControlType() != GUI_TYPE_BACKGROUND) words.push_back(test::BoxOf(control));
          });
          const int lit = test::EmitterPixelsIn(exit, words);
          if (lit >= 0) ++s.glintReads;
          s.glintsOverWords += std::max(lit, 0);
        };
        return;
      }
      case 31:
        if (test::IsShown(MenuControl("exit_dialog"))) return;
        // A new player's Free play is closed, and the menu says why.
        s.freePlayClosed = !MenuControl("FreePlay")->IsEnabled();
        test::gScreenRead = [&s] { s.freePlayWhyPixels = TextPixelsOf(MenuControl("text_free_play_closed")); };
        test::ClickControl(MenuControl("Settings"), "Settings", 0);
        next(7);
        return;
      case 7: {  // each slider's value beside it, where the music's stands
        CBaseGui* settings = MenuControl("setting_dialog");
        if (!test::DialogSettled(settings) || s.since < 10) return;
        CheckButtons("settings");
        test::gScreenRead = [&s, settings] {
          CBaseGui* musicValue = settings->FindChild("music_perc");
          CBaseGui* musicSlider = settings->FindChild("music_status_check");
          s.musicPixels = TextPixelsOf(musicValue);
          s.soundPixels = TextPixelsOf(settings->FindChild("sound_perc"));
          if (!musicValue || !musicSlider) return;
          // Where the music's value stands against its slider, beside each
          // of the other three.
          const Rect value = ScreenRectOf(musicValue);
          const int below = value.y - ScreenRectOf(musicSlider).y;
          s.besideOthers = -1;
          for (const char* name :
               {"sound_effects_status_check", "sound_enveronment_status_check", "sound_voice_status_check"}) {
            CBaseGui* slider = settings->FindChild(name);
            if (!slider) {
              s.besideOthers = -1;
              return;
            }
            const int pixels =
                test::BrightPixelsIn(value.x, ScreenRectOf(slider).y + below, value.w, value.h, kTextLevel);
            s.besideOthers = s.besideOthers < 0 ? pixels : std::min(s.besideOthers, pixels);
          }
        };
        CheckLayout("settings", settings);
        test::ClickControl(settings->FindChild("button_play_mode"), "Change", 0);
        next(8);
        return;
      }
      case 8: {  // the offer from the settings only changes the difficulty
        CBaseGui* offer = MenuControl("offer_dialog");
        if (!test::DialogSettled(offer) || s.since < 10) return;
        CBaseGui* ok = offer->FindChild("label_ok");
        CBaseGui* play = offer->FindChild("label_play");
        s.okLabel = ok && ok->IsVisible();
        s.playLabel = play && play->IsVisible();
        test::gScreenRead = [&s, ok] { s.okLabelPixels = ok ? TextPixelsOf(ok) : -1; };
        CheckLayout("difficulty offer", offer);
        next(9);
        return;
      }
      case 9:
        test::ClickControl(MenuControl("offer_dialog")->FindChild("button_ok"), "offer OK", 30);
        next(10);
        return;
      case 10:  // the settings' values named; Help beside the difficulty
        if (test::IsShown(MenuControl("offer_dialog"))) return;
        s.settingsUnnamed = test::NumbersWithoutNames(MenuControl("setting_dialog")->GetChildInterface());
        test::ClickControl(MenuControl("setting_dialog")->FindChild("button_authors"), "Help", 0);
        next(40);
        return;
      case 40: {  // tells what the difficulties mean, at once
        CBaseGui* words = MenuControl("difficulty_help");
        if (!test::DialogSettled(words)) {
          if (s.since > 100) next(41);
          return;
        }
        s.difficultyWordsAfter = s.since;
        s.difficultyTitle = test::TextOf(words->FindChild("title"));
        test::gScreenRead = [&s, words] {
          s.difficultyWordsInk = 0;
          for (const char* name : {"text_easy", "text_normal", "text_hard", "text_custom"})
            s.difficultyWordsInk += TextPixelsOf(words->FindChild(name));
        };
        CheckLayout("difficulties", words);
        test::ClickControl(words->FindChild("button_ok"), "difficulties OK", 30);
        next(41);
        return;
      }
      case 41:
        if (test::IsShown(MenuControl("difficulty_help"))) return;
        test::ClickControl(MenuControl("setting_dialog")->FindChild("button_ok"), "settings OK", 30);
        next(11);
        return;
      case 11:
        if (test::IsShown(MenuControl("setting_dialog"))) return;
        test::ClickControl(MenuControl("ch_profile"), "Players", 0);
        next(12);
        return;
      case 12: {  // the selected row under its mark
        CBaseGui* players = MenuControl("profile_dialog");
        if (!test::DialogSettled(players) || s.since < 10) return;
        CBaseGui* mark = players->FindChild(CProfileDialog::kRowMark);
        if (!mark || !mark->IsVisible()) {
          gRun.done = true;
          return;
        }
        CheckButtons("players");
        test::gScreenRead = [&s, mark] {
          const Rect r = ScreenRectOf(mark);
          s.markRim = test::BrightestIn(r.x + r.w / 2, r.y, 1, 2);
          s.markInside = test::BrightestIn(r.x + r.w - 20, r.y + r.h / 2, 1, 1);
          s.besideMark = test::BrightestIn(r.x + r.w - 20, r.y + r.h + 8, 1, 1);
          // Inside the mark's rim: the name's ink, from its top to its foot.
          const Ink ink = InkIn(r.x + 4, r.y + 3, r.w - 8, r.h - 6);
          s.chosenRowInkHeight = ink.found ? ink.bottom - ink.top + 1 : -1;
          // Above the first row's mark, the list's plate: the room its rim
          // leaves before the mark's.
          s.rowRoom = test::DarkRowsBetweenRims(r.x + r.w - 30, r.y - 10, r.y + 4, 0xA0);
        };
        CheckLayout("players", players);
        // With one player, Delete is greyed out: the last player stays.
        s.deleteOfferedAlone = players->FindChild("button_delete")->IsEnabled();
        test::ClickControl(players->FindChild("button_new"), "New", 10);
        next(20);
        return;
      }
      case 13: {  // the question names the player
        CBaseGui* question = MenuControl("delete_profile_confirm_dialog");
        if (!test::DialogSettled(question) || s.since < 10) return;
        auto* name = dynamic_cast<CText*>(question->FindChild(CProfileDialog::kQuestionName));
        if (!name) {
          gRun.done = true;
          return;
        }
        s.questionName = name->GetTextW();
        test::gScreenRead = [&s, name] { s.questionNamePixels = TextPixelsOf(name); };
        CheckLayout("delete question", question);
        test::ClickControl(question->FindChild("button_cancel"), "Keep", 30);
        next(14);
        return;
      }
      case 14:
        if (test::IsShown(MenuControl("delete_profile_confirm_dialog"))) return;
        test::ClickControl(MenuControl("profile_dialog")->FindChild("button_ok"), "players OK", 30);
        next(15);
        return;
      case 20:  // a second row named in place
        if (s.since < 4) return;
        test::PushTyped("Bo");
        next(21);
        return;
      case 21: {
        if (s.since < 4) return;
        CBaseGui* list = MenuControl("profile_dialog")->FindChild("list_profiles");
        auto* rows = dynamic_cast<CBaseListBox*>(list);
        if (!rows) {
          gRun.done = true;
          return;
        }
        test::gScreenRead = [&s, rows] {
          const Rect r = ScreenRectOf(rows);
          const int step = static_cast<int>(rows->GetHeightStep());
          // Clear of the frame's rim and its rounded corners, one row each.
          s.firstRow = InkIn(r.x + 8, r.y + 3, r.w - 16, step);
          s.namedRow = InkIn(r.x + 8, r.y + 3 + step, r.w - 16, step);
          if (s.namedRow.found) s.namedRow.top -= step;
        };
        test::PushKey(SDL_KEYDOWN, SDLK_RETURN);
        test::PushKey(SDL_KEYUP, SDLK_RETURN);
        next(22);
        return;
      }
      case 22:  // with two players, Delete asks
        if (s.since < 10) return;
        test::ClickControl(MenuControl("profile_dialog")->FindChild("button_delete"), "Delete", 0);
        next(13);
        return;
      case 15:
        if (test::IsShown(MenuControl("profile_dialog"))) return;
        test::ClickControl(MenuControl("MGames"), "Mini-games", 0);
        next(16);
        return;
      case 16: {
        auto* window = dynamic_cast<CMiniGameDialog*>(MenuControl("mini_games_dialog"));
        if (!test::DialogSettled(window) || s.since < 10) return;
        CheckLayout("mini-games window", window);
        test::ClickControl(window->FindChild("G1"), "group 1", 0);
        next(17);
        return;
      }
      default:
        return;
    }
  };
  Play("novfs", 3000, test::ReadingRender);
  const std::string where = "step " + std::to_string(s.step) + ": " + gRun.log;
  EXPECT_GT(s.suggestionPixels, 20) << "the suggestion is drawn; " << where;
  EXPECT_GT(s.fieldBottomRim, 0xA0) << "the name's plate has its rim along the bottom too";
  EXPECT_LT(s.suggestionBrightest, 0xA0) << "in the grey font";
  EXPECT_EQ(s.typed, L"Ann Lee") << "the blank is typed, the # refused";
  EXPECT_GT(s.typedBrightest, 0xD0) << "a typed name in the main font";
  EXPECT_GT(s.charNotePixels, 40) << "the refused character is answered under the field";
  EXPECT_EQ(s.afterLong, L"Ann LeeABCDEFGHI") << "sixteen characters at most";
  EXPECT_GT(s.lengthNotePixels, 40) << "the refused length is answered too";
  EXPECT_EQ(s.current, L"Ann LeeABCDEFGHI");
  EXPECT_TRUE(s.freePlayClosed);
  EXPECT_GT(s.freePlayWhyPixels, 100) << "the closed Free play says why";
  EXPECT_GT(s.musicPixels, 20) << where;
  EXPECT_GT(s.soundPixels, 20);
  EXPECT_GT(s.besideOthers, 80) << "the effects, surroundings and voices sliders show their values too";
  EXPECT_EQ(s.settingsUnnamed, "") << "each value of the settings has its name on its row";
  EXPECT_EQ(s.layoutReads, 7) << where;
  EXPECT_EQ(s.layout, "") << "the menu's dialogs keep the layout rules";
  EXPECT_EQ(s.difficultyTitle, L"The difficulties") << where;
  EXPECT_GE(s.difficultyWordsAfter, 0) << "Help beside the difficulty tells what the difficulties mean";
  EXPECT_LT(s.difficultyWordsAfter, 20) << "at once, not after a fade";
  EXPECT_GT(s.difficultyWordsInk, 800) << "in words on the screen";
  EXPECT_TRUE(s.okLabel) << "the offer from the settings reads OK";
  EXPECT_FALSE(s.playLabel);
  EXPECT_GT(s.okLabelPixels, 10);
  EXPECT_GT(s.markRim, 0xC0) << "the mark's rim over the selected row; " << where;
  EXPECT_GT(s.markInside, s.besideMark) << "the row is lit inside the mark";
  EXPECT_GT(s.glintReads, 10) << where;
  EXPECT_EQ(s.glintsOverWords, 0) << "the exit question's glints light none of its words or buttons";
  EXPECT_GE(s.rowRoom, 4) << "the first row stands clear of the list's rim";
  EXPECT_GT(s.chosenRowInkHeight, 6) << where;
  EXPECT_LE(s.chosenRowInkHeight, 14) << "the chosen row's name in the rows' small font";
  ASSERT_TRUE(s.firstRow.found && s.namedRow.found) << where;
  EXPECT_NEAR(s.namedRow.left, s.firstRow.left, 2)
      << "the name typed in place starts where the rows' names do";
  EXPECT_NEAR(s.namedRow.top, s.firstRow.top, 2) << "and stands on its row's line";
  EXPECT_FALSE(s.deleteOfferedAlone) << "the only player cannot be deleted";
  EXPECT_EQ(s.questionName, L"Bo") << "the question names the chosen player, the one just named";
  EXPECT_GT(s.questionNamePixels, 40) << "the question shows the name";
  EXPECT_FALSE(s.pictureButton) << where;
  EXPECT_EQ(s.overlaps, "") << "no two buttons under one point";
  EXPECT_EQ(s.pictureCaptionPixels, 0) << "the hidden picture button's caption is hidden with it";
}

}  // namespace menu_looks
