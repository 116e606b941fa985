// The play controller's load on a play page built from strings: the handler
// table, the location chosen, a new start, the menu dialogs pausing the game
// clock; its release in order; and the counters of the objects collected
// across the location.
#include "play/game_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/eng.h"
#include "gui/base_gui.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/page_loader.h"
#include "gui/toolbar_panel.h"
#include "gui/xdialog.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/saved_game.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/render_targets.h"
#include "tests/support/anim_engine_fixture.h"
#include "world/base_game.h"
#include "world/play_services.h"
#include "world/world_registry.h"

namespace {

using CallLog = std::vector<std::string>;

// ---- The play page, from strings ----

std::string Ctrl(const std::string& name, const char* type, const std::string& extPath = "") {
  // Every control gets the same place and size, since the tests look at names, types and events
  // and not at the layout.
  std::string xml = "<ctrl><name>" + name + "</name><type>" + type +
                    "</type><pos x=\"0\" y=\"0\"/><width>40</width><height>20</height>";
  // Dialogs start hidden and disabled, so one is on the screen only after a test or the controller
  // opens it.
  if (std::string(type) == "Dialog") xml += "<visible>0</visible><enable>0</enable>";
  if (!extPath.empty()) xml += "<ext_path>" + extPath + "</ext_path>";
  return xml + "</ctrl>";
}

// Each page names T/empty.res as its resources, so that file has to be served before a page built
// here is loaded; PutPlayPage puts it first.
std::string Page(const std::string& name, const std::string& ctrls) {
  return "<?xml version=\"1.0\" ?><gui name=\"" + name +
         "\"><Resources>T/empty.res</Resources><pos x=\"0\" y=\"0\"/><ctrls>" + ctrls +
         "</ctrls></gui>";
}

// These become children of "right_menu". The expected table writes them as "hud/" and the name, so
// a button added here needs its row there if the controller listens to it.
const char* const kHudButtons[] = {
    "ButtonPause", "ButtonMap", "ButtonMenu", "ButtonSkip", "ButtonHint", "ButtonSwitchToHelperGame",
    "ButtonSwitchToHelperMatch3", "ButtonSwitchToHiddenGame", "ButtonPlayer1", "ButtonPlayer2", "NotepadBtn",
    "NotepadBtnReading", "StrategyGuide", "TiegelButton", "MapLevelsBtn", "ButtonGlobalMap"};
// These sit directly on the page and are therefore found by their bare name, without a parent
// before a slash.
const char* const kPageButtons[] = {"CloseMiniWindowBtn", "SkipMiniWindowBtn", "global_obj_btn", "left_rotate_btn",
                                    "right_rotate_btn", "template_btn", "ShowMoveLocation"};
// Dialogs with the children the table names.
const std::map<std::string, std::vector<std::string>> kDialogs = {
    {"setting_dialog", {"button_play_mode"}},
    {"CustomDifficlutyDialog", {}},
    {"Get_Object_After_Level", {"MainImage"}},
    {"skip_minigame_confirm_dialog", {}},
    {"exit_splash", {"button_bonus", "button_replay"}},
    {"dialog_dialogs", {}},
    {"comics_dialog", {}},
    {"global_map_dialog", {}},
    {"global_map_dialog_locations", {"button_menu"}},
    {"help_dialog", {}},
    {"restart_splash", {}},
    {"return_to_menu_confirm_dialog", {}},
    {"menu_dialog",
     {"button_settings", "button_resume", "button_level", "button_exit", "button_scenes", "button_active",
      "button_next_location", "button_menu"}},
    {"offer_dialog", {"button_easy", "button_norm", "button_hard", "button_custom_difficulty", "button_ok"}},
    {"exit_dialog", {}},
};

// Puts the page files; withHud false leaves "right_menu" out.
void PutPlayPage(bool withHud) {
  test::FileServer& files = animtest::Resources();
  files.Put("T/empty.res", "; nothing\n");
  std::string ctrls;
  // The panel's buttons go into a page file of their own, which "right_menu" pulls in by its path.
  // Without the panel its buttons are gone too, while the rest of the page stays complete.
  if (withHud) {
    std::string hud;
    for (const char* name : kHudButtons) hud += Ctrl(name, "Button");
    files.Put("T/hud.xml", Page("hud", hud));
    ctrls += Ctrl("right_menu", "BackGround", "T/hud.xml");
  }
  for (const char* name : kPageButtons) ctrls += Ctrl(name, "Button");
  // The class name makes this control a CToolbarPanel and not a plain background; the table test
  // casts it to that type to see which controller it answers to.
  ctrls += "<ctrl><name>toolbar_panel</name><type>BackGround</type><class_name>CToolbarPanel</class_name>"
           "<pos x=\"0\" y=\"0\"/><width>0</width><height>0</height></ctrl>";
  for (const auto& [dialog, children] : kDialogs) {
    std::string kids;
    // MainImage is the one child that is a background, because the controller waits for
    // GUI_BACK_RELEASED from it where the buttons send GUI_CLICK.
    for (const std::string& child : children)
      kids += Ctrl(child, child == "MainImage" ? "BackGround" : "Button");
    const std::string path = "T/" + dialog + ".xml";
    files.Put(path, Page(dialog, kids));
    ctrls += Ctrl(dialog, "Dialog", path);
  }
  files.Put("T/main.xml", Page("play", ctrls));
}

// ---- Recorders ----

struct Registration {
  // The source is kept as a path such as "hud/ButtonMap", or as "fader", "game" or "?", so that a
  // mismatch prints a name and not an address.
  std::string source;
  int kind = 0;
  int code = 0;
  TEventCallback callback = nullptr;
  // Ties the members by reference, so the result must not outlive the registration. The callback
  // stays out because operator< has to compare it in another way.
  auto Key() const { return std::tie(source, kind, code); }
  // One source may have two handlers of one event: the handlers order them.
  bool operator<(const Registration& o) const {
    if (Key() != o.Key()) return Key() < o.Key();
    // The built-in < gives no dependable order for unrelated function pointers; std::less does,
    // and std::sort needs a strict order to work.
    return std::less<TEventCallback>{}(callback, o.callback);
  }
  // Compares all four members, so a row with the right source and event but the wrong handler
  // still fails the table test.
  bool operator==(const Registration& o) const = default;
};

// Lets the test library print a registration. Two rows that differ only in their handler print
// alike, as the callback is not written.
std::ostream& operator<<(std::ostream& out, const Registration& r) {
  return out << r.source << " " << r.kind << "/" << r.code;
}

// Takes the place of the real subscription: it keeps what the controller asks for and never calls
// a handler. Sources stay raw pointers here, and Registrations() turns them into names while the
// page still exists.
class RecordingRegistrar : public IControllerRegistrar {
 public:
  void Subscribe(int kind, int code, void* source, void*, TEventCallback callback) override {
    calls.push_back({source, kind, code, callback});
  }
  std::vector<std::tuple<void*, int, int, TEventCallback>> calls;
};

// Answers for the saved game and writes each call into the log it shares with the other recorders,
// so a test can check the order of calls across objects. It touches no file.
class RecordingSavedGame : public IPlaySavedGame {
 public:
  explicit RecordingSavedGame(CallLog* log) : log_(log) {}
  // The profile's location name changes only when `saved` is set. A false answer leaves the name
  // alone, and the controller then goes on to the first level of the list.
  bool LoadSave(CProfile& profile) override {
    log_->push_back("load save");
    if (saved) profile.progress.currentLocationName = savedLocation;
    return saved;
  }
  bool WriteSave(CProfile& profile) override {
    // The name is read at the moment of the call, so the entry shows that the chosen location was
    // in the profile before it was written.
    log_->push_back("write save " + profile.progress.currentLocationName);
    return true;
  }
  bool SerializeSave(CProfile& profile) override {
    // Logs the counter text as it stands now; "0|12|" in the release test proves the counts were
    // put into the profile before it was serialized.
    log_->push_back("serialize save " + profile.progress.lastObjectName);
    return true;
  }
  void StoreGameProgress(CProfile&, TLocation&, TSubLocation*, TGame*, bool) override {
    // The logs that are compared whole contain no such entry, so an unexpected call here fails
    // those tests.
    log_->push_back("store progress");
  }
  bool saved = false;
  std::string savedLocation;

 private:
  CallLog* log_;
};

// Goes into CurrentGame, where the controller deletes it. The destructor writes to the log as
// well, which shows what was done while the game still existed; the log must therefore outlive the
// game.
class RecordingGame : public CBaseGame {
 public:
  RecordingGame(CallLog* log, bool goal) : log_(log), goal_(goal) {}
  ~RecordingGame() override { log_->push_back("game deleted"); }
  bool IsGoalReached() override {
    log_->push_back("goal reached?");
    return goal_;
  }
  int GetTimeLeft() override {
    log_->push_back("time left");
    return 42;
  }
  void SetTimeLeft(int seconds) override { log_->push_back("set time left " + std::to_string(seconds)); }

 private:
  CallLog* log_;
  bool goal_;
};

// ---- The fixture: the demo's data, the page, a profile ----

class GameControllerTest : public animtest::MediaEngineTest {
 protected:
  // The parameters are copied before a test can change them, and the saved game is replaced before
  // any controller loads. Without an engine the setup stops there, which is why the tests that
  // need one skip themselves first.
  void SetUp() override {
    MediaEngineTest::SetUp();
    savedParams_ = GetGameParams();
    dataHome_.emplace("controller_" + test::CurrentTestFileStem());
    SetPlaySavedGame(&savedGame);
    if (!eng) return;
    animtest::Resources().ServeDemoFolder(true);
    test::FileServer::InstallVfs();
    ASSERT_TRUE(gLevelList.Load("Data/Scripts/Game/Maps.xml"));
  }
  void TearDown() override {
    // The controller goes first, while the page, the game and the lists it works with still exist.
    // CurrentGame is often null by now, which delete accepts.
    controller.reset();
    delete CurrentGame;
    if (eng) {
      // An empty interface takes the place of the loaded page, so its controls go while the engine
      // is still there. Timer 0 is resumed in case a test ended with a dialog holding it.
      GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
      eng->Timer_Resume(0);
    }
    // The context takes the objects, the location, the lists, the profiles
    // and the installed fakes back, before the resources they use go.
    GameContext().Reset();
    ReleaseSceneResourceList();
    // The mini window's frame is a target of the engine, which goes next.
    gRenderTargetList.ReleaseAll();
    GetGameParams() = savedParams_;
    test::FileServer::UninstallVfs();
    dataHome_.reset();
    MediaEngineTest::TearDown();
  }

  // Writes the files again and puts a fresh interface on page 2 before loading, so each round of a
  // looping test starts with untouched controls. Control pointers from an earlier round are no
  // longer valid afterwards.
  bool LoadPage(bool withHud = true) {
    PutPlayPage(withHud);
    GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
    GetGuiManager().SwitchPage(2);
    return LoadGuiPage(2, "T/main.xml");
  }
  // The name is the same each time, so a test that calls this in a loop clears the profile manager
  // at the end of each round. The result can be null when selecting fails, and callers check it.
  CProfile* MakeProfile() {
    CProfileManager& manager = GetProfileManager();
    EXPECT_TRUE(manager.CreateProfile(L"Tester", "rank"));
    manager.SelectProfile(L"Tester");
    return manager.GetCurrentProfile();
  }
  // Splits at the first slash: "hud/ButtonHint" gives the parent "hud", which stands for
  // "right_menu", and the child "ButtonHint". A name without a slash is looked up on the page
  // itself. A missing parent gives null, not a crash.
  CBaseGui* Find(const std::string& path) {
    CGuiManager& gui = GetGuiManager();
    const size_t slash = path.find('/');
    if (slash == std::string::npos) return gui.FindControl(2, path);
    const std::string parent = path.substr(0, slash);
    CBaseGui* found = parent == "hud" ? gui.FindControl(2, "right_menu") : gui.FindControl(2, parent);
    return found ? found->FindChild(path.substr(slash + 1)) : nullptr;
  }
  // Gives null both for a missing control and for one that is not a dialog.
  CXDialog* Dialog(const char* name) { return dynamic_cast<CXDialog*>(Find(name)); }

  // The registrations by the name of their source.
  std::vector<Registration> Registrations() {
    std::vector<Registration> named;
    // Only paths collected by Sorted() can be matched, so Sorted() must run on the expected rows
    // first. A source that fits none of them stays "?" and makes the comparison fail visibly.
    for (const auto& [source, kind, code, callback] : registrar.calls) {
      std::string name = "?";
      if (source == &controller->Fader()) name = "fader";
      if (source == kNoSenderObject) name = "game";
      for (const std::string& path : paths_)
        if (Find(path) == source) name = path;
      named.push_back({name, kind, code, callback});
    }
    // Both lists are sorted because the order of subscribing is not part of the check; a row
    // registered twice still shows, since nothing removes duplicates.
    std::sort(named.begin(), named.end());
    return named;
  }
  // Besides sorting its copy, it remembers every source name for Registrations(). Names such as
  // "fader" that are no control simply find nothing there.
  std::vector<Registration> Sorted(std::vector<Registration> list) {
    for (const Registration& r : list) paths_.push_back(r.source);
    std::sort(list.begin(), list.end());
    return list;
  }

  // Must stay declared before savedGame, which takes its address when it is built and is destroyed
  // before it.
  CallLog log;
  RecordingSavedGame savedGame{&log};
  RecordingRegistrar registrar;
  // Built along with the fixture, before SetUp runs. Tests that go through several cases replace
  // it, so that no state is carried from one load into the next.
  std::unique_ptr<CGameController> controller = std::make_unique<CGameController>();

 private:
  TGameParams savedParams_;
  std::vector<std::string> paths_;
  std::optional<test::ScopedDataHome> dataHome_;
};

using C = CGameController;
constexpr int K = EVENT_KIND_CONTROL;

TEST_F(GameControllerTest, LoadRegistersTheTableOnAPageHoldingEveryControl) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(LoadPage()) << Log();
  // Set before Load, because the handlers that stop and resume the clock are only wanted with this
  // parameter on; the loop below adds their rows.
  GetGameParams().pause_game_on_menu = true;
  GetGameParams().finish_hidden_with_time_for_bronze = 30.0f;
  controller->SetRegistrar(&registrar);
  ASSERT_TRUE(controller->Load()) << Log();

  // The whole table, so a handler that is missing, added or bound to another event fails the test.
  // Some pairs look alike but differ on purpose: closing global_map_dialog with OK runs
  // OnGlobalMapClosed, cancelling it runs OnMenuButton.
  std::vector<Registration> expected = {
      {"setting_dialog/button_play_mode", K, GUI_CLICK, &C::ShowDifficultyDialog},
      {"CustomDifficlutyDialog", K, GUI_DIALOG_CLOSED_OK, &C::OnCustomDifficultyClosed},
      {"CustomDifficlutyDialog", K, GUI_DIALOG_CLOSED_CANCEL, &C::OnCustomDifficultyCancelled},
      {"hud/ButtonPause", K, GUI_CLICK, &RequestPause},
      {"hud/ButtonMap", K, GUI_CLICK, &C::ShowLaboratoryDialog},
      {"hud/ButtonMenu", K, GUI_CLICK, &C::OnMenuButton},
      {"hud/ButtonSkip", K, GUI_CLICK, &C::OnSkipLevelButton},
      {"hud/ButtonHint", K, GUI_CLICK, &C::OnHintButton},
      {"hud/ButtonSwitchToHelperGame", K, GUI_CLICK, &C::OpenHelperGame},
      {"hud/ButtonSwitchToHelperMatch3", K, GUI_CLICK, &C::OpenHelperGame},
      {"hud/ButtonSwitchToHiddenGame", K, GUI_CLICK, &C::OnSwitchToHiddenGame},
      {"hud/ButtonPlayer1", K, GUI_CLICK, &C::OnPlayer1Button},
      {"hud/ButtonPlayer2", K, GUI_CLICK, &C::OnPlayer2Button},
      {"hud/NotepadBtn", K, GUI_CLICK, &C::OpenNotepad},
      {"hud/NotepadBtnReading", K, GUI_CLICK, &C::OpenNotepad},
      {"hud/StrategyGuide", K, GUI_CLICK, &ShowStrategyGuide},
      {"hud/TiegelButton", K, GUI_CLICK, &OnCrucibleButton},
      {"hud/MapLevelsBtn", K, GUI_CLICK, &C::ShowMapLevelsDialog},
      {"hud/ButtonGlobalMap", K, GUI_CLICK, &C::OnGlobalMapButton},
      {"Get_Object_After_Level", K, GUI_DIALOG_CLOSED_OK, &GiveLevelRewardItems},
      {"Get_Object_After_Level/MainImage", K, GUI_BACK_RELEASED, &CloseGetObjectDialog},
      {"CloseMiniWindowBtn", K, GUI_CLICK, &C::RequestMiniWindowClose},
      {"SkipMiniWindowBtn", K, GUI_CLICK, &C::OnSkipButton},
      {"skip_minigame_confirm_dialog", K, GUI_DIALOG_CLOSED_OK, &C::SkipMiniGame},
      {"global_obj_btn", K, GUI_CLICK, &StartGlobalObjectDialog},
      {"left_rotate_btn", K, GUI_CLICK, &RotateFieldLeft},
      {"right_rotate_btn", K, GUI_CLICK, &RotateFieldRight},
      {"template_btn", K, GUI_CLICK, &SolveRunningSubGame},
      {"ShowMoveLocation", K, GUI_CLICK, &ShowMoveLocationArrows},
      {"exit_splash/button_bonus", K, GUI_CLICK, &C::IgnoreBonusButton},
      {"fader", EVENT_KIND_GAME, GAME_FADE_BLACK, &C::OnFadeFinished},
      {"exit_splash", K, GUI_DIALOG_CLOSED_OK, &C::OnLevelEndDialogOk},
      {"exit_splash", K, GUI_DIALOG_CLOSED_CANCEL, &C::OnLevelEndDialogCancel},
      {"exit_splash/button_replay", K, GUI_CLICK, &C::OnReplayButton},
      {"dialog_dialogs", K, GUI_DIALOG_CLOSED_OK, &C::OnStepDialogClosed},
      {"dialog_dialogs", K, GUI_DIALOG_CLOSED_CANCEL, &C::OnStepDialogClosed},
      {"comics_dialog", K, GUI_DIALOG_CLOSED_OK, &C::OnEndingComicClosed},
      {"comics_dialog", K, GUI_DIALOG_CLOSED_CANCEL, &C::OnEndingComicClosed},
      {"global_map_dialog", K, GUI_DIALOG_CLOSED_OK, &C::OnGlobalMapClosed},
      {"global_map_dialog", K, GUI_DIALOG_CLOSED_CANCEL, &C::OnMenuButton},
      {"global_map_dialog_locations", K, GUI_DIALOG_CLOSED_CANCEL, &C::OnMapLocationChosen},
      {"help_dialog", K, GUI_DIALOG_CLOSED_OK, &C::OnGlobalStepClosed},
      {"help_dialog", K, GUI_DIALOG_CLOSED_CANCEL, &C::OnGlobalStepClosed},
      {"restart_splash", K, GUI_DIALOG_CLOSED_CANCEL, &ApplyPlayMode},
      {"global_map_dialog_locations/button_menu", K, GUI_CLICK, &C::OnMainMenuButton},
      {"menu_dialog/button_menu", K, GUI_CLICK, &C::OnMainMenuButton},
      {"return_to_menu_confirm_dialog", K, GUI_DIALOG_CLOSED_OK, &C::LeaveLevelToMenu},
      {"menu_dialog/button_settings", K, GUI_CLICK, &C::OnMenuSettings},
      {"menu_dialog/button_resume", K, GUI_CLICK, &C::OnMenuResume},
      {"menu_dialog/button_level", K, GUI_CLICK, &C::ShowDifficultyDialog},
      {"menu_dialog/button_exit", K, GUI_CLICK, &C::OnMenuExit},
      {"menu_dialog/button_scenes", K, GUI_CLICK, &C::ToggleDeveloperSceneFlag},
      {"menu_dialog/button_active", K, GUI_CLICK, &C::ToggleDeveloperActiveFlag},
      {"menu_dialog/button_next_location", K, GUI_CLICK, &C::OnMenuNextLocation},
      {"menu_dialog", K, GUI_DIALOG_CLOSED, &C::OnMenuClosed},
      {"menu_dialog", K, GUI_DIALOG_SHOWN, &C::OnMenuShown},
      {"global_map_dialog", K, GUI_DIALOG_SHOWN, &C::OnGlobalMapShown},
      {"offer_dialog/button_easy", K, GUI_CLICK, &C::OnDifficultyBox},
      {"offer_dialog/button_norm", K, GUI_CLICK, &C::OnDifficultyBox},
      {"offer_dialog/button_hard", K, GUI_CLICK, &C::OnDifficultyBox},
      {"offer_dialog/button_custom_difficulty", K, GUI_CLICK, &C::OnDifficultyBox},
      {"offer_dialog/button_ok", K, GUI_CLICK, &C::OnDifficultyOk},
      {"game", EVENT_KIND_GAME, GAME_LEVEL_STARTED, &C::ResetLevelTimer},
      {"game", EVENT_KIND_GAME, GAME_LEVEL_FINISHED, &C::AddFreePlayMedal},
  };
  // Adds eight rows, two for each dialog. menu_dialog now has two handlers for GUI_DIALOG_SHOWN
  // and two for GUI_DIALOG_CLOSED, the case for which the sort also compares callbacks.
  for (const char* dialog : {"exit_dialog", "menu_dialog", "setting_dialog", "offer_dialog"}) {
    expected.push_back({dialog, K, GUI_DIALOG_SHOWN, &PauseGameClock});
    expected.push_back({dialog, K, GUI_DIALOG_CLOSED, &ResumeGameClock});
  }
  const std::vector<Registration> table = Sorted(expected);  // names the sources first
  EXPECT_EQ(Registrations(), table);
  for (const char* dialog :
       {"exit_dialog", "menu_dialog", "return_to_menu_confirm_dialog", "setting_dialog", "offer_dialog"})
    EXPECT_TRUE(Find(dialog)->IsTopmost()) << dialog;
  EXPECT_EQ(controller->GetHudPanel(), Find("right_menu"));
  auto* toolbar = dynamic_cast<CToolbarPanel*>(Find("toolbar_panel"));
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(toolbar->GetController(), controller.get()) << "the toolbar answers to the controller";
  EXPECT_EQ(PlayServices().GetGlobalHintButton(), Find("hud/ButtonHint")) << "the world's answers installed";
  ASSERT_NE(PlayServices().SubLocationList(), nullptr);
  // The services hand out the current location's list, so the sizes agree only if the location was
  // loaded before they were installed or the list is looked up live.
  EXPECT_EQ(PlayServices().SubLocationList()->size(), CurrentLocation.Location.size());
  // The toolbar belongs to the page and outlives this call, so Release has to clear its pointer
  // back to the controller.
  controller->Release();
  EXPECT_EQ(toolbar->GetController(), nullptr);
}

TEST_F(GameControllerTest, WithoutTheHeadUpDisplayNothingIsLoadedOrRegistered) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(LoadPage(false)) << Log();
  controller->SetRegistrar(&registrar);
  // Load reports success although it did nothing: a page without the panel is a valid scene
  // without a game. The empty registrar and log show that it stopped before subscribing and before
  // asking for a save.
  EXPECT_TRUE(controller->Load()) << "the scene goes on, showing no game";
  EXPECT_TRUE(registrar.calls.empty());
  EXPECT_FALSE(controller->IsLocationLoaded());
  EXPECT_TRUE(CurrentLocation.TechName.empty());
  EXPECT_TRUE(log.empty()) << "no saved game asked for";
  EXPECT_TRUE(controller->GlobalObjectFindList().empty());
  EXPECT_NE(Log().find("has no \"right_menu\""), std::string::npos) << Log();
}

// The location: the pending name, else the save's, else the first level.
TEST_F(GameControllerTest, TheLocationIsThePendingNameElseTheSavesElseTheFirstLevel) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* what;
    const char* pending;
    bool saved;         // the profile has a saved game
    bool emptyList;     // the level list is empty
    const char* chosen;  // "" for none
    CallLog calls;
  };
  // A pending name wins outright: the save is not even asked for, and the name is written as a new
  // start. An unknown pending name does not fall back to the save or to the first level. With an
  // empty list the save is still asked before the load gives up.
  const Case cases[] = {
      {"a new game", "", false, false, "Demo", {"load save", "write save Demo"}},
      {"a saved game", "", true, false, "Demo2", {"load save"}},
      {"the next location", "Demo2", true, false, "Demo2", {"write save Demo2"}},
      {"an unknown pending name", "Nowhere", false, false, "", {}},
      {"an empty level list", "", false, true, "", {"load save"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(LoadPage()) << Log();
    CProfile* profile = MakeProfile();
    ASSERT_NE(profile, nullptr);
    // Leaves traces of earlier play, a sub-location and 5 seconds left, so that a new start can be
    // told from a continued game by whether they survive.
    profile->progress.locations[3].subLocation = 3;
    profile->progress.GetGameProgress(0).timeLeft = 5;
    log.clear();
    savedGame.saved = c.saved;
    savedGame.savedLocation = "Demo2";
    PendingLocationName = c.pending;
    if (c.emptyList) gLevelList = CLevelList{};
    controller = std::make_unique<CGameController>();
    EXPECT_EQ(controller->Load(), *c.chosen != '\0');
    EXPECT_EQ(controller->IsLocationLoaded() ? CurrentLocation.TechName : "", c.chosen);
    EXPECT_EQ(log, c.calls);
    // The pending name is used up by the attempt even when it matches no level, so it cannot steer
    // the next load.
    EXPECT_TRUE(PendingLocationName.empty());
    // Something must have been chosen, and it must not come from the save. "Demo2" from the save
    // alone gives false; "Demo2" as the pending name gives true even though a save exists.
    const bool newStart = *c.chosen && (!c.saved || *c.pending);
    // A new start takes the player's time from the location and forgets the
    // sub-locations played; a saved game keeps both.
    EXPECT_EQ(profile->progress.GetGameProgress(0).timeLeft, newStart ? 3600 : 5);
    EXPECT_EQ(profile->progress.locations.empty(), newStart);
    if (!*c.chosen) {
      EXPECT_NE(Log().find("Play: no location to play"), std::string::npos) << Log();
      EXPECT_EQ(CurrentGame, nullptr);
    }
    // The controller goes before the profiles and the location are cleared, since it may still use
    // them while it is destroyed.
    controller.reset();
    GetProfileManager().Clear();
    CurrentLocation = TLocation{};
    if (c.emptyList) {
      // The list was emptied for this round only; a case added after it needs the demo's levels
      // again.
      ASSERT_TRUE(gLevelList.Load("Data/Scripts/Game/Maps.xml"));
    }
  }
}

// A level whose folder is missing, and one whose name is no folder name.
TEST_F(GameControllerTest, ALocationThatFailsToLoadReleasesTheGamesAndSaysSo) {
  if (!eng) GTEST_SKIP();
  for (const char* name : {"Missing", "no/folder"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(LoadPage()) << Log();
    TLevelEntry level;
    level.name = name;
    // The name is entered in the level list, so choosing the level succeeds and it is the loading
    // of the location that fails.
    gLevelList.Records().push_back(level);
    PendingLocationName = name;
    log.clear();
    CurrentGame = new RecordingGame(&log, false);
    controller = std::make_unique<CGameController>();
    EXPECT_FALSE(controller->Load());
    EXPECT_EQ(CurrentGame, nullptr);
    // The full log holds nothing but the deletion: the old game is gone, and no save was read or
    // written for a location that never loaded.
    EXPECT_EQ(log, (CallLog{"game deleted"}));
    EXPECT_EQ(GetSceneResourceList(), nullptr);
    EXPECT_NE(Log().find("the location \"" + std::string(name) + "\" did not load"), std::string::npos) << Log();
  }
}

// "pause_game_on_menu" alone makes the menu dialogs stop the games' clock.
TEST_F(GameControllerTest, OnlyPauseGameOnMenuMakesTheMenuStopTimerZero) {
  if (!eng) GTEST_SKIP();
  for (bool pause : {false, true}) {
    SCOPED_TRACE(pause);
    ASSERT_TRUE(LoadPage()) << Log();
    GetGameParams().pause_game_on_menu = pause;
    // No recorder is installed here, so the handlers are really subscribed and the dialogs' own
    // events reach the clock.
    controller = std::make_unique<CGameController>();
    ASSERT_TRUE(controller->Load()) << Log();
    for (const char* name : {"exit_dialog", "menu_dialog", "setting_dialog", "offer_dialog"}) {
      SCOPED_TRACE(name);
      CXDialog* dialog = Dialog(name);
      ASSERT_NE(dialog, nullptr);
      OpenDialog(dialog);
      dialog->Show();
      // Timer 0 must stop exactly when the parameter is on. After closing it must run in both
      // rounds, so the next dialog does not start with a clock that is already stopped.
      EXPECT_EQ(eng->Timer_IsPaused(0), pause);
      dialog->FinishClose();
      EXPECT_FALSE(eng->Timer_IsPaused(0));
    }
    controller->Release();
  }
}

TEST_F(GameControllerTest, TheNotebookAnimationKindFollowsTheFirstNamedParameter) {
  struct Case {
    const char *anim, *anim2, *open, *close;
    int kind;
  };
  // The rows give the order of the checks: "a" beats "b" (1), "b" beats the open and close names
  // (2), and close beats open, as "o" with "c" gives 4 while "o" alone gives 3. With no name at
  // all the kind is 0, whatever the other tests loaded.
  const Case cases[] = {
      {"", "", "", "", 0}, {"a", "", "o", "", 1}, {"a", "b", "o", "c", 1}, {"", "b", "o", "c", 2},
      {"", "", "o", "c", 4}, {"", "", "o", "", 3}, {"", "", "", "c", 4},
  };
  for (const Case& c : cases) {
    TGameParams params;
    params.add_to_notebook_anim = c.anim;
    params.add_to_notebook_anim2 = c.anim2;
    params.anim_notebook_open = c.open;
    params.anim_notebook_close = c.close;
    EXPECT_EQ(CGameController::NotebookAnimKind(params), c.kind)
        << c.anim << "|" << c.anim2 << "|" << c.open << "|" << c.close;
  }
}

// Release: the counts and the progress are stored before any game goes; a
// level whose goal is reached moves on first and keeps its time left.
TEST_F(GameControllerTest, ReleaseStoresBeforeItDeletesAndAdvancesAReachedGoalFirst) {
  if (!eng) GTEST_SKIP();
  for (bool goal : {true, false}) {
    SCOPED_TRACE(goal);
    ASSERT_TRUE(LoadPage()) << Log();
    CProfile* profile = MakeProfile();
    ASSERT_NE(profile, nullptr);
    controller = std::make_unique<CGameController>();
    ASSERT_TRUE(controller->Load()) << Log();
    // These two hold the demo data to what the rest needs: two counters, so that index 1 exists,
    // and the step in which the release is tested.
    ASSERT_EQ(controller->GetCurrentStep(), CGameController::kStepGlobalMap);
    ASSERT_EQ(controller->GlobalObjectFindList().size(), 2u);
    controller->GlobalObjectFindList()[1].count = 12;
    // A player other than 0 shows that Release stores the current player in the profile; the round
    // puts it back to 0 at its end.
    CurrentPlayer = 1;
    MiniGamesScore = 7;
    CurrentGame = new RecordingGame(&log, goal);
    // Two dialogs are left open on purpose, so the checks below can see Release close them and
    // empty the modal list.
    OpenDialog(Dialog("menu_dialog"));
    OpenDialog(Dialog("exit_dialog"));
    // Drops what Load itself wrote to the log, so that only the calls made by Release are
    // compared.
    log.clear();
    controller->Release();
    // With the goal reached, 42 is read from the game and set again between the question and the
    // save. In both cases the counts 0 and 12 are serialized before the game is deleted, because
    // storing may still need it.
    const CallLog expected = goal ? CallLog{"goal reached?", "time left", "set time left 42", "serialize save 0|12|",
                                    "game deleted"}
                              : CallLog{"goal reached?", "serialize save 0|12|", "game deleted"};
    EXPECT_EQ(log, expected);
    // The score of 7 lasts only when the level was finished; leaving it unfinished sets the score
    // to 0.
    EXPECT_EQ(MiniGamesScore, goal ? 7 : 0);
    EXPECT_TRUE(ModalDialogList.empty());
    EXPECT_FALSE(Dialog("menu_dialog")->IsVisible());
    EXPECT_EQ(profile->progress.currentPlayer, 1);
    EXPECT_EQ(CurrentGame, nullptr);
    EXPECT_EQ(GetSceneResourceList(), nullptr) << "the location's resources went";
    EXPECT_FALSE(ReleasingScene);
    EXPECT_EQ(PlayServices().SubLocationList(), nullptr) << "the neutral answers back";
    // The entries themselves remain in the list after Release, but their font pointers are
    // cleared, so the counters must be loaded again before they can be drawn.
    EXPECT_EQ(controller->GlobalObjectFindList()[0].font, nullptr) << "the fonts freed";
    GetProfileManager().Clear();
    CurrentPlayer = 0;
  }
}

// ---- The objects collected across the location ----

constexpr const char* kFont = "Data/Fonts/sans16.fnt";

// The second position is deliberately a letter, which lets one entry test both a readable number
// and an unreadable one.
std::string ObjectXml(const std::string& name, const std::string& label, const std::string& font) {
  return "<Object><name>" + name + "</name><name_render>" + label + "</name_render><font>" + font +
         "</font><pos_x>12.5</pos_x><pos_y>x</pos_y></Object>";
}

std::string ObjectsXml(const std::string& objects) {
  return "<?xml version=\"1.0\" ?><Global_Objects>" + objects + "</Global_Objects>";
}

TEST_F(GameControllerTest, GlobalObjectsReadTheScriptAndTheStoredCounts) {
  if (!eng) GTEST_SKIP();
  CProfile* profile = MakeProfile();
  ASSERT_NE(profile, nullptr);
  const std::string two = ObjectsXml(ObjectXml("apple", "Äpfel", kFont) + ObjectXml("cup", "Cups", kFont));
  const std::string one = ObjectsXml(ObjectXml("apple", "Apples", kFont));
  // `whole` is the expected return value: false as soon as one entry is unusable, even if others
  // were kept. `counts` lists the kept entries only, in script order.
  struct Case {
    const char* what;
    std::string script;
    const char* stored;
    bool whole;
    std::vector<int> counts;
  };
  // A number counts only when a bar follows it, so "4|7" gives 4 and 0. Pieces are matched to the
  // kept entries: when the nameless object is dropped, the cup after it becomes the first entry
  // and takes the 5. Stored pieces beyond the last entry are ignored.
  const std::vector<Case> cases = {
      {"a last piece without its bar", two, "4|7", true, {4, 0}},
      {"more pieces than entries", one, "4|7|", true, {4}},
      {"no stored text", two, "", true, {0, 0}},
      {"a piece that is no number", two, "x|3|", true, {0, 3}},
      {"no name", ObjectsXml(ObjectXml("", "A", kFont) + ObjectXml("cup", "Cups", kFont)), "5|", false, {5}},
      {"no label", ObjectsXml(ObjectXml("apple", "", kFont)), "", false, {}},
      {"no font", ObjectsXml(ObjectXml("apple", "A", "") + ObjectXml("cup", "Cups", kFont)), "", false, {0}},
      {"a font that does not load", ObjectsXml(ObjectXml("apple", "A", "Data/Fonts/none.fnt")), "", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    animtest::Resources().Put("T/objects.xml", c.script);
    profile->progress.lastObjectName = c.stored;
    EXPECT_EQ(controller->LoadGlobalObjectFind("T/objects.xml"), c.whole);
    std::vector<int> counts;
    for (const TGlobalObjectFindEntry& entry : controller->GlobalObjectFindList()) {
      counts.push_back(entry.count);
      // An entry without a usable font must not stay in the list, so code that draws the counters
      // need not expect null after a load.
      EXPECT_NE(entry.font, nullptr);
    }
    EXPECT_EQ(counts, c.counts);
  }
  // The label is read as UTF-8; a position that is no number reads 0.
  animtest::Resources().Put("T/objects.xml", two);
  ASSERT_TRUE(controller->LoadGlobalObjectFind("T/objects.xml"));
  const TGlobalObjectFindEntry& first = controller->GlobalObjectFindList()[0];
  // The first letter takes two bytes in the script but must become a single wide character.
  EXPECT_EQ(first.name_render, L"\u00C4pfel");
  EXPECT_EQ(first.pos_x, 12.5f);
  EXPECT_EQ(first.pos_y, 0.0f);
}

TEST_F(GameControllerTest, GlobalObjectsWithoutAReadableScriptLeaveTheStoredCounts) {
  if (!eng) GTEST_SKIP();
  CProfile* profile = MakeProfile();
  ASSERT_NE(profile, nullptr);
  animtest::Resources().Put("T/objects.xml", ObjectsXml(ObjectXml("apple", "A", kFont)));
  // A good load first fills the list, so the empty list checked below proves that a failed load
  // clears it and does not keep the old entries.
  ASSERT_TRUE(controller->LoadGlobalObjectFind("T/objects.xml"));
  // Three ways to fail: no text at all, elements that are never closed, and well-formed XML with
  // another root.
  for (const char* script : {"", "<Global_Objects><Object>", "<Other/>"}) {
    SCOPED_TRACE(script);
    animtest::Resources().Put("T/bad.xml", script);
    profile->progress.lastObjectName = "9|";
    EXPECT_FALSE(controller->LoadGlobalObjectFind("T/bad.xml"));
    EXPECT_TRUE(controller->GlobalObjectFindList().empty());
    // Saving with no entries succeeds but writes nothing. If it wrote an empty text, one
    // unreadable script would wipe the player's stored "9|".
    EXPECT_TRUE(controller->SaveObjectCounters());
    EXPECT_EQ(profile->progress.lastObjectName, "9|") << "the stored counts kept";
  }
  EXPECT_FALSE(controller->LoadGlobalObjectFind("T/missing.xml"));
  // A null path is refused like a missing file, so a caller may pass on a path that was never set.
  EXPECT_FALSE(controller->LoadGlobalObjectFind(nullptr));
  EXPECT_NE(Log().find("could not be read; no counters"), std::string::npos) << Log();
}

TEST_F(GameControllerTest, GlobalObjectsCountByNameSaveAndDraw) {
  if (!eng) GTEST_SKIP();
  CProfile* profile = MakeProfile();
  ASSERT_NE(profile, nullptr);
  // Two entries share the name "apple" and differ in their label, so counting one object has to
  // raise both.
  animtest::Resources().Put("T/objects.xml", ObjectsXml(ObjectXml("apple", "Apples", kFont) +
                                                         ObjectXml("cup", "Cups", kFont) +
                                                         ObjectXml("apple", "Red apples", kFont)));
  ASSERT_TRUE(controller->LoadGlobalObjectFind("T/objects.xml"));
  controller->CountNamedObject("apple");
  controller->CountNamedObject("Apple");  // names are compared exactly
  // A name that no entry carries is ignored and adds no entry.
  controller->CountNamedObject("bell");
  std::vector<int> counts;
  for (const TGlobalObjectFindEntry& entry : controller->GlobalObjectFindList()) counts.push_back(entry.count);
  EXPECT_EQ(counts, (std::vector<int>{1, 0, 1})) << "both entries of the name count";
  controller->GlobalObjectFindList()[1].count = 12;
  controller->GlobalObjectFindList()[2].count = -3;
  EXPECT_TRUE(controller->SaveObjectCounters());
  // Every number is followed by a bar, the last one too, which is what the reader requires in
  // order to accept it. The negative count is written as it is, not raised to 0.
  EXPECT_EQ(profile->progress.lastObjectName, "1|12|-3|");

  // Two entries with the counts 0 and 12.
  animtest::Resources().Put("T/objects.xml",
                            ObjectsXml(ObjectXml("apple", "A", kFont) + ObjectXml("cup", "C", kFont)));
  profile->progress.lastObjectName = "0|12|";
  ASSERT_TRUE(controller->LoadGlobalObjectFind("T/objects.xml"));
  // Emptied after loading, so the text checked next can only have been built from the entries;
  // loading and saving together give back "0|12|" unchanged.
  profile->progress.lastObjectName.clear();
  EXPECT_TRUE(controller->SaveObjectCounters());
  EXPECT_EQ(profile->progress.lastObjectName, "0|12|");

  EXPECT_FALSE(DrawFrame([&] { controller->RenderObjectCounters(); }).empty());
  // With no entries the same call must draw nothing, which also shows that the output seen before
  // came from the counters.
  controller->GlobalObjectFindList().clear();
  EXPECT_TRUE(DrawFrame([&] { controller->RenderObjectCounters(); }).empty());
}

}  // namespace
