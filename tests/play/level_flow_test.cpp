// The level flow on a play page built from strings and a location built in
// memory, with fake games behind the factory: the game states and the step
// queue, the level start, the frame per state on the fake clock, the level
// end and what comes next, and the three ends of a complete location.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "gui/base_gui.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/page_loader.h"
#include "gui/xdialog.h"
#include "play/game_controller.h"
#include "play/game_mode_factory.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/play_dialogs.h"
#include "play/saved_game.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/command_switches.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/render_targets.h"
#include "services/service_seams.h"
#include "tests/play/play_page_fixture.h"
#include "tests/support/anim_engine_fixture.h"
#include "world/base_game.h"
#include "world/play_services.h"
#include "world/score_counter.h"
#include "world/world_registry.h"

namespace {

using playtest::Ctrl;
using playtest::LoadTestPlayPage;
using playtest::MakeTester;
using playtest::Page;
using playtest::ServeDemoLevels;

// ---- The fake game behind the factory ----

struct FakeGameSetup {
  bool ignoresScroll = false;
  bool mini = false;
  bool loadsRecord = true;
  bool recordSolved = false;  // a record loads the game solved
  bool goalWithSolve = false;  // its goal is reached once it is solved
  int updates = 0;
  int inits = 0;
};
FakeGameSetup gSetup;

class FakeGame : public CBaseGame {
 public:
  bool IgnoresSceneScroll() override { return gSetup.ignoresScroll; }
  bool IsMiniGame() override { return gSetup.mini; }
  bool Init() override {
    ++gSetup.inits;
    return true;
  }
  void Update(float) override { ++gSetup.updates; }
  bool IsSolved() override { return solved; }
  bool IsGoalReached() override { return gSetup.goalWithSolve && solved; }
  void SetSolved(bool on) override { solved = on; }
  bool LoadScene(const TGame*) override { return true; }
  bool LoadFromRecord(TLocationProgress*, bool) override {
    if (gSetup.loadsRecord) solved = gSetup.recordSolved;
    return gSetup.loadsRecord;
  }
  int GetTimeLeft() override { return 90; }
  bool solved = false;
};

std::unique_ptr<CBaseGame> MakeFake() { return std::make_unique<FakeGame>(); }
FakeGame* Fake() { return dynamic_cast<FakeGame*>(CurrentGame); }

// ---- The page, from strings ----

const std::map<std::string, std::vector<std::string>> kDialogs = {
    {"global_map_dialog", {"button_ok"}},
    {"exit_splash", {"button_ok", "button_replay", "button_bonus"}},
    {"help_dialog", {"rich_text", "rich_text_level"}},
    {"dialog_dialogs", {}},
    {"comics_dialog", {}},
    {"laboratory_dialog", {}},
};

void PutPlayPage() {
  test::FileServer& files = animtest::Resources();
  files.Put("T/empty.res", "; nothing\n");
  std::string hud;
  for (const char* name : {"ButtonHint", "ButtonSkip", "NotepadBtn", "ButtonMap"}) hud += Ctrl(name, "Button");
  files.Put("T/hud.xml", Page("hud", hud));
  std::string ctrls = Ctrl("right_menu", "BackGround", "T/hud.xml");
  for (const auto& [dialog, children] : kDialogs) {
    std::string kids;
    for (const std::string& child : children) kids += Ctrl(child, "Button");
    files.Put("T/" + dialog + ".xml", Page(dialog, kids));
    ctrls += Ctrl(dialog, "Dialog", "T/" + dialog + ".xml");
  }
  files.Put("T/main.xml", Page("play", ctrls));
}

// ---- Recorders ----

class QuietSavedGame : public IPlaySavedGame {
 public:
  bool LoadSave(CProfile&) override { return false; }
  bool WriteSave(CProfile&) override { return true; }
  bool SerializeSave(CProfile&) override {
    ++serialized;
    return true;
  }
  void StoreGameProgress(CProfile&, TLocation&, TSubLocation*, TGame* game, bool) override {
    stored.push_back(game ? game->n : -1);
  }
  int serialized = 0;
  std::vector<int> stored;
};

class RecordingDialogs : public IPlayDialogs {
 public:
  void SetLevelEndValues(CXDialog*, int score, int bonus, float played) override {
    levelEnd = {score, bonus, static_cast<int>(played)};
  }
  void SetComicsPages(CXDialog*, const std::vector<std::string>& list) override { pages = list; }
  std::vector<int> levelEnd;
  std::vector<std::string> pages;
};

std::vector<int> gScenes;
void RecordScene(int type) { gScenes.push_back(type); }

// One game of a sub-location.
TGame Game(int n, std::vector<std::string> behavior = {"game"}) {
  TGame game;
  game.n = n;
  game.game_type = 0;
  game.game_behavior = std::move(behavior);
  return game;
}

// ---- The fixture ----

class LevelFlowTest : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    gSetup = FakeGameSetup{};
    gScenes.clear();
    savedParams_ = GetGameParams();
    GetGameParams().global_map = false;
    GetGameParams().first_hint_charge_time = 10.0f;
    dataHome_.emplace("levels_" + test::CurrentTestFileStem());
    SetPlaySavedGame(&saved);
    SetPlayDialogs(&dialogs);
    SetPlaySceneChanger(&RecordScene);
    GameModeRegistry().Clear();
    GameModeRegistry().Register(0, CGameModeRegistry::ClassNameOf(0), &MakeFake);
    if (!eng) return;
    ASSERT_TRUE(ServeDemoLevels());
    PutPlayPage();
    ASSERT_TRUE(LoadTestPlayPage()) << Log();
    profile = MakeTester();
    ASSERT_NE(profile, nullptr);
    profile->options.hintRechargeSeconds = 20.0f;
    ASSERT_TRUE(controller->Load()) << Log();
    // The location played: two sub-locations, the first with three games
    // (the second a sub-game), one player block.
    TLocation location;
    location.TechName = "Demo";
    TPlayerBlockDesc block;
    block.Name = "Hero";
    block.start_game = 0;
    block.game_time = 600;
    location.Players_Desc_Blocks.push_back(block);
    TSubLocation first;
    first.n = 0;
    first.Games = {Game(0), Game(1), Game(2)};
    first.Games[1].sub_game = true;
    TSubLocation second;
    second.n = 1;
    second.Games = {Game(0)};
    location.Location = {first, second};
    CurrentLocation = location;
    // The dialogs the controller's load opened are closed below by hand.
    ModalDialogList.clear();
    for (const auto& [dialog, children] : kDialogs) Dialog(dialog.c_str())->SetEnabled(false);
  }
  void TearDown() override {
    controller.reset();
    delete CurrentGame;
    if (eng) {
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

  CXDialog* Dialog(const char* name) {
    return dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, name));
  }
  bool Shown(const char* name) { return Dialog(name) && Dialog(name)->IsEnabled(); }
  // One frame of the controller on the fake clock.
  void Step(unsigned ms) {
    Frame(ms, [&] { controller->Update(static_cast<float>(ms) / 1000.0f); });
  }
  TSubLocation& Sub(int n) { return *FindSubLocation(CurrentLocation, n); }

  QuietSavedGame saved;
  RecordingDialogs dialogs;
  CProfile* profile = nullptr;
  std::unique_ptr<CGameController> controller = std::make_unique<CGameController>();

 private:
  TGameParams savedParams_;
  std::optional<test::ScopedDataHome> dataHome_;
};

// ---- States, completion, the queue ----

TEST_F(LevelFlowTest, GameStatesAndCompletionFollowTheProgressAndTheDescription) {
  if (!eng) GTEST_SKIP();
  CurrentSubLocation = 0;
  EXPECT_EQ(GetGameState(0), -1) << "no entry";
  TLocationProgress& entry = profile->progress.locations[0];
  EXPECT_EQ(GetGameState(0), -1) << "no state";
  AdvanceGameState(0);
  EXPECT_EQ(GetGameState(0), -1) << "advancing creates nothing";
  entry.gameValuesD[0] = 1;
  AdvanceGameState(0);
  EXPECT_EQ(GetGameState(0), 2);
  Sub(0).Games[2].free_play_game = true;
  EXPECT_EQ(GetGameState(2), 1) << "a free-play game";
  NoSaveFlag = true;
  EXPECT_EQ(GetGameState(7), 1);
  NoSaveFlag = false;
  EXPECT_EQ(PlayServices().GetGameState(0), 2) << "the world asks the controller";

  struct Case {
    int state;
    const char* inside;
    const char* top;
    bool mini;
    bool complete;
  };
  const Case cases[] = {
      {-1, "", "", false, false},      // a plain scene game never counts
      {-1, "", "", true, true},        // a mini-game with no state does
      {0, "", "in_top.xml", true, false},
      {2, "inside.xml", "", false, false},
      {1, "inside.xml", "", false, true},
      {0, "inside.xml", "", false, true},
  };
  FakeGame game;
  TGame desc = Game(0);
  game.SetDesc(&desc);
  for (const Case& c : cases) {
    entry.gameValuesD[0] = c.state;
    if (c.state == -1) entry.gameValuesD.erase(0);
    desc.path_inside = c.inside;
    desc.path_top = c.top;
    gSetup.mini = c.mini;
    EXPECT_EQ(IsGameComplete(&game), c.complete) << c.state << " " << c.inside << " " << c.top << " " << c.mini;
  }
  EXPECT_FALSE(IsGameComplete(nullptr));
}

TEST_F(LevelFlowTest, TheStepQueueKeepsKnownNamesAndDropsTheMapBeforePlayAfterTheMap) {
  if (!eng) GTEST_SKIP();
  struct Case {
    std::vector<std::string> behavior;
    bool fromMap;
    std::deque<int> queue;
  };
  const Case cases[] = {
      {{"dialog_before", "game", "dialog_after"}, false, {0, 4, 5}},
      {{"global_map", "game"}, true, {4}},
      {{"global_map", "game"}, false, {3, 4}},
      {{"game", "global_map"}, true, {4, 3}},
      {{"Game", "game ", "comics", "game"}, false, {1, 4}},
      {{"comics_global", "dialog_after_global"}, false, {2, 6}},
  };
  for (const Case& c : cases) {
    TGame game = Game(0, c.behavior);
    controller->SetCameFromMap(c.fromMap);
    controller->BuildLevelSteps(&game);
    EXPECT_EQ(controller->GetStepQueue(), c.queue) << testing::PrintToString(c.behavior) << c.fromMap;
  }
  controller->BuildLevelSteps(nullptr);
  EXPECT_TRUE(controller->GetStepQueue().empty());
  NoSaveFlag = true;
  TGame game = Game(0, {"dialog_before"});
  controller->BuildLevelSteps(&game);
  EXPECT_EQ(controller->GetStepQueue(), std::deque<int>{4});
  NoSaveFlag = false;

  // The introduction before the first game step goes, the rest stays.
  controller->SetCameFromMap(false);
  game = Game(0, {"dialog_before", "comics", "comics_global", "dialog_after", "game", "dialog_before"});
  controller->BuildLevelSteps(&game);
  controller->DropIntroSteps();
  EXPECT_EQ(controller->GetStepQueue(), (std::deque<int>{2, 4, 0}));
}

TEST_F(LevelFlowTest, AdvancingStepsOverSubGamesAndGapsAndCountsStatistics) {
  if (!eng) GTEST_SKIP();
  struct Case {
    int sub, game;
    std::set<int> done;  // the games of sub-location 0 played to their end
    int nextSub, nextGame;
  };
  const Case cases[] = {
      {-1, 5, {}, 0, 5},     // no sub-location yet: the first
      {0, 0, {0}, 0, 2},     // game 1 is a sub-game
      {0, 0, {0, 2}, 1, 0},  // game 2 was played to its end before: not again
      {0, 2, {0, 2}, 1, 0},  // past the last: the next sub-location
      {0, 2, {2}, 0, 0},     // game 0 was passed by: it comes first
      {1, 0, {}, -1, 0},     // the last of the last
  };
  for (const Case& c : cases) {
    profile->progress.locations[0].openedGames = c.done;
    CurrentSubLocation = c.sub;
    CurrentGameNumber = c.game;
    controller->AdvanceToNextGame();
    EXPECT_EQ(CurrentSubLocation, c.nextSub) << c.sub << "/" << c.game;
    EXPECT_EQ(CurrentGameNumber, c.nextGame) << c.sub << "/" << c.game;
  }
  // A gap in the numbering: logged, no box, past the last game.
  profile->progress.locations[0].openedGames = {0};
  Sub(0).Games[2].n = 7;
  CurrentSubLocation = 0;
  CurrentGameNumber = 0;
  controller->AdvanceToNextGame();
  EXPECT_EQ(CurrentSubLocation, 1);
  EXPECT_NE(Log().find("Can't find game with n=2"), std::string::npos) << Log();

  profile->progress.namedCounters = {{"apple", 4}};
  controller->MergeObjectStatistics({{"apple", 3}, {"cup", 2}});
  EXPECT_EQ(profile->progress.namedCounters, (std::map<std::string, int>{{"apple", 5}, {"cup", 2}}));
}

// ---- The level start ----

TEST_F(LevelFlowTest, StartLevelPicksPlayerZerosStartShowsTheHelpOnceAndChainsTheDefaultGame) {
  if (!eng) GTEST_SKIP();
  // Nothing before the scene has loaded.
  controller->SetSceneLoaded(false);
  controller->StartLevel(0, 0, false, false, false);
  EXPECT_EQ(CurrentGame, nullptr);
  controller->SetSceneLoaded(true);

  // Game -1 on a sub-location never visited: player 0's "start_game".
  CurrentLocation.Players_Desc_Blocks[0].start_game = 2;
  CurrentPlayer = 1;
  Sub(0).Games[2].game_desc = "help_text";
  controller->StartLevel(0, -1, false, false, false);
  ASSERT_NE(Fake(), nullptr);
  EXPECT_EQ(CurrentGameNumber, 2);
  EXPECT_EQ(CurrentPlayer, 0);
  EXPECT_EQ(profile->progress.currentPlayer, 0);
  EXPECT_EQ(CurrentGameDesc, &Sub(0).Games[2]);
  EXPECT_EQ(gSetup.inits, 1);
  EXPECT_TRUE(Shown("help_dialog")) << "the help of a game comes first";
  EXPECT_EQ(ControllerState, STATE_IDLE);
  EXPECT_EQ(profile->progress.namedFlagsB, (std::set<std::string>{"Hero02"}));
  EXPECT_EQ(saved.stored.back(), 2) << "the level's progress is kept from its start";
  Dialog("help_dialog")->Close(1);
  EXPECT_EQ(ControllerState, STATE_PLAYING) << "its close plays the level";

  // The second start of the same game goes straight to play.
  controller->StartLevel(0, 2, false, false, false);
  EXPECT_FALSE(Shown("help_dialog"));
  EXPECT_EQ(ControllerState, STATE_PLAYING);

  // A location game without a saved state starts its default game too.
  Sub(1).Games.push_back(Game(1));
  Sub(1).Games[0].starting_default_game_n = 1;
  controller->StartLevel(1, 0, false, false, false);
  EXPECT_EQ(CurrentGameNumber, 1);
  EXPECT_EQ(CurrentGameDesc, &Sub(1).Games[1]);

  // A number the sub-location lacks, or a type without a class: no game,
  // and the next frame falls back to Idle.
  controller->StartLevel(0, 9, false, false, false);
  EXPECT_EQ(CurrentGame, nullptr);
  Sub(0).Games[0].game_type = 1;
  controller->StartLevel(0, 0, false, false, false);
  EXPECT_EQ(CurrentGame, nullptr);
  EXPECT_NE(Log().find("type without a class"), std::string::npos) << Log();
  ControllerState = STATE_PLAYING;
  Step(20);
  EXPECT_EQ(ControllerState, STATE_IDLE);

  // A game without the "game" step stays Idle, named in the log.
  Sub(0).Games[0].game_type = 0;
  Sub(0).Games[0].game_behavior = {"dialog_after", "Game"};
  controller->StartLevel(0, 0, false, false, false);
  Dialog("dialog_dialogs")->Close(1);
  EXPECT_EQ(ControllerState, STATE_IDLE);
  EXPECT_NE(Log().find("game 0 of sub-location 0 has no \"game\""), std::string::npos) << Log();
}

// 1000 means charged; the first playing frame brings it to the charge time.
TEST_F(LevelFlowTest, TheHintChargeAtAFreshStartAUsedHintARestoredRecordDisabledAndFast) {
  if (!eng) GTEST_SKIP();
  const float charge = CGameController::HintChargeTime();
  ASSERT_EQ(charge, 30.0f);  // 10 + the profile's 20

  controller->StartLevel(0, 0, false, false, false);
  EXPECT_EQ(HintRechargeTime, 1000.0f) << "a fresh start";
  Step(20);
  EXPECT_EQ(HintRechargeTime, charge) << "clamped in the first playing frame";

  HintRechargeTime = 0.0f;  // the hint was used
  Step(500);
  EXPECT_NEAR(HintRechargeTime, 0.5f, 1e-4f);

  // A record restores its charge.
  profile->progress.locations[0].gameStates[0] = "<Scene/>";
  profile->progress.locations[0].timeScale = 12.0f;
  controller->StartLevel(0, 0, false, false, false);
  EXPECT_EQ(HintRechargeTime, 12.0f);

  // "disable_hint": charged at once.
  Sub(0).Games[2].disable_hint = true;
  controller->StartLevel(0, 2, false, false, false);
  EXPECT_EQ(HintRechargeTime, charge);

  // "fast_hint": always charged.
  controller->StartLevel(0, 0, false, false, false);
  HintRechargeTime = 0.0f;
  FastHintFlag = true;
  Step(20);
  EXPECT_EQ(HintRechargeTime, charge);
}

// ---- The frame ----

TEST_F(LevelFlowTest, HeldF3RechargesTheHintAndF5EndsTheLevelOnlyWithCheats) {
  if (!eng) GTEST_SKIP();
  controller->StartLevel(0, 0, false, false, false);
  Step(20);
  HintRechargeTime = 0.0f;
  fake.os.heldKeys.insert(ENGK_F3);
  Step(20);
  EXPECT_EQ(HintRechargeTime, CGameController::HintChargeTime()) << "F3 needs no cheats";
  fake.os.heldKeys = {ENGK_F5};
  Step(20);
  EXPECT_EQ(ControllerState, STATE_PLAYING) << "F5 without cheats";
  EXPECT_EQ(LevelScore, 0);
  CheatsOn = true;
  Step(20);
  EXPECT_EQ(LevelScore, 300000);
  EXPECT_EQ(ControllerState, STATE_LEVEL_END_WAIT) << "the game is marked done";
  fake.os.heldKeys.clear();
}

TEST_F(LevelFlowTest, IdleUpdatesTheGameOnlyInAConversationBeforeTheLevel) {
  if (!eng) GTEST_SKIP();
  Sub(0).Games[0].game_behavior = {"dialog_before", "game"};
  Sub(0).Games[0].dialog_before = "talk.xml";
  controller->StartLevel(0, 0, false, false, false);
  ASSERT_EQ(controller->GetCurrentStep(), 0);
  EXPECT_TRUE(Shown("dialog_dialogs"));
  EXPECT_EQ(ControllerState, STATE_IDLE);
  Step(20);
  EXPECT_EQ(gSetup.updates, 1);

  controller->ReturnToGlobalMap();
  EXPECT_EQ(controller->GetCurrentStep(), 3);
  EXPECT_TRUE(Shown("global_map_dialog"));
  EXPECT_EQ(CurrentSubLocation, -1);
  Step(20);
  EXPECT_EQ(gSetup.updates, 1) << "no game on the map";

  // The map's OK starts the progress's sub-location.
  Dialog("global_map_dialog")->Close(1);
  ASSERT_NE(Fake(), nullptr);
  EXPECT_EQ(CurrentSubLocation, 0);
  EXPECT_FALSE(controller->CameFromMap()) << "the start clears it";
}

TEST_F(LevelFlowTest, ALevelLoadedFromItsRecordAddsItsSavedPointsOnlyIfNotCountedBefore) {
  if (!eng) GTEST_SKIP();
  // A level left half-played brings its points back and adds them at its
  // end; one saved complete had them counted when it ended.
  for (const bool savedComplete : {false, true}) {
    SCOPED_TRACE(savedComplete ? "saved complete" : "saved half-played");
    gSetup.recordSolved = savedComplete;
    profile->totalScore = 100;
    profile->progress.locations[0].gameStates[0] = "<Scene/>";
    profile->progress.locations[0].sessionValue = 40;
    controller->StartLevel(0, 0, false, false, false);
    ASSERT_NE(Fake(), nullptr);
    Fake()->solved = true;
    Step(20);
    EXPECT_NE(ControllerState, STATE_PLAYING) << "the level ended";
    EXPECT_EQ(profile->totalScore, savedComplete ? 100 : 140);
  }
}

TEST_F(LevelFlowTest, ALevelTakesTheSavedPointsOnlyOfItselfOrOfASubGame) {
  if (!eng) GTEST_SKIP();
  // The sub-location's entry keeps the points of the game that stored it
  // last, and each game's own as it stored them; game 2 is started from its
  // own saved scene.
  const struct {
    const char* what;
    int storedBy;
    bool storedBySubGame, opensIt;
    int ownKept;  // the points game 2 kept when it stored, -1 none
    int total;
  } cases[] = {
      {"stored by the level itself", 2, false, false, -1, 140},
      {"stored by a sub-game it opens", 1, true, true, -1, 140},
      {"stored by a sub-game another level opens", 1, true, false, -1, 100},
      {"stored by another level, whose points it already counted", 0, false, false, -1, 100},
      {"stored by another level after it: its own points kept", 0, false, false, 30, 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    profile->totalScore = 100;
    TLocationProgress& entry = profile->progress.locations[0];
    entry = TLocationProgress{};
    entry.gameStates[2] = "<Scene/>";
    entry.sessionValue = 40;
    entry.currentGame[0] = c.storedBy;
    entry.isSubGame = c.storedBySubGame ? 1 : 0;
    if (c.ownKept >= 0) entry.KeepGamePoints(2, c.ownKept);
    TGame& level = CurrentLocation.Location[0].Games[2];
    level.subgames.clear();
    if (c.opensIt) {
      TSubGameDesc opens;
      opens.game = 1;
      level.subgames.push_back(opens);
    }
    controller->StartLevel(0, 2, false, false, false);
    ASSERT_NE(Fake(), nullptr);
    Fake()->solved = true;
    Step(20);
    EXPECT_NE(ControllerState, STATE_PLAYING) << "the level ended";
    EXPECT_EQ(profile->totalScore, c.total);
  }
}

TEST_F(LevelFlowTest, LeavingDuringTheLevelEndWaitKeepsTheWaitsPoints) {
  if (!eng) GTEST_SKIP();
  GetGameParams().wait_time_for_game_end = 0.5f;
  gSetup.goalWithSolve = true;
  controller->StartLevel(0, 0, false, false, false);
  Step(20);
  LevelScore = 40;
  Fake()->solved = true;
  Step(20);
  ASSERT_EQ(ControllerState, STATE_LEVEL_END_WAIT);
  EXPECT_EQ(profile->totalScore, 40);
  gScoreCounter.AddPoints(25, true);  // a cascade that ends during the wait
  controller->Release();              // the player leaves for the menu
  EXPECT_EQ(profile->totalScore, 65);
}

// The rank is raised as the level's points reach the total, so the level-end
// dialog shows the rank of the points it shows, also of a cascade that ended
// after the last save; a read never lowers it.
TEST_F(LevelFlowTest, TheRankFollowsTheLevelsPointsAsTheyReachTheTotal) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(GetProfileManager().LoadRanks("Data/Scripts/Game/RankProfiles.xml"));
  const std::vector<TPlayerRank>& ranks = GetProfileManager().Ranks();
  ASSERT_GE(ranks.size(), 2u) << "the demo's ranks";
  GetGameParams().wait_time_for_game_end = 0.5f;
  gSetup.goalWithSolve = true;
  profile->totalScore = ranks[1].minScores - 30;
  profile->rankTitle = ranks[0].name;
  controller->StartLevel(0, 0, false, false, false);
  Step(20);
  LevelScore = 20;
  Fake()->solved = true;
  Step(20);
  ASSERT_EQ(ControllerState, STATE_LEVEL_END_WAIT);
  EXPECT_EQ(profile->rankTitle, ranks[0].name) << "10 points short";
  gScoreCounter.AddPoints(25, true);  // a cascade that ends during the wait
  controller->Release();
  EXPECT_EQ(profile->totalScore, ranks[1].minScores + 15);
  EXPECT_EQ(profile->rankTitle, ranks[1].name);
}

TEST_F(LevelFlowTest, APlayedLevelWaitsEndsAndFadesToItsEnd) {
  if (!eng) GTEST_SKIP();
  GetGameParams().wait_time_for_game_end = 0.5f;
  controller->StartLevel(0, 0, false, false, false);
  ASSERT_EQ(ControllerState, STATE_PLAYING);
  Step(20);
  EXPECT_EQ(gSetup.updates, 1);
  LevelScore = 40;
  Fake()->gameScore = 40;  // the same points, kept by the game
  Fake()->solved = true;
  Step(20);
  EXPECT_EQ(ControllerState, STATE_LEVEL_END_WAIT);
  EXPECT_FLOAT_EQ(controller->GetLevelEndTimer(), 0.5f);
  EXPECT_EQ(profile->totalScore, 40);
  Step(300);
  EXPECT_EQ(ControllerState, STATE_LEVEL_END_WAIT);
  gScoreCounter.AddPoints(25, true);  // a cascade that ends during the wait
  Step(300);
  EXPECT_EQ(ControllerState, STATE_LEVEL_DONE) << "no step left: the solved check";
  EXPECT_EQ(profile->totalScore, 65) << "the level's points reach the total once, all of them";
  Step(20);
  EXPECT_EQ(FadeAction, 6);
  EXPECT_EQ(controller->Fader().GetState(), CBlackBlender::kDarkening);
}

TEST_F(LevelFlowTest, PlayingWithoutAGameFallsToIdleWithoutTheHudTexts) {
  if (!eng) GTEST_SKIP();
  controller->StartLevel(0, 0, false, false, false);
  controller->ReturnToGlobalMap();
  ControllerState = STATE_PLAYING;
  GetGuiManager().FindControl(2, "right_menu");
  Step(20);
  EXPECT_EQ(ControllerState, STATE_IDLE);
  NoSaveFlag = true;
  ControllerState = STATE_PLAYING;
  Step(20);
  EXPECT_EQ(ControllerState, STATE_PLAYING) << "free play goes on without a game";
}

TEST_F(LevelFlowTest, TheZoomIntoASubGameAcceleratesAndStopsAtOnePointThree) {
  if (!eng) GTEST_SKIP();
  controller->StartLevel(0, 0, false, false, false);
  controller->BeginZoomToSubGame(1);
  EXPECT_EQ(ControllerState, STATE_ZOOM_TO_SUB_GAME);
  EXPECT_EQ(controller->GetZoomSpeed(), 100.0f);
  Step(100);
  EXPECT_NEAR(controller->GetZoomSpeed(), 170.0f, 0.5f) << "700 a second more";
  float last = CurrentGame->zoom;
  int frames = 0;
  while (ControllerState == STATE_ZOOM_TO_SUB_GAME && frames++ < 200) {
    Step(100);
    EXPECT_GE(CurrentGame->zoom, last);
    last = CurrentGame->zoom;
  }
  EXPECT_EQ(ControllerState, STATE_ENTER_SUB_GAME);
  EXPECT_FLOAT_EQ(CurrentGame->zoom, 1.3f);
  EXPECT_LE(controller->GetZoomSpeed(), 1600.0f);
}

// ---- The level end ----

TEST_F(LevelFlowTest, TheLevelEndDialogOnlyForGamesWithoutTheSceneScroll) {
  if (!eng) GTEST_SKIP();
  gSetup.ignoresScroll = true;
  controller->StartLevel(0, 0, false, false, false);
  LevelScore = 70;
  CurrentGame->levelTimeLimit = 100.0f;
  CurrentGame->elapsedTime = 40.6f;
  profile->totalScore = 1000;
  controller->ShowLevelEndDialog();
  EXPECT_TRUE(Shown("exit_splash"));
  EXPECT_EQ(dialogs.levelEnd, (std::vector<int>{70, 59, 40}));
  EXPECT_EQ(controller->GetTimeBonusTotal(), 59);
  EXPECT_EQ(profile->totalScore, 1070) << "the points the dialog shows are in the total";
  Dialog("exit_splash")->Close(0);
  CurrentGame->elapsedTime = 100.5f;  // over the limit: no bonus
  controller->ShowLevelEndDialog();
  EXPECT_EQ(dialogs.levelEnd[1], 0);
  EXPECT_EQ(profile->totalScore, 1070) << "and only once";
  Dialog("exit_splash")->Close(0);

  // "no_end_dialog" means OK at once: the next game that is not a sub-game.
  GetGameParams().no_end_dialog = true;
  controller->ShowLevelEndDialog();
  EXPECT_FALSE(Shown("exit_splash"));
  EXPECT_EQ(CurrentSubLocation, 0);
  EXPECT_EQ(CurrentGameNumber, 2);
  EXPECT_EQ(CurrentGameDesc, &Sub(0).Games[2]);
}

TEST_F(LevelFlowTest, AfterALevelTheNextGameTheNextSubLocationThenTheMap) {
  if (!eng) GTEST_SKIP();
  controller->StartLevel(0, 0, false, false, false);
  CurrentGame->foundCounts = {{"apple", 1}};
  // A hidden-object level ends without the dialog.
  controller->ShowLevelEndDialog();
  EXPECT_FALSE(Shown("exit_splash"));
  EXPECT_EQ(CurrentGameNumber, 2);
  EXPECT_EQ(profile->progress.namedCounters["apple"], 1);
  controller->ShowLevelEndDialog();
  EXPECT_EQ(CurrentSubLocation, 1);
  EXPECT_EQ(CurrentGameNumber, 0);
  EXPECT_EQ(CurrentSubLocationRecord, &Sub(1));
  EXPECT_TRUE(Sub(0).playFlags[1]) << "the sub-location left is done";
  ASSERT_NE(Fake(), nullptr);
  controller->ShowLevelEndDialog();
  EXPECT_EQ(CurrentGame, nullptr);
  EXPECT_EQ(CurrentSubLocation, -1);
  EXPECT_TRUE(Shown("global_map_dialog")) << "the last game of the last sub-location";
  EXPECT_EQ(controller->GetCurrentStep(), 3);

  // A game that names the next one goes there.
  Sub(0).Games[0].next_game = 2;
  controller->StartLevel(0, 0, false, false, false);
  controller->AdvanceAfterLevel();
  EXPECT_EQ(CurrentGameNumber, 2);
}

TEST_F(LevelFlowTest, TheFadeTheSkipTheReplayAndTheLaboratoryOnce) {
  if (!eng) GTEST_SKIP();
  // What full black does, by FadeAction.
  controller->StartLevel(0, 0, false, false, false);
  FadeAction = 1;
  CGameController::OnFadeFinished(nullptr, controller.get());
  EXPECT_EQ(gScenes, std::vector<int>{1});
  FadeAction = 2;
  CGameController::OnFadeFinished(nullptr, controller.get());
  EXPECT_EQ(FadeAction, 0);
  EXPECT_TRUE(Shown("global_map_dialog"));
  EXPECT_EQ(CurrentGame, nullptr);
  Dialog("global_map_dialog")->Close(0);
  gSetup.ignoresScroll = true;
  controller->StartLevel(0, 0, false, false, false);
  FadeAction = 6;
  CGameController::OnFadeFinished(nullptr, controller.get());
  EXPECT_TRUE(Shown("exit_splash"));

  // The replay starts the same game afresh, its score gone; closing the
  // dialog meanwhile does nothing.
  LevelScore = 55;
  const int inits = gSetup.inits;
  CGameController::OnReplayButton(nullptr, controller.get());
  EXPECT_FALSE(Shown("exit_splash"));
  EXPECT_EQ(LevelScore, 0);
  EXPECT_EQ(gSetup.inits, inits + 1) << "a new game";
  EXPECT_EQ(CurrentGameNumber, 0);

  // The skip moves on when the level's game is not the sub-location's last.
  CGameController::OnSkipLevelButton(nullptr, controller.get());
  EXPECT_EQ(CurrentGameNumber, 2);

  // The laboratory opens after the first finished game asking for it, once.
  Sub(0).Games[2].in_lab = true;
  controller->StartLevel(0, 2, false, false, false);
  controller->OnLevelEndDialogClosed(true);
  EXPECT_EQ(CurrentSubLocation, 1);
  EXPECT_TRUE(Shown("laboratory_dialog"));
  Dialog("laboratory_dialog")->Close(1);
  controller->StartLevel(0, 2, false, false, false);
  controller->OnLevelEndDialogClosed(true);
  EXPECT_FALSE(Shown("laboratory_dialog"));
}

TEST_F(LevelFlowTest, ACompleteLocationEndsInTheNextOneTheEndingComicOrTheMenu) {
  if (!eng) GTEST_SKIP();
  // The next location.
  profile->progress.currentLocationName = "Demo";
  controller->StartLevel(0, 0, false, false, false);
  controller->RequestNextLocation();
  EXPECT_EQ(FadeAction, 4);
  for (int i = 0; i < 40 && gScenes.empty(); ++i) Step(50);
  EXPECT_EQ(gScenes, std::vector<int>{5});
  EXPECT_EQ(PendingLocationName, "Demo2");

  // The last location: black at once, then the ending comic.
  gScenes.clear();
  profile->progress.currentLocationName = "Demo2";
  CurrentLocation.Players_Desc_Blocks[0].comics_end = {"end1", "end2"};
  controller->StartLevel(0, 0, false, false, false);
  controller->RequestNextLocation();
  Step(50);
  for (int i = 0; i < 10 && ControllerState == STATE_LOCATION_COMPLETE; ++i) Step(50);
  EXPECT_EQ(ControllerState, STATE_ENDING_COMIC);
  EXPECT_TRUE(Shown("comics_dialog"));
  EXPECT_EQ(dialogs.pages, (std::vector<std::string>{"end1", "end2"}));
  Dialog("comics_dialog")->Close(1);  // its close handler ends the game
  EXPECT_EQ(profile->progress.gameCompleted, 1);
  EXPECT_EQ(FadeAction, 3);
  EXPECT_EQ(gScenes, std::vector<int>{1});

  // Without the comic: complete, and the menu.
  gScenes.clear();
  profile->progress.gameCompleted = 0;
  CurrentLocation.Players_Desc_Blocks[0].comics_end.clear();
  controller->StartLevel(0, 0, false, false, false);
  controller->RequestNextLocation();
  for (int i = 0; i < 10 && gScenes.empty(); ++i) Step(50);
  EXPECT_EQ(profile->progress.gameCompleted, 1);
  EXPECT_EQ(FadeAction, 3);
  EXPECT_EQ(gScenes, std::vector<int>{1});
  EXPECT_GT(saved.serialized, 0);
}

}  // namespace
