// The mini window on a play page built from strings and a location built in
// memory, with fake games behind the factory: opening (held and dropped
// requests, the first state, the skip line kept, free play, the request
// flag), the finish per frame (the waits, the win display, free play), the
// skip line by difficulty, the hint button, the controller's drawing and the
// music track choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/resources/main_resources.h"
#include "gui/base_gui.h"
#include "gui/check_box.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/page_loader.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/game_mode_factory.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/play_dialogs.h"
#include "play/saved_game.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/render_targets.h"
#include "services/service_seams.h"
#include "tests/play/play_page_fixture.h"
#include "tests/support/anim_engine_fixture.h"
#include "world/base_game.h"
#include "world/play_services.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

using playtest::Ctrl;
using playtest::LoadTestPlayPage;
using playtest::MakeTester;
using playtest::Page;
using playtest::ServeDemoLevels;

// ---- The fake games behind the factory ----

struct WindowSetup {
  // These switches and counters sit outside the fakes because the factory creates the games: a
  // test can set behaviour before an opening and still read the counts after the game has been
  // deleted.
  int hints = 0;
  int levelHints = 0;
  // True means the mouse counts as being on the game's own area, so by default a click does not
  // close the window.
  bool overArea = true;
  bool busy = false;
  int checks = 0;
  int levelChecks = 0;
  std::vector<std::string> loadedFrom;  // the scene file each load record named
  int levelFlights = 0, windowFlights = 0;  // flight passes drawn by each
  std::vector<std::string> boardCalls;      // play mode and turns, by game
};
// Shared by all fakes and by all tests of the file. SetUp assigns a fresh value, so counts start
// at zero for each test.
WindowSetup gWin;

// Stands for the level's own game, type 0. LoadScene succeeds without reading anything, so no
// scene file is needed, and the overrides only count calls to show which of the two games the
// controller addressed.
class FakeLevel : public CBaseGame {
 public:
  bool LoadScene(const TGame*) override { return true; }
  void UseHint() override { ++gWin.levelHints; }
  void UpdateSolvedFromCheck() override { ++gWin.levelChecks; }
  int GetTimeLeft() override { return 90; }
  void RenderFlyingEffects() override { ++gWin.levelFlights; }
  void ApplyPlayMode() override { gWin.boardCalls.push_back("level mode"); }
  void RotateField(int direction) override { gWin.boardCalls.push_back("level turn " + std::to_string(direction)); }
};

// Stands for a puzzle in the mini window, types 18 and 19. Its solved, goal and miniFlag members
// are public so that a test can finish the game by assignment. They belong to the instance, so a
// reopened window starts unsolved again, while the counts in gWin run on.
class FakeWindowGame : public CBaseGame {
 public:
  bool Init() override { return true; }
  bool LoadScene(const TGame*) override { return true; }
  bool IsMiniGame() override { return true; }
  bool IsSolved() override { return solved; }
  bool IsGoalReached() override { return goal; }
  void SetSolved(bool on) override { solved = on; }
  void VerifySolution() override { solved = true; }
  // The query is the inverse of the stored flag. The flag starts set, so a new game reports it as
  // not clear until SetMiniFlag(false).
  bool IsMiniFlagClear() override { return !miniFlag; }
  void SetMiniFlag(bool on) override { miniFlag = on; }
  bool IsMouseOverGameArea() override { return gWin.overArea; }
  void RenderFlyingEffects() override { ++gWin.windowFlights; }
  void ApplyPlayMode() override { gWin.boardCalls.push_back("window mode"); }
  void RotateField(int direction) override { gWin.boardCalls.push_back("window turn " + std::to_string(direction)); }
  bool IsNotBusy() override { return !gWin.busy; }
  void UseHint() override { ++gWin.hints; }
  void UpdateSolvedFromCheck() override { ++gWin.checks; }
  bool LoadFromRecord(TLocationProgress* record, bool inside) override {
    // Noted before the base class does its loading, so the name is the one the controller put into
    // the record.
    gWin.loadedFrom.push_back(record->gameDescription);
    return CBaseGame::LoadFromRecord(record, inside);
  }
  bool SaveToRecord(TLocationProgress* record) override {
    // The text carries the game number, so a test can tell which game's scene was stored under
    // which key.
    record->sceneState = "scene of " + std::to_string(GetGameNumber());
    return true;
  }
  bool SaveStateToRecord(TLocationProgress* record) override {
    record->topState = "state of " + std::to_string(GetGameNumber());
    return true;
  }
  bool solved = false;
  bool goal = false;
  bool miniFlag = true;
};

// The registry takes plain factory functions. A test therefore has no pointer to the new game and
// reaches it through CurrentGame or MiniWindowGame.
std::unique_ptr<CBaseGame> MakeLevel() { return std::make_unique<FakeLevel>(); }
std::unique_ptr<CBaseGame> MakeWindowGame() { return std::make_unique<FakeWindowGame>(); }

// ---- The page, from strings ----

const char* const kDialogs[] = {"global_map_dialog", "exit_splash",    "hint_splash",
                                "hint_obj_dialog",   "dialog_dialogs", "notepad_dialog",
                                "global_map_dialog_locations"};

// Writes the whole play page into the in-memory file server: the head-up display, a small page for
// each dialog, and the main page that refers to them. It has to run before LoadTestPlayPage, which
// reads these files.
void PutPlayPage() {
  test::FileServer& files = animtest::Resources();
  files.Put("T/empty.res", "; nothing\n");
  std::string hud;
  for (const char* name :
       {"ButtonHint", "NotepadBtn", "NotepadBtnReading", "MapLevelsBtn", "ButtonSwitchToHelperGame",
        "ButtonSwitchToHelperMatch3", "ButtonSwitchToHiddenGame"})
    hud += Ctrl(name, "Button");
  // The player buttons are check boxes, because the active player is shown by which of them is
  // checked.
  hud += Ctrl("ButtonPlayer1", "CheckBox") + Ctrl("ButtonPlayer2", "CheckBox");
  hud += Ctrl("remaining_obj", "Text", "", 100) + Ctrl("amount_obj", "Text", "", 200);
  // The second player's look moves the notepad button.
  files.Put("T/hud.xml", "<?xml version=\"1.0\" ?><gui name=\"hud\"><Resources>T/empty.res</Resources>"
                         "<pos x=\"0\" y=\"0\"/><states><state id=\"0\"><ctrls>" + hud +
                         "</ctrls></state><state id=\"1\" inherit_from_id=\"0\"><ctrls>" +
                         Ctrl("NotepadBtn", "Button", "", 500) + "</ctrls></state></states></gui>");
  std::string ctrls = Ctrl("right_menu", "BackGround", "T/hud.xml");
  for (const char* dialog : kDialogs) {
    // Each dialog page holds nothing but an OK button; the tests open and close the dialogs from
    // code.
    files.Put(std::string("T/") + dialog + ".xml", Page(dialog, Ctrl("button_ok", "Button")));
    ctrls += Ctrl(dialog, "Dialog", std::string("T/") + dialog + ".xml");
  }
  ctrls += Ctrl("CloseMiniWindowBtn", "Button") + Ctrl("SkipMiniWindowBtn", "Button");
  // The toolbar panel, which the page leaves to the controller to draw.
  ctrls +=
      "<ctrl><name>toolbar_panel</name><type>BackGround</type><class_name>CToolbarPanel</class_name>"
      "<pos x=\"0\" y=\"0\"/><width>0</width><height>0</height><manual_render>1</manual_render></ctrl>";
  files.Put("T/main.xml", Page("play", ctrls));
}

// Saving without effect: there is never a save to load, and writing reports success without
// storing anything. What the tests read from the profile was therefore put there by the controller
// during the test.
class QuietSavedGame : public IPlaySavedGame {
 public:
  bool LoadSave(CProfile&) override { return false; }
  bool WriteSave(CProfile&) override { return true; }
  bool SerializeSave(CProfile&) override { return true; }
  void StoreGameProgress(CProfile&, TLocation&, TSubLocation*, TGame*, bool) override {}
};

// Replaces the dialogs' contents. The fields set by a test are the answers given to the
// controller, while the counters and hintText show what the controller asked for.
class RecordingDialogs : public IPlayDialogs {
 public:
  void SetHintObjectText(CXDialog*, const std::string& text) override { hintText = text; }
  bool HasPendingNotepadPage(CXDialog*) override { return pendingPage; }
  bool HasConversation(CXDialog*) override { return conversation; }
  void OpenPendingNotepadPage(CXDialog*) override { ++pagesOpened; }
  // Counts the call and reports success in one expression, as the count is above zero after the
  // increment.
  bool ReloadNotepadPages(CXDialog*) override { return ++pagesReloaded > 0; }
  bool GetChosenLocation(CXDialog*, std::string* name, int* subLocation, int* game, int* mode) override {
    *name = chosenName;
    *subLocation = chosenSub;
    *game = chosenGame;
    *mode = chosenMode;
    // An empty name means that nothing was chosen. The outputs are filled in either case, so only
    // the return value tells.
    return !chosenName.empty();
  }
  std::string hintText;
  std::string chosenName;
  int chosenSub = -1, chosenGame = -1, chosenMode = 0;
  bool pendingPage = false;
  bool conversation = false;
  int pagesOpened = 0;
  int pagesReloaded = 0;
};

// Takes the place of the real scene changer, so that a request for another scene leaves the test's
// page standing.
void RecordScene(int) {}

// The type decides which registered fake is created, or whether one is created at all. The number
// is what openings and progress entries use as their key.
TGame Game(int n, int type, bool sub) {
  TGame game;
  game.n = n;
  game.game_type = type;
  game.sub_game = sub;
  game.game_behavior = {"game"};
  return game;
}

// ---- The fixture ----

class MiniWindowTest : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    gWin = WindowSetup{};
    // The parameters are global, so a copy is kept and TearDown puts it back; otherwise the
    // changes below would leak into other tests.
    savedParams_ = GetGameParams();
    GetGameParams().global_map = false;
    // First stage of the hint charge, 10 seconds. Together with the 20 seconds set on the profile
    // below, a full charge takes 30.
    GetGameParams().first_hint_charge_time = 10.0f;
    GetGameParams().mini_window_coeff_open = 1000.0f;
    // Most tests want the window without the growing frame. The frame's own test switches this off
    // again.
    GetGameParams().disable_frame_scale_from_point_effect = true;
    // Created here and not as a plain member, since its name is made from the running test's name.
    dataHome_.emplace("window_" + test::CurrentTestFileStem());
    SetPlaySavedGame(&saved);
    SetPlayDialogs(&dialogs);
    SetPlaySceneChanger(&RecordScene);
    // Only types 0, 18 and 19 get a class after the clearing. Type 1 stays without one on purpose:
    // it is the game that cannot open.
    GameModeRegistry().Clear();
    GameModeRegistry().Register(0, CGameModeRegistry::ClassNameOf(0), &MakeLevel);
    GameModeRegistry().Register(18, CGameModeRegistry::ClassNameOf(18), &MakeWindowGame);
    GameModeRegistry().Register(19, CGameModeRegistry::ClassNameOf(19), &MakeWindowGame);
    // Without an engine the rest cannot be built. A return here does not end the test itself,
    // which is why the test bodies begin with their own check and skip.
    if (!eng) return;
    ASSERT_TRUE(ServeDemoLevels());
    PutPlayPage();
    ASSERT_TRUE(LoadTestPlayPage()) << Log();
    profile = MakeTester();
    ASSERT_NE(profile, nullptr);
    profile->options.hintRechargeSeconds = 20.0f;
    // The controller loads with the served demo level first. The location built below replaces
    // that one, so the order has to stay.
    ASSERT_TRUE(controller->Load()) << Log();
    // Sub-location 0: the room (0), a mini-game (1) and one with a top
    // scene (2), a game of a type without a class (3).
    TLocation location;
    location.TechName = "Demo";
    TPlayerBlockDesc block;
    block.Name = "Hero";
    block.game_time = 600;
    location.Players_Desc_Blocks.push_back(block);
    TSubLocation first;
    first.n = 0;
    first.Games = {Game(0, 0, false), Game(1, 18, true), Game(2, 18, true), Game(3, 1, true),
                   Game(4, 19, true)};
    first.Games[1].hint_dialog = "Turn the dials";
    first.Games[4].hint_dialog = "never shown";
    first.Games[2].path_top = "top.xml";
    location.Location = {first};
    // The location is copied in. Later changes must go through CurrentLocation, since the local
    // variable is no longer connected to it.
    CurrentLocation = location;
    // The dialogs the controller's load opened are closed below by hand.
    ModalDialogList.clear();
    for (const char* dialog : kDialogs) Dialog(dialog)->SetEnabled(false);
    // The deltas are added to the window's position: the close button comes to x 100 + 300 = 400
    // and the skip button to y 50 + 60 = 110.
    window.sub_game_block.window_pos = {100.0f, 50.0f};
    window.sub_game_block.button_delta = {300.0f, 10.0f};
    window.sub_game_block.button_skip_delta = {300.0f, 60.0f};
    // Starts game 0 of sub-location 0, so each test begins in the room with no window open.
    controller->StartLevel(0, 0, false, false, false);
  }
  void TearDown() override {
    // The controller goes before the level's game it works with. The game is held by a bare global
    // pointer and has to be deleted here.
    controller.reset();
    delete CurrentGame;
    if (eng) {
      // An empty page takes the place of the play page, so its controls are gone before the
      // resources are released below.
      GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
    }
    // The context takes the objects, the location, the lists, the profiles
    // and the installed fakes back, before the resources they use go.
    GameContext().Reset();
    ReleaseSceneResourceList();
    gRenderTargetList.ReleaseAll();
    GameModeRegistry().Clear();
    GetGameParams() = savedParams_;
    test::FileServer::UninstallVfs();
    dataHome_.reset();
    MediaEngineTest::TearDown();
  }

  CXDialog* Dialog(const char* name) { return dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, name)); }
  CBaseGui* Control(const char* name) { return GetGuiManager().FindControl(2, name); }
  // Looks inside the head-up display's panel. Control() searches the page by name instead, which
  // suits the dialogs and the window's two buttons.
  CBaseGui* Hud(const char* name) { return controller->GetHudPanel()->FindChild(name); }
  // One full frame of the controller, update before drawing. The engine's own time is summed
  // beside it, since a rate measured against the engine clock would be off if it were compared
  // with the requested milliseconds.
  void Step(unsigned ms) {
    Frame(ms, [&] {
      engineSeconds += eng->Timer_GetDelta(0);
      controller->Update(static_cast<float>(ms) / 1000.0f);
      controller->Render();
    });
  }
  // One drawing of the controller alone; what it drew.
  std::vector<CGameController::TDrawRecord> Drawn() {
    std::vector<CGameController::TDrawRecord> log;
    // The controller keeps only a pointer to this local list, so the log has to be detached again
    // before the function returns.
    controller->SetDrawLog(&log);
    // Only drawing runs in this frame. The controller's update does not, so its state machine
    // stands still while the log is taken.
    Frame(20, [&] { controller->Render(); });
    controller->SetDrawLog(nullptr);
    return log;
  }
  // The result points into the given log and is valid only as long as that log is. Tests that read
  // fields from it keep the log in a variable first.
  static const CGameController::TDrawRecord* Find(const std::vector<CGameController::TDrawRecord>& log,
                                                  const std::string& name) {
    for (const auto& record : log)
      if (record.name == name) return &record;
    return nullptr;
  }
  // The press is handled within the step, but the release is only queued and arrives with the next
  // frame. A caller that needs the whole click has to step once more.
  void ClickAt(int x, int y, unsigned ms = 20) {
    fake.os.QueueMouse(plat::OsEventType::ButtonDown, x, y, 1);
    Step(ms);
    fake.os.QueueMouse(plat::OsEventType::ButtonUp, x, y, 1);
  }
  // The number is passed on its own, so the one shared description serves all games; it supplies
  // just the positions. The flag marks an opening by request, which a click outside must not
  // close.
  bool Open(int n, bool flag = false) { return controller->OpenMiniGameWindow(n, &window, flag); }
  // Null when no window is open, so tests assert on it before they touch a member.
  FakeWindowGame* Window() { return dynamic_cast<FakeWindowGame*>(MiniWindowGame); }
  TLocationProgress& Entry() { return profile->progress.locations[0]; }
  // Frames until the window's game is released or the limit passes; the
  // seconds it took.
  float RunUntilReleased(float limit) {
    // Both conditions must clear: the finished game is released and the state has left the
    // closing. A window that hangs returns about the limit, which the callers' later checks then
    // report.
    float t = 0.0f;
    while (t < limit &&
           (controller->GetFinishedWindowGame() || ControllerState == STATE_MINI_WINDOW_CLOSING)) {
      Step(50);
      t += 0.05f;
    }
    return t;
  }

  QuietSavedGame saved;
  RecordingDialogs dialogs;
  CProfile* profile = nullptr;
  TSubGameDesc window;
  float engineSeconds = 0.0f;
  // The sizes matter to the expected numbers: the hint pictures are 60 wide, so a half-grown green
  // part is 30. No image is needed, as the tests look at the draw log and not at pixels.
  CEngSprite back{nullptr, 0.0f, 0.0f, 80.0f, 10.0f};
  CEngSprite line{nullptr, 0.0f, 0.0f, 80.0f, 10.0f};
  CEngSprite gray{nullptr, 0.0f, 0.0f, 60.0f, 60.0f};
  CEngSprite green{nullptr, 0.0f, 0.0f, 60.0f, 60.0f};
  // Held by pointer so that TearDown can destroy it ahead of the engine and a test can replace it
  // with a newly loaded one.
  std::unique_ptr<CGameController> controller = std::make_unique<CGameController>();

 private:
  TGameParams savedParams_;
  std::optional<test::ScopedDataHome> dataHome_;
};

// ---- Opening ----

// The bonus menu's replay of a puzzle, taken by the location list: the
// puzzle opens in the window under the replay's parent game.
TEST_F(MiniWindowTest, AReplayedPuzzleFromTheLocationListOpensInTheWindowUnderItsParent) {
  if (!eng) GTEST_SKIP();
  TSubGameDesc entry;
  // Game 0 lists game 1 as its only sub-game. That is why the choice of 2 below is refused even
  // though the sub-location has such a game.
  entry.game = 1;
  CurrentLocation.Location[0].Games[0].subgames = {entry};
  dialogs.chosenName = "Demo";
  dialogs.chosenSub = 0;
  dialogs.chosenMode = 4;
  ReplayParentGame = 0;
  CBaseGui* list = Control("global_map_dialog_locations");
  ASSERT_NE(list, nullptr);
  dialogs.chosenGame = 2;  // not a sub-game of game 0
  // The location list reports its choice through this closing event, and the controller then asks
  // the dialogs' fake what was chosen.
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, list});
  EXPECT_FALSE(MiniWindowActive);
  dialogs.chosenGame = 1;
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, list});
  EXPECT_TRUE(MiniWindowActive);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(ControllerState, STATE_PLAYING_FROM_MAP);
  // Compared by address: the step record has to be the parent's entry in the current location
  // itself.
  EXPECT_EQ(StepGameRecord, &CurrentLocation.Location[0].Games[0]);
}

TEST_F(MiniWindowTest, OpeningStoresTheFirstStateSetsTheButtonsAndRefusesWhatCannotOpen) {
  if (!eng) GTEST_SKIP();
  ASSERT_EQ(ControllerState, STATE_PLAYING);
  struct Case {
    int game;
    bool opens;
    int state;  // stored after the opening; -2: none
  };
  const Case cases[] = {
      {9, false, -2},  // the sub-location lacks it
      {3, false, -2},  // its type has no class
      {1, true, 1},    // no top scene: a first opening is state 1
      {2, true, 0},    // with a top scene it stays 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.game), c.opens) << c.game;
    EXPECT_EQ(MiniWindowActive, c.opens) << c.game;
    // Looked up with find, because the index operator would create the entry and a refused opening
    // could no longer be told from a stored 0.
    const auto state = Entry().gameValuesD.find(c.game);
    EXPECT_EQ(state == Entry().gameValuesD.end() ? -2 : state->second, c.state) << c.game;
    if (!c.opens) continue;
    EXPECT_TRUE(Control("CloseMiniWindowBtn")->IsVisible());
    EXPECT_FLOAT_EQ(Control("CloseMiniWindowBtn")->x, 400.0f);
    EXPECT_FLOAT_EQ(Control("SkipMiniWindowBtn")->y, 110.0f);
    EXPECT_EQ(Entry().gameStates[c.game], "scene of " + std::to_string(c.game)) << "stored at the opening";
    // Closed again within the loop, so the next case opens from a play state without a window.
    controller->CloseMiniGameWindow();
    EXPECT_FALSE(MiniWindowActive);
    EXPECT_EQ(MiniWindowGame, nullptr);
  }
  EXPECT_NE(Log().find("sub-location 0 lacks"), std::string::npos);
}

// The palette takes its big form while a "palette_on" game is in the window.
TEST_F(MiniWindowTest, APaletteGameRunsInTheWindowOnlyWhileOneWithPaletteOnIsOpen) {
  if (!eng) GTEST_SKIP();
  EXPECT_FALSE(controller->RunsPaletteGame());
  // Only game 2 gets the mark, so game 1 serves as the counterexample in the loop below.
  CurrentLocation.Location[0].Games[2].palette_on = true;
  for (const int game : {1, 2}) {
    ASSERT_TRUE(Open(game));
    EXPECT_EQ(controller->RunsPaletteGame(), game == 2) << game;
    controller->CloseMiniGameWindow();
    EXPECT_FALSE(controller->RunsPaletteGame());
  }
}

TEST_F(MiniWindowTest, TheSkipLineComesBackOnReopeningAndStartsEmptyInFreePlay) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(Open(1));
  // Fractions on purpose: 3.7 and 42.9 come back as 3 and 42, which shows that the kept values are
  // cut and not rounded.
  controller->SetSkipLine(3.7f, 42.9f);
  controller->CloseMiniGameWindow();
  // The controller's own values are wiped, so what appears after reopening can come only from the
  // stored progress.
  controller->SetSkipLine(0.0f, 0.0f);
  ASSERT_TRUE(Open(1));
  EXPECT_FLOAT_EQ(controller->GetSkipDelay(), 3.0f) << "kept as whole numbers";
  EXPECT_FLOAT_EQ(controller->GetSkipFill(), 42.0f);
  controller->CloseMiniGameWindow();
  // This flag is what makes the following opening count as free play: the 42 stored above is then
  // left aside and the line starts at 0.
  NoSaveFlag = true;
  // Enabled beforehand, so the check below proves that the opening disabled it.
  Hud("MapLevelsBtn")->SetEnabled(true);
  ASSERT_TRUE(Open(1));
  EXPECT_FLOAT_EQ(controller->GetSkipFill(), 0.0f);
  EXPECT_FALSE(Hud("MapLevelsBtn")->IsEnabled());
}

TEST_F(MiniWindowTest, RequestsWhileAFinishedGameWaitsAreHeldOnceThenOpenAfterTheRelease) {
  if (!eng) GTEST_SKIP();
  // No wait at the end, so a single frame takes the solved game into the closing state.
  GetGameParams().wait_time_for_game_end = 0.0f;
  ASSERT_TRUE(Open(1));
  Window()->solved = true;
  Step(20);
  ASSERT_EQ(ControllerState, STATE_MINI_WINDOW_CLOSING);
  ASSERT_NE(controller->GetFinishedWindowGame(), nullptr);
  // The opening reports false although the request is not lost: it is held until the finished game
  // is released.
  EXPECT_FALSE(Open(2));
  EXPECT_TRUE(controller->HasHeldWindowRequest());
  EXPECT_FALSE(controller->OpenMiniGameWindow(1, &window, true)) << "a second one is dropped";
  // Still 2: the later request for game 1 did not replace the one already held.
  EXPECT_EQ(controller->GetHeldWindowGame(), 2);
  RunUntilReleased(5.0f);
  EXPECT_EQ(ControllerState, STATE_PLAYING);
  EXPECT_FALSE(controller->HasHeldWindowRequest());
  ASSERT_NE(Window(), nullptr) << "the held request opened";
  EXPECT_EQ(Window()->GetGameNumber(), 2);
  // The opening had stored "scene of 1" here, so the empty text is the work of the finish.
  EXPECT_EQ(Entry().gameStates[1], "") << "the finished game's texts are emptied";
}

TEST_F(MiniWindowTest, AClickOutsideClosesUnlessTheDescriptionOrTheRequestFlagSaysNo) {
  if (!eng) GTEST_SKIP();
  struct Case {
    bool flag;
    bool noClick;
    bool over;
    bool closes;
  };
  const Case cases[] = {
      {false, false, false, true},
      {false, false, true, false},  // on the game's own area
      {true, false, false, false},  // opened by a request
      {false, true, false, false},  // "do_not_close_by_click"
  };
  for (const Case& c : cases) {
    CurrentLocation.Location[0].Games[1].do_not_close_by_click = c.noClick;
    gWin.overArea = c.over;
    ASSERT_TRUE(Open(1, c.flag));
    // The window fades in over several frames. The click is tested only at full alpha, with at
    // most 40 frames or 0.8 seconds allowed for it.
    for (int i = 0; i < 40 && GameFadeAlpha < 255.0f; ++i) Step(20);
    ASSERT_FLOAT_EQ(GameFadeAlpha, 255.0f) << "the window is up";
    // The point lies away from the page's controls. Whether it counts as the game's area is
    // decided by gWin.overArea, not by these coordinates.
    ClickAt(900, 700);
    EXPECT_EQ(controller->IsCloseRequested(), c.closes) << c.flag << c.noClick << c.over;
    // Up to a second of frames: long enough for a requested close to finish, and for a window that
    // should stay to show that it does.
    for (int i = 0; i < 20 && MiniWindowActive; ++i) Step(50);
    EXPECT_EQ(!MiniWindowActive, c.closes) << "the fade ends in the close";
    EXPECT_FALSE(controller->IsCloseRequested());
    controller->CloseMiniGameWindow();
    // One more frame between the cases, so that nothing of this one, such as a pending release, is
    // left for the next opening.
    Step(20);
  }
}

// The check button asks the open window game to check its solution, the
// level's game without one; a reopened game's load record names its scene
// file, from which a mini-game reads its description.
TEST_F(MiniWindowTest, TheCheckButtonAsksTheWindowGameElseTheLevelsGameAndTheLoadRecordNamesTheSceneFile) {
  if (!eng) GTEST_SKIP();
  // Set before the opening, as the load record takes the scene file's name from the game's
  // description.
  CurrentLocation.Location[0].Games[1].path = "Puzzles/dials.xml";
  ASSERT_TRUE(Open(1));
  // Called the way a button's handler is, with the controller as the second argument and no
  // sender.
  SolveRunningSubGame(nullptr, controller.get());
  EXPECT_EQ(gWin.checks, 1);
  EXPECT_EQ(gWin.levelChecks, 0);
  controller->CloseMiniGameWindow();
  SolveRunningSubGame(nullptr, controller.get());
  EXPECT_EQ(gWin.checks, 1);
  EXPECT_EQ(gWin.levelChecks, 1) << "no window game: the level's";

  // The close stored the game's scene text; the next opening loads it.
  ASSERT_FALSE(Entry().gameStates[1].empty());
  gWin.loadedFrom.clear();
  ASSERT_TRUE(Open(1));
  ASSERT_FALSE(gWin.loadedFrom.empty());
  EXPECT_EQ(gWin.loadedFrom.front(), "Puzzles/dials.xml");
  controller->CloseMiniGameWindow();
}

// ---- The finish per frame ----

TEST_F(MiniWindowTest, AFinishedGameWaitsItsOwnTimeTheGameEndTimeOrNothingAfterTheCloseButton) {
  if (!eng) GTEST_SKIP();
  GetGameParams().wait_time_for_game_end = 1.0f;
  struct Case {
    float ownWait;
    bool closeButton;
    float low, high;
  };
  // The game's own wait replaces the general one of 1 second when it is above zero; the two are
  // not added. The upper bounds leave room for the fade after the wait. In the last case the own
  // wait of 2 seconds must not be served, so the window has to be gone within 0.6.
  const Case cases[] = {
      {0.0f, false, 0.9f, 1.6f},
      {2.0f, false, 1.9f, 3.6f},
      {2.0f, true, 0.0f, 0.6f},
  };
  for (const Case& c : cases) {
    CurrentLocation.Location[0].Games[1].mini_game_wait_time = c.ownWait;
    ASSERT_TRUE(Open(1));
    Step(300);
    float took = 0.0f;
    if (c.closeButton) {
      controller->RequestWindowClose();
      // Measured by the window itself: a close by the button is over when the window is gone,
      // without a solved game having waited.
      for (; took < 6.0f && MiniWindowActive; took += 0.05f) Step(50);
    } else {
      Window()->solved = true;
      // This frame starts the finish and is not part of the measured time, one reason why the
      // lower bounds sit a little under the nominal waits.
      Step(20);
      ASSERT_EQ(ControllerState, STATE_MINI_WINDOW_CLOSING) << c.ownWait;
      took = RunUntilReleased(6.0f);
    }
    EXPECT_GE(took, c.low) << c.ownWait << c.closeButton;
    EXPECT_LE(took, c.high) << c.ownWait << c.closeButton;
    EXPECT_FALSE(MiniWindowActive);
    EXPECT_EQ(ControllerState, STATE_PLAYING);
    EXPECT_EQ(controller->GetFinishedWindowGame(), nullptr);
    EXPECT_FALSE(Control("CloseMiniWindowBtn")->IsVisible());
  }
}

TEST_F(MiniWindowTest, TheWinDisplayClearsSkipRequestsAndFreePlayShowsTheLevelEnd) {
  if (!eng) GTEST_SKIP();
  CurrentLocation.Location[0].Games[1].time_win = 0.5f;
  ASSERT_TRUE(Open(1));
  // Five frames of 50 ms make 0.25 seconds, inside the win display of 0.5. The request is made
  // again in each frame to show that it is dropped every time and cannot pile up behind the
  // display.
  for (int i = 0; i < 5; ++i) {
    controller->SkipWindowGames();
    ASSERT_TRUE(controller->IsSkipRequested());
    Step(50);
    EXPECT_FALSE(controller->IsSkipRequested()) << "frame " << i;
  }
  EXPECT_EQ(ControllerState, STATE_PLAYING) << "the win still shows";
  // With the 0.25 seconds before it this passes the 0.5 of the win display. The short frame after
  // it lets the finish take effect.
  Step(400);
  Step(20);
  EXPECT_EQ(ControllerState, STATE_MINI_WINDOW_CLOSING);
  RunUntilReleased(5.0f);

  // The same solved game, now in free play: the finish must not start, so no game is handed to the
  // closing.
  NoSaveFlag = true;
  ASSERT_TRUE(Open(1));
  Window()->solved = true;
  Step(20);
  EXPECT_NE(ControllerState, STATE_MINI_WINDOW_CLOSING) << "free play keeps the window";
  EXPECT_EQ(controller->GetFinishedWindowGame(), nullptr);
}

TEST_F(MiniWindowTest, AnOpenedGameWithAnInsidePartIsSolvedAndStaysThenItsCloseButtonSkips) {
  if (!eng) GTEST_SKIP();
  CurrentLocation.Location[0].Games[1].path_inside = "inside.xml";
  ASSERT_TRUE(Open(1));
  // State 1 is the precondition for the step into the inside part: an opened game that has no top
  // scene left to pass.
  ASSERT_EQ(GetGameState(1), 1);
  Window()->solved = true;
  Step(20);
  // For a game with an inside scene the first solution only advances the state from 1 to 2. The
  // closing belongs to the end of the inside part.
  EXPECT_EQ(GetGameState(1), 2) << "solved into its inside part";
  EXPECT_EQ(ControllerState, STATE_PLAYING);
  EXPECT_TRUE(MiniWindowActive) << "the window stays";
  // In the inside part the close button asks for the skip instead.
  Window()->solved = true;
  // The same call closed the window at once in the waiting test. Here the state of 2 turns it into
  // a skip request.
  controller->RequestWindowClose();
  EXPECT_TRUE(controller->IsSkipRequested());
  EXPECT_FALSE(controller->IsCloseRequested());
}

// ---- Helper games, players and sub-games ----

TEST_F(MiniWindowTest, ThePlayModeAndTheTurnsGoToTheWindowsBoardWhileItIsOpen) {
  if (!eng) GTEST_SKIP();
  // Starting the level may already have made such calls, so the list is emptied before the order
  // is recorded.
  gWin.boardCalls.clear();
  const auto all = [] {
    ApplyPlayMode(nullptr, nullptr);
    RotateFieldLeft(nullptr, nullptr);
    RotateFieldRight(nullptr, nullptr);
  };
  all();
  ASSERT_TRUE(Open(1));
  all();
  // The left turn arrives as direction 1 and the right turn as 0. The first three calls reach the
  // level, and once the window is open the same three handlers reach its game alone.
  EXPECT_EQ(gWin.boardCalls, (std::vector<std::string>{"level mode", "level turn 1", "level turn 0", "window mode",
                                                        "window turn 1", "window turn 0"}));
}


TEST_F(MiniWindowTest, TheLevelDrawsItsFlightsUnlessAPictureHelperInTheWindowDrawsThemOverItsPieces) {
  if (!eng) GTEST_SKIP();
  // Counted against a baseline, because earlier drawing may already have added to the counters.
  const int level = gWin.levelFlights, window = gWin.windowFlights;
  Drawn();
  EXPECT_EQ(gWin.levelFlights, level + 1);
  ASSERT_TRUE(Open(1));
  Drawn();
  EXPECT_EQ(gWin.levelFlights, level + 2) << "an ordinary window game leaves the flights to the level";
  EXPECT_EQ(gWin.windowFlights, window);
  // The type is changed on the record of the window already open. The fake stays in place, no
  // class for type 64 has to be registered, and the next drawing has to read the type anew.
  CurrentLocation.Location[0].Games[1].game_type = 64;
  Drawn();
  EXPECT_EQ(gWin.levelFlights, level + 2);
  EXPECT_EQ(gWin.windowFlights, window + 1);
}

// The toolbar panel is drawn over the window's games and under the head-up
// display's buttons drawn again, except while a conversation plays.
TEST_F(MiniWindowTest, TheToolbarPanelIsDrawnOverTheWindowUnlessAConversationPlays) {
  if (!eng) GTEST_SKIP();
  // The position in the log is the drawing order, so a smaller index lies underneath. -1 stands
  // for not drawn.
  const auto at = [](const std::vector<CGameController::TDrawRecord>& log, const std::string& name) {
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i].name == name) return static_cast<int>(i);
    return -1;
  };
  ASSERT_TRUE(Open(1));
  std::vector<CGameController::TDrawRecord> log = Drawn();
  ASSERT_GE(at(log, "toolbar_panel"), 0);
  // The panel must come earlier in the log, so that the button drawn after it stays visible on
  // top.
  EXPECT_LT(at(log, "toolbar_panel"), at(log, "NotepadBtn"));
  Dialog("dialog_dialogs")->SetEnabled(true);
  EXPECT_GE(at(Drawn(), "toolbar_panel"), 0) << "shown with no conversation loaded";
  dialogs.conversation = true;
  // Hiding the panel takes both conditions, an enabled dialog and a loaded conversation. The
  // checks before and after this one drop one of them in turn.
  EXPECT_EQ(at(Drawn(), "toolbar_panel"), -1);
  Dialog("dialog_dialogs")->SetEnabled(false);
  EXPECT_GE(at(Drawn(), "toolbar_panel"), 0) << "a conversation left loaded behind its closed dialog";
}

TEST_F(MiniWindowTest, TheHelperGameOpensByRequestAndTheHiddenGameButtonClosesIt) {
  if (!eng) GTEST_SKIP();
  // The helper's number is kept as text in the description, and it must also be listed among the
  // running game's sub-games, which the next lines add.
  CurrentGameDesc->helper_game_number = "1";
  TSubGameDesc entry = window;
  entry.game = 1;
  CurrentGame->desc->subgames = {entry};
  // Both buttons are put into the state before the opening, so their swap below is the opening's
  // doing.
  Hud("ButtonSwitchToHelperGame")->SetVisible(true);
  Hud("ButtonSwitchToHiddenGame")->SetVisible(false);
  CGameController::OpenHelperGame(nullptr, controller.get());
  ASSERT_NE(Window(), nullptr);
  // The same flag that Open() passes as its second argument: the helper opens as by request.
  EXPECT_EQ(Window()->windowFlag, 1) << "opened by a request";
  EXPECT_FALSE(Hud("ButtonSwitchToHelperGame")->IsVisible());
  EXPECT_TRUE(Hud("ButtonSwitchToHiddenGame")->IsVisible());
  ClickAt(900, 700);
  EXPECT_FALSE(controller->IsCloseRequested()) << "a click outside leaves it";
  CGameController::OnSwitchToHiddenGame(nullptr, controller.get());
  EXPECT_FALSE(Hud("ButtonSwitchToHiddenGame")->IsVisible());
  EXPECT_TRUE(controller->IsCloseRequested());
  // The hidden-game button only requests the close. The window leaves after its fade, within the
  // 0.8 seconds allowed.
  for (int i = 0; i < 40 && MiniWindowActive; ++i) Step(20);
  EXPECT_FALSE(MiniWindowActive);
}

TEST_F(MiniWindowTest, SwitchesToTheActivePlayerOrTheGamePlayedDoNothing) {
  if (!eng) GTEST_SKIP();
  ASSERT_EQ(CurrentPlayer, 0);
  CGameController::OnPlayer1Button(nullptr, controller.get());
  EXPECT_EQ(ControllerState, STATE_PLAYING) << "player 0 is active already";
  ASSERT_TRUE(Open(1));
  // Each player has a current game of their own. Player 1, the second one, is placed in game 2,
  // which makes the switch lead into another game.
  Entry().currentGame[1] = 2;
  CGameController::OnPlayer2Button(nullptr, controller.get());
  EXPECT_EQ(CurrentPlayer, 1);
  EXPECT_EQ(profile->progress.currentPlayer, 1);
  EXPECT_EQ(ControllerState, STATE_ENTER_SUB_GAME);
  // The target waits in this number while the state is STATE_ENTER_SUB_GAME. The value -1 means
  // that none is waiting.
  EXPECT_EQ(controller->GetSubGameNumber(), 2);
  EXPECT_FALSE(MiniWindowActive) << "the window closes first";
  EXPECT_TRUE(PlayerSwitchPending);

  // Into the game already played: nothing starts, and the switch ends so
  // the scene takes clicks again.
  ControllerState = STATE_PLAYING;
  CBaseGame* level = CurrentGame;
  // Game 0 is the one already running, so the switch has to be wound up without loading: the same
  // game object, no waiting number and no pending switch.
  controller->SetSubGameNumber(0);
  controller->SwitchToSubGame();
  EXPECT_EQ(CurrentGame, level);
  EXPECT_EQ(controller->GetSubGameNumber(), -1);
  EXPECT_FALSE(PlayerSwitchPending);
  // Into a sub-game: through the black fade, or at once with "alpha_translate".
  controller->SetSubGameNumber(2);
  controller->BeginSubGameTransition(false);
  // The action is only noted here and carried out when the screen is black, so the current game
  // number is unchanged until then.
  EXPECT_EQ(FadeAction, 5);
  EXPECT_EQ(controller->Fader().GetState(), CBlackBlender::kDarkening);
  EXPECT_EQ(CurrentGameNumber, 0) << "not before the fade is black";
  // With this parameter the same call makes the change at once, without waiting for the black
  // screen.
  GetGameParams().alpha_translate = true;
  controller->BeginSubGameTransition(false);
  EXPECT_EQ(CurrentGameNumber, 2);
  EXPECT_EQ(controller->GetSubGameNumber(), -1);
}

// The head-up display follows the active player: the load checks its button
// and gives the panel its look, and a switch by the second player's button,
// run on the controller's frames, ends in the other game with the second
// player's button and look.
TEST_F(MiniWindowTest, TheLoadAndAPlayerSwitchGiveTheHudTheActivePlayersLook) {
  if (!eng) GTEST_SKIP();
  auto* first = dynamic_cast<CCheckBox*>(Hud("ButtonPlayer1"));
  auto* second = dynamic_cast<CCheckBox*>(Hud("ButtonPlayer2"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CInterface* look = controller->GetHudPanel()->GetChildInterface();
  ASSERT_NE(look, nullptr);
  EXPECT_TRUE(first->IsChecked()) << "the load checks player 1's button";
  EXPECT_FALSE(second->IsChecked());
  EXPECT_EQ(look->currentState, 0);
  EXPECT_EQ(Hud("NotepadBtn")->x, 0.0f);

  Entry().currentGame[1] = 2;
  // The controller's load in SetUp did not reload the notepad, so the single reload counted later
  // belongs to the switch.
  EXPECT_EQ(dialogs.pagesReloaded, 0);
  // A click through the dispatcher, so the button's binding is covered too and not only the
  // handler.
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, second});
  ASSERT_TRUE(PlayerSwitchPending);
  // Up to 300 frames, or 6 seconds. Both conditions are awaited, since the new game can be in
  // place while the switch is still pending, or the other way round.
  for (int i = 0; i < 300 && (PlayerSwitchPending || CurrentGameNumber != 2); ++i) Step(20);
  EXPECT_EQ(CurrentGameNumber, 2);
  EXPECT_FALSE(PlayerSwitchPending) << "the scene takes clicks again";
  EXPECT_TRUE(second->IsChecked());
  EXPECT_EQ(look->currentState, 1);
  EXPECT_EQ(Hud("NotepadBtn")->x, 500.0f) << "the second player's look";
  EXPECT_EQ(dialogs.pagesReloaded, 1) << "the notepad takes the second player's pages";

  // Loaded again with the second player active, the panel starts in that
  // player's look.
  first->SetChecked(true);
  second->SetChecked(false);
  // The panel is put back to the first player's look by hand, while the progress still names the
  // second player. Whatever the reload shows then comes from the progress.
  look->SetState(0);
  ASSERT_EQ(Hud("NotepadBtn")->x, 0.0f);
  ASSERT_EQ(profile->progress.currentPlayer, 1);
  // Released explicitly, because the assignment below constructs the new controller before it
  // destroys the old one, and the two would otherwise overlap while still holding the page.
  controller->Release();
  controller = std::make_unique<CGameController>();
  ASSERT_TRUE(controller->Load()) << Log();
  EXPECT_EQ(CurrentPlayer, 1);
  EXPECT_TRUE(second->IsChecked());
  EXPECT_EQ(look->currentState, 1);
  EXPECT_EQ(Hud("NotepadBtn")->x, 500.0f);
}

TEST_F(MiniWindowTest, OpenableSubGamesAreCollectedByTheirObjectsAndTheLevelsOwnNumberStays) {
  if (!eng) GTEST_SKIP();
  // The level's objects: one world object of the level's game named "box";
  // the sub-location has its progress entry.
  Entry();
  THidingObjectDesc box;
  // The name links the two sides: a sub-game whose clk_object is "box" is openable only if the
  // level has an object of that name.
  box.name = box.type = "box";
  TGame& level = CurrentLocation.Location[0].Games[0];
  struct Case {
    bool miniWindow;
    bool threaded;
    int game;
    bool wanted;
  };
  const Case cases[] = {
      {false, false, 2, true},  {true, false, 2, false},   // a window game only with the threaded load
      {true, true, 2, true},    {false, false, 0, false},  // the level's own number
      {false, false, 9, false},                            // not in the sub-location
  };
  auto object = std::make_unique<CWorldObject>();
  object->desc = &box;
  int number = 0;
  SceneField* field = gWorldObjectRegistry.AddField(TWorldField{}, CurrentGame, &number);
  ASSERT_NE(field, nullptr);
  // The field stores a bare pointer while the test keeps the ownership.
  field->objects.insert(object.get());
  for (const Case& c : cases) {
    TSubGameDesc entry;
    entry.clk_object = "box";
    entry.game = c.game;
    entry.mini_window = c.miniWindow;
    level.subgames = {entry};
    GetGameParams().minigames_threaded_load = c.threaded;
    controller->CollectOpenableSubGames(nullptr);
    // Of the five cases two are wanted: an ordinary sub-game, and a window game when the threaded
    // load is on. Being the level's own game or missing from the sub-location excludes an entry
    // whatever the other flags are.
    EXPECT_EQ(controller->WantedGames().size(), c.wanted ? 1u : 0u) << c.miniWindow << c.threaded << c.game;
  }
  // Taken out by hand, because the object is destroyed at the end of this test, before TearDown
  // resets the registry.
  field->objects.erase(object.get());

  TGame& other = CurrentLocation.Location[0].Games[2];
  // Given a game, the collection yields one wanted entry, which the preparation below then tries
  // to load.
  controller->CollectOpenableSubGames(&other);
  ASSERT_EQ(controller->WantedGames().size(), 1u);
  controller->PrepareSubGameObjects();
  EXPECT_EQ(controller->PreparedGames().count(2), 0u) << "a game without readable scene data is skipped";
}

// ---- The skip line and the hint button ----

TEST_F(MiniWindowTest, TheSkipLineFillsByDifficultyNeverOnHardAndUnboundedOnCustom) {
  if (!eng) GTEST_SKIP();
  GetGameParams().procent_line_int = 50.0f;
  // Slows the normal difficulty: half of the easy rate of 50 per second gives the 25 in the table.
  GetGameParams().norm_level_skip_coeff = 0.5f;
  controller->SetChargeSprites(&back, &line, &gray, &green);
  profile->options.skipRechargeSeconds = 2.0f;
  struct Case {
    unsigned difficulty;
    float perSecond;  // of the fill
    bool capped;
  };
  const Case cases[] = {{0, 50.0f, true}, {1, 25.0f, true}, {2, 0.0f, true}, {3, 50.0f, false}};
  for (const Case& c : cases) {
    profile->options.difficulty = c.difficulty;
    ASSERT_TRUE(Open(1));
    controller->SetSkipLine(0.0f, 0.0f);
    // Reset together with the line, so the summed engine time covers exactly the frames in which
    // the line fills.
    engineSeconds = 0.0f;
    for (int i = 0; i < 40; ++i) Step(20);
    const float expected = c.perSecond * engineSeconds;
    // The tolerance is 0.05 seconds of filling plus half a unit, 3 for the easy case, because the
    // fill and the time sum may be a few frames apart.
    EXPECT_NEAR(controller->GetSkipFill(), expected, c.perSecond * 0.05f + 0.5f) << c.difficulty;
    auto log = Drawn();
    const auto* fill = Find(log, "spt_line_skip_btn");
    if (c.difficulty == 2) {
      ASSERT_NE(fill, nullptr);
      EXPECT_FLOAT_EQ(fill->width, 0.0f) << "hard never charges";
    }
    // At most 8 seconds. Normal needs about 4 from empty, while on hard the loop runs to its end
    // without the line moving.
    for (int i = 0; i < 400 && controller->GetSkipFill() < 100.0f; ++i) Step(20);
    if (c.perSecond > 0.0f) {
      EXPECT_GE(controller->GetSkipFill(), 100.0f) << c.difficulty;
      // Only custom may go beyond 100, so for it just the lower bound is checked.
      if (c.capped) {
        EXPECT_FLOAT_EQ(controller->GetSkipFill(), 100.0f) << c.difficulty;
      }
      Step(20);
      EXPECT_TRUE(Control("SkipMiniWindowBtn")->IsEnabled()) << "a full line offers the skip";
    }
    controller->CloseMiniGameWindow();
    Step(20);
  }
}

TEST_F(MiniWindowTest, TheHintButtonWaitsForTheSplashAndAFinishedWindowGameGivesItsText) {
  if (!eng) GTEST_SKIP();
  // 10 + 20 seconds, a full charge. An ignored press must leave it untouched and a used hint sets
  // it to 0.
  HintRechargeTime = 30.0f;
  Dialog("hint_splash")->Show();
  controller->UseHintButton();
  EXPECT_FLOAT_EQ(HintRechargeTime, 30.0f) << "nothing under the splash";
  EXPECT_EQ(gWin.levelHints, 0);
  Dialog("hint_splash")->Close(0);
  // The modal list is emptied by hand, so the closed splash does not go on counting as open for
  // the next press.
  ModalDialogList.clear();
  controller->UseHintButton();
  EXPECT_FLOAT_EQ(HintRechargeTime, 0.0f);
  // The presses in the loop below still act although the charge is now 0. UseHintButton does not
  // look at the charge itself; the greyed button is what holds a player back.
  EXPECT_EQ(gWin.levelHints, 1) << "no window: the level's game";

  struct Case {
    int game;
    const char* text;  // shown in "hint_obj_dialog"; empty: the window game's hint
  };
  const Case cases[] = {
      {1, "Turn the dials"},  // a complete mini-game of type 18
      {4, ""},                // type 19 always takes a hint
      {2, ""},                // state 0 under its top scene is not complete
  };
  for (const Case& c : cases) {
    dialogs.hintText.clear();
    gWin.hints = 0;
    ASSERT_TRUE(Open(c.game));
    controller->UseHintButton();
    EXPECT_EQ(dialogs.hintText, c.text) << c.game;
    // Exactly one of the two happens: either the text is shown or the window's game takes the
    // hint.
    EXPECT_EQ(gWin.hints, *c.text ? 0 : 1) << c.game;
    EXPECT_EQ(Dialog("hint_obj_dialog")->IsEnabled(), *c.text != 0) << c.game;
    if (Dialog("hint_obj_dialog")->IsEnabled()) Dialog("hint_obj_dialog")->Close(0);
    ModalDialogList.clear();
    controller->CloseMiniGameWindow();
  }
  EXPECT_EQ(gWin.levelHints, 1) << "the window game took them";
  controller->UseHintButton();
  EXPECT_FALSE(Hud("ButtonHint")->IsEnabled()) << "a used hint greys the button";
  Step(50);
  EXPECT_FALSE(Hud("ButtonHint")->IsEnabled());
  // Just short of a full charge, so the 50 ms frame that follows carries it over the limit and
  // enables the button.
  HintRechargeTime = CGameController::HintChargeTime() - 0.01f;
  Step(50);
  EXPECT_TRUE(Hud("ButtonHint")->IsEnabled()) << "until it has recharged";
  RechargeHintAtOnce();
  // The helper fills the charge directly, without a frame having to pass.
  EXPECT_FLOAT_EQ(HintRechargeTime, CGameController::HintChargeTime());
}

// ---- The notepad button ----

TEST_F(MiniWindowTest, TheNotepadButtonsWithoutAnimationsSwapAtOnceAndAPendingPageOpens) {
  if (!eng) GTEST_SKIP();
  CBaseGui* notepad = Hud("NotepadBtn");
  CBaseGui* reading = Hud("NotepadBtnReading");
  notepad->SetVisible(true);
  notepad->SetEnabled(true);
  reading->SetVisible(false);
  // The page gives these buttons no animations, so the effect has nothing to play and must not
  // hide the notepad button.
  controller->PlayAddToNotepadEffect();
  EXPECT_FALSE(controller->IsNotepadAnimationPlaying()) << "no animation: nothing happens";
  EXPECT_TRUE(notepad->IsVisible());

  struct Case {
    bool notepadActive;
    bool pending;
    bool notepadShown;  // after StartNotepadReading
    int opened;
  };
  // The page opens whenever one is pending, whatever the button's state. A hidden button returns
  // only when nothing is pending; in the last case it stays hidden while the page opens.
  const Case cases[] = {
      {true, false, true, 0},
      {true, true, true, 1},    // an active button only opens the waiting page
      {false, false, true, 0},  // no reading animation: the button comes back
      {false, true, false, 1},
  };
  for (const Case& c : cases) {
    notepad->SetVisible(c.notepadActive);
    notepad->SetEnabled(c.notepadActive);
    dialogs.pendingPage = c.pending;
    dialogs.pagesOpened = 0;
    controller->StartNotepadReading();
    EXPECT_EQ(notepad->IsVisible(), c.notepadShown) << c.notepadActive << c.pending;
    EXPECT_EQ(dialogs.pagesOpened, c.opened) << c.notepadActive << c.pending;
  }
  controller->ShowNotepadReadingButton();
  EXPECT_TRUE(reading->IsVisible() && reading->IsEnabled());
  EXPECT_FALSE(notepad->IsVisible());
}

// ---- Drawing ----

TEST_F(MiniWindowTest, TheHudCountsNeverShowZeroAndTheHintChargeGrowsGreenUnlessLocked) {
  if (!eng) GTEST_SKIP();
  auto* remaining = dynamic_cast<CText*>(Hud("remaining_obj"));
  auto* amount = dynamic_cast<CText*>(Hud("amount_obj"));
  ASSERT_TRUE(remaining && amount);
  struct CountCase {
    const wchar_t* left;
    int type;
    bool remainingDrawn;
    const wchar_t* amountText;
  };
  // For type 4 the remaining count is copied into the amount text, for type 0 that text is
  // emptied. A count of 0 draws neither of them.
  const CountCase counts[] = {
      {L"0", 4, false, L""},
      {L"3", 4, true, L"3"},
      {L"3", 0, true, L""},
  };
  for (const CountCase& c : counts) {
    remaining->SetTextString(c.left);
    // A stale value, so that an amount left untouched by the drawing would show up as 9.
    amount->SetTextString(L"9");
    CurrentGameDesc->game_type = c.type;
    auto log = Drawn();
    EXPECT_EQ(Find(log, "remaining_obj") != nullptr, c.remainingDrawn) << c.type;
    EXPECT_EQ(amount->GetTextW(), c.amountText) << c.type;
    EXPECT_EQ(Find(log, "amount_obj") != nullptr, *c.amountText != 0) << c.type;
  }
  CurrentGameDesc->game_type = 0;

  // Charge 30 s: the first 10 s gray alone, then green grows to full.
  controller->SetChargeSprites(&back, &line, &gray, &green);
  struct HintCase {
    float time;
    bool locked;
    bool grayDrawn;
    float greenWidth;  // -1: not drawn
  };
  // The green width is the share of the second stage times 60: at 20 seconds (20 - 10) / 20 * 60 =
  // 30, at 29 seconds 57. At exactly 10 it is drawn with width 0, which differs from not being
  // drawn at 5.
  const HintCase hints[] = {
      {5.0f, false, true, -1.0f},  {10.0f, false, true, 0.0f},   {20.0f, false, true, 30.0f},
      {29.0f, false, true, 57.0f}, {30.0f, false, false, -1.0f},  // charged
      {20.0f, true, false, -1.0f},                                // the toolbar is locked
  };
  for (const HintCase& c : hints) {
    HintRechargeTime = c.time;
    ToolbarDisabled = c.locked;
    auto log = Drawn();
    EXPECT_EQ(Find(log, "spt_hint_gray") != nullptr, c.grayDrawn) << c.time << c.locked;
    const auto* drawn = Find(log, "spt_hint_green");
    EXPECT_FLOAT_EQ(drawn ? drawn->width : -1.0f, c.greenWidth) << c.time << c.locked;
    // The picture is narrowed only for the drawing. If its width stayed changed, the next frame
    // would compute its share from the smaller picture.
    EXPECT_FLOAT_EQ(green.width, 60.0f) << "the picture gets its width back";
  }
  ToolbarDisabled = false;
}

TEST_F(MiniWindowTest, TheFrameGrowsFromTheClickAndSolvedGamesPastTheirWinFade) {
  if (!eng) GTEST_SKIP();
  GetGameParams().disable_frame_scale_from_point_effect = false;
  gRenderTargetList.RecreateAll();  // an earlier engine's target went with it
  fake.os.QueueMouse(plat::OsEventType::MouseMove, 200, 100);
  // The mouse move is only queued until a frame runs, and the frame should grow from this point,
  // so the step has to come before the opening.
  Step(20);
  ASSERT_TRUE(Open(1));
  EXPECT_EQ(controller->GetMiniFrameMode(), 1);
  EXPECT_EQ(controller->GetMiniFramePhase(), 1);
  auto log = Drawn();
  const auto* frame = Find(log, "MiniFrameRT");
  ASSERT_NE(frame, nullptr) << "drawn through the frame while it opens";
  // During the opening the frame is still smaller than its full width of 1024.
  EXPECT_LT(frame->width, 1024.0f);
  for (int i = 0; i < 40 && controller->GetMiniFramePhase() != 0; ++i) Step(20);
  EXPECT_EQ(controller->GetMiniFramePhase(), 0) << "open at full alpha";
  EXPECT_FLOAT_EQ(GameFadeAlpha, 255.0f);
  controller->CloseMiniGameWindow();

  CurrentLocation.Location[0].Games[1].disable_activation_scale_effect = true;
  // Set on the game's own description, this turns the frame off even though the general parameter
  // now allows it.
  ASSERT_TRUE(Open(1));
  EXPECT_EQ(controller->GetMiniFrameMode(), 0) << "no frame";
  EXPECT_EQ(Find(Drawn(), "MiniFrameRT"), nullptr);
  for (int i = 0; i < 40 && GameFadeAlpha < 255.0f; ++i) Step(20);
  ASSERT_FLOAT_EQ(GameFadeAlpha, 255.0f);
  Window()->solved = true;
  // Drawing alone advances this fade. As no update runs in between, the finish does not begin, and
  // that is why the solved game is still there at the end.
  for (int i = 0; i < 40 && GameFadeAlpha > 0.0f; ++i) Drawn();
  EXPECT_FLOAT_EQ(GameFadeAlpha, 0.0f) << "solved and past its win: the window fades";
  EXPECT_NE(MiniWindowGame, nullptr) << "while the game is still listed";
}

// ---- Music ----

TEST_F(MiniWindowTest, OneTrackRepeatsTwoAlternateAndAMissingPauseIsZero) {
  if (!eng) GTEST_SKIP();
  struct Case {
    std::vector<std::string> tracks;
    std::vector<float> pauses;
    std::vector<std::string> played;
    std::vector<float> waits;
  };
  // The row with two tracks leaves its expected lists empty, because which track comes first is
  // not fixed. It is checked by rule instead: neighbours differ and each track brings its own
  // pause.
  const std::vector<Case> cases = {
      {{}, {}, {}, {}},
      {{"theme"}, {2.0f}, {"theme", "theme", "theme"}, {2.0f, 2.0f, 2.0f}},
      {{"a", "b"}, {1.5f}, {}, {}},
  };
  for (const Case& c : cases) {
    CurrentLocation.MusicArray = c.tracks;
    CurrentLocation.PauseMusicArray = c.pauses;
    // Filled beforehand to show that a failed choice clears the name and does not leave the old
    // one standing.
    std::string name = "left";
    float pause = -1.0f;
    if (c.tracks.empty()) {
      EXPECT_FALSE(SelectNextMusicTrack(&name, &pause));
      EXPECT_EQ(name, "");
      continue;
    }
    std::vector<std::string> played;
    std::vector<float> waits;
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(SelectNextMusicTrack(&name, &pause)) << "through the sound manager's seam";
      played.push_back(name);
      waits.push_back(pause);
    }
    if (c.tracks.size() == 1) {
      // Four tracks are picked, but the row lists three, so only the first three are compared.
      EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 3), c.played);
      continue;
    }
    for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << "two alternate";
    // There are two tracks and one pause, so "a" has 1.5 seconds and "b", whose entry is missing,
    // has 0.
    for (size_t i = 0; i < played.size(); ++i) EXPECT_FLOAT_EQ(waits[i], played[i] == "a" ? 1.5f : 0.0f);
  }
}

// A track ends when the sound device has played it, a moment no frame count
// decides: its successor is picked without a draw from the play's stream, so
// the boards dealt after it are the ones their seed deals.
TEST_F(MiniWindowTest, PickingTheNextTrackLeavesThePlayStreamAsItWas) {
  if (!eng) GTEST_SKIP();
  CurrentLocation.MusicArray = {"a", "b", "c"};
  CurrentLocation.PauseMusicArray = {};
  eng->Random_Seed(77);
  // The number the stream gives first after seed 77. Seeding again rewinds it, so any draw made by
  // the choices would shift the last check to a later number.
  const int next = eng->Random_Int(0, 1 << 30);
  eng->Random_Seed(77);
  std::set<std::string> played;
  std::string name;
  float pause = 0.0f;
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(SelectNextMusicTrack(&name, &pause));
    played.insert(name);
  }
  EXPECT_EQ(played.size(), 3u) << "each track comes";
  EXPECT_EQ(eng->Random_Int(0, 1 << 30), next);
}

}  // namespace

namespace {

// ---- The window and the tutorial, the profile's object lists ----

TEST_F(MiniWindowTest, ClosingHandsBackTheObjectListsOfAGameAtItsGoalAndTellsTheTutorial) {
  if (!eng) GTEST_SKIP();
  TSubLocation& sub = CurrentLocation.Location[0];
  // One entry for each of the three lists, since they are handed to separate sets in the profile.
  // Game 2 has an entry too, to show that a game closed short of its goal hands over nothing.
  sub.Games[1].activated_objects = {{"vase", 0, -1}};
  sub.Games[1].iterated_objects = {{"painting", 0, -1}};
  sub.Games[1].accepted_objects = {{"key", 0, -1}};
  sub.Games[2].activated_objects = {{"cup", 0, -1}};
  TutorialEvents.Clear();
  struct Case {
    int game;
    bool atGoal;
  };
  // The unfinished game comes first, so the cup would already be in the profile by the time the
  // lists are checked if it had been recorded wrongly.
  for (const Case c : {Case{2, false}, Case{1, true}}) {
    ASSERT_TRUE(Open(c.game)) << c.game;
    EXPECT_EQ(TutorialEvents.startedGame, c.game);
    // The goal is a flag separate from solved, and it is the one that decides about the lists at
    // the close.
    Window()->goal = c.atGoal;
    controller->CloseMiniGameWindow();
    EXPECT_EQ(TutorialEvents.closedMiniGame, c.game);
  }
  const CGameProgress& progress = profile->progress;
  // The whole set is compared, so an extra entry fails as well as a missing one. The key 0 is the
  // sub-location.
  EXPECT_EQ(progress.activatedObjects.at(0), std::set<std::string>{"vase"}) << "the cup's game never reached it";
  EXPECT_EQ(progress.iteratedObjects.at(0).count("painting"), 1u);
  EXPECT_EQ(progress.acceptedObjects.at(0), std::set<std::string>{"key"});
  EXPECT_TRUE(sub.Games[1].activated_objects.empty()) << "recorded once";
  EXPECT_TRUE(sub.Games[1].iterated_objects.empty());
  EXPECT_TRUE(sub.Games[1].accepted_objects.empty());
  // The entry is kept in the description, so a later close of that game can still hand it over.
  EXPECT_EQ(sub.Games[2].activated_objects.size(), 1u);
}

// A window game with its own tutorial starts at its own step, keeps it when
// it closes, and the level's game gets its step back.
TEST_F(MiniWindowTest, AWindowGamesTutorialRunsInPlaceOfTheLevelsAndKeepsItsStep) {
  if (!eng) GTEST_SKIP();
  CurrentLocation.Location[0].Games[1].hint_path_name = "Data/Scripts/Game/none.xml";
  // A step other than 0 for the level, so that both the change at the opening and the return at
  // the close can be seen.
  gHintBehavior.SetStoredStep(CurrentGame, 3);
  ASSERT_TRUE(Open(1));
  EXPECT_TRUE(controller->IsWindowTutorialRunning());
  // The step is stored under the level's game even while the window's tutorial runs. The opening
  // therefore has to put the level's 3 aside and the close has to bring it back.
  EXPECT_EQ(gHintBehavior.GetStoredStep(CurrentGame), 0) << "the window's tutorial from its start";
  gHintBehavior.SetStoredStep(CurrentGame, 2);  // the window's tutorial moved on
  controller->CloseMiniGameWindow();
  EXPECT_FALSE(controller->IsWindowTutorialRunning());
  EXPECT_EQ(gHintBehavior.GetStoredStep(CurrentGame), 3) << "the level's step back";
  ASSERT_TRUE(Open(1));
  // Both values survive in turn: the level's 3 was restored in between, and the window's 2 returns
  // with its game.
  EXPECT_EQ(gHintBehavior.GetStoredStep(CurrentGame), 2) << "the window's step kept";
  controller->CloseMiniGameWindow();
  // A game without a tutorial leaves the level's running.
  ASSERT_TRUE(Open(2));
  EXPECT_FALSE(controller->IsWindowTutorialRunning());
  EXPECT_EQ(gHintBehavior.GetStoredStep(CurrentGame), 3);
}

}  // namespace
