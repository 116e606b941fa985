// The scene scroller on a scene twice the window: edge scrolling, the clamps,
// the first frame of a right-button drag, and the availability answers.
#include "play/scene_scroller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/screen_transform.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "world/base_game.h"

namespace {

// Runs the scene scroller through whole engine frames with a queued mouse, then reads the shared
// view offset, the scroll speed and the scroller's own state. SetUp puts a 2048x1536 scene under a
// 1024x768 window, which leaves 1024 points of travel across and 768 down; offsetX grows from 0
// and offsetY falls from 0. The scroller, view, parameters, scene size and current game are
// globals, so SetUp writes them before a test body starts. The availability tests run no frames
// and ask the free functions about an offset set by hand.
class ScrollingGame : public CBaseGame {
 public:
  bool IgnoresSceneScroll() override { return true; }
};

class SceneScrollerTest : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    if (eng) {
      eng->System_SetStateInt(INT_SCREEN_WIDTH, 1024);
      eng->System_SetStateInt(INT_SCREEN_HEIGHT, 768);
    }
    // Saved before the first write, so that TearDown can put the whole structure back, including
    // the edge_field_mask that the drag test changes.
    savedParams_ = GetGameParams();
    GetGameParams().default_window_width = 1024;
    GetGameParams().default_window_height = 768;
    SceneSize = engVector(2048, 1536);
    GetSceneScroller() = CSceneScroller{};
    CurrentGame = &game;
    View() = CScreenTransform{};
  }
  void TearDown() override {
    View() = CScreenTransform{};
    GetProfileManager().Clear();
    GetGameParams() = savedParams_;
    dataHome_.reset();
    MediaEngineTest::TearDown();
  }
  static CScreenTransform& View() { return GetScreenTransform(); }
  // Returns void because ASSERT_TRUE leaves by a plain return: a failure ends this helper, and the
  // test that called it goes on.
  void MakeProfile(bool wide) {
    dataHome_.emplace("scroller_" + test::CurrentTestFileStem());
    CProfileManager& manager = GetProfileManager();
    ASSERT_TRUE(manager.CreateProfile(L"Tester", "rank"));
    manager.SelectProfile(L"Tester");
    manager.GetCurrentProfile()->options.wideScreen = wide;
  }
  // Frames of 20 ms with the mouse at (x, y).
  void Frames(int count, int x, int y) {
    for (int i = 0; i < count; ++i) {
      fake.os.QueueMouse(plat::OsEventType::MouseMove, x, y);
      Frame(20, [] { GetSceneScroller().Update(); });
    }
  }

  ScrollingGame game;
  TGameParams savedParams_;
  std::optional<test::ScopedDataHome> dataHome_;
};

TEST_F(SceneScrollerTest, TheRightEdgeStartsAtTheEdgeWidth) {
  // The window is 1024 wide and the edge 25, so 1024 - 25 = 999 is the first x that scrolls.
  Frames(5, 998, 400);
  EXPECT_FLOAT_EQ(View().offsetX, 0.0f) << "998 is outside the 25-point edge";
  Frames(5, 999, 400);
  EXPECT_GT(View().offsetX, 0.0f);
  EXPECT_TRUE(GetSceneScroller().moved);
  EXPECT_FLOAT_EQ(GetSceneScroller().lastInputDelta.x, 10.0f);
}

TEST_F(SceneScrollerTest, TheOffsetIsClampedToTheScene) {
  struct Case {
    float x, y;
    float wantX, wantY;
  };
  const Case cases[] = {
      {-40, 30, 0, 0},            // x never below 0, y never above 0
      {5000, -5000, 1024, -768},  // never past the scene's far edges
      {300, -200, 300, -200},     // inside: kept
  };
  for (const Case& c : cases) {
    View().offsetX = c.x;
    View().offsetY = c.y;
    // The mouse rests mid-window, clear of the edges, so the clamp alone can change the offset in
    // this frame.
    Frames(1, 500, 400);
    EXPECT_FLOAT_EQ(View().offsetX, c.wantX) << c.x;
    EXPECT_FLOAT_EQ(View().offsetY, c.wantY) << c.y;
  }
  // A scene as wide as the view stays at 0.
  SceneSize = engVector(1024, 768);
  Frames(5, 1010, 400);
  EXPECT_FLOAT_EQ(View().offsetX, 0.0f);
}

TEST_F(SceneScrollerTest, TheFirstMovingFrameKeepsTheSpeedAndThePeakIsCapped) {
  Frames(1, 100, 400);
  ScrollSpeed = 5.0f;
  Frames(1, 1010, 400);  // a jump of 910 points into the edge
  EXPECT_TRUE(GetSceneScroller().moved);
  EXPECT_FLOAT_EQ(ScrollSpeed, 5.0f) << "the first moving frame keeps the speed";
  EXPECT_FLOAT_EQ(GetSceneScroller().peakSpeed, 2000.0f);
  // The mouse stays put, so the new speed comes from the peak kept from the jump.
  Frames(1, 1010, 400);
  EXPECT_FLOAT_EQ(ScrollSpeed, 2000.0f) << "later frames take the peak";
}

TEST_F(SceneScrollerTest, ARightButtonDragMovesAtOnceWithTheSpeedItHad) {
  TEdgeFieldMask& mask = GetGameParams().edge_field_mask;
  mask.use = true;
  mask.use_right_button = true;
  mask.camera_coeff = 1.0f;
  // 500 leaves room on both sides, so the step of 10 gives 490 with no clamp in the way.
  View().offsetX = 500;
  Frames(1, 400, 400);
  ScrollSpeed = 5.0f;
  fake.os.heldKeys.insert(ENGK_RIGHT_MOUSE_BUTTON);
  Frames(1, 700, 400);  // dragged right: the scene follows left by one step
  EXPECT_TRUE(GetSceneScroller().moved);
  EXPECT_FLOAT_EQ(ScrollSpeed, 5.0f);
  EXPECT_NEAR(View().offsetX, 490.0f, 1.0f);
  EXPECT_FLOAT_EQ(GetSceneScroller().lastInputDelta.x, -10.0f);
  fake.os.heldKeys.clear();
  Frames(1, 700, 400);
  EXPECT_FALSE(GetSceneScroller().moved) << "released: idle";
  EXPECT_LT(ScrollSpeed, 5.0f) << "the speed decays";
}

TEST_F(SceneScrollerTest, AvailabilityAnswers) {
  EXPECT_FALSE(CanScrollRight()) << "no profile";
  MakeProfile(false);
  struct Case {
    float sceneW, offsetX;
    bool right, left;
  };
  // Scrolling right needs an offset below scene - window - 1: 2048 - 1024 - 1 = 1023, so 1022
  // still has room and 1023 has none. For a scene of 1025 the limit is 0, and an offset of 0 isn't
  // below it.
  const Case cases[] = {
      {2048, 0, true, false}, {2048, 1022, true, true}, {2048, 1023, false, true},
      {1025, 0, false, false}, {1024, 0, false, false},
  };
  for (const Case& c : cases) {
    SceneSize = engVector(c.sceneW, 768);
    View().offsetX = c.offsetX;
    EXPECT_EQ(CanScrollRight(), c.right) << c.sceneW << " at " << c.offsetX;
    EXPECT_EQ(CanScrollLeft(), c.left) << c.offsetX;
  }
  SceneSize = engVector(1024, 1000);
  View().offsetY = -100;
  EXPECT_TRUE(CanScrollUp());
  EXPECT_TRUE(CanScrollDown()) << "1000 - 768 - 1 > 100";
  // 1000 - 768 - 1 = 231, and 231 isn't more than 231.
  View().offsetY = -231;
  EXPECT_FALSE(CanScrollDown());
  EXPECT_FALSE(UsesSceneScroll()) << "the game draws without the scroll";
  CurrentGame = nullptr;
  EXPECT_TRUE(UsesSceneScroll());
}

TEST_F(SceneScrollerTest, AWideSceneCountsHalfItsWidthAsInView) {
  struct Case {
    float sceneW, offsetX, x;
    bool in;
  };
  // Half of 2048 is 1024, so from offset 100 the view runs from 100 to 1124, far end included.
  // Scenes of 1024 and 800 count their whole width instead.
  const Case cases[] = {
      {2048, 0, 1024, true},   {2048, 0, 1025, false}, {2048, 100, 99, false},
      {2048, 100, 1124, true}, {1024, 0, 1024, true},  {800, 0, 801, false},
  };
  for (const Case& c : cases) {
    SceneSize = engVector(c.sceneW, 768);
    View().offsetX = c.offsetX;
    EXPECT_EQ(IsPointInView(c.x), c.in) << c.sceneW << " from " << c.offsetX << " at " << c.x;
  }
}

}  // namespace
