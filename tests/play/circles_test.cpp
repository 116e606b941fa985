// The controller's scene dressing: the circles file and its lights, the
// open circles' wait, the screen shake and a background sound that repeats.
#include "play/circles.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/helpers/screen_transform.h"
#include "play/scene_scroller.h"
#include "schema/media_records.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "world/base_game.h"

namespace {

// Serves as the current game in these tests. CollectCellIds replaces the caller's list with
// `collected`, so a test decides which cells count as collected by filling that member before it
// calls ArmOpenCircles.
class PlainGame : public CBaseGame {
 public:
  void CollectCellIds(std::vector<int>* ids) override { *ids = collected; }
  std::vector<int> collected;
};

// Each limit is written with the same minimum and maximum, which leaves a random choice between
// them only one outcome and lets the tests count time exactly. `root` names both the opening and
// the closing tag, so a wrong root still gives well-formed XML.
std::string CirclesXml(const std::string& root, float wait, float play, int lights, int opens) {
  auto list = [](const char* name, int n) {
    std::string xml = std::string("<") + name + " size=\"" + std::to_string(n) + "\">";
    for (int i = 0; i < n; ++i) xml += "<eng_vector><x>" + std::to_string(10 * i) + "</x><y>5</y></eng_vector>";
    return xml + "</" + name + ">";
  };
  return "<" + root + "><Circle_Light1>none</Circle_Light1><Circle_Light2>none</Circle_Light2>" +
         "<Circle_Open>none</Circle_Open><min_random_limit_wait>" + std::to_string(wait) +
         "</min_random_limit_wait><max_random_limit_wait>" + std::to_string(wait) +
         "</max_random_limit_wait><min_random_limit_play>" + std::to_string(play) +
         "</min_random_limit_play><max_random_limit_play>" + std::to_string(play) +
         "</max_random_limit_play><counters_delta><x>3</x><y>4</y></counters_delta>" + list("Circles1_pos", lights) +
         list("Circles2_pos", 1) + list("Open_Pos", opens) + "</" + root + ">";
}

class CirclesTest : public animtest::MediaEngineTest {
 protected:
  // CurrentGame points at the fixture's own member, so nothing may delete the game through that
  // pointer.
  void SetUp() override {
    MediaEngineTest::SetUp();
    test::FileServer::InstallVfs();
    CurrentGame = &game;
  }
  // The circles, the sounds and the screen transform are global. They are put back before the base
  // class takes the engine down, so an offset or shake from one test does not reach the next.
  void TearDown() override {
    ReleaseCircles();
    StopBackgroundSounds();
    GetScreenTransform() = CScreenTransform{};
    test::FileServer::UninstallVfs();
    MediaEngineTest::TearDown();
  }
  PlainGame game;
};

TEST_F(CirclesTest, AnotherRootOrAnUnreadableFileKeepsTheCircles) {
  animtest::Resources().Put("T/circles.xml", CirclesXml("Circles_desc", 1, 1, 2, 3));
  // Five lights and five openings differ from the 2 and 3 loaded first, so a list replaced by the
  // rejected file would show in its size.
  animtest::Resources().Put("T/wrong.xml", CirclesXml("Other", 1, 1, 5, 5));
  animtest::Resources().Put("T/broken.xml", "<Circles_desc><oops");
  ASSERT_TRUE(LoadCircles("T/circles.xml")) << Log();
  EXPECT_EQ(FirstLights.size(), 2u);
  EXPECT_EQ(SecondLights.size(), 1u);
  ASSERT_EQ(OpenCircles.size(), 3u);
  EXPECT_EQ(FirstLights[0].instance, -1) << "a missing animation is skipped";
  for (const char* path : {"T/wrong.xml", "T/broken.xml", "T/missing.xml", ""}) {
    EXPECT_FALSE(LoadCircles(path)) << path;
    EXPECT_EQ(FirstLights.size(), 2u) << path;
    EXPECT_EQ(OpenCircles.size(), 3u) << path;
  }
  engVector at;
  // Entry 2 is written as x = 10 * 2 = 20, y = 5; the delta of 3 and 4 makes it 23 and 9. With
  // three open circles the valid indices are 0 to 2, and 3 and -1 lie just outside.
  ASSERT_TRUE(GetCirclePosition(2, &at));
  EXPECT_FLOAT_EQ(at.x, 23.0f) << "plus counters_delta";
  EXPECT_FLOAT_EQ(at.y, 9.0f);
  EXPECT_FALSE(GetCirclePosition(3, &at));
  EXPECT_FALSE(GetCirclePosition(-1, &at));
}

TEST_F(CirclesTest, ZeroLimitsToggleEveryFrameAndOpenCirclesWaitThreeSeconds) {
  animtest::Resources().Put("T/circles.xml", CirclesXml("Circles_desc", 0, 0, 1, 3));
  ASSERT_TRUE(LoadCircles("T/circles.xml"));
  int state = FirstLights[0].state;
  for (int i = 0; i < 4; ++i) {
    UpdateCircles(0.02f);
    EXPECT_NE(FirstLights[0].state, state) << "frame " << i;
    state = FirstLights[0].state;
  }
  game.collected = {1};
  ArmOpenCircles(&game);
  EXPECT_TRUE(OpenCircles[0].done);
  EXPECT_FALSE(OpenCircles[1].done) << "a collected counter opens";
  // 2.9 s stays under the three seconds and the next 0.2 s brings the sum to 3.1 s, past them.
  UpdateCircles(2.9f);
  EXPECT_TRUE(OpenCircles[1].active) << "still waiting";
  UpdateCircles(0.2f);
  EXPECT_FALSE(OpenCircles[1].active) << "without an animation it has finished at once";
  EXPECT_TRUE(OpenCircles[0].active) << "done circles do not play";
}

TEST_F(CirclesTest, AShakeOfZeroEndsNextFrameAndZoomsBack) {
  // An offset other than 0 tells a restored scroll from one that was merely reset.
  GetScreenTransform().offsetX = 40;
  game.zoom = 1.01f;
  StartScreenShake(0.0f);
  EXPECT_TRUE(ScreenShaking);
  UpdateScreenShake(0.02f);
  EXPECT_FALSE(ScreenShaking);
  EXPECT_FLOAT_EQ(GetScreenTransform().offsetX, 40.0f) << "the scroll restored";
  EXPECT_TRUE(ScreenShake.zoomBack);
  for (int i = 0; i < 10; ++i) UpdateScreenShake(0.02f);
  EXPECT_FLOAT_EQ(game.zoom, 1.0f);
  EXPECT_FALSE(ScreenShake.zoomBack);

  StartScreenShake(3.0f);
  UpdateScreenShake(0.02f);
  // One update has already brought the strength below 3, so a second start that was accepted would
  // lift it to 9 and fail the check.
  StartScreenShake(9.0f);
  EXPECT_LT(ScreenShake.strength, 3.0f) << "ignored while shaking";
  // The limit of 400 frames, 8 s of play, makes a shake that never settles fail the test instead
  // of hanging it.
  for (int i = 0; i < 400 && ScreenShaking; ++i) UpdateScreenShake(0.02f);
  EXPECT_FALSE(ScreenShaking) << "the strength decays and both axes rest";
  EXPECT_FLOAT_EQ(GetScreenTransform().offsetX, 40.0f);
}

TEST_F(CirclesTest, ASingleBackgroundSoundPlaysAgainAfterEachPause) {
  TSoundArray record;
  record.min_limit_time = 0.1f;
  record.max_limit_time = 0.1f;
  record.sounds.resize(1);
  record.sounds[0].name = "drip";
  UseBackgroundSounds(&record);
  int starts = 0;
  bool wasPlaying = false;
  // Sixty frames of 0.02 s make 1.2 s, room for several pauses of 0.1 s. Only the change from
  // silent to playing counts as a start, so a sound lasting many frames is counted once.
  for (int i = 0; i < 60; ++i) {
    UpdateBackgroundSounds(0.02f);
    if (BackgroundSounds.playingFlag && !wasPlaying) ++starts;
    wasPlaying = BackgroundSounds.playingFlag;
    EXPECT_EQ(BackgroundSounds.playing == -1, false) << "one sound is always chosen";
  }
  EXPECT_GE(starts, 2) << "started again after its pause";
  // The record is a local of this test, so the player must let go of its pointer before the test
  // returns.
  StopBackgroundSounds();
  EXPECT_EQ(BackgroundSounds.record, nullptr);
  EXPECT_EQ(BackgroundSounds.playing, -1);
}

}  // namespace
