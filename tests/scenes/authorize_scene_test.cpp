// The main menu as scripted scenarios on a page built in code, the stand-in
// profile and the fake clock: the first-run movie and its skip delay, when
// the menu music starts, each way Play leads into a game, the restart, the
// custom difficulty, the gating of FreePlay and Bonus, and the history.
#include "scenes/authorize_scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gui/check_box.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_seams.h"
#include "scenes/shell_stand_ins.h"
#include "schema/game_params.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"
#include "tests/gui/gui_fixture.h"

namespace {

// Movies by name: each known name has one instance that ends when the test
// says so.
class FakeMovies final : public IShellMovies {
 public:
  CMovieInstance* GetInstance(const std::string& name) override {
    if (!known.count(name)) return nullptr;
    ++refs[name];
    return reinterpret_cast<CMovieInstance*>(&cells[name]);
  }
  void Release(CMovieInstance* movie) override { --refs[NameOf(movie)]; }
  bool IsFinished(CMovieInstance* movie) override { return finished[NameOf(movie)]; }
  void SetFinished(CMovieInstance* movie) override { finished[NameOf(movie)] = true; }
  bool StartNextGroup(CMovieInstance* movie) override {
    ++nextGroups[NameOf(movie)];
    return true;
  }
  std::string NameOf(CMovieInstance* movie) {
    for (auto& [name, cell] : cells)
      if (reinterpret_cast<CMovieInstance*>(&cell) == movie) return name;
    return {};
  }

  std::map<std::string, bool> known, finished;
  std::map<std::string, int> refs, nextGroups;
  std::map<std::string, char> cells;
};

// The custom difficulty dialog's record, as a dialog of that class would
// keep it.
class FakeMenuDialogs final : public IMenuDialogs {
 public:
  void SetCustomDifficulty(CXDialog*, const TCustomDifficulty& record) override {
    given = record;
    ++sets;
  }
  bool GetCustomDifficulty(CXDialog*, TCustomDifficulty* record) override {
    *record = answer;
    return true;
  }
  TCustomDifficulty given, answer;
  int sets = 0;
};

class MenuTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    GetSceneManager().ReleaseScene();
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    params = GetGameParams();
    GetGameParams().default_player_name = "Ann";
    GetGameParams().delay_skip = 2.0f;
    profile.Init();
    SetProfileService(&profile);
    SetShellMovies(&movies);
    SetMenuDialogs(&dialogs);
    FirstRunMoviePlayed = true;
    NoSaveFlag = false;
    BuildMenuPage();
  }
  void TearDown() override {
    scene.Release();
    SetMenuDialogs(nullptr);
    SetShellMovies(nullptr);
    SetProfileService(nullptr);
    profile.Reset();
    GetGameParams() = params;
    FirstRunMoviePlayed = false;
    NoSaveFlag = false;
    EndOfStandardEditionFlag = false;
    GetSoundManager().SetCurrentMusicName("");
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    GuiTest::TearDown();
  }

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
    CInterface* boxes = Children(offer, page);
    for (const char* name : {"button_easy", "button_norm", "button_hard", "button_custom_difficulty"}) {
      auto* box = Add<CCheckBox>(boxes, name);
      box->SetProperty("subsubtype", "pressed");
      box->SetProperty("mutex", "1");
      box->Init();
    }
    Add(boxes, "button_ok");
  }
  void AddConfirmDialog() {
    CInterface* page = Page(1);
    CXDialog* confirm = Dialog(page, "play_game_confirm_dialog");
    CInterface* buttons = Children(confirm, page);
    for (const char* name : {"button_new_game", "button_restart_ok", "button_continue_game", "button_cancel"})
      Add(buttons, name);
  }

  static CBaseGui* Control(const char* name) { return GetGuiManager().FindControl(1, name); }
  CBaseGui* Child(const char* dialog, const char* name) { return Control(dialog)->FindChild(name); }
  static bool IsOpen(const char* name) {
    const CBaseGui* c = Control(name);
    return c && c->IsEnabled() && c->IsVisible();
  }
  static void Click(CBaseGui* control) {
    ASSERT_NE(control, nullptr);
    gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, control});
  }

  // Frames of the menu (update, then the upper layer) of ms each.
  void Run(int frames, unsigned ms = 100) {
    for (int i = 0; i < frames; ++i)
      Frame(ms, [&] {
        scene.Update(ms / 1000.0f);
        scene.RenderUpperLayer();
      });
  }
  // Until the menu's fade has run its action and the play scene is asked for.
  bool PlayRequested() { return GetSceneManager().GetRequestedType() == SCENE_PLAY; }

  TProfileServiceOptions Options() {
    TProfileServiceOptions o;
    profile.GetCurrentProfileOptions(&o);
    return o;
  }

  TGameParams params;
  CStandInProfile profile;
  FakeMovies movies;
  FakeMenuDialogs dialogs;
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
  Run(6);
  EXPECT_TRUE(Control("ButtonSkip")->IsVisible());
  EXPECT_FALSE(Control("ButtonSkipToContinue")->IsVisible());
  Click(Control("Play"));
  EXPECT_EQ(scene.GetPendingAction(), CAuthorizeScene::kNoAction) << "no menu button while the movie plays";

  Click(Control("ButtonSkip"));
  Run(1);
  EXPECT_EQ(scene.GetState(), CAuthorizeScene::kMenuState);
  EXPECT_EQ(GetGuiManager().GetCurrentPageIndex(), 1);
  EXPECT_EQ(movies.refs["intro"], 0);
  EXPECT_EQ(GetSoundManager().GetCurrentMusicName(), "DefaultBackMusic");
  EXPECT_FALSE(Control("ButtonSkip")->IsVisible());

  CAuthorizeScene second;
  ASSERT_TRUE(second.Load("none.res"));
  EXPECT_EQ(second.GetState(), CAuthorizeScene::kMenuState);
  EXPECT_EQ(movies.refs["intro"], 0);
  second.Release();
}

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
    TearDown();
    SetUp();
    profile.SetSavedGame(c.saved);
    GetGameParams().hard_level_dialog = c.offer;
    ASSERT_TRUE(scene.Load("none.res"));
    Run(10);  // the fade in
    Click(Control(c.freePlay ? "FreePlay" : "Play"));
    EXPECT_EQ(IsOpen("offer_dialog"), c.offerShown);
    EXPECT_EQ(NoSaveFlag, c.freePlay);
    if (c.offerShown) continue;
    EXPECT_EQ(Options().relaxMode, !c.saved && !c.freePlay) << "a new game is a relaxed one";
    EXPECT_FALSE(Control("Play")->IsEnabled()) << "the menu is off while play starts";
    Run(10);
    EXPECT_TRUE(PlayRequested());
  }
}

TEST_F(MenuTest, StartedGamesAskFirstAndRestartKeepsTheProfilesNameAndOptions) {
  AddConfirmDialog();
  TProfileServiceOptions o = Options();
  o.musicVolume = 33;
  o.difficulty = 2;
  profile.SetCurrentProfileOptions(o);
  profile.SetSavedGame(true);
  profile.SetProgress({true, false, 2});
  ASSERT_TRUE(scene.Load("none.res"));
  EXPECT_FALSE(Child("play_game_confirm_dialog", "button_continue_game")->IsEnabled()) << "completed";

  Click(Control("Play"));
  ASSERT_TRUE(IsOpen("play_game_confirm_dialog"));
  Click(Child("play_game_confirm_dialog", "button_new_game"));
  EXPECT_FALSE(IsOpen("play_game_confirm_dialog"));
  EXPECT_EQ(profile.GetCurrentProfileName(), L"Ann");
  EXPECT_EQ(profile.GetCurrentProfileRank(), "Recruit");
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

TEST_F(MenuTest, CustomDifficultyKeepsItsValuesBetweenOpeningsAndOkAppliesThem) {
  GetGameParams().hard_level_dialog = true;
  ASSERT_TRUE(scene.Load("none.res"));
  Click(Control("Play"));
  ASSERT_TRUE(IsOpen("offer_dialog"));

  Click(Child("offer_dialog", "button_custom_difficulty"));
  EXPECT_FALSE(IsOpen("offer_dialog"));
  EXPECT_FALSE(PlayRequested()) << "closing with 1 starts nothing";
  EXPECT_TRUE(IsOpen("CustomDifficlutyDialog"));
  EXPECT_EQ(dialogs.given, TCustomDifficulty{}) << "all on, 90 and 90 the first time";

  dialogs.answer = TCustomDifficulty{false, true, false, true, true, 45, false, 30};
  static_cast<CXDialog*>(Control("CustomDifficlutyDialog"))->Close(1);
  EXPECT_EQ(scene.GetChosenDifficulty(), CAuthorizeScene::kCustom);
  ASSERT_TRUE(IsOpen("offer_dialog"));
  EXPECT_TRUE(static_cast<CCheckBox*>(Child("offer_dialog", "button_custom_difficulty"))->IsChecked());

  Click(Child("offer_dialog", "button_ok"));
  const TProfileServiceOptions o = Options();
  EXPECT_EQ(o.difficulty, 3);
  EXPECT_FALSE(o.tutorial);
  EXPECT_TRUE(o.activeTaskIndication);
  EXPECT_FALSE(o.sparklesOnActiveAreas);
  EXPECT_TRUE(o.sparklesOnHiddenObjects);
  EXPECT_TRUE(o.hintOn);
  EXPECT_EQ(o.hintRecharge, 45.0f);
  EXPECT_FALSE(o.skipOn);
  EXPECT_EQ(o.skipRecharge, 30.0f);
  Run(10);
  EXPECT_TRUE(PlayRequested());

  Click(Child("offer_dialog", "button_custom_difficulty"));
  EXPECT_EQ(dialogs.given, dialogs.answer) << "the last custom values";
}

TEST_F(MenuTest, FreePlayAndBonusAreGatedByTheProgress) {
  struct Case {
    const char* name;
    TProfileProgressSummary progress;
    int inventoryType;
    bool freePlay;
  };
  const Case cases[] = {
      {"new player", {}, 0, false},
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

}  // namespace
