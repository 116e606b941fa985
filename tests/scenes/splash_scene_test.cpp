// The splash: the logo files of the branding folder, the fade-in, hold and
// fade-out of each logo, a click that cuts a logo short, and the main menu
// asked for after the last logo or at once without any.
#include "scenes/splash_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "schema/game_params.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder of the test inside the working folder (the splash refuses
// absolute folders and ".."); every test removes the whole tree when done.
constexpr const char* kOutputFolder = "splash_output";

// Clearing the folder before creating it keeps files left by an interrupted run out of the
// listing. The path stays relative, so the tests depend on the working folder.
std::string RelativeFolder(const std::string& name) {
  const std::string folder = std::string(kOutputFolder) + "/" + name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Whatever extension the name has, the bytes are an 8 by 6 PNG of one colour; the first test
// checks that width of 8.
void WriteLogo(const std::string& path) {
  test::WriteWholeFile(path, test::EncodePng(test::Pixels(8 * 6, 0xFF336699u), 8, 6));
}

class SplashTest : public helperstest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    main = std::make_unique<CEngResourceManager>();
    gResources = main.get();
    GetSceneManager().ReleaseScene();
    GetSceneManager().ChangeScene(SCENE_NONE, true);  // nothing requested, nothing waiting
  }
  void TearDown() override {
    // The order matters: the splash lets go of its logos while the resource manager still exists,
    // and the global pointer is cleared before the manager it points to is destroyed. The splash
    // member itself outlives the manager, so it must hold nothing by then.
    splash.Release();
    GetGameParams().branding_folder.clear();
    gResources = nullptr;
    main.reset();
    fs::remove_all(kOutputFolder);
    EngineFixture::TearDown();
  }

  // A branding folder with the given files (pictures) and sub-folders.
  std::string Branding(const std::string& name, const std::vector<std::string>& files,
                       const std::vector<std::string>& folders = {}) {
    const std::string folder = RelativeFolder(name);
    for (const std::string& f : files) WriteLogo(folder + "/" + f);
    for (const std::string& d : folders) fs::create_directories(folder + "/" + d);
    // The folder reaches the splash through the global game parameters, so call this before Load.
    GetGameParams().branding_folder = folder;
    return folder;
  }

  // Updates in steps of dt until the predicate holds; the seconds it took,
  // or -1 after `limit` seconds.
  template <class P>
  float RunUntil(P done, float dt = 0.01f, float limit = 20.0f) {
    float t = 0.0f;
    // The predicate is tested before the first update, so a condition that already holds gives 0.
    // The result is a multiple of dt and may run one step past the real moment.
    while (!done()) {
      if (t > limit) return -1.0f;
      splash.Update(dt);
      t += dt;
    }
    return t;
  }

  std::unique_ptr<CEngResourceManager> main;
  CSplashScene splash;
};

TEST_F(SplashTest, EachLogoFadesInHoldsFourSecondsAndFadesOutThenTheMenuIsAskedFor) {
  Branding("splash_two", {"b.png", "a.png"});
  ASSERT_TRUE(splash.Load("no_script.res"));
  ASSERT_EQ(splash.LogoCount(), 2u);
  EXPECT_EQ(splash.GetLogo(0)->width, 8.0f) << "the image's own size";

  // A linear fade of 500 alpha units a second needs 255 / 500 = 0.51 seconds, which is 51 steps of
  // 0.01. The tolerance leaves room for one extra step.
  const float in = RunUntil([&] { return splash.GetPhase() == CSplashScene::kHold; });
  EXPECT_NEAR(in, 0.51f, 0.015f);
  EXPECT_EQ(splash.GetAlpha(), 255.0f);
  const float hold = RunUntil([&] { return splash.GetPhase() == CSplashScene::kFadeOut; });
  EXPECT_NEAR(hold, 4.0f, 0.015f);
  const float out = RunUntil([&] { return splash.GetLogoIndex() == 1; });
  EXPECT_NEAR(out, 0.51f, 0.015f);
  EXPECT_EQ(splash.GetAlpha(), 0.0f);
  EXPECT_EQ(splash.GetState(), CSplashScene::kLogos);

  // One whole logo: 0.51 in, 4.0 held and 0.51 out make 5.02 seconds. The tolerance is wider
  // because each of the three phases can overrun by a step.
  const float second = RunUntil([&] { return splash.GetState() == CSplashScene::kDone; });
  EXPECT_NEAR(second, 5.02f, 0.04f);
  EXPECT_EQ(GetSceneManager().GetRequestedType(), SCENE_MAIN_MENU);
  EXPECT_EQ(GetSceneManager().GetState(), CSceneManager::kWaiting);
}

TEST_F(SplashTest, AClickCutsTheHoldAndAClickDuringTheFadeInFadesOutAtOnce) {
  Branding("splash_click", {"1.png", "2.png"});
  ASSERT_TRUE(splash.Load("no_script.res"));
  RunUntil([&] { return splash.GetPhase() == CSplashScene::kHold; });
  RunUntil([&] { return false; }, 0.01f, 1.0f);  // a second of the hold

  fake.os.QueueMouse(plat::OsEventType::ButtonDown, 10, 10, ENGK_LEFT_MOUSE_BUTTON);
  // The update runs inside the frame, so that it sees the click queued just before.
  RunFrame(10, [&] { splash.Update(0.01f); });
  EXPECT_EQ(splash.GetPhase(), CSplashScene::kFadeOut);
  EXPECT_EQ(RunUntil([&] { return splash.GetLogoIndex() == 1; }) < 0.52f, true);

  // The next logo still fades in; a click in the middle of it turns it round.
  RunUntil([&] { return splash.GetAlpha() >= 100.0f; });
  fake.os.QueueMouse(plat::OsEventType::ButtonDown, 10, 10, ENGK_LEFT_MOUSE_BUTTON);
  RunFrame(10, [&] { splash.Update(0.01f); });
  EXPECT_EQ(splash.GetPhase(), CSplashScene::kFadeOut);
  // At 500 units a second, 105 units take 0.21 seconds, while a fade from full alpha would take
  // 0.51 and break the limit.
  const float out = RunUntil([&] { return splash.GetState() == CSplashScene::kDone; });
  EXPECT_LT(out, 0.25f) << "from about 105 down, not from 255";
}

TEST_F(SplashTest, WithoutLogosTheMenuIsAskedForAtOnce) {
  for (const char* folder : {"empty", "missing"}) {
    SCOPED_TRACE(folder);
    // The first case has a folder holding only a sub-folder, which must not count as a logo; the
    // second names a folder that does not exist.
    if (std::string(folder) == "empty")
      Branding("splash_empty", {}, {"sub"});
    else
      GetGameParams().branding_folder = "no_such_branding_folder";
    // Clears the request left by the previous pass, which would otherwise satisfy the checks
    // below.
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    CSplashScene scene;
    ASSERT_TRUE(scene.Load("no_script.res"));
    EXPECT_EQ(scene.LogoCount(), 0u);
    scene.Update(0.01f);
    EXPECT_EQ(scene.GetState(), CSplashScene::kDone);
    EXPECT_EQ(GetSceneManager().GetRequestedType(), SCENE_MAIN_MENU);
    EXPECT_EQ(GetSceneManager().GetState(), CSceneManager::kWaiting);
    scene.Release();
  }
}

TEST_F(SplashTest, WithoutTheMainResourcesTheSplashDoesNotLoad) {
  gResources = nullptr;
  EXPECT_FALSE(splash.Load("no_script.res"));
  EXPECT_FALSE(CSplashScene().Load(nullptr));
}

// This test does not use the fixture, so no TearDown runs for it and it removes the output tree
// itself.
TEST(SplashLogoFiles, FilesOnlyInNameOrderInsideTheGame) {
  const std::string folder = RelativeFolder("splash_list");
  for (const char* f : {"c.png", "a.jpg", "B.png", ".hidden.png"}) WriteLogo(folder + "/" + f);
  fs::create_directories(folder + "/d_folder");
  // The order is by character code, not alphabetical without case: '.' comes before 'B', and
  // capitals before small letters.
  const std::vector<std::string> expected = {folder + "/.hidden.png", folder + "/B.png", folder + "/a.jpg",
                                             folder + "/c.png"};
  EXPECT_EQ(CSplashScene::ListLogoFiles(folder), expected);

  // The second path climbs back to the working folder, which exists, so its empty list comes from
  // the refusal and not from a missing folder.
  for (const std::string& refused : {std::string("/etc"), folder + "/../..", std::string("")})
    EXPECT_TRUE(CSplashScene::ListLogoFiles(refused).empty()) << refused;

  const std::string many = RelativeFolder("splash_many");
  // Counting from 100 gives each file a distinct name. The files are empty and have no extension,
  // so the listing goes by entries and not by picture content; three more than the limit show the
  // cut.
  for (size_t i = 0; i < CSplashScene::kMaxLogos + 3; ++i)
    test::WriteWholeFile(many + "/" + std::to_string(100 + i), "");
  EXPECT_EQ(CSplashScene::ListLogoFiles(many).size(), CSplashScene::kMaxLogos);
  fs::remove_all(kOutputFolder);
}

}  // namespace
