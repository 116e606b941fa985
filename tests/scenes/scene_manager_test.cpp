// The scene manager: the order in which a scene is made and the old one
// goes, deferred changes (the last request wins and the wait restarts), a
// scene whose load fails, types without a scene class, and the file table.
#include "scenes/scene_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/event_dispatcher.h"

namespace {

// Shared by the scenes and the tests. The tests compare the whole list, so one that only cares
// about a later step clears it first.
std::vector<std::string> gTrace;

void NoOp(void*, void*) {}
// Only the address matters, as part of the event's key; the value is not used.
int gSource = 0;  // the sender of the scenes' registration
constexpr TGuiEvent kSceneEvent{EVENT_KIND_GAME, 77, &gSource};

// A scene that writes what the manager does with it into the trace. When it
// loads it registers (scene flag set) for kSceneEvent, so the next scene can
// tell whether the dispatcher was swept before it loaded.
class TracedScene : public CBaseScene {
 public:
  TracedScene(std::string name, bool loads) : name_(std::move(name)), loads_(loads) {
    gTrace.push_back("construct " + name_);
  }
  ~TracedScene() override { gTrace.push_back("delete " + name_); }
  bool Load(const char* path) override {
    // Asked before this scene subscribes, or its own registration would count. A leftover adds "
    // after no sweep" to the load line, so the expected list no longer matches.
    const bool leftOver = gEventDispatcher.HasSubscribers(kSceneEvent);
    gTrace.push_back("load " + name_ + " " + path + (leftOver ? " after no sweep" : ""));
    // A scene told to fail registers nothing. The others leave their registration in place on
    // release, since Release only writes to the trace; removing it is left to the manager.
    if (loads_) gEventDispatcher.Subscribe(kSceneEvent.kind, kSceneEvent.code, &gSource, this, NoOp, true);
    return loads_;
  }
  void Update(float) override { gTrace.push_back("update " + name_); }
  void RenderMiddleLayer() override { gTrace.push_back("render " + name_); }
  void Release() override { gTrace.push_back("release " + name_); }

 private:
  std::string name_;
  bool loads_;
};

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager is one object for the whole process, so a scene or factory left by an earlier
    // test must go before this one installs its own.
    Reset();
    Install(SCENE_SPLASH, "splash");
    Install(SCENE_MAIN_MENU, "menu");
    Install(SCENE_MINI_GAMES, "minigames");
    Install(SCENE_PLAY, "broken", false);
  }
  void TearDown() override { Reset(); }

  static void Reset() {
    CSceneManager& m = GetSceneManager();
    // Releasing a scene writes "release" and "delete" lines, so the trace is cleared last, after
    // the release and the sweep.
    m.ReleaseScene();
    // A null factory leaves a type without a scene class. SetUp gives SCENE_NEXT_LOCATION none,
    // and the last manager test relies on that.
    for (int type = SCENE_MAIN_MENU; type <= SCENE_NEXT_LOCATION; ++type)
      m.SetFactory(static_cast<SceneType>(type), nullptr);
    gEventDispatcher.Sweep();
    gTrace.clear();
  }
  static void Install(SceneType type, const std::string& name, bool loads = true) {
    // The name and the flag are captured by copy because the factory runs long after Install has
    // returned; each run makes a fresh scene.
    GetSceneManager().SetFactory(type, [name, loads] { return std::make_unique<TracedScene>(name, loads); });
  }

  CSceneManager& m = GetSceneManager();
};

TEST_F(SceneManagerTest, MakesTheNewSceneThenReleasesTheOldSweepsAndLoads) {
  ASSERT_NE(m.ChangeScene(SCENE_SPLASH, true), nullptr);
  ASSERT_NE(m.ChangeScene(SCENE_MAIN_MENU, true), nullptr);
  EXPECT_EQ(m.GetCurrentType(), SCENE_MAIN_MENU);
  // The new scene is constructed while the old one still exists, but loads only after the old one
  // is deleted. "load menu" without the " after no sweep" ending shows that the splash scene's
  // subscription was gone by then.
  const std::vector<std::string> expected = {
      "construct splash", "load splash Data/Scripts/Scenes/SplashScene.res",
      "construct menu",   "release splash",
      "delete splash",    "load menu Data/Scripts/Scenes/AuthorizeScene.res",
  };
  EXPECT_EQ(gTrace, expected);
}

TEST_F(SceneManagerTest, DeferredChangeWaitsHalfASecondWithoutUpdatesAndTheLastRequestWins) {
  m.ChangeScene(SCENE_SPLASH, true);
  gTrace.clear();
  m.ChangeScene(SCENE_MAIN_MENU, false);
  // Three steps make 0.3 s, short of the half second, so the first request is still waiting when
  // the second arrives.
  for (int i = 0; i < 3; ++i) m.Update(0.1f);
  // A second request 0.3 s in restarts the wait and replaces the type.
  EXPECT_EQ(m.ChangeScene(SCENE_MINI_GAMES, false), nullptr);
  // Now 0.4 s since the second request but 0.7 s since the first: a wait that had not restarted
  // would be over.
  for (int i = 0; i < 4; ++i) m.Update(0.1f);
  EXPECT_EQ(m.GetState(), CSceneManager::kWaiting) << "0.4 s of the restarted wait";
  // The fifth step completes the half second. It only moves the state to kCreate; the trace is
  // still empty after it.
  m.Update(0.1f);
  EXPECT_EQ(m.GetState(), CSceneManager::kCreate);
  EXPECT_TRUE(gTrace.empty()) << "the old scene is not updated while the change waits";
  m.Update(0.1f);  // the creation takes one more frame
  EXPECT_EQ(m.GetCurrentType(), SCENE_MINI_GAMES);
  const std::vector<std::string> expected = {"construct minigames", "release splash", "delete splash",
                                             "load minigames Data/Scripts/Scenes/BaseGameScene.res"};
  EXPECT_EQ(gTrace, expected);
  // The frame that made the scene did not update it, as the list above ends with the load; its
  // first update comes one frame later.
  m.Update(0.1f);
  EXPECT_EQ(gTrace.back(), "update minigames");
}

TEST_F(SceneManagerTest, AFailedLoadLeavesNoSceneAndAnotherChangeStillWorks) {
  m.ChangeScene(SCENE_SPLASH, true);
  gTrace.clear();
  EXPECT_EQ(m.ChangeScene(SCENE_PLAY, true), nullptr);
  const std::vector<std::string> expected = {
      "construct broken", "release splash",
      "delete splash",    "load broken Data/Scripts/Scenes/HidingObjectsScene.res",
      "release broken",   "delete broken",
  };
  // The splash scene is gone before the load is tried, so there is nothing to fall back on. The
  // failed scene is itself released and deleted.
  EXPECT_EQ(gTrace, expected);
  EXPECT_EQ(m.GetCurrentScene(), nullptr);
  EXPECT_EQ(m.GetCurrentType(), SCENE_NONE);
  // Without a scene every forwarder does nothing.
  gTrace.clear();
  m.Update(0.1f);
  m.Tick(0.1f);
  m.RenderMiddleLayer();
  m.RenderLowerLayer();
  m.RenderUpperLayer();
  m.RenderLast();
  m.OnGraphicsLost();
  EXPECT_FALSE(m.IsBlackoutRequested());
  EXPECT_TRUE(gTrace.empty());
  EXPECT_NE(m.ChangeScene(SCENE_MAIN_MENU, true), nullptr);
}

TEST_F(SceneManagerTest, AnImmediateChangeDropsAWaitingOneAndATypeWithoutSceneChangesNothing) {
  m.ChangeScene(SCENE_MAIN_MENU, false);
  ASSERT_NE(m.ChangeScene(SCENE_SPLASH, true), nullptr);
  // Ten steps make a full second, twice the wait, so a change still pending would have been
  // carried out by now.
  for (int i = 0; i < 10; ++i) m.Update(0.1f);
  EXPECT_EQ(m.GetCurrentType(), SCENE_SPLASH) << "the waiting change would have made the scene again";

  gTrace.clear();
  // Unlike a failed load, which returns null, a type without a factory returns the scene already
  // there and leaves it untouched.
  EXPECT_NE(m.ChangeScene(SCENE_NEXT_LOCATION, true), nullptr) << "the current scene stays";
  EXPECT_EQ(m.GetCurrentType(), SCENE_SPLASH);
  EXPECT_TRUE(gTrace.empty());
}

TEST(SceneFiles, EachTypeHasItsFilesAndOtherValuesNone) {
  const TSceneFiles* menu = CSceneManager::FilesOf(SCENE_MAIN_MENU);
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(menu->animations, "Data/Scripts/Scenes/AuthorizeAnim.xml");
  EXPECT_STREQ(menu->particles, "Data/Scripts/Scenes/AuthorizeParticles.xml");
  EXPECT_STREQ(menu->movies, "Data/Scripts/Scenes/AuthorizeMovies.xml");
  EXPECT_STREQ(CSceneManager::FilesOf(SCENE_PLAY)->animations, "Data/Scripts/Scenes/HidingAnim.xml");
  // Types may share a file: this is the script the splash scene loads in the first test.
  EXPECT_STREQ(CSceneManager::FilesOf(SCENE_NEXT_LOCATION)->script, "Data/Scripts/Scenes/SplashScene.res");
  EXPECT_STREQ(CSceneManager::FilesOf(SCENE_SPLASH)->particles, "");
  EXPECT_EQ(CSceneManager::FilesOf(SCENE_NONE), nullptr);
  EXPECT_EQ(CSceneManager::FilesOf(static_cast<SceneType>(6)), nullptr);
}

}  // namespace
