// The bonus menu reached the player's way: the menu's Extras shows the first
// wallpaper alone (no arrows) and says how many are still locked, saves it
// into the pictures folder (the question names that folder, hides the button
// that asked it, so one Save shows, and dims the tabs under it), a track
// plays with its bar and stops, and its Save asks as the picture's does;
// every save then says on the screen and in the log where the file went, or
// why there is none (a documents folder that cannot be made, a tune's file
// gone from the data). The room's frame and sketch unlock the second
// wallpaper and concept picture, which the menu's arrows then show on the
// screen, passing over the still locked third wallpaper; an arrow is drawn
// usable only while there is more on its side, the shown tab is marked, and
// the free search and the puzzles count their pages too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/extra_dialog.h"
#include "dialogs/extras_manager.h"
#include "gui/status_check.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "services/sound_manager.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "tests/support/colours.h"

namespace extras_menu {

bool IsShownDialog(const CXDialog* dialog) { return dialog && dialog->IsVisible() && dialog->IsEnabled(); }

CExtraDialog* Extras() { return dynamic_cast<CExtraDialog*>(GetGuiManager().FindControl(1, CExtraDialog::kName)); }

std::wstring ShownText(CExtraDialog* dialog, const char* name) {
  auto* text = dynamic_cast<CText*>(dialog->FindChild(name));
  return text && text->IsVisible() ? text->GetTextW() : L"(hidden)";
}

std::wstring CountText(CExtraDialog* dialog) { return ShownText(dialog, "text_count"); }
std::wstring LockedText(CExtraDialog* dialog) { return ShownText(dialog, "text_locked"); }

// The lines of a dialog's text controls, as shown, joined as they read:
// a line broken after a "/" goes on without a space (the dialog spreads a
// long folder name over them).
std::string ShownLines(CBaseGui* dialog, std::initializer_list<const char*> names) {
  std::wstring joined;
  for (const char* name : names)
    if (auto* text = dynamic_cast<CText*>(dialog->FindChild(name));
        text && text->IsVisible() && !text->GetTextW().empty()) {
      if (!joined.empty() && joined.back() != L'/') joined += L' ';
      joined += text->GetTextW();
    }
  return std::string(joined.begin(), joined.end());
}

// What a save's word says on the screen: its heading, its lines and whether
// the lines are drawn (ink in the first line's box).
struct SaveWord {
  std::string heading, lines;
  int ink = -1;
};
SaveWord ReadSaveWord(CBaseGui* word) {
  SaveWord read;
  for (const char* heading : {"text_saved", "text_not_saved"})
    if (CBaseGui* text = word->FindChild(heading); text && text->IsVisible()) read.heading = heading;
  read.lines = ShownLines(word, {"text_result_1", "text_result_2", "text_result_3"});
  return read;
}
int InkOf(CBaseGui* control) {
  const test::ScreenBox box = test::BoxOf(control);
  return test::InkPixelsIn(box.x, box.y, box.w, box.h);
}

// The brightness of the five tabs as drawn, by name.
std::map<std::string, double> TabMeans(CExtraDialog* dialog) {
  std::map<std::string, double> means;
  for (const char* name : {"btn_wallpapers", "btn_concept_art", "btn_music", "btn_free_search", "btn_puzzles"})
    means[name] = test::MeanBrightestIn(test::BoxOf(dialog->FindChild(name)));
  return means;
}

// The tabs drawn with the mark of the shown tab: a bright gold glow just
// outside the tab's top edge, beyond the plate's own rim, where the bonus
// menu's plate is dark.
std::string MarkedTabs(CExtraDialog* dialog) {
  std::string marked;
  for (const char* name : {"btn_wallpapers", "btn_concept_art", "btn_music", "btn_free_search", "btn_puzzles"}) {
    const test::ScreenBox tab = test::BoxOf(dialog->FindChild(name));
    const std::vector<uint32_t> px = test::ScreenRect(tab.x + 20, tab.y - 2, tab.w - 40, 1);
    int glowing = 0;
    for (uint32_t p : px) glowing += ((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) > 0x80 ? 1 : 0;
    if (!px.empty() && glowing == static_cast<int>(px.size())) marked += std::string(name) + " ";
  }
  return marked;
}

// The tabs a question's dim left brighter than half of what they were.
std::string TabsNotDimmed(const std::map<std::string, double>& before, const std::map<std::string, double>& under) {
  std::string bright;
  for (const auto& [name, was] : before)
    if (under.count(name) && under.at(name) > was * 0.6 + 2.0)
      bright += name + " " + std::to_string(static_cast<int>(was)) + " -> " +
                std::to_string(static_cast<int>(under.at(name))) + "; ";
  return before.empty() ? "(unread)" : bright;
}

// A click on a button of a music panel, which the dialog places itself.
void ClickPanelButton(CBaseGui* panel, const char* name, const std::string& what) {
  CBaseGui* button = panel->FindChild(name);
  test::Click(static_cast<int>(panel->x + button->x) + button->size.width / 2,
        static_cast<int>(panel->y + button->y) + button->size.height / 2, what, 10);
}

// A quick click: the pointer's move, the press and the release all come in
// one frame, as a fast player's click can.
void QuickPanelClick(CBaseGui* panel, const char* name) {
  CBaseGui* button = panel->FindChild(name);
  const int x = static_cast<int>(panel->x + button->x) + button->size.width / 2;
  const int y = static_cast<int>(panel->y + button->y) + button->size.height / 2;
  test::PushMouseMotion(x, y);
  test::PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
  test::PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
  test::gRun.log += std::to_string(test::gRun.frames) + " quick " + name + "; ";
}

class ExtrasInMenu : public test::ScreenReadingTest {
 protected:
  void SetUp() override {
    test::ScreenReadingTest::SetUp();
    for (const auto& [name, folder] : {std::pair{"XDG_DOCUMENTS_DIR", "docs"}, std::pair{"XDG_PICTURES_DIR", "pics"}}) {
      const char* value = std::getenv(name);
      savedEnv_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      setenv(name, (work + folder).c_str(), 1);
      std::filesystem::create_directories(work + folder);
    }
    // The home folder is the test's: the screen shows the folders under it
    // as "~/".
    const char* home = std::getenv("HOME");
    savedEnv_.emplace_back("HOME", home ? std::optional<std::string>(home) : std::nullopt);
    setenv("HOME", work.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : savedEnv_)
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    test::ScreenReadingTest::TearDown();
  }
  // The first start's name answered, then the menu kept: Play is never
  // pressed by the lead-in.
  bool InMenu() {
    if (test::AnswerNameOnce()) return false;
    auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
    if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return false;
    test::gRun.playPressed = test::gRun.playClicked = true;
    return test::gRun.clickFrame == -1 && test::gRun.frames >= test::gRun.waitUntil;
  }

  // The bonus menu's picture as drawn: its average colour and the pixel at
  // its middle (0xRRGGBB).
  struct Picture {
    uint32_t average = 0, middle = 0;
  };
  static Picture ReadPicture(CExtraDialog* dialog) {
    CBaseGui* image = dialog->FindChild("image");
    const engVector at = image->GetScreenPosition(true);
    const int w = image->size.width, h = image->size.height;
    const std::vector<uint32_t> px = test::ScreenRect(static_cast<int>(at.x), static_cast<int>(at.y), w, h);
    Picture picture;
    if (px.empty()) return picture;
    uint64_t sum[3] = {0, 0, 0};
    for (uint32_t p : px)
      for (int c = 0; c < 3; ++c) sum[c] += (p >> (16 - 8 * c)) & 0xFF;
    for (int c = 0; c < 3; ++c) picture.average |= static_cast<uint32_t>(sum[c] / px.size()) << (16 - 8 * c);
    picture.middle = px[static_cast<size_t>(h / 2 * w + w / 2)] & 0xFFFFFF;
    return picture;
  }

  // How much bluer than red each arrow's plate is drawn, just under its top
  // rim: a usable arrow is blue, an unusable one grey.
  struct Arrows {
    int left = -1, right = -1;
  };
  static Arrows ReadArrows(CExtraDialog* dialog) {
    const auto blueness = [dialog](const char* name) {
      CBaseGui* arrow = dialog->FindChild(name);
      const engVector at = arrow->GetScreenPosition(true);
      const std::vector<uint32_t> px = test::ScreenRect(static_cast<int>(at.x) + arrow->size.width / 2 - 2,
                                                        static_cast<int>(at.y) + 4, 4, 2);
      int sum = 0;
      for (uint32_t p : px) sum += static_cast<int>(p & 0xFF) - static_cast<int>((p >> 16) & 0xFF);
      return px.empty() ? -1 : sum / static_cast<int>(px.size());
    };
    return {blueness("btn_left"), blueness("btn_right")};
  }
  static constexpr int kBlueArrow = 30, kGreyArrow = 15;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> savedEnv_;
};

TEST_F(ExtrasInMenu, TheFirstWallpaperShowsAloneIsSavedAndATrackPlaysAndStops) {
  struct {
    int step = 0, since = 0;
    std::wstring count, locked;
    std::string state;
    std::map<std::string, double> tabsBefore, tabsUnder;
    bool trackAsked = false, trackWaited = false;
    bool arrowsOff = false, setUsable = false, savedPicture = false;
    Arrows arrows;
    int channel = -1;
    bool stopShown = false;
    float progress = 0.0f;
    bool stopped = false, playBack = false, savedFolder = false;
    bool oneSave = false;
    std::string overlaps;
    std::string wallpaperWhere;  // the question's folder, as shown
    // The word after each save: the wallpaper, the tune, the tune with the
    // documents folder a file, the second tune with its file gone.
    SaveWord words[4];
    int word = 0;
  } s;
  // The second tune's file is gone from the game's data.
  std::filesystem::remove(work + "demo/Data/Sounds/extra_track_2.ogg");
  const std::string docs = work + "docs";
  // The word after a save, read when drawn; its OK, then the step given.
  const auto readWord = [&s](CExtraDialog* dialog, int next) {
    CBaseGui* word = dialog->FindChild("save_result_dialog");
    if (!test::DialogSettled(word)) return;
    if (s.words[s.word].ink < 0) {
      s.words[s.word] = ReadSaveWord(word);
      test::gScreenRead = [&s, word] { s.words[s.word].ink = InkOf(word->FindChild("text_result_1")); };
      return;
    }
    ++s.word;
    test::ClickControl(word->FindChild("button_ok"), "the word's OK", 20);
    s.step = next;
  };
  test::gRun.drawNow = test::ScreenReadPending;
  test::gRun.afterFrame = [&] {
    if (!InMenu() || test::ScreenReadPending()) return;
    CExtraDialog* dialog = Extras();
    if (!dialog) {
      test::gRun.done = true;
      return;
    }
    ++s.since;
    switch (s.step) {
      case 0:
        if (s.since < 20) return;
        test::ClickControl(GetGuiManager().FindControl(1, "Extra"), "Extras", 0);
        s.step = 1;
        return;
      case 1:
        if (!IsShownDialog(dialog) || s.since < 60) return;
        s.count = CountText(dialog);
        s.locked = LockedText(dialog);
        s.state = std::to_string(ExtrasManager().IsLoaded()) + " loaded, " +
                  std::to_string(ExtrasManager().Current().size()) + " groups, tab " + std::to_string(dialog->GetTab());
        s.arrowsOff =
            !dialog->FindChild("btn_left")->IsEnabled() && !dialog->FindChild("btn_right")->IsEnabled();
        s.setUsable = dialog->FindChild("btn_set")->IsEnabled();
        s.overlaps = test::ButtonsUnderOnePoint();
        test::gScreenRead = [&s, dialog] {
          s.arrows = ReadArrows(dialog);
          s.tabsBefore = TabMeans(dialog);
        };
        test::ClickControl(dialog->FindChild("btn_set"), "Save", 20);
        s.step = 10;
        return;
      case 10: {
        CBaseGui* confirm = dialog->FindChild("set_wallpaper_confirm_dialog");
        if (!test::DialogSettled(confirm)) return;
        if (s.tabsUnder.empty()) {
          test::gScreenRead = [&s, dialog] { s.tabsUnder = TabMeans(dialog); };
          return;
        }
        // The button that asked lies under the question: one Save shows.
        const test::ScreenBox asked = test::BoxOf(dialog->FindChild("btn_set")), over = test::BoxOf(confirm);
        s.oneSave = asked.x >= over.x && asked.y >= over.y && asked.x + asked.w <= over.x + over.w &&
                    asked.y + asked.h <= over.y + over.h;
        s.wallpaperWhere = ShownLines(confirm, {"text_where_2", "text_where_3"});
        test::ClickControl(confirm->FindChild("button_ok"), "save it", 20);
        s.step = 11;
        return;
      }
      case 11:
        s.savedPicture = std::filesystem::exists(work + "pics/demo_adventure/wallpaper_1.png");
        return readWord(dialog, 12);
      case 12:
        test::ClickControl(dialog->FindChild("btn_music"), "Music tab", 10);
        s.step = 2;
        return;
      case 2:
        if (dialog->MusicPanels().size() != 2) return;
        // Play, where Stop appears: the same click does not stop it again.
        QuickPanelClick(dialog->FindMusicPanel(0), "ButtonPlay");
        s.step = 3;
        s.since = 0;
        return;
      case 3: {
        CBaseGui* panel = dialog->FindMusicPanel(0);
        s.channel = dialog->GetMusicChannel();
        if (s.channel == -1) {
          if (s.since > 100) test::gRun.done = true;
          return;
        }
        s.stopShown = panel->FindChild("ButtonStop")->IsVisible();
        auto* bar = dynamic_cast<CStatusCheck*>(panel->FindChild("music_progress_status_check"));
        s.progress = bar ? bar->GetPercent() : 0.0f;
        if (s.progress <= 0.0f && s.since < 400) return;
        // Stop stands where Play was clicked: clicked sooner than the
        // system's double-click time after it, it would be the rest of a
        // double click on Play.
        if (s.since < 12) return;
        ClickPanelButton(panel, "ButtonStop", "stop track 1");
        s.step = 4;
        return;
      }
      case 4: {
        CBaseGui* panel = dialog->FindMusicPanel(0);
        s.stopped = dialog->GetMusicChannel() == -1;
        s.playBack = panel->FindChild("ButtonPlay")->IsVisible() && !panel->FindChild("ButtonStop")->IsVisible();
        ClickPanelButton(panel, "ButtonSave", "save track 1");
        s.step = 5;
        return;
      }
      case 5: {  // the track's save asks first, as the picture's
        CBaseGui* confirm = dialog->FindChild("save_track_confirm_dialog");
        if (!test::DialogSettled(confirm)) {
          if (++s.since > 100) test::gRun.done = true;
          return;
        }
        s.trackAsked = true;
        s.trackWaited = !std::filesystem::exists(work + "docs/demo_adventure/morning_tune.ogg");
        test::ClickControl(confirm->FindChild("button_ok"), "save the tune", 20);
        s.step = 6;
        return;
      }
      case 6:
        s.savedFolder = std::filesystem::exists(work + "docs/demo_adventure/morning_tune.ogg");
        return readWord(dialog, 21);
      case 21:  // the documents folder a file: the tune cannot be saved
      case 23:  // the second tune, whose file is gone
        if (s.step == 21) {
          setenv("XDG_DOCUMENTS_DIR", (work + "pics/demo_adventure/wallpaper_1.png").c_str(), 1);
        } else {
          setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
        }
        ClickPanelButton(dialog->FindMusicPanel(s.step == 21 ? 0 : 1), "ButtonSave", "save a tune");
        ++s.step;
        return;
      case 22:
      case 24: {
        CBaseGui* confirm = dialog->FindChild("save_track_confirm_dialog");
        if (test::DialogSettled(confirm)) {
          test::ClickControl(confirm->FindChild("button_ok"), "save the tune", 20);
          return;
        }
        return readWord(dialog, s.step + 1);
      }
      default:
        test::gRun.done = true;
        return;
    }
  };
  Play("novfs", 2500, test::ReadingRender);
  EXPECT_EQ(s.count, L"1 / 3") << s.state << "; step " << s.step << ": " << test::gRun.log;
  EXPECT_EQ(s.locked, L"2 more to find in the house") << "the count's locked pages are named";
  EXPECT_EQ(TabsNotDimmed(s.tabsBefore, s.tabsUnder), "") << "the tabs dimmed under the question";
  EXPECT_TRUE(s.arrowsOff) << "a single unlocked wallpaper: no arrows";
  EXPECT_TRUE(s.arrows.left >= 0 && s.arrows.left < kGreyArrow) << "drawn grey: " << s.arrows.left;
  EXPECT_TRUE(s.arrows.right >= 0 && s.arrows.right < kGreyArrow) << "drawn grey: " << s.arrows.right;
  EXPECT_TRUE(s.setUsable);
  EXPECT_EQ(s.overlaps, "") << "no two of the bonus menu's buttons under one point";
  EXPECT_TRUE(s.oneSave) << "the question covers the Save that asked it";
  EXPECT_TRUE(s.savedPicture) << "the wallpaper goes to the game's folder of the pictures; " << test::gRun.log;
  EXPECT_GT(s.channel, 0) << test::gRun.log;
  EXPECT_TRUE(s.stopShown);
  EXPECT_GT(s.progress, 0.0f) << "the bar follows the track";
  EXPECT_TRUE(s.stopped);
  EXPECT_TRUE(s.playBack);
  EXPECT_TRUE(s.trackAsked) << "the track's save asks where it goes";
  EXPECT_TRUE(s.trackWaited) << "and writes nothing before the answer";
  EXPECT_TRUE(s.savedFolder) << "the track goes to the game's folder of the documents";
  // Each save says where the file went, or why there is none, on the
  // screen and in the log.
  EXPECT_EQ(s.wallpaperWhere, "in ~/pics/demo_adventure?") << "the question names the real folder";
  const struct {
    const char* heading;
    std::string lines;
    std::string logged;
  } kWords[] = {
      {"text_saved", "~/pics/demo_adventure/wallpaper_1.png",
       "the wallpaper is saved as " + work + "pics/demo_adventure/wallpaper_1.png"},
      {"text_saved", "~/docs/demo_adventure/morning_tune.ogg",
       "the tune is saved as " + work + "docs/demo_adventure/morning_tune.ogg"},
      {"text_not_saved",
       "the folder ~/pics/demo_adventure/wallpaper_1.png/demo_adventure cannot be made (Not a directory)",
       "the tune is not saved: the folder " + work + "pics/demo_adventure/wallpaper_1.png/demo_adventure"},
      {"text_not_saved", "the game's file Data/Sounds/extra_track_2.ogg cannot be read",
       "the tune is not saved: the game's file Data/Sounds/extra_track_2.ogg cannot be read"},
  };
  const std::string log = EngineLog();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.words[i].heading, kWords[i].heading) << test::gRun.log;
    EXPECT_EQ(s.words[i].lines, kWords[i].lines);
    EXPECT_GT(s.words[i].ink, 20) << "the word is drawn";
    EXPECT_NE(log.find("Bonus menu: " + kWords[i].logged), std::string::npos) << log;
  }
}

TEST_F(ExtrasInMenu, TheRoomsFrameAndSketchUnlockPicturesTheArrowsThenShow) {
  struct {
    int step = 0, waits = 0;
    bool unlocked = false, saved = false, left = false;
    // The wallpapers' counts: first, after next, after a second next (the
    // third is locked), after previous; the concept pictures': first, after
    // next.
    std::wstring walls[4], concepts[2];
    std::wstring wallsLocked, conceptsLocked;
    bool wallArrows = false, conceptArrows = false;
    Picture wallRead[3], conceptRead[2];
    // The arrows as drawn: on the first wallpaper, on the second (the third
    // is locked), on the first and on the second concept picture.
    Arrows arrowsDrawn[4];
    // The tab drawn marked on each tab shown: wallpapers, concept art, free
    // search, puzzles; the counts of the last two, and whether drawn.
    std::string marked[4];
    std::wstring searchCount, puzzleCount;
    int searchCountInk = -1;
    Arrows searchArrows;
    std::string state;
  } s;
  // Clicks the room's object of that type, then goes on to the next step.
  auto clickObject = [&](const char* type) {
    int x = 0, y = 0;
    if (!test::ObjectPoint(CurrentGame, type, &x, &y)) return ++s.waits > 200;
    test::Click(x, y, type, 20);
    ++s.step;
    return false;
  };
  test::gRun.steps = [&]() -> bool {
    switch (s.step) {
      case 0:
        return clickObject("frame");
      case 1:
        return clickObject("sketch");
      case 2: {
        const TExtraGroup* walls = ExtrasManager().FindGroup(ET_WALLPAPERS);
        const TExtraGroup* concepts = ExtrasManager().FindGroup(ET_CONCEPT_ART);
        s.unlocked = walls && walls->items.size() == 3 && walls->items[1].enabled &&
                     !walls->items[2].enabled && concepts && concepts->items.size() == 2 &&
                     concepts->items[1].enabled;
        CProfile* player = GetProfileManager().GetCurrentProfile();
        s.saved = walls && concepts && player && player->progress.extrasGroupDocuments.size() >= 2 &&
                  player->progress.extrasGroupDocuments[0] == ExtrasManager().PrintGroup(*walls) &&
                  player->progress.extrasGroupDocuments[1] == ExtrasManager().PrintGroup(*concepts);
        CBaseGui* hud = GetGuiManager().FindControl(2, "right_menu");
        if (!hud || !test::ClickControl(hud->FindChild("ButtonMenu"), "menu", 20)) return true;
        s.step = 3;
        return false;
      }
      case 3: {
        auto* menu = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "menu_dialog"));
        if (!menu || !menu->IsEnabled()) return ++s.waits > 400;
        if (!test::ClickControl(menu->FindChild("button_menu"), "main menu", 0)) return true;
        s.left = true;
        s.step = 4;
        return false;
      }
      default:
        return false;
    }
  };
  test::gRun.drawNow = test::ScreenReadPending;
  test::gRun.afterFrame = [&] {
    if (!s.left || GetSceneManager().GetCurrentType() != SCENE_MAIN_MENU) return;
    test::gRun.inRoom = true;  // the lead-in stays done
    if (!InMenu() || test::ScreenReadPending()) return;
    CExtraDialog* dialog = Extras();
    if (!dialog) {
      test::gRun.done = true;
      return;
    }
    // Reads the picture into `into` (the arrows into `arrows`, the marked
    // tab into `marked`) when the next frame is drawn, and clicks the
    // dialog's button of that name.
    const auto readThenClick = [&s, dialog](Picture* into, const char* button, Arrows* arrows = nullptr,
                                            std::string* marked = nullptr) {
      test::gScreenRead = [into, arrows, marked, dialog] {
        if (into) *into = ReadPicture(dialog);
        if (arrows) *arrows = ReadArrows(dialog);
        if (marked) *marked = MarkedTabs(dialog);
      };
      test::ClickControl(dialog->FindChild(button), button, 10);
      ++s.step;
    };
    switch (s.step) {
      case 4:
        s.state = std::to_string(ExtrasManager().IsLoaded()) + " loaded, " +
                  std::to_string(ExtrasManager().Current().size()) + " groups";
        test::ClickControl(GetGuiManager().FindControl(1, "Extra"), "Extras", 60);
        s.step = 5;
        return;
      case 5:
        if (!test::DialogSettled(dialog)) return;
        s.walls[0] = CountText(dialog);
        s.wallsLocked = LockedText(dialog);
        s.wallArrows = dialog->FindChild("btn_right")->IsEnabled();
        return readThenClick(&s.wallRead[0], "btn_right", &s.arrowsDrawn[0], &s.marked[0]);
      case 6:
        s.walls[1] = CountText(dialog);
        return readThenClick(&s.wallRead[1], "btn_right", &s.arrowsDrawn[1]);
      case 7:
        s.walls[2] = CountText(dialog);
        return readThenClick(nullptr, "btn_left");
      case 8:
        s.walls[3] = CountText(dialog);
        return readThenClick(&s.wallRead[2], "btn_concept_art");
      case 9:
        s.concepts[0] = CountText(dialog);
        s.conceptsLocked = LockedText(dialog);
        s.conceptArrows = dialog->FindChild("btn_right")->IsEnabled();
        return readThenClick(&s.conceptRead[0], "btn_right", &s.arrowsDrawn[2], &s.marked[1]);
      case 10:
        s.concepts[1] = CountText(dialog);
        return readThenClick(&s.conceptRead[1], "btn_free_search", &s.arrowsDrawn[3]);
      case 11:  // the free search's page: its count, drawn, and no arrows
        s.searchCount = CountText(dialog);
        readThenClick(nullptr, "btn_puzzles", &s.searchArrows, &s.marked[2]);
        test::gScreenRead = [&s, dialog, marks = test::gScreenRead] {
          marks();
          s.searchCountInk = InkOf(dialog->FindChild("text_count"));
        };
        return;
      case 12:
        s.puzzleCount = CountText(dialog);
        test::gScreenRead = [&s, dialog] { s.marked[3] = MarkedTabs(dialog); };
        ++s.step;
        return;
      default:
        test::gRun.done = true;
        return;
    }
  };
  Play("novfs", 4000, test::ReadingRender);
  ASSERT_TRUE(test::gRun.inRoom) << test::gRun.log;
  EXPECT_TRUE(s.unlocked) << "step " << s.step << ": " << test::gRun.log;
  EXPECT_TRUE(s.saved) << "the player's documents follow the unlocks";
  EXPECT_EQ(s.walls[0], L"1 / 3") << s.state << "; " << test::gRun.log;
  EXPECT_TRUE(s.wallArrows) << "two unlocked wallpapers: the arrows work";
  // An arrow is drawn usable only while there is more to see on its side.
  const struct {
    bool left, right;
  } kArrows[] = {{false, true}, {true, false}, {false, true}, {true, false}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Arrows& drawn = s.arrowsDrawn[i];
    EXPECT_TRUE(kArrows[i].left ? drawn.left > kBlueArrow : drawn.left >= 0 && drawn.left < kGreyArrow)
        << "the previous arrow: " << drawn.left;
    EXPECT_TRUE(kArrows[i].right ? drawn.right > kBlueArrow : drawn.right >= 0 && drawn.right < kGreyArrow)
        << "the next arrow: " << drawn.right;
  }
  // The shown tab is marked, and only it.
  EXPECT_EQ(s.marked[0], "btn_wallpapers ");
  EXPECT_EQ(s.marked[1], "btn_concept_art ");
  EXPECT_EQ(s.marked[2], "btn_free_search ");
  EXPECT_EQ(s.marked[3], "btn_puzzles ");
  // The free search and the puzzles count their pages too.
  EXPECT_EQ(s.searchCount, L"1 / 1");
  EXPECT_GT(s.searchCountInk, 20) << "the count is drawn";
  EXPECT_TRUE(s.searchArrows.left >= 0 && s.searchArrows.left < kGreyArrow && s.searchArrows.right < kGreyArrow)
      << "one page: both arrows drawn grey";
  EXPECT_EQ(s.puzzleCount, L"1 / 1");
  EXPECT_EQ(s.wallsLocked, L"1 more to find in the house");
  EXPECT_EQ(s.conceptsLocked, L"(hidden)") << "every concept picture found: nothing said";
  EXPECT_EQ(s.walls[1], L"2 / 3");
  EXPECT_EQ(s.walls[2], L"2 / 3") << "the locked third wallpaper is passed over";
  EXPECT_EQ(s.walls[3], L"1 / 3");
  EXPECT_EQ(s.concepts[0], L"1 / 2");
  EXPECT_TRUE(s.conceptArrows);
  EXPECT_EQ(s.concepts[1], L"2 / 2");
  // On the screen: each arrow shows another picture, never the padlock of a
  // locked one, and previous brings the first back.
  const uint32_t kPadlock = 0xE2CC8E;
  for (const Picture* read :
       {&s.wallRead[0], &s.wallRead[1], &s.wallRead[2], &s.conceptRead[0], &s.conceptRead[1]})
    EXPECT_FALSE(test::RgbNear(read->middle, kPadlock, 40)) << std::hex << read->middle;
  EXPECT_FALSE(test::RgbNear(s.wallRead[1].average, s.wallRead[0].average, 12))
      << "the second wallpaper drawn";
  EXPECT_TRUE(test::RgbNear(s.wallRead[2].average, s.wallRead[0].average, 4)) << "the first again";
  EXPECT_FALSE(test::RgbNear(s.conceptRead[1].average, s.conceptRead[0].average, 12))
      << "the second concept drawn";
}

}  // namespace extras_menu
