// The main menu as scripted scenarios on a page built in code, the stand-in
// profile and the fake clock: the first-run movie and its skip delay, when
// the menu music starts, each way Play leads into a game, the restart, the
// custom difficulty, the gating of FreePlay and Bonus, and the history; and
// the demo's own menu page under the scene.
#include "scenes/authorize_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "dialogs/dialogs_provider.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/vfs_files.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui_hooks.h"
#include "gui/text.h"
#include "play/game_controller.h"
#include "profiles/profile_dialogs.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_seams.h"
#include "scenes/shell_stand_ins.h"
#include "schema/game_params.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/test_paths.h"

namespace {

// Plays the menu without a window of its own pages: BuildMenuPage lays out page 1 in code, a test
// sets the game parameters and the profile, then scene.Load reads that state, Click sends events
// and Run lets time pass. Parameters, profile and page therefore have to be ready before Load.
class MenuTest : public scenetest::SceneTest {
 protected:
  // Leaves a menu that would open directly on page 1, since FirstRunMoviePlayed is set. The two
  // tests of the first-run movie clear the flag again before they load the scene.
  void SetUp() override {
    SceneTest::SetUp();
    GetSceneManager().ReleaseScene();
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    // The copy is taken before the overrides below, so TearDown can put back what stood there
    // earlier. Some tests call TearDown and SetUp again for each table row, so the pair has to be
    // repeatable.
    params = GetGameParams();
    GetGameParams().default_player_name = "Ann";
    // Two seconds, so that in 100 ms frames a skip button is still hidden after 15 frames (1.5 s)
    // and shown after 21 (2.1 s).
    GetGameParams().delay_skip = 2.0f;
    profile.Init();
    FirstRunMoviePlayed = true;
    BuildMenuPage();
  }
  // The scene goes first, while its page and parameters still stand. The music name and the
  // requested scene live outside the fixture: a SCENE_PLAY request left over from one case would
  // make PlayRequested true in the next.
  void TearDown() override {
    scene.Release();
    GetGameParams() = params;
    GetSoundManager().SetCurrentMusicName("");
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    SceneTest::TearDown();
  }

  // A dialog starts hidden and disabled, so IsOpen reports it only after the scene has shown it.
  CXDialog* Dialog(CInterface* iface, const char* name) {
    CXDialog* d = Add<CXDialog>(iface, name);
    d->SetVisible(false);
    d->SetEnabled(false);
    return d;
  }

  // Page 1: the ten menu buttons, Bonus, the skip buttons, the dialogs.
  void BuildMenuPage() {
    CInterface* page = Page(1);
    for (const char* name : CAuthorizeScene::kMenuButtons) Add(page, name);
    for (const char* name : {"Extra", "Bonus", "ButtonSkip", "ButtonSkipToContinue"}) Add(page, name);
    for (const char* name : {"exit_dialog", "help_global", "extra_dialog", "CustomDifficlutyDialog"})
      Dialog(page, name);
    offer = Dialog(page, "offer_dialog");
    // The boxes and the OK button belong to the dialog and not to the page, which is why the tests
    // reach them through Child and not through Control.
    CInterface* boxes = Children(offer, page);
    for (const char* name : {"button_easy", "button_norm", "button_hard", "button_custom_difficulty"}) {
      auto* box = Add<CCheckBox>(boxes, name);
      // The properties are set before Init. With "pressed" a box keeps its state when clicked, and
      // the shared mutex value puts the four boxes in one group; the demo's own page is checked
      // for the same set-up further down.
      box->SetProperty("subsubtype", "pressed");
      box->SetProperty("mutex", "1");
      box->Init();
    }
    Add(boxes, "button_ok");
  }
  // Kept out of BuildMenuPage because its presence changes what Play does: with a saved game and
  // no such dialog the game starts at once, while with it the player is asked first. Call it
  // before Load, which already sets the state of its buttons.
  void AddConfirmDialog() {
    CInterface* page = Page(1);
    CXDialog* confirm = Dialog(page, "play_game_confirm_dialog");
    CInterface* buttons = Children(confirm, page);
    for (const char* name : {"button_new_game", "button_restart_ok", "button_continue_game", "button_cancel"})
      Add(buttons, name);
  }

  // Looks on page 1 whichever page is current, so the skip buttons can be examined while the
  // movie's page 4 is up. The result is null for an unknown name.
  static CBaseGui* Control(const char* name) { return GetGuiManager().FindControl(1, name); }
  // The dialog itself has to be on the page, as the result of Control is used unchecked; a missing
  // child is left to the caller to notice.
  CBaseGui* Child(const char* dialog, const char* name) { return Control(dialog)->FindChild(name); }
  // Both flags count, and a control that does not exist is simply not open.
  static bool IsOpen(const char* name) {
    const CBaseGui* c = Control(name);
    return c && c->IsEnabled() && c->IsVisible();
  }
  // The event names its control directly, without a mouse position, so even a button whose page is
  // not showing can be clicked; the movie test uses this to prove that Play is ignored. A null
  // control fails the test but ends only this helper, and the caller carries on.
  static void Click(CBaseGui* control) {
    ASSERT_NE(control, nullptr);
    gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, control});
  }

  // Frames of the menu (update, then the upper layer) of ms each.
  void Run(int frames, unsigned ms = 100) {
    for (int i = 0; i < frames; ++i)
      Frame(ms, [&] {
        // The float divisor matters: 100 / 1000.0f gives 0.1 s, where an integer division would
        // give 0 and the menu would stand still. Frame gets the same ms, so both describe one step
        // of time.
        scene.Update(ms / 1000.0f);
        scene.RenderUpperLayer();
      });
  }
  // Until the menu's fade has run its action and the play scene is asked for.
  bool PlayRequested() { return GetSceneManager().GetRequestedType() == SCENE_PLAY; }

  // Returns a copy; a change to it reaches the profile only through SetCurrentProfileOptions.
  TProfileOptions Options() {
    TProfileOptions o;
    profile.GetCurrentProfileOptions(&o);
    return o;
  }

  TGameParams params;
  CXDialog* offer = nullptr;
  CAuthorizeScene scene;
};

TEST_F(MenuTest, TheFirstRunMovieOffersOnlySkipAfterTheDelayAndComesOnce) {
  FirstRunMoviePlayed = false;
  movies.known["intro"] = true;
  GetGameParams().movie_name_first = "intro";
  GetGameParams().music_movie_first_name = "intro_music";
  ASSERT_TRUE(scene.Load("none.res"));
  EXPECT_EQ(scene.GetState(), CAuthorizeScene::kMovieState);
  EXPECT_EQ(GetGuiManager().GetCurrentPageIndex(), 4);
  EXPECT_NE(GetSoundManager().GetCurrentMusicName(), "DefaultBackMusic") << "the music waits for the movie";
  Run(15);  // 1.5 s
  EXPECT_FALSE(Control("ButtonSkip")->IsVisible());
  // Six more frames make 2.1 s in all, just past the delay of 2 s.
  Run(6);
  EXPECT_TRUE(Control("ButtonSkip")->IsVisible());
  EXPECT_FALSE(Control("ButtonSkipToContinue")->IsVisible());
  Click(Control("Play"));
  EXPECT_EQ(scene.GetPendingAction(), CAuthorizeScene::kNoAction) << "no menu button while the movie plays";

  // The click asks for the end, and the following update carries it out: back to page 1, the
  // movie's reference returned and the menu music started.
  Click(Control("ButtonSkip"));
  Run(1);
  EXPECT_EQ(scene.GetState(), CAuthorizeScene::kMenuState);
  EXPECT_EQ(GetGuiManager().GetCurrentPageIndex(), 1);
  EXPECT_EQ(movies.refs["intro"], 0);
  EXPECT_EQ(GetSoundManager().GetCurrentMusicName(), "DefaultBackMusic");
  EXPECT_FALSE(Control("ButtonSkip")->IsVisible());

  // A second menu in the same run finds the movie already marked as played by the first, so it
  // opens in the menu state and takes no reference to the movie.
  CAuthorizeScene second;
  ASSERT_TRUE(second.Load("none.res"));
  EXPECT_EQ(second.GetState(), CAuthorizeScene::kMenuState);
  EXPECT_EQ(movies.refs["intro"], 0);
  second.Release();
}

// Load does not find out that the movie is missing: it enters the movie state on page 4 as usual,
// and the first update sees nothing to play and moves on to the menu. The player is never held on
// an empty page.
TEST_F(MenuTest, AMissingFirstRunMovieEndsOnTheFirstUpdate) {
  FirstRunMoviePlayed = false;
  GetGameParams().movie_name_first = "nowhere";
  ASSERT_TRUE(scene.Load("none.res"));
  EXPECT_EQ(scene.GetState(), CAuthorizeScene::kMovieState);
  EXPECT_EQ(GetGuiManager().GetCurrentPageIndex(), 4);
  EXPECT_EQ(GetSoundManager().GetCurrentMusicName(), "DefaultBackMusic") << "no movie music: at once";
  Run(1);
  EXPECT_EQ(scene.GetState(), CAuthorizeScene::kMenuState);
  EXPECT_EQ(GetGuiManager().GetCurrentPageIndex(), 1);
}

TEST_F(MenuTest, EachWayPlayLeadsIntoAGame) {
  struct Case {
    const char* name;
    bool saved;
    bool offer;       // "hard_level_dialog"
    bool freePlay;    // the FreePlay button instead of Play
    bool offerShown;  // the difficulty is offered
  };
  const Case cases[] = {
      {"saved game", true, true, false, false},
      {"new game at once", false, false, false, false},
      {"new game with the offer", false, true, false, true},
      {"free play", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh profile, page and scene. TearDown comes first because the framework
    // has already run SetUp once, and the SetUp of the last row is matched by the framework's own
    // TearDown.
    TearDown();
    SetUp();
    profile.SetSavedGame(c.saved);
    // Set after SetUp, since the TearDown above has just restored the parameters.
    GetGameParams().hard_level_dialog = c.offer;
    ASSERT_TRUE(scene.Load("none.res"));
    Run(10);  // the fade in
    Click(Control(c.freePlay ? "FreePlay" : "Play"));
    EXPECT_EQ(IsOpen("offer_dialog"), c.offerShown);
    EXPECT_EQ(NoSaveFlag, c.freePlay);
    // Play reads the same flag: in free play every game counts as done.
    EXPECT_EQ(GetGameState(7) == 1, c.freePlay);
    // With the offer open the game waits for a choice, so there is no play request to look for;
    // the custom difficulty tests follow that path to its end.
    if (c.offerShown) continue;
    EXPECT_EQ(Options().relaxMode, 0) << "a new game keeps the relax mode the profile holds";
    EXPECT_FALSE(Control("Play")->IsEnabled()) << "the menu is off while play starts";
    // Play is asked for when the fade out has finished. Ten frames of 100 ms give it one second.
    Run(10);
    EXPECT_TRUE(PlayRequested());
  }
}

TEST_F(MenuTest, StartedGamesAskFirstAndRestartKeepsTheProfilesNameAndOptions) {
  // Added before Load, because Load is what switches off the continue button for a completed game.
  AddConfirmDialog();
  TProfileOptions o = Options();
  // Recognisable values for the restart to carry over. The profile is replaced by a new one of the
  // same name, so finding 33 and 2 there afterwards shows that the options were copied, while the
  // rank starts again at the first title and the saved game is gone.
  o.musicVolume = 33;
  o.difficulty = 2;
  profile.SetCurrentProfileOptions(o);
  profile.SetSavedGame(true);
  profile.SetProgress({true, false, 2});
  profile.SetFirstRankTitle("Cadet");  // the rank list's first
  ASSERT_TRUE(scene.Load("none.res"));
  EXPECT_FALSE(Child("play_game_confirm_dialog", "button_continue_game")->IsEnabled()) << "completed";

  Click(Control("Play"));
  ASSERT_TRUE(IsOpen("play_game_confirm_dialog"));
  Click(Child("play_game_confirm_dialog", "button_new_game"));
  EXPECT_FALSE(IsOpen("play_game_confirm_dialog"));
  EXPECT_EQ(profile.GetCurrentProfileName(), L"Ann");
  EXPECT_EQ(profile.GetCurrentProfileRank(), "Cadet");
  EXPECT_EQ(Options().musicVolume, 33);
  EXPECT_EQ(Options().difficulty, 2);
  EXPECT_FALSE(profile.LoadCurrentSave()) << "the new profile has no saved game";
  Run(10);
  EXPECT_TRUE(PlayRequested());
}

TEST_F(MenuTest, TheNewGameMovieHandsOverToPlayAndTheMenuMusicComesBack) {
  GetGameParams().play_logo = true;
  GetGameParams().movie_name = "new_game";
  GetGameParams().music_movie_name = "new_game_music";
  movies.known["new_game"] = true;
  ASSERT_TRUE(scene.Load("none.res"));
  Click(Control("Play"));
  // When the fade ends, the movie takes the place of the play request: page 5 with its own music,
  // and SCENE_PLAY is not asked for yet.
  Run(10);
  EXPECT_TRUE(scene.IsMovieRunning());
  EXPECT_EQ(GetGuiManager().GetCurrentPageIndex(), 5);
  EXPECT_EQ(GetSoundManager().GetCurrentMusicName(), "new_game_music");
  EXPECT_FALSE(PlayRequested());

  movies.finished["new_game"] = true;
  Run(1);
  EXPECT_TRUE(scene.IsMovieHandedOver());
  EXPECT_EQ(movies.refs["new_game"], 0);
  EXPECT_EQ(GetGuiManager().GetCurrentPageIndex(), 1);
  EXPECT_TRUE(PlayRequested());
  EXPECT_EQ(GetSoundManager().GetCurrentMusicName(), "DefaultBackMusic");
}

// A page without the custom dialog: the custom box latches like the others
// and OK applies the kept custom record (all on, 90 and 90).
TEST_F(MenuTest, WithoutTheCustomDialogTheCustomBoxLatchesAndOkAppliesTheKeptRecord) {
  // Renaming before Load is enough to make the page one without the dialog, because controls are
  // found by name.
  Control("CustomDifficlutyDialog")->SetName("elsewhere");
  GetGameParams().hard_level_dialog = true;
  ASSERT_TRUE(scene.Load("none.res"));
  Click(Control("Play"));
  ASSERT_TRUE(IsOpen("offer_dialog"));
  Click(Child("offer_dialog", "button_custom_difficulty"));
  EXPECT_TRUE(IsOpen("offer_dialog")) << "the offer stays";
  EXPECT_TRUE(static_cast<CCheckBox*>(Child("offer_dialog", "button_custom_difficulty"))->IsChecked());
  EXPECT_EQ(scene.GetChosenDifficulty(), CAuthorizeScene::kCustom);
  Click(Child("offer_dialog", "button_ok"));
  const TProfileOptions o = Options();
  // The stored difficulty follows the order of the boxes: 0 to 2 for easy, norm and hard, and 3
  // for custom.
  EXPECT_EQ(o.difficulty, 3);
  EXPECT_TRUE(o.tutorialEnabled && o.hintEnabled && o.skipPuzzleEnabled);
  EXPECT_EQ(o.hintRechargeSeconds, 90.0f);
  Run(10);
  EXPECT_TRUE(PlayRequested());
}

TEST_F(MenuTest, CustomDifficultyKeepsItsValuesBetweenOpeningsAndOkAppliesThem) {
  GetGameParams().hard_level_dialog = true;
  ASSERT_TRUE(scene.Load("none.res"));
  Click(Control("Play"));
  ASSERT_TRUE(IsOpen("offer_dialog"));

  Click(Child("offer_dialog", "button_custom_difficulty"));
  EXPECT_FALSE(IsOpen("offer_dialog"));
  EXPECT_FALSE(PlayRequested()) << "closing with 1 starts nothing";
  EXPECT_TRUE(IsOpen("CustomDifficlutyDialog"));
  {
    // The first time, the profile's own options.
    const TProfileOptions o = Options();
    // The fields are given by position, so their order has to match TCustomDifficulty. The profile
    // holds the recharge times as floats, and the cast drops any fraction: 90.5 would become 90.
    const TCustomDifficulty stored{o.tutorialEnabled != 0,         o.activeTaskIndication != 0,
                                   o.sparklesOnActiveAreas != 0,   o.sparklesOnHiddenObjects != 0,
                                   o.hintEnabled != 0,             static_cast<int>(o.hintRechargeSeconds),
                                   o.skipPuzzleEnabled != 0,       static_cast<int>(o.skipRechargeSeconds)};
    EXPECT_EQ(dialogs.given, stored) << "the profile's custom options the first time";
  }

  dialogs.answer = TCustomDifficulty{false, true, false, true, true, 45, false, 30};
  // Closing with 1 accepts the values: the scene takes the answer, makes custom the chosen
  // difficulty and opens the offer again. Nothing reaches the profile until OK is clicked there.
  static_cast<CXDialog*>(Control("CustomDifficlutyDialog"))->Close(1);
  EXPECT_EQ(scene.GetChosenDifficulty(), CAuthorizeScene::kCustom);
  ASSERT_TRUE(IsOpen("offer_dialog"));
  EXPECT_TRUE(static_cast<CCheckBox*>(Child("offer_dialog", "button_custom_difficulty"))->IsChecked());

  Click(Child("offer_dialog", "button_ok"));
  const TProfileOptions o = Options();
  EXPECT_EQ(o.difficulty, 3);
  EXPECT_FALSE(o.tutorialEnabled);
  EXPECT_TRUE(o.activeTaskIndication);
  EXPECT_FALSE(o.sparklesOnActiveAreas);
  EXPECT_TRUE(o.sparklesOnHiddenObjects);
  EXPECT_TRUE(o.hintEnabled);
  EXPECT_EQ(o.hintRechargeSeconds, 45.0f);
  EXPECT_FALSE(o.skipPuzzleEnabled);
  EXPECT_EQ(o.skipRechargeSeconds, 30.0f);
  Run(10);
  EXPECT_TRUE(PlayRequested());

  Click(Child("offer_dialog", "button_custom_difficulty"));
  EXPECT_EQ(dialogs.given, dialogs.answer) << "the last custom values";

  // After a restart the menu is new: the settings' play mode offers the
  // difficulty again, and the custom values come from the profile.
  static_cast<CXDialog*>(Control("CustomDifficlutyDialog"))->Close(0);
  // The scene is released before its controls go, and the new page is built before another scene
  // loads from it.
  scene.Release();
  ResetGui();
  BuildMenuPage();
  CAuthorizeScene again;
  ASSERT_TRUE(again.Load("none.res"));
  // Cleared so that the comparison below cannot pass on the values left by the earlier opening.
  // The new scene has no custom values of its own yet and has to fetch them from the profile.
  dialogs.given = TCustomDifficulty{};
  again.ShowDifficultyOfferOnly();
  ASSERT_TRUE(IsOpen("offer_dialog"));
  Click(Child("offer_dialog", "button_custom_difficulty"));
  EXPECT_EQ(dialogs.given, dialogs.answer) << "the profile kept them";
  again.Release();
}

TEST_F(MenuTest, FreePlayAndBonusAreGatedByTheProgress) {
  struct Case {
    const char* name;
    TProfileProgressSummary progress;
    int inventoryType;
    bool freePlay;
  };
  // A completed game, a sub-game or inventory type 2 each opens FreePlay alone. The second row
  // shows that progress without completion is not enough.
  const Case cases[] = {
      {"new player", {}, 0, false},
      {"begun, not finished", {false, false, 2}, 0, false},
      {"completed", {true, false, 1}, 0, true},
      {"sub-game", {false, true, 1}, 0, true},
      {"inventory type 2", {}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    profile.SetProgress(c.progress);
    GetGameParams().inventory_type = c.inventoryType;
    ASSERT_TRUE(scene.Load("none.res"));
    EXPECT_EQ(Control("FreePlay")->IsEnabled(), c.freePlay);
    EXPECT_FALSE(Control("Bonus")->IsEnabled());
  }

  // The flag is a one-time message to the menu: the next update clears it, counts one
  // "EndStandartEdition" in the profile and enables Bonus. The count is what lasts, and the second
  // scene below enables Bonus from it with the flag already down.
  EndOfStandardEditionFlag = true;
  Run(1);
  EXPECT_FALSE(EndOfStandardEditionFlag);
  EXPECT_EQ(profile.GetResourceCount("EndStandartEdition"), 1);
  EXPECT_TRUE(Control("Bonus")->IsEnabled());
  CAuthorizeScene again;
  ASSERT_TRUE(again.Load("none.res"));
  EXPECT_TRUE(Control("Bonus")->IsEnabled()) << "the grant is kept in the progress";
  again.Release();
}

// A refused name changes nothing, so the current profile stays Ann, while a successful creation
// also makes the new profile the current one.
TEST_F(MenuTest, TheProfilesRefuseANameNoFileCanHold) {
  StartLog();
  EXPECT_FALSE(profile.CreateProfile(L"me/you", "Recruit"));
  EXPECT_NE(Log().find("the name holds one of"), std::string::npos) << Log();
  EXPECT_EQ(profile.GetCurrentProfileName(), L"Ann") << "the profile there is stays";
  EXPECT_TRUE(profile.CreateProfile(L"Bea", "Recruit"));
  EXPECT_EQ(profile.GetCurrentProfileName(), L"Bea");
}

TEST_F(MenuTest, TheHistoryPagesComeFromTheirFile) {
  const std::string path = test::MakeTempFolder("menu_history") + "History.xml";
  EXPECT_FALSE(scene.LoadHistory(path.c_str())) << "no file";
  EXPECT_TRUE(scene.GetHistoryPages().empty());
  struct Case {
    const char* text;
    bool read;
    size_t pages;
  };
  // The order carries meaning: two pages followed by an empty list that reads as 0 shows that a
  // load replaces the earlier pages and does not add to them. An empty list is a valid file;
  // another root element is not.
  const Case cases[] = {
      {"<History><vector><item>spt_h1</item><item>spt_h2</item></vector></History>", true, 2},
      {"<History><vector/></History>", true, 0},
      {"<Story><vector><item>x</item></vector></Story>", false, 0},
  };
  for (const Case& c : cases) {
    test::WriteWholeFile(path, c.text);
    EXPECT_EQ(scene.LoadHistory(path.c_str()), c.read) << c.text;
    EXPECT_EQ(scene.GetHistoryPages().size(), c.pages) << c.text;
  }
}

// ---- The demo's menu page ----

// Files as the game reads them from its data folder (through the file-system
// module and the engine's load hook), here straight from the demo tree.
void* ServeDemoFile(const char* name, uint32* size) {
  std::string bytes;
  if (!name || !test::ReadDemoFile(name, &bytes)) return nullptr;
  // One byte more than the file, for a closing zero that text readers can rely on. It is not
  // counted in the size: a file of 10 bytes gets a block of 11 and reports 10. The caller owns the
  // block and must return it through one of the two functions below, which match this new[].
  auto* block = new char[bytes.size() + 1];
  std::memcpy(block, bytes.data(), bytes.size());
  block[bytes.size()] = '\0';
  if (size) *size = static_cast<uint32>(bytes.size());
  return block;
}
void FreeDemoFile(void* block) { delete[] static_cast<char*>(block); }
// The file-system variant gets the address of the caller's pointer and clears it, so the freed
// block cannot be used or freed again through it.
void FreeVfsDemoFile(void** block) {
  delete[] static_cast<char*>(*block);
  *block = nullptr;
}

// The menu on the demo's page 1 and its child pages, with the demo's main
// resources (fonts) in place of the page built in code.
class DemoMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The page's dialogs are of their own classes, as when the shell starts.
    RegisterDialogClasses();
    RegisterProfileDialogClasses();
    // The page built by the base class is replaced with an empty one, which scene.Load then fills
    // from the demo's resource file.
    GetGuiManager().InstallPage(1, std::make_unique<CInterface>());
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, &ServeDemoFile);
    eng->System_SetFreeHook(HOOK_RESOURCE_FREE, &FreeDemoFile);
    SetVfsFileOperations(&ServeDemoFile, &FreeVfsDemoFile);
    StartLog();
    // Comes after the hooks, as the main resources are themselves read through them, and after
    // StartLog, so complaints about them land in the log that the test searches.
    main = std::make_unique<CEngResourceManager>("Data/main.res");
    gResources = main.get();
  }
  void TearDown() override {
    scene.Release();
    ResetGui();                  // the pages' resources go while the files are served
    gScreenBackground.Forget();  // the menu's background goes with the main resources
    // The global only borrows the manager owned by main, so it is cleared before the manager is
    // destroyed.
    gResources = nullptr;
    main.reset();
    // The file functions stay in place until the manager is gone, because blocks from
    // ServeDemoFile have to be freed by their matching functions.
    SetVfsFileOperations(nullptr, nullptr);
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
    eng->System_SetFreeHook(HOOK_RESOURCE_FREE, nullptr);
    MenuTest::TearDown();
  }
  std::unique_ptr<CEngResourceManager> main;
};

TEST_F(DemoMenuTest, ThePageHoldsTheMenusControlsAndOffersTheDifficultyForANewGame) {
  GetGameParams().hard_level_dialog = true;
  ASSERT_TRUE(scene.Load("Data/Scripts/Scenes/AuthorizeScene.res"));
  // Nothing of the page may be missing or unread.
  const std::string log = Log();
  // Fragments of the messages that mark a fault. A control or font that fails to load may leave
  // the page usable, so the log is searched as well as the controls.
  for (const char* fault : {"GUI:", "not found", "no font", "Can't", "not declared"})
    EXPECT_EQ(log.find(fault), std::string::npos) << fault << " in\n" << log;

  enum Kind { kAny, kText, kButton, kBox, kDialog };
  struct Want {
    const char* dialog;  // null: a control of the page itself
    const char* name;
    Kind kind;
  };
  const Want wants[] = {
      {nullptr, "back-main", kAny},
      {nullptr, "Play", kButton},
      {nullptr, "Exit", kButton},
      {nullptr, "exit_dialog", kDialog},
      {nullptr, "name_welcome", kText},
      {nullptr, "rank_text", kText},
      {nullptr, "fps", kText},
      {nullptr, "text_debug_gui_int", kText},
      {nullptr, "ButtonSkip", kButton},
      {nullptr, "ButtonSkipToContinue", kButton},
      {nullptr, "offer_dialog", kDialog},
      {nullptr, "play_game_confirm_dialog", kDialog},
      {nullptr, "restart_game_confirm_dialog", kDialog},
      {"offer_dialog", "button_easy", kBox},
      {"offer_dialog", "button_norm", kBox},
      {"offer_dialog", "button_hard", kBox},
      {"offer_dialog", "button_ok", kButton},
      {"play_game_confirm_dialog", "button_continue_game", kButton},
      {"play_game_confirm_dialog", "button_new_game", kButton},
      {"play_game_confirm_dialog", "button_cancel", kButton},
      {"restart_game_confirm_dialog", "button_ok", kButton},
      {"restart_game_confirm_dialog", "button_cancel", kButton},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    // The same name, such as button_ok, occurs in more than one dialog, so a row that names a
    // dialog is looked up inside it.
    CBaseGui* c = w.dialog ? Child(w.dialog, w.name) : Control(w.name);
    ASSERT_NE(c, nullptr);
    switch (w.kind) {
      case kAny:
        break;
      case kText:
        EXPECT_NE(dynamic_cast<CText*>(c), nullptr);
        break;
      case kButton:
        EXPECT_NE(dynamic_cast<CButton*>(c), nullptr);
        break;
      case kDialog:
        EXPECT_FALSE(c->IsVisible()) << "dialogs wait until they are shown";
        break;
      case kBox:
        EXPECT_NE(dynamic_cast<CCheckBox*>(c), nullptr);
        EXPECT_EQ(c->GetProperty("subsubtype"), "pressed") << "the boxes choose; OK applies";
        EXPECT_NE(c->GetRadioGroup(), 0);
        break;
    }
  }
  EXPECT_EQ(static_cast<CText*>(Control("name_welcome"))->GetTextW(), L"Ann");
  auto* rank = static_cast<CText*>(Control("rank_text"));
  EXPECT_EQ(rank->GetTextString(), "Recruit");
  EXPECT_EQ(rank->GetTextW(), L"Recruit") << "the text drawn";
  for (const char* hidden : {"fps", "text_debug_gui_int", "ButtonSkip", "ButtonSkipToContinue"})
    EXPECT_FALSE(Control(hidden)->IsVisible()) << hidden;
  EXPECT_TRUE(Control("ButtonSkip")->IsManualRender()) << "the menu draws it over the movie";

  // A new game with the stand-in profile: the offer opens with the
  // profile's difficulty checked; another choice and OK start the game.
  Run(10);
  Click(Control("Play"));
  ASSERT_TRUE(IsOpen("offer_dialog"));
  const char* boxes[] = {"button_easy", "button_norm", "button_hard"};
  const int stored = Options().difficulty;
  ASSERT_TRUE(stored >= 0 && stored <= 2) << stored;
  EXPECT_TRUE(static_cast<CCheckBox*>(Child("offer_dialog", boxes[stored]))->IsChecked());
  // Picks a box that differs from the stored one for each of the three values: 0 gives 1, 1 gives
  // 2 and 2 wraps round to 0.
  const int other = (stored + 1) % 3;
  Click(Child("offer_dialog", boxes[other]));
  // The click on the other box has to release this one, which proves that the demo's boxes work as
  // one group.
  EXPECT_FALSE(static_cast<CCheckBox*>(Child("offer_dialog", boxes[stored]))->IsChecked());
  Click(Child("offer_dialog", "button_ok"));
  EXPECT_EQ(Options().difficulty, other);
  Run(10);
  EXPECT_TRUE(PlayRequested());
}

}  // namespace
