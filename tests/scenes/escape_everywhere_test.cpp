// One key, the same answer on every screen, in one run from start-up as a
// player goes: the logos, the movie, the first start's name question (Escape,
// Return on an empty name, then a name), each page and dialog of the menu and
// a dialog over another (the difficulties' Help, the difficulty and Custom
// over Settings; the players' own questions), the room with its dialogs,
// puzzles and boards, the continue and restart questions, and each state of a
// timed mini-games room (before Go, searching, play back, card). Each row
// reaches its screen the player's way, presses Escape once (or Return, or
// double-clicks an OK) and reads the screen: the dialogs open after it, the
// box of the one it closed showing again what lay under it (or of the one it
// opened showing it), what the one below still holds, the pause menu or the
// leave question where nothing else took the key, and the game running on. The
// mini-games room's clock, read off the screen, stands still while its pause
// menu shows.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/conversation_dialog.h"
#include "gui/check_box.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/status_check.h"
#include "gui/text.h"
#include "match3/match3.h"
#include "media/black_blender.h"
#include "minigames/puzzle_game.h"
#include "play/game_controller.h"
#include "play/mini_games_session.h"
#include "profiles/profile.h"
#include "scenes/base_game_scene.h"
#include "scenes/mini_games_mode.h"
#include "services/screen_layout.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace escape_everywhere {

using namespace test;

constexpr int kMode = 0, kMenu = 1, kPlay = 2;
// Where the pointer rests while the screen is read: over nothing that glows.
constexpr int kAsideX = 4, kAsideY = 764;

// A page's control by name, or a dialog's own dialog as "dialog/child".
CBaseGui* Control(int page, const char* name) {
  const std::string path = name;
  const size_t slash = path.find('/');
  if (slash == std::string::npos) return GetGuiManager().FindControl(page, name);
  CBaseGui* parent = GetGuiManager().FindControl(page, path.substr(0, slash));
  return parent ? parent->FindChild(path.substr(slash + 1)) : nullptr;
}
CBaseGui* Child(int page, const char* dialog, const char* name) {
  CBaseGui* parent = Control(page, dialog);
  return parent ? parent->FindChild(name) : nullptr;
}
bool Shown(const CBaseGui* control) { return IsShown(control); }

// The dialogs open now, bottom to top, as "a>b".
std::string OpenDialogs() {
  std::string names;
  for (CXDialog* dialog : ModalDialogList)
    if (dialog && dialog->IsVisible() && dialog->IsEnabled())
      names += (names.empty() ? "" : ">") + dialog->GetName();
  return names;
}

CMiniGamesSession* ModeSession() {
  auto* scene = dynamic_cast<CBaseGameScene*>(GetSceneManager().GetCurrentScene());
  auto* session = scene ? dynamic_cast<CSceneMiniGamesSession*>(&scene->Session()) : nullptr;
  return session ? &session->Session() : nullptr;
}

CAuthorizeScene* Menu() { return dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene()); }

// The menu takes clicks: its page, no movie, no fade running.
bool MenuReady() {
  CAuthorizeScene* menu = Menu();
  return menu && menu->GetState() == CAuthorizeScene::kMenuState && !menu->GetMovie() &&
         GetGuiManager().GetCurrentPageIndex() == kMenu && menu->GetAlpha() == 0.0f;
}

// The room takes clicks: the lead-in is through and nothing it answers is up.
bool RoomReady() {
  return GetSceneManager().GetCurrentType() == SCENE_PLAY && LoadingFinished && gRun.inRoom &&
         ControllerState == STATE_PLAYING && !ConversationUp() && AskedByTutorial().empty() &&
         !Shown(Control(kPlay, "title_game_dialog"));
}

bool ModeReady() { return GetSceneManager().GetCurrentType() == SCENE_MINI_GAMES && ModeSession(); }

// The piece the window's picture puzzle holds chosen; -2 without one running.
int PuzzleChoice() {
  CGameController* controller = GetGameController();
  if (!controller) return -2;
  for (auto& [number, slot] : controller->WindowList())
    if (auto* puzzle = dynamic_cast<CPuzzleGame*>(slot.game)) return puzzle->selected_piece;
  return -2;
}

// A game of the mini window takes clicks: its title card and a board's
// tutorial page (answered by its OK) are gone.
bool WindowReady() {
  if (CBaseGui* page = Control(kPlay, "tutorial_splash"); DialogSettled(page)) {
    ClickControl(page->FindChild("button_ok"), "tutorial OK", 20);
    return false;
  }
  return MiniWindowActive && !Shown(Control(kPlay, "title_game_dialog")) &&
         !Shown(Control(kPlay, "tutorial_splash"));
}

// The mini window closed by its button, or by a click outside it where it
// shows none.
bool CloseWindow() {
  if (!MiniWindowActive) return true;
  if (CBaseGui* close = Control(kPlay, "CloseMiniWindowBtn"); Shown(close))
    ClickControl(close, "close the window", 30);
  else
    Click(40, 740, "outside the window", 30);
  return false;
}

// The Cellar's match-three board is played.
bool BoardReady() {
  return GetSceneManager().GetCurrentType() == SCENE_PLAY && LoadingFinished &&
         dynamic_cast<CMatch3*>(CurrentGame) && ControllerState == STATE_PLAYING &&
         !Shown(Control(kPlay, "title_game_dialog")) && !ConversationUp();
}

// The room's conversation says a line and offers its buttons (or, with
// `offered` false, does not offer them yet); `speech` the line of its shot,
// -1 any.
bool TalkSays(bool offered, int speech = -1) {
  auto* talk = dynamic_cast<CDialogsDialog*>(ConversationUp());
  return talk && talk->GetPlayState() == CDialogsDialog::kSpeaking &&
         Shown(talk->FindChild("button_ok")) == offered && (speech == -1 || talk->GetSpeechIndex() == speech);
}
bool TalkReady() { return TalkSays(true); }
// The line the conversation shows, as its speaker's box draws it, with its
// place in the script.
std::wstring TalkLine() {
  auto* talk = dynamic_cast<CDialogsDialog*>(Control(kPlay, "dialog_dialogs"));
  if (!talk) return L"";
  return std::to_wstring(talk->GetShotIndex()) + L"." + std::to_wstring(talk->GetSpeechIndex()) + L" " +
         TextOf(Child(kPlay, "dialog_dialogs", "pers_text"));
}

// The window of the close-up game (the box's dials), as last seen open.
ScreenBox CloseUpWindow() {
  static ScreenBox seen;
  if (CGameController* controller = GetGameController())
    for (auto& [number, slot] : controller->WindowList())
      if (slot.game && slot.desc && slot.desc->game_type == 18 && slot.backSprite)
        seen = ScreenBox{static_cast<int>(slot.posX), static_cast<int>(slot.posY),
                         static_cast<int>(slot.backSprite->width), static_cast<int>(slot.backSprite->height)};
  return seen;
}

// ---- Steps: each answers true once it has acted ----

using Step = std::function<bool()>;

Step Wait(int frames) {
  return [frames] {
    test::Wait(frames);
    return true;
  };
}
Step Until(std::function<bool()> ready) { return ready; }
// The player turns to another window and back: the room pauses.
Step FocusAway() {
  return [] {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    test::Wait(20);
    return true;
  };
}
// A click on the middle of a shown control (`page`'s own, or a dialog's child).
Step ClickOn(int page, const char* dialog, const char* name, int wait = 20) {
  return [=] {
    CBaseGui* control = dialog ? Child(page, dialog, name) : Control(page, name);
    if (dialog && !DialogSettled(Control(page, dialog))) return false;
    return Shown(control) && ClickControl(control, std::string(dialog ? dialog : "") + "/" + name, wait);
  };
}
// A check box on its square, a bar at a fraction of its length.
Step ClickAt(int page, const char* dialog, const char* name, float fraction) {
  return [=] {
    CBaseGui* control = Child(page, dialog, name);
    if (!DialogSettled(Control(page, dialog)) || !Shown(control)) return false;
    const engVector at = control->GetScreenPosition(true);
    int x = static_cast<int>(at.x) + 14, y = static_cast<int>(at.y) + 14;
    if (dynamic_cast<CStatusCheck*>(control)) {
      x = static_cast<int>(at.x + 1 + fraction * (control->size.width - 2));
      y = static_cast<int>(at.y + control->size.height / 2);
    }
    Click(x, y, std::string(dialog) + "/" + name, 20);
    return true;
  };
}
Step Key(SDL_Keycode key) {
  return [key] {
    PushKey(SDL_KEYDOWN, key);
    PushKey(SDL_KEYUP, key);
    test::Wait(4);
    return true;
  };
}
Step Type(const std::string& text) {
  return [text] {
    PushTyped(text);
    test::Wait(6);
    return true;
  };
}
// Text the system sends with no key of its own (a letter the keyboard map
// lacks, an emoji), as UTF-8.
Step TypeText(const char* utf8) {
  return [utf8] {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
    test::Wait(4);
    return true;
  };
}
// A click on a place of the house's map by its name.
Step MapPlace(const char* name) {
  return [name] {
    if (!DialogSettled(Control(kPlay, "global_map_dialog"))) return false;
    for (const TGlobalMapSub& place : GlobalMapShared().room.location)
      if (place.name == name) {
        Click(static_cast<int>(place.position.x) + (place.rect.right - place.rect.left) / 2,
              static_cast<int>(place.position.y) + (place.rect.bottom - place.rect.top) / 2, name, 40);
        return true;
      }
    return false;
  };
}
Step ClickObject(const char* type) {
  return [type] {
    int x = 0, y = 0;
    if (!RoomReady() || !ObjectPoint(CurrentGame, type, &x, &y)) return false;
    Click(x, y, type, 30);
    return true;
  };
}
Step ClickModeObject(const char* type) {
  return [type] {
    int x = 0, y = 0;
    CMiniGamesSession* session = ModeSession();
    if (!session || !ObjectPoint(session->GetRoom(), type, &x, &y)) return false;
    Click(x, y, type, 8);
    return true;
  };
}

// ---- Reads ----

std::wstring TextIn(int page, const char* dialog, const char* name) {
  return TextOf(dialog ? Child(page, dialog, name) : Control(page, name));
}
// Ink drawn in a control's box (a note's words): -1 while it is hidden.
int InkOf(CBaseGui* control) {
  if (!Shown(control)) return -1;
  const ScreenBox box = BoxOf(control);
  return InkPixelsIn(box.x, box.y, box.w, box.h);
}
std::string Expect(bool ok, const std::string& what) { return ok ? std::string() : what + "; "; }

// ---- The table ----

// kQuickClick: the press and the release in one frame, as a fast click
// (or a tablet's tap) comes.
enum class Press { kEscape, kReturn, kDoubleClick, kQuickClick };
enum class Seen {
  kCloses,  // the box shows again what lay under it
  kOpens,   // the box shows what the key opened
  kStays,   // the box goes on showing its dialog
  kNone,    // no box is read
};

struct Row {
  Row(const char* screen, std::vector<Step> reach, Step open, int page, const char* box, Press press,
      const char* target, std::string after, Seen seen = Seen::kCloses,
      std::function<std::string()> holds = {}, std::function<void()> before = {},
      std::function<ScreenBox()> area = {})
      : screen(screen),
        reach(std::move(reach)),
        open(std::move(open)),
        page(page),
        box(box),
        press(press),
        target(target),
        after(std::move(after)),
        seen(seen),
        holds(std::move(holds)),
        before(std::move(before)),
        area(std::move(area)) {}

  const char* screen;
  std::vector<Step> reach;  // from where the row before left the game
  Step open;                // the last reach step, opening the box's dialog (may be null)
  int page;
  const char* box;  // the dialog read on screen
  Press press;
  const char* target;  // kDoubleClick: the child of the box clicked
  std::string after;   // the dialogs open after the key, bottom to top
  Seen seen;
  std::function<std::string()> holds;  // read after the key: "" or what went wrong
  std::function<void()> before;        // read on the drawn frame before the key
  std::function<ScreenBox()> area;     // read in place of the box: what no dialog draws
};

// The brightest channel of each pixel of a box, as read off the screen.
using Pixels = std::vector<int>;

// The share of the box's pixels that changed between two reads of it (the
// screen reads' ChangedShare), and the least share over pairs of reads:
// what changed in every one of them.
using test::ChangedShare;
double ChangedShare(const std::vector<Pixels>& a, const std::vector<Pixels>& b) {
  double least = 1.0;
  for (const Pixels& x : a)
    for (const Pixels& y : b) least = std::min(least, ChangedShare(x, y));
  return least;
}
double ChangedShare(const Pixels& a, const std::vector<Pixels>& b) {
  return ChangedShare(std::vector<Pixels>{a}, b);
}

struct Outcome {
  bool reached = false, pressed = false, read = false;
  std::string openBefore, openAfter, holds;
  // The box before its dialog opened (two reads), before the key, after it
  // (two reads).
  std::vector<Pixels> base, after;
  Pixels shown;
};

// Runs the table one free frame at a time: reach, open (the box read before
// and after), settle, the key, settle, read.
struct Runner {
  std::vector<Row> rows;
  std::vector<Outcome> out;
  size_t row = 0, step = 0;
  int phase = 0, waits = 0, press = 0;
  bool Done() const { return row >= rows.size(); }

  static Pixels BoxPixels(const Row& r) {
    CBaseGui* dialog = r.box ? Control(r.page, r.box) : nullptr;
    if (!dialog && !r.area) return {};
    const ScreenBox box = r.area ? r.area() : BoxOf(dialog);
    return BrightnessIn(box.x, box.y, box.w, box.h);
  }
  void Next() {
    ++row;
    step = 0;
    phase = 0;
    waits = 0;
    press = 0;
  }
  // Presses the row's key over as many frames as it takes.
  bool Press(const Row& r) {
    if (r.press == Press::kEscape || r.press == Press::kReturn) {
      const SDL_Keycode key = r.press == Press::kEscape ? SDLK_ESCAPE : SDLK_RETURN;
      PushKey(press == 0 ? SDL_KEYDOWN : SDL_KEYUP, key);
      return ++press == 2;
    }
    CBaseGui* target = Child(r.page, r.box, r.target);
    if (press == 1 && r.press == Press::kQuickClick) {
      PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x_, y_);
      PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x_, y_);
      return ++press == 2;
    }
    if (press == 0) {
      if (!Shown(target)) return false;
      const ScreenBox b = BoxOf(target);
      x_ = b.x + b.w / 2;
      y_ = b.y + b.h / 2;
      PushMouseMotion(x_, y_);
      gRun.log += std::to_string(gRun.frames) + (r.press == Press::kQuickClick ? " quick click " : " double click ") +
                  r.target + "; ";
    } else {
      // Down, up, down again as the second of the pair, up: a frame each.
      PushMouseButton(press % 2 == 1 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x_, y_);
    }
    return ++press == 5;
  }
  // Two reads of the box a second apart: a flash of the menu's storm or a
  // drifting leaf is in one of them at most.
  void ReadTwice(std::vector<Pixels>* reads, int next, const std::function<void()>& also = {}) {
    const Row& r = rows[row];
    gScreenRead = [&r, reads, also] {
      reads->push_back(BoxPixels(r));
      if (also && reads->size() == 2) also();
    };
    if (reads->size() == 1) phase = next;
    test::Wait(20);
  }
  void Run() {
    if (Done() || gRun.clickFrame != -1 || gRun.frames < gRun.waitUntil || ScreenReadPending()) return;
    const Row& r = rows[row];
    Outcome& o = out[row];
    switch (phase) {
      case 0:  // reach
        if (step < r.reach.size()) {
          if (r.reach[step]())
            ++step, waits = 0;
          else if (++waits > 600)
            Next();  // never reached: the expectations say which row
          return;
        }
        phase = r.open ? 1 : 3;
        return;
      case 1:  // the box before its dialog opens, the pointer aside (a button
               // under it would glow)
        if (o.base.empty()) PushMouseMotion(kAsideX, kAsideY);
        ReadTwice(&o.base, 2);
        return;
      case 2:
        if (r.open())
          phase = 3, waits = 0;
        else if (++waits > 600)
          Next();
        return;
      case 3:  // settled
        if (r.box && r.seen != Seen::kOpens && !DialogSettled(Control(r.page, r.box))) {
          if (++waits > 600) Next();
          return;
        }
        o.reached = true;
        o.openBefore = OpenDialogs();
        gScreenRead = [&r, &o] {
          if (r.before) r.before();
          o.shown = BoxPixels(r);
        };
        test::Wait(10);
        phase = 4;
        return;
      case 4:  // the key
        if (!Press(r)) return;
        o.pressed = true;
        test::Wait(4);  // the key's last event taken where it was pressed
        phase = 5;
        return;
      case 5:
        PushMouseMotion(kAsideX, kAsideY);
        test::Wait(26);
        phase = 6;
        return;
      case 6:  // what the screen shows after it
        o.openAfter = OpenDialogs();
        ReadTwice(&o.after, 7, [&r, &o] {
          o.read = true;
          if (r.holds) o.holds = r.holds();
        });
        return;
      default:
        Next();
        return;
    }
  }

 private:
  int x_ = 0, y_ = 0;
};

class EscapeEverywhere : public ScreenReadingTest {
 protected:
  // The Extras' saves go to the test's own pictures folder.
  void SetUp() override {
    ScreenReadingTest::SetUp();
    const char* was = std::getenv("XDG_PICTURES_DIR");
    pictures_ = was ? std::optional<std::string>(was) : std::nullopt;
    std::filesystem::create_directories(work + "pics");
    setenv("XDG_PICTURES_DIR", (work + "pics").c_str(), 1);
  }
  void TearDown() override {
    if (pictures_)
      setenv("XDG_PICTURES_DIR", pictures_->c_str(), 1);
    else
      unsetenv("XDG_PICTURES_DIR");
    ScreenReadingTest::TearDown();
  }

 private:
  std::optional<std::string> pictures_;
};

TEST_F(EscapeEverywhere, EveryScreenAnswersOneKeyAsItsOwnCancelAndTheGameRunsOn) {
  struct {
    std::wstring music, mode, clock, line;
    int found = -1, noteInk = -1, playBackFrame = -2;
    bool clockStill = false, pauseStill = false, playBackStill = false;
  } kept;
  const auto menuButton = [](const char* name) { return ClickOn(kMenu, nullptr, name, 20); };
  const auto hud = [](const char* name) {
    return Step([name] { return RoomReady() && ClickControl(HudButton(name), name, 20); });
  };
  const auto mode = [](const char* name) {
    return Step([name] { return ModeReady() && ClickOn(kMode, nullptr, name, 10)(); });
  };
  const auto profileRows = [] {
    auto* list = dynamic_cast<CBaseListBox*>(Child(kMenu, "profile_dialog", "list_profiles"));
    return list ? list->GetItemCount() : -1;
  };
  const auto rowEditing = [] {
    auto* list = dynamic_cast<CBaseListBox*>(Child(kMenu, "profile_dialog", "list_profiles"));
    return list && list->GetState() != LISTBOX_IDLE;
  };
  const auto clock = [] { return TextIn(kMode, nullptr, "left_time"); };
  // The room's objects found so far.
  const auto found = [] {
    int count = 0;
    if (auto* room = dynamic_cast<CFindObject*>(CurrentGame))
      for (const auto& [type, n] : room->foundCounts) count += n;
    return count;
  };
  // The lead-in takes the game to the room (Play, the map's Hall), and out
  // of the menu's way again once back there.
  const Step toRoom = [] {
    LeadInAgain();
    return true;
  };
  const Step toMenu = [] {
    if (!RoomReady() && !MiniWindowActive && !BoardReady()) return false;
    CBaseGui* menu = Control(kPlay, "menu_dialog");
    if (!DialogSettled(menu)) {
      PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
      PushKey(SDL_KEYUP, SDLK_ESCAPE);
      test::Wait(20);
      return false;
    }
    gRun.inRoom = true;  // the lead-in stays out of the menu
    return ClickControl(menu->FindChild("button_menu"), "Main menu", 60);
  };
  // Title cards are left for the table to answer.
  const Step keepTitleCards = [] {
    gRun.closeTitleCards = false;
    return true;
  };
  const auto hudAnywhere = [](const char* name) {
    return Step([name] { return ClickControl(HudButton(name), name, 20); });
  };
  // Pause pressed; the clock as it shows once the pause menu is up.
  bool pausePressed = false;
  const Step pause = [&kept, clock, &pausePressed] {
    if (!pausePressed) {
      pausePressed = ModeReady() && ClickOn(kMode, nullptr, "ButtonPause", 0)();
      return false;
    }
    if (!Shown(Control(kMode, "menu_dialog"))) return false;
    kept.clock = clock();
    return true;
  };
  // Stop, and Escape the moment the play back starts: it lasts a few frames.
  const Step stop = [] { return ModeReady() && ClickOn(kMode, nullptr, "ButtonStop", 0)(); };
  const Step pauseInPlayBack = [&kept] {
    CMiniGamesSession* session = ModeSession();
    if (!session || session->GetState() != CMiniGamesSession::kPlayBack) return false;
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    kept.playBackFrame = session->GetPlayBackFrame();
    test::Wait(2);
    return true;
  };
  const auto cardShown = [] { return DialogSettled(Control(kMode, "exit_splash")); };
  const auto goShown = [] {
    return ModeReady() && Shown(Control(kMode, "ButtonGo")) &&
           ModeSession()->GetState() == CMiniGamesSession::kPlaying;
  };
  // While set, the table, not the driver, answers the room's conversation
  // and the tutorial's hint.
  bool tableFirst = false;
  const auto answerInTable = [&tableFirst](bool on) {
    return Step([&tableFirst, on] {
      tableFirst = on;
      gRun.skipConversations = gRun.answerTutorial = !on;
      return true;
    });
  };
  const std::string wide = "WWWWWWWWWWWW";  // twelve of the widest letter: wider than the name column

  Runner run;
  run.rows = {
      // ---- Start-up ----
      {"the logos",
       {Until([] { return GetGuiManager().GetCurrentPageIndex() == 3 && gRun.frames > 10; })},
       nullptr,
       kMenu,
       nullptr,
       Press::kEscape,
       nullptr,
       "",
       Seen::kNone,
       [] {
         return Expect(GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU, "the menu's scene comes") +
                Expect(GetGuiManager().GetCurrentPageIndex() == 4, "with its movie");
       }},
      {"the movie",
       {Until([] { return GetGuiManager().GetCurrentPageIndex() == 4; }), Wait(10)},
       nullptr,
       kMenu,
       "new_profile_dialog",
       Press::kEscape,
       nullptr,
       "new_profile_dialog",
       Seen::kOpens,
       [] { return Expect(GetGuiManager().GetCurrentPageIndex() == kMenu, "the movie is cut short"); }},
      {"the first start's name",
       {Until([] { return DialogSettled(Control(kMenu, "new_profile_dialog")); })},
       nullptr,
       kMenu,
       "new_profile_dialog",
       Press::kEscape,
       nullptr,
       "new_profile_dialog",
       Seen::kStays,
       [] {
         auto* field = dynamic_cast<CEditField*>(Child(kMenu, "new_profile_dialog", "edit_profile"));
         return Expect(InkOf(Child(kMenu, "new_profile_dialog", "text_note_required")) > 20,
                       "it says a player needs a name") +
                Expect(field && field->IsEditing(), "the field takes the name on");
       }},
      // The grey suggestion is no answer.
      {"the name, Return on the suggestion",
       {},
       nullptr,
       kMenu,
       "new_profile_dialog",
       Press::kReturn,
       nullptr,
       "new_profile_dialog",
       Seen::kStays,
       [] {
         auto* field = dynamic_cast<CEditField*>(Child(kMenu, "new_profile_dialog", "edit_profile"));
         return Expect(InkOf(Child(kMenu, "new_profile_dialog", "text_note_empty")) > 20, "it asks for a name") +
                Expect(field && field->IsEditing(), "the field takes the name on");
       }},
      {"the name, Return with none",
       {Key(SDLK_BACKSPACE)},
       nullptr,
       kMenu,
       "new_profile_dialog",
       Press::kReturn,
       nullptr,
       "new_profile_dialog",
       Seen::kStays,
       [] {
         return Expect(InkOf(Child(kMenu, "new_profile_dialog", "text_note_empty")) > 20,
                       "it asks for a name");
       }},
      {"the name, then typed",
       {Type("  Dee ")},
       nullptr,
       kMenu,
       "new_profile_dialog",
       Press::kReturn,
       nullptr,
       "",
       Seen::kCloses,
       [] {
         return Expect(TextIn(kMenu, nullptr, "name_welcome") == L"Dee", "the menu welcomes Dee, no blanks") +
                Expect(!Shown(Control(kMenu, "profile_already_exist_dialog")), "no name taken");
       }},
      // ---- The menu: nothing open, then each page and dialog ----
      {"the menu",
       {Until(MenuReady), Wait(10)},
       nullptr,
       kMenu,
       "exit_dialog",
       Press::kEscape,
       nullptr,
       "exit_dialog",
       Seen::kOpens},
      {"the leave question",
       {Until(MenuReady)},
       nullptr,
       kMenu,
       "exit_dialog",
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses},
      {"Exit's question",
       {Until(MenuReady)},
       menuButton("Exit"),
       kMenu,
       "exit_dialog",
       Press::kEscape,
       nullptr,
       ""},
      {"Settings",
       {Until(MenuReady)},
       menuButton("Settings"),
       kMenu,
       "setting_dialog",
       Press::kEscape,
       nullptr,
       ""},
      {"Players",
       {Until(MenuReady)},
       menuButton("ch_profile"),
       kMenu,
       "profile_dialog",
       Press::kEscape,
       nullptr,
       ""},
      {"Records", {Until(MenuReady)}, menuButton("Rating"), kMenu, "records", Press::kEscape, nullptr, ""},
      {"Help", {Until(MenuReady)}, menuButton("Help"), kMenu, "help_global", Press::kEscape, nullptr, ""},
      {"History",
       {Until(MenuReady)},
       menuButton("History"),
       kMenu,
       "comics_dialog",
       Press::kEscape,
       nullptr,
       ""},
      {"Extras", {Until(MenuReady)}, menuButton("Extra"), kMenu, "extra_dialog", Press::kEscape, nullptr, ""},
      {"Extras' save question",
       {Until(MenuReady), menuButton("Extra"), Wait(20)},
       ClickOn(kMenu, "extra_dialog", "btn_set"),
       kMenu,
       "extra_dialog/set_wallpaper_confirm_dialog",
       Press::kEscape,
       nullptr,
       "extra_dialog"},
      {"Extras' word after a save",
       {ClickOn(kMenu, "extra_dialog", "btn_set"),
        ClickOn(kMenu, "extra_dialog/set_wallpaper_confirm_dialog", "button_ok")},
       nullptr,
       kMenu,
       "extra_dialog/save_result_dialog",
       Press::kEscape,
       nullptr,
       "extra_dialog",
       Seen::kCloses,
       [] { return Expect(Shown(Child(kMenu, "extra_dialog", "btn_set")), "the wallpaper shows on"); }},
      {"Extras under the word", {}, nullptr, kMenu, "extra_dialog", Press::kEscape, nullptr, ""},
      {"Achievements",
       {Until(MenuReady)},
       menuButton("Achievments"),
       kMenu,
       "achievements_dialog",
       Press::kEscape,
       nullptr,
       ""},
      {"Mini-games",
       {Until(MenuReady)},
       menuButton("MGames"),
       kMenu,
       "mini_games_dialog",
       Press::kEscape,
       nullptr,
       ""},
      // ---- A dialog over a dialog: the one under keeps what it holds ----
      {"Help over Settings",
       {Until(MenuReady), menuButton("Settings"),
        ClickAt(kMenu, "setting_dialog", "music_status_check", 0.3f),
        ClickAt(kMenu, "setting_dialog", "ch_relax_mode", 0),
        ClickAt(kMenu, "setting_dialog", "ch_play_back", 0)},
       ClickOn(kMenu, "setting_dialog", "button_authors"),
       kMenu,
       "difficulty_help",
       Press::kEscape,
       nullptr,
       "setting_dialog",
       Seen::kCloses,
       [&kept] {
         auto* relax = dynamic_cast<CCheckBox*>(Child(kMenu, "setting_dialog", "ch_relax_mode"));
         return Expect(TextIn(kMenu, "setting_dialog", "music_perc") == kept.music, "the music level stays") +
                Expect(relax && !relax->IsChecked(), "relax mode stays unticked");
       },
       [&kept] { kept.music = TextIn(kMenu, "setting_dialog", "music_perc"); }},
      {"the difficulty over Settings",
       {},
       ClickOn(kMenu, "setting_dialog", "button_play_mode"),
       kMenu,
       "offer_dialog",
       Press::kEscape,
       nullptr,
       "setting_dialog",
       Seen::kCloses,
       [&kept] {
         return Expect(TextIn(kMenu, "setting_dialog", "text_play_mode") == kept.mode, "the difficulty");
       },
       [&kept] { kept.mode = TextIn(kMenu, "setting_dialog", "text_play_mode"); }},
      {"Custom over the difficulty",
       {ClickOn(kMenu, "setting_dialog", "button_play_mode"),
        ClickAt(kMenu, "offer_dialog", "button_hard", 0)},
       ClickAt(kMenu, "offer_dialog", "button_custom_difficulty", 0),
       kMenu,
       "CustomDifficlutyDialog",
       Press::kEscape,
       nullptr,
       "setting_dialog>offer_dialog",
       Seen::kCloses,
       [] {
         auto* hard = dynamic_cast<CCheckBox*>(Child(kMenu, "offer_dialog", "button_hard"));
         return Expect(hard && hard->IsChecked(), "the offer holds Hard, chosen before Custom");
       }},
      {"Settings OK, double-clicked",
       {Key(SDLK_ESCAPE), Until([] { return !Shown(Control(kMenu, "offer_dialog")); })},
       nullptr,
       kMenu,
       "setting_dialog",
       Press::kDoubleClick,
       "button_ok",
       "",
       Seen::kCloses,
       [] {
         return Expect(GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU && MenuReady(),
                       "the menu stays; nothing under the OK pressed");
       }},
      // ---- The players' own questions ----
      {"a new player's row",
       {Until(MenuReady), menuButton("ch_profile")},
       ClickOn(kMenu, "profile_dialog", "button_new"),
       kMenu,
       "profile_dialog",
       Press::kEscape,
       nullptr,
       "profile_dialog",
       Seen::kStays,
       [profileRows, rowEditing] {
         return Expect(profileRows() == 1 && !rowEditing(), "the row being typed goes, the list stays");
       }},
      {"a taken name",
       {ClickOn(kMenu, "profile_dialog", "button_new"), Wait(4), Type("dee")},
       Key(SDLK_RETURN),
       kMenu,
       "profile_already_exist_dialog",
       Press::kEscape,
       nullptr,
       "profile_dialog",
       Seen::kCloses,
       [rowEditing] { return Expect(rowEditing(), "the row is typed on"); }},
      {"the row typed on",
       {},
       nullptr,
       kMenu,
       "profile_dialog",
       Press::kEscape,
       nullptr,
       "profile_dialog",
       Seen::kStays,
       [profileRows] { return Expect(profileRows() == 1, "one player"); }},
      {"a second player, wide",
       {ClickOn(kMenu, "profile_dialog", "button_new"), Wait(4), Type(wide), Key(SDLK_RETURN)},
       nullptr,
       kMenu,
       "profile_dialog",
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses,
       [profileRows] { return Expect(profileRows() == 2, "two players"); }},
      {"Rename",
       {Until(MenuReady), menuButton("ch_profile")},
       ClickOn(kMenu, "profile_dialog", "button_rename"),
       kMenu,
       "edit_profile_dialog",
       Press::kEscape,
       nullptr,
       "profile_dialog",
       Seen::kCloses,
       [] { return Expect(TextIn(kMenu, nullptr, "name_welcome") == L"Dee", "the name as it was"); }},
      // A letter the keyboard has no key for is taken; an emoji is refused
      // in words.
      {"Rename, a letter and an emoji",
       {ClickOn(kMenu, "profile_dialog", "button_rename"), Wait(20), TypeText("\xc3\xb6"),
        TypeText("\xf0\x9f\x98\x80")},
       nullptr,
       kMenu,
       "edit_profile_dialog",
       Press::kReturn,
       nullptr,
       "profile_dialog",
       Seen::kCloses,
       [] {
         return Expect(TextIn(kMenu, nullptr, "name_welcome") == L"Dee\u00f6", "renamed with the letter");
       },
       [&kept] { kept.noteInk = InkOf(Child(kMenu, "edit_profile_dialog", "text_note_char")); }},
      {"the delete question",
       {},
       ClickOn(kMenu, "profile_dialog", "button_delete"),
       kMenu,
       "delete_profile_confirm_dialog",
       Press::kEscape,
       nullptr,
       "profile_dialog",
       Seen::kCloses,
       [profileRows] { return Expect(profileRows() == 2, "both players stay"); }},
      {"Players OK, double-clicked",
       {},
       nullptr,
       kMenu,
       "profile_dialog",
       Press::kDoubleClick,
       "button_ok",
       "",
       Seen::kCloses,
       [] {
         return Expect(GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU && MenuReady() &&
                           !Shown(Control(kMenu, "play_game_confirm_dialog")),
                       "the menu stays; nothing under the OK pressed");
       }},
      {"Records OK, double-clicked",
       {Until(MenuReady), menuButton("Rating"), Wait(20)},
       nullptr,
       kMenu,
       "records",
       Press::kDoubleClick,
       "button_ok",
       "",
       Seen::kCloses,
       [] {
         return Expect(GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU && MenuReady(),
                       "the menu stays; nothing under the OK pressed");
       }},
      // ---- The room: its dialogs, a puzzle and the boards ----
      // The room's first conversation: before its buttons show it takes
      // Escape and goes on; paused from outside (the window loses the
      // focus), its line stays under the pause menu's Continue.
      {"a conversation's first moment",
       {Until(MenuReady), answerInTable(true), toRoom, Until([] { return TalkSays(false); })},
       nullptr,
       kPlay,
       nullptr,
       Press::kEscape,
       nullptr,
       "title_game_dialog>dialog_dialogs",
       Seen::kNone,
       [] { return Expect(!Shown(Control(kPlay, "menu_dialog")), "no pause menu over it"); }},
      // On its second line: a line lasts a few seconds of the game's clock.
      {"the pause menu's Continue over a conversation, double-clicked",
       {Until([] { return TalkSays(true, 1); }), FocusAway()},
       nullptr,
       kPlay,
       "menu_dialog",
       Press::kDoubleClick,
       "button_resume",
       "title_game_dialog>dialog_dialogs",
       Seen::kCloses,
       [&kept] {
         return Expect(TalkLine() == kept.line, "the line stays: nothing under Continue pressed (" +
                                                    WideToNarrow(kept.line) + " -> " + WideToNarrow(TalkLine()) + ")");
       },
       [&kept] { kept.line = TalkLine(); }},
      {"a conversation",
       {Until(TalkReady)},
       nullptr,
       kPlay,
       nullptr,
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses,
       [] {
         return Expect(!ConversationUp() && !Shown(Control(kPlay, "menu_dialog")),
                       "it ends as its Skip all does, no pause menu");
       },
       nullptr,
       [] { return BoxOf(Child(kPlay, "dialog_dialogs", "pers_text")); }},
      {"the tutorial's hint",
       {Until([] { return DialogSettled(Control(kPlay, "hint_splash")); }), Wait(20)},
       nullptr,
       kPlay,
       "hint_splash",
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses,
       [] {
         return Expect(!Shown(Control(kPlay, "menu_dialog")) && AskedByTutorial().empty(),
                       "it is skipped, no pause menu");
       }},
      {"the room",
       {answerInTable(false), Until(RoomReady), Wait(20)},
       nullptr,
       kPlay,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "menu_dialog",
       Seen::kOpens},
      {"the pause menu", {}, nullptr, kPlay, "menu_dialog", Press::kEscape, nullptr, ""},
      {"the pause menu's Continue, double-clicked",
       {Until(RoomReady)},
       hud("ButtonMenu"),
       kPlay,
       "menu_dialog",
       Press::kDoubleClick,
       "button_resume",
       "",
       Seen::kCloses,
       [&kept, found] { return Expect(found() == kept.found, "nothing under it found"); },
       [&kept, found] { kept.found = found(); }},
      {"the difficulty over the pause menu",
       {Until(RoomReady), Key(SDLK_ESCAPE), Wait(20)},
       ClickOn(kPlay, "menu_dialog", "button_level"),
       kPlay,
       "offer_dialog",
       Press::kEscape,
       nullptr,
       "menu_dialog"},
      {"the pause menu under the difficulty", {}, nullptr, kPlay, "menu_dialog", Press::kEscape, nullptr, ""},
      {"the shop over the hub",
       {Until(RoomReady), hud("MapLevelsBtn")},
       ClickOn(kPlay, "map_levels_dialog", "Button_Shop"),
       kPlay,
       "GameShopDialog",
       Press::kEscape,
       nullptr,
       "map_levels_dialog"},
      {"the pets over the hub",
       {},
       ClickOn(kPlay, "map_levels_dialog", "Button_Pets"),
       kPlay,
       "PetsDialog",
       Press::kEscape,
       nullptr,
       "map_levels_dialog"},
      {"the hub", {}, nullptr, kPlay, "map_levels_dialog", Press::kEscape, nullptr, ""},
      {"the notepad",
       {Until(RoomReady)},
       hud("NotepadBtn"),
       kPlay,
       "notepad_dialog",
       Press::kEscape,
       nullptr,
       ""},
      {"the map of the house",
       {Until(RoomReady)},
       hud("ButtonGlobalMap"),
       kPlay,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "global_map_dialog>menu_dialog",
       Seen::kOpens},
      {"the pause menu over the map",
       {},
       nullptr,
       kPlay,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "global_map_dialog"},
      // A close-up of the scene has nothing to pause: Escape is its X.
      {"the box's dials",
       {MapPlace("Hall"), Until(RoomReady), ClickObject("box"), Until(WindowReady), Wait(20)},
       nullptr,
       kPlay,
       nullptr,
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses,
       [] { return Expect(!MiniWindowActive && !Shown(Control(kPlay, "menu_dialog")), "closed, no pause menu"); },
       nullptr,
       CloseUpWindow},
      {"the painting's puzzle",
       {Until(RoomReady), ClickObject("painting"), Until(WindowReady)},
       nullptr,
       kPlay,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "menu_dialog",
       Seen::kOpens,
       [] { return Expect(MiniWindowActive, "over the puzzle"); }},
      {"the pause menu over the puzzle",
       {},
       nullptr,
       kPlay,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses,
       [] { return Expect(MiniWindowActive, "the puzzle stays"); }},
      {"the pause menu's Continue over the puzzle, a quick click",
       {},
       Key(SDLK_ESCAPE),
       kPlay,
       "menu_dialog",
       Press::kQuickClick,
       "button_resume",
       "",
       Seen::kCloses,
       [] { return Expect(MiniWindowActive && PuzzleChoice() == -1, "the puzzle stays, no piece chosen under it"); }},
      {"the book's board",
       {Until(CloseWindow), Until(RoomReady), ClickObject("book"), Until(WindowReady)},
       nullptr,
       kPlay,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "menu_dialog",
       Seen::kOpens,
       [] { return Expect(MiniWindowActive, "over the board"); }},
      {"the pause menu over the book's board",
       {},
       nullptr,
       kPlay,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses,
       [] { return Expect(MiniWindowActive, "the board stays"); }},
      {"the helper board",
       {Until(CloseWindow), Until(RoomReady), hud("ButtonSwitchToHelperMatch3"), Wait(40)},
       nullptr,
       kPlay,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "menu_dialog",
       Seen::kOpens},
      {"the pause menu over the helper board",
       {},
       nullptr,
       kPlay,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       ""},
      {"the Cellar's title card",
       {hudAnywhere("ButtonSwitchToHiddenGame"), Until(RoomReady), hud("ButtonGlobalMap"), keepTitleCards,
        MapPlace("Cellar"), Until([] { return DialogSettled(Control(kPlay, "title_game_dialog")); })},
       nullptr,
       kPlay,
       "title_game_dialog",
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses,
       [] {
         gRun.closeTitleCards = true;
         return Expect(dynamic_cast<CMatch3*>(CurrentGame) && !Shown(Control(kPlay, "menu_dialog")),
                       "the board, no pause menu");
       }},
      {"the Cellar's board",
       {Until(BoardReady), Wait(40)},
       nullptr,
       kPlay,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "menu_dialog",
       Seen::kOpens},
      {"the pause menu over the board", {}, nullptr, kPlay, "menu_dialog", Press::kEscape, nullptr, ""},
      // ---- Back in the menu with a game begun: the continue and restart questions ----
      {"the continue question",
       {toMenu, Until(MenuReady)},
       menuButton("Play"),
       kMenu,
       "play_game_confirm_dialog",
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses,
       [] { return Expect(GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU, "the menu stays"); }},
      {"Start the game over?",
       {Until(MenuReady), menuButton("Play")},
       ClickOn(kMenu, "play_game_confirm_dialog", "button_new_game"),
       kMenu,
       "restart_game_confirm_dialog",
       Press::kEscape,
       nullptr,
       "play_game_confirm_dialog",
       Seen::kCloses,
       [] {
         return Expect(Shown(Child(kMenu, "play_game_confirm_dialog", "button_continue_game")),
                       "answered No: the game goes on being offered");
       }},
      {"the continue question again",
       {},
       nullptr,
       kMenu,
       "play_game_confirm_dialog",
       Press::kEscape,
       nullptr,
       ""},
      // ---- A timed mini-games room, its search played back (relax mode unticked,
      // play back ticked, with Settings' OK) ----
      {"the mini-games room's help",
       {Until(MenuReady), menuButton("MGames"), ClickOn(kMenu, "mini_games_dialog", "G1"), Until(ModeReady)},
       nullptr,
       kMode,
       "help_dialog",
       Press::kEscape,
       nullptr,
       ""},
      {"before Go",
       {Wait(10)},
       nullptr,
       kMode,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "menu_dialog",
       Seen::kOpens,
       [clock] { return Expect(clock() == L"Time 00:01:30", "the clock waits for Go"); }},
      {"the pause menu before Go", {}, nullptr, kMode, "menu_dialog", Press::kEscape, nullptr, ""},
      {"searching",
       {mode("ButtonGo"), Wait(40)},
       nullptr,
       kMode,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "menu_dialog",
       Seen::kOpens,
       [&kept, clock] {
         kept.clock = clock();  // paused
         return std::string();
       }},
      {"the paused search",
       {},
       nullptr,
       kMode,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses,
       [&kept, clock] { return Expect(clock() != kept.clock, "the clock runs again"); },
       [&kept, clock] {
         // Read a second after the row before's reads: the clock stood still.
         kept.clockStill = clock() == kept.clock;
       }},
      {"Pause",
       {Wait(20)},
       pause,
       kMode,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses,
       [&kept, clock] { return Expect(clock() != kept.clock, "the clock runs again"); },
       [&kept, clock] { kept.pauseStill = clock() == kept.clock; }},
      {"the play back",
       {Wait(20), stop, pauseInPlayBack},
       nullptr,
       kMode,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "",
       Seen::kCloses,
       nullptr,
       [&kept] {
         CMiniGamesSession* session = ModeSession();
         kept.playBackStill = session && session->GetState() == CMiniGamesSession::kPlayBack &&
                              session->GetPlayBackFrame() == kept.playBackFrame;
       }},
      {"the card's OK, double-clicked",
       {Until(goShown), mode("ButtonGo"), ClickModeObject("apple"), ClickModeObject("cup"),
        ClickModeObject("vase"), Until(cardShown)},
       nullptr,
       kMode,
       "exit_splash",
       Press::kDoubleClick,
       "button_ok",
       "help_dialog",
       Seen::kCloses,
       [] {
         CMiniGamesSession* session = ModeSession();
         return Expect(
             session && session->GetCurrentLevel() && session->GetCurrentLevel()->name == "MiniRoom2",
             "the next room, its help up and not pressed by the second click");
       }},
      {"the mode's pause menu",
       {Key(SDLK_ESCAPE), Wait(20)},
       nullptr,
       kMode,
       "menu_dialog",
       Press::kEscape,
       nullptr,
       "menu_dialog",
       Seen::kOpens},
      {"the pause menu's Main menu",
       {},
       nullptr,
       kMode,
       "menu_dialog",
       Press::kDoubleClick,
       "button_menu",
       "",
       Seen::kNone,
       [] { return Expect(GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU, "back in the menu"); }},
      // The card's one answer is its OK: Escape gives it (the group's next
      // room comes with its help), as a second time in the room.
      {"the card, again from the menu",
       {Until(MenuReady), menuButton("MGames"), ClickOn(kMenu, "mini_games_dialog", "G1"), Until(ModeReady),
        Wait(10), Key(SDLK_ESCAPE), Until(goShown), mode("ButtonGo"), ClickModeObject("apple"),
        ClickModeObject("cup"), ClickModeObject("vase"), Until(cardShown)},
       nullptr,
       kMode,
       "exit_splash",
       Press::kEscape,
       nullptr,
       "help_dialog",
       Seen::kCloses,
       [] {
         CMiniGamesSession* session = ModeSession();
         return Expect(session && session->GetCurrentLevel() && session->GetCurrentLevel()->name == "MiniRoom2",
                       "the next room, no pause menu");
       }},
  };
  run.out.resize(run.rows.size());
  // The wide player's row in Records: its name is cut before the rank column.
  int inkBeforeRank = -1;
  for (Row& r : run.rows)
    if (std::string(r.screen) == "Records OK, double-clicked")
      r.before = [&inkBeforeRank] {
        CBaseGui* records = Control(kMenu, "records");
        CBaseGui* name = records ? records->FindChild("name") : nullptr;
        CBaseGui* rank = records ? records->FindChild("rank") : nullptr;
        if (!name || !rank) return;
        const ScreenBox n = BoxOf(name), k = BoxOf(rank);
        // The strip just left of the rank column, down the two players' rows.
        inkBeforeRank = InkPixelsIn(k.x - 4, n.y, 4, 48);
      };

  gRun.inRoom = true;  // the lead-in stays out until the table takes it to the room
  gRun.drawNow = ScreenReadPending;
  gRun.afterFrame = [&] {
    // In play the driver answers first what comes up by itself (a
    // conversation, a title card, the tutorial's request).
    // The table may answer them itself (a title card under a conversation
    // waits for it).
    const bool talk = ConversationUp() != nullptr;
    const bool card = gRun.closeTitleCards && Shown(Control(kPlay, "title_game_dialog"));
    const bool driverFirst =
        tableFirst ? card && !talk : talk || card || (!MiniWindowActive && !AskedByTutorial().empty());
    if (GetSceneManager().GetCurrentType() == SCENE_PLAY && (!LoadingFinished || driverFirst)) return;
    run.Run();
    if (run.Done()) gRun.done = true;
  };
  Play("novfs", 16000, ReadingRender);

  EXPECT_FALSE(FrameState().endRequested) << "the game runs on";
  for (size_t i = 0; i < run.rows.size(); ++i) {
    const Row& r = run.rows[i];
    const Outcome& o = run.out[i];
    SCOPED_TRACE(r.screen);
    if (!(o.reached && o.pressed && o.read)) {
      ADD_FAILURE() << "row " << i << " not played through; " << gRun.log;
      continue;
    }
    EXPECT_EQ(o.openAfter, r.after) << "open before: " << o.openBefore;
    EXPECT_EQ(o.holds, "");
    // Changed: the dialog's words, rims and plate (a tenth of its box at the
    // least); the same: all but a leaf or a caret.
    const double kSame = 0.06, kChanged = 0.08;
    switch (r.seen) {
      case Seen::kCloses:
        EXPECT_GT(ChangedShare(o.shown, o.after), kChanged) << "the box no longer shows the dialog";
        if (!o.base.empty()) {
          EXPECT_LT(ChangedShare(o.base, o.after), kSame) << "it shows again what lay under it";
        }
        break;
      case Seen::kOpens:
        EXPECT_GT(ChangedShare(o.shown, o.after), kChanged) << "the box shows what opened";
        break;
      case Seen::kStays:
        EXPECT_LT(ChangedShare(o.shown, o.after), kSame) << "the box shows the same";
        break;
      case Seen::kNone:
        break;
    }
  }
  EXPECT_EQ(inkBeforeRank, 0) << "the wide name stops before the rank column";
  EXPECT_GT(kept.noteInk, 20) << "the emoji is refused in words";
  EXPECT_TRUE(kept.clockStill) << "Escape's pause stops the room's clock";
  EXPECT_TRUE(kept.pauseStill) << "and so does Pause";
  EXPECT_TRUE(kept.playBackStill) << "and the play back";
}

}  // namespace escape_everywhere
