// CEngAnimation: frame stepping in every mode, the random pause, and frame
// placement on the texture grid with its row wrapping.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/gfx/animation.h"
#include "tests/engine/gfx/sprite/served_textures.h"
#include "tests/support/fake_platform.h"

namespace {

using test::ScopedFakePlatform;

// The fake platform is declared before the textures, so it is in place before they are made and
// outlives them.
class AnimationTest : public ::testing::Test {
 protected:
  ScopedFakePlatform fake_;
  test::ServedTextures textures_;
};

// One row of the mode table. The length of frames also sets how many Updates the test makes, so a
// row that goes on past the end of a run proves that the stopped animation holds its last frame.
struct ModeCase {
  const char* name;
  int mode;
  // The frame after Play, then after each Update of one frame time.
  std::vector<int> frames;
  bool playingAtEnd;
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter. Without
// it a failing case would be shown as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class AnimationModeTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  ScopedFakePlatform fake_;
};

TEST_P(AnimationModeTest, StepsThroughTheFrames) {
  const ModeCase& c = GetParam();
  CEngAnimation a(nullptr, 4, 4.0f, 0, 0, 16, 16);  // a frame every 0.25 s
  a.SetMode(c.mode);
  a.Play();
  // The list begins with the frame that Play itself selects, which is 3 for a four-frame reverse
  // run and 0 for a forward one.
  std::vector<int> seen{a.currentFrame};
  // The first Update after Play only starts the frame clock.
  a.Update(0.25f);
  EXPECT_EQ(a.currentFrame, seen.back());
  while (seen.size() < c.frames.size()) {
    a.Update(0.25f);
    seen.push_back(a.currentFrame);
  }
  EXPECT_EQ(seen, c.frames);
  EXPECT_EQ(a.playing, c.playingAtEnd);
}

// Every row uses four frames. A ping-pong turns at an end without showing that frame twice:
// forward once gives 0, 1, 2, 3, 2, 1, 0 and stops, and the two further zeros are Updates after
// the stop. A looping ping-pong turns at 0 as well and goes on to 1.
const ModeCase kModeCases[] = {
    {"ForwardOnce", ANIM_FWD | ANIM_NOPINGPONG | ANIM_NOLOOP, {0, 1, 2, 3, 3, 3}, false},
    {"ReverseOnce", ANIM_REV | ANIM_NOPINGPONG | ANIM_NOLOOP, {3, 2, 1, 0, 0, 0}, false},
    {"ForwardPingPongOnce", ANIM_FWD | ANIM_PINGPONG | ANIM_NOLOOP,
     {0, 1, 2, 3, 2, 1, 0, 0, 0}, false},
    {"ReversePingPongOnce", ANIM_REV | ANIM_PINGPONG | ANIM_NOLOOP,
     {3, 2, 1, 0, 1, 2, 3, 3, 3}, false},
    {"ForwardLoop", ANIM_FWD | ANIM_LOOP, {0, 1, 2, 3, 0, 1, 2, 3, 0}, true},
    {"ReverseLoop", ANIM_REV | ANIM_LOOP, {3, 2, 1, 0, 3, 2, 1, 0, 3}, true},
    {"ForwardPingPongLoop", ANIM_FWD | ANIM_PINGPONG | ANIM_LOOP,
     {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}, true},
    {"ReversePingPongLoop", ANIM_REV | ANIM_PINGPONG | ANIM_LOOP,
     {3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}, true},
};

// The row's name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Animation, AnimationModeTest, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, DefaultsOfANewAnimation) {
  CEngAnimation a(nullptr, 5, 10.0f, 0, 0, 1, 1);
  EXPECT_EQ(a.mode, ANIM_LOOP);
  EXPECT_EQ(a.step, 1);
  EXPECT_EQ(a.frameCount, 5);
  EXPECT_EQ(a.currentFrame, 0);
  EXPECT_FALSE(a.playing);
  EXPECT_FALSE(a.wrapped);
  // The value -1 marks a frame clock that has not started. The Update that starts it sets 0
  // instead of adding its own time.
  EXPECT_EQ(a.sinceLastFrame, -1);
  EXPECT_FLOAT_EQ(a.frameTime, 0.1f);
  EXPECT_EQ(a.pauseLeft, 0);
  EXPECT_EQ(a.quad.blend, 2);
  // Not playing: Update does nothing.
  a.Update(10);
  EXPECT_EQ(a.currentFrame, 0);
}

// Three frames at 4 per second: after the clock is started, the four Updates show frames 1, 2, 0
// and 1. Only the third lands on 0, and the next step clears the flag again.
TEST_F(AnimationTest, WrappedIsSetByTheStepOntoFrameZero) {
  CEngAnimation a(nullptr, 3, 4.0f, 0, 0, 1, 1);
  a.Play();
  a.Update(0.25f);
  std::vector<bool> wraps;
  for (int i = 0; i < 4; ++i) {
    a.Update(0.25f);
    wraps.push_back(a.wrapped);
  }
  EXPECT_EQ(wraps, (std::vector<bool>{false, false, true, false}));
}

TEST_F(AnimationTest, SeveralFramesInOneLongUpdate) {
  CEngAnimation a(nullptr, 8, 4.0f, 0, 0, 1, 1);
  a.Play();
  // An Update of zero starts the clock without spending any time, so the full second that follows
  // counts as frames.
  a.Update(0);
  a.Update(1.0f);  // four frame times
  EXPECT_EQ(a.currentFrame, 4);
  // Half a frame time is not enough for a step but is kept: the second half completes 0.25 s and
  // moves on to frame 5.
  a.Update(0.125f);
  EXPECT_EQ(a.currentFrame, 4);
  a.Update(0.125f);
  EXPECT_EQ(a.currentFrame, 5);
}

TEST_F(AnimationTest, RandomDelayIsWaitedOutBeforeAndAfterTheClockStarts) {
  CEngAnimation a(nullptr, 4, 4.0f, 0, 0, 1, 1);
  // Equal minimum and maximum make the random draw predictable, so each new pause must be exactly
  // 0.5 s.
  a.SetRandomDelay(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(a.pauseLeft, 0.5f);
  a.SetMode(ANIM_FWD | ANIM_NOLOOP);
  a.Play();
  EXPECT_FLOAT_EQ(a.pauseLeft, 0.5f);  // Play keeps the pause
  a.Update(0.25f);                      // 0.25 left
  EXPECT_EQ(a.sinceLastFrame, -1);
  a.Update(0.25f);  // pause over: the clock starts and a new pause is drawn
  EXPECT_EQ(a.sinceLastFrame, 0);
  EXPECT_FLOAT_EQ(a.pauseLeft, 0.5f);
  a.Update(0.25f);  // waiting again
  EXPECT_EQ(a.currentFrame, 0);
  a.Update(0.25f);  // the pause runs out and this update's time counts
  EXPECT_EQ(a.currentFrame, 1);
  a.Update(0.25f);
  a.Update(0.25f);
  EXPECT_EQ(a.currentFrame, 3);
  // The run ends by its mode and holds a fresh pause for the next Play.
  a.Update(0.25f);
  EXPECT_FALSE(a.playing);
  EXPECT_FLOAT_EQ(a.pauseLeft, 0.5f);
}

TEST_F(AnimationTest, SetModeStepsAndOptionallyResetsTheFrame) {
  CEngAnimation a(nullptr, 5, 1.0f, 0, 0, 1, 1);
  a.SetFrame(2);
  // With false only the direction changes and frame 2 stays. With true the frame goes to where a
  // run in that direction begins: 4 of five frames in reverse, 0 forward.
  a.SetMode(ANIM_REV | ANIM_LOOP, false);
  EXPECT_EQ(a.step, -1);
  EXPECT_EQ(a.currentFrame, 2);
  a.SetMode(ANIM_REV | ANIM_LOOP, true);
  EXPECT_EQ(a.currentFrame, 4);
  a.SetMode(ANIM_FWD, true);
  EXPECT_EQ(a.step, 1);
  EXPECT_EQ(a.currentFrame, 0);
}

// The requested number n may lie outside the animation; shown is the index it must be brought back
// to.
struct FramePlace {
  int n;
  int shown;
  float u, v;  // texels of the frame's top-left
};

TEST_F(AnimationTest, FramesWrapOntoLaterRowsFromTheTexturesLeftEdge) {
  // Eight 64 x 64 frames from (128, 32) on a 256-wide image.
  CEngAnimation a(textures_.Get(256, 256), 8, 10.0f, 128, 32, 64, 64);
  EXPECT_EQ(a.imageWidth, 256);
  // The first row has room for two frames, since 128 + 2 x 64 reaches the image's right edge at
  // 256. Frame 2 therefore starts at x 0, not 128, one frame height lower at 32 + 64 = 96. Later
  // rows hold four frames, so frame 6 opens the third row at y 160.
  const FramePlace cases[] = {
      {0, 0, 128, 32}, {1, 1, 192, 32}, {2, 2, 0, 96},   {3, 3, 64, 96},
      {5, 5, 192, 96}, {6, 6, 0, 160},  {7, 7, 64, 160}, {8, 0, 128, 32},
      {-1, 7, 64, 160}, {-9, 7, 64, 160},
  };
  for (const FramePlace& c : cases) {
    a.SetFrame(c.n);
    EXPECT_EQ(a.currentFrame, c.shown) << c.n;
    // Texture coordinates are fractions of the image, so multiplying by 256 gives texels. Corner 0
    // is the top left and corner 2 the bottom right.
    EXPECT_FLOAT_EQ(a.quad.v[0].tx * 256, c.u) << c.n;
    EXPECT_FLOAT_EQ(a.quad.v[0].ty * 256, c.v) << c.n;
    EXPECT_FLOAT_EQ(a.quad.v[2].tx * 256, c.u + 64) << c.n;
    EXPECT_FLOAT_EQ(a.quad.v[2].ty * 256, c.v + 64) << c.n;
  }
}

TEST_F(AnimationTest, NegativeFramesCountFromTheEnd) {
  CEngAnimation a(nullptr, 5, 10.0f, 0, 0, 1, 1);
  a.SetFrame(-1);
  EXPECT_EQ(a.currentFrame, 4);
  // In C++ -6 % 5 is -1, so the remainder alone is no valid index; it has to be raised by the
  // frame count to give 4.
  a.SetFrame(-6);
  EXPECT_EQ(a.currentFrame, 4);
  a.SetFrame(12);
  EXPECT_EQ(a.currentFrame, 2);
}

TEST_F(AnimationTest, FlipsStayAndFrameRectShowsAWindowOfTheFrame) {
  CEngAnimation a(textures_.Get(128, 128), 4, 10.0f, 0, 0, 32, 32);
  a.SetFlip(true, false);
  // Frame 1 covers texels 32 to 64. The flip was set before the frame changed and must survive the
  // new texture rectangle, so the left corner reads 64.
  a.SetFrame(1);
  EXPECT_FLOAT_EQ(a.quad.v[0].tx * 128, 64);  // mirrored: left shows the right edge
  EXPECT_FLOAT_EQ(a.quad.v[1].tx * 128, 32);
  a.SetFlip(false, false);
  a.SetFrameRect(16, 8);
  EXPECT_EQ(a.currentFrame, 1);
  EXPECT_FLOAT_EQ(a.quad.v[0].tx * 128, 32);
  EXPECT_FLOAT_EQ(a.quad.v[2].tx * 128, 48);
  EXPECT_FLOAT_EQ(a.quad.v[2].ty * 128, 8);
  EXPECT_EQ(a.width, 32);  // the frame size stays
}

TEST_F(AnimationTest, AFrameWiderThanItsImageIsNarrowed) {
  CEngAnimation a(textures_.Get(40, 16), 2, 10.0f, 0, 0, 64, 16);
  EXPECT_EQ(a.imageWidth, 40);
  EXPECT_EQ(a.width, 40);
  // No texture: the image counts as one texel wide.
  CEngAnimation none(nullptr, 2, 10.0f, 0, 0, 64, 16);
  EXPECT_EQ(none.imageWidth, 1);
  EXPECT_EQ(none.width, 1);
}

TEST_F(AnimationTest, NoFramesOrNoFrameRateNeitherDivideNorStep) {
  // With no frames, bringing 3 into range would divide by zero; the calls must leave frame 0
  // alone.
  CEngAnimation empty(nullptr, 0, 10.0f, 0, 0, 16, 16);
  empty.SetFrame(3);
  empty.SetFrameRect(4, 4);
  empty.Play();
  empty.Update(0);
  empty.Update(1);
  EXPECT_EQ(empty.currentFrame, 0);

  // A rate of 0 gives a frame time of 0 instead of an infinite one. The animation counts as
  // playing but stays on frame 0 even after 100 s.
  CEngAnimation still(nullptr, 4, 0.0f, 0, 0, 16, 16);
  EXPECT_EQ(still.frameTime, 0);
  still.Play();
  still.Update(0);
  still.Update(100);
  EXPECT_EQ(still.currentFrame, 0);
  EXPECT_TRUE(still.playing);

  CEngAnimation zeroWidth(nullptr, 4, 10.0f, 0, 0, 0.5f, 16);
  zeroWidth.SetFrame(2);
  EXPECT_EQ(zeroWidth.currentFrame, 0);
}

TEST_F(AnimationTest, CopiesCarryThePlayingState) {
  CEngAnimation a(nullptr, 6, 5.0f, 0, 0, 1, 1);
  a.SetRandomDelay(1, 1);
  a.SetMode(ANIM_REV | ANIM_PINGPONG | ANIM_LOOP);
  a.Play();
  // The frame is set after Play, so the copy has to carry 3 and not 5, where a reverse run of six
  // frames begins.
  a.SetFrame(3);
  CEngAnimation b(a);
  EXPECT_EQ(b.currentFrame, 3);
  EXPECT_EQ(b.mode, a.mode);
  EXPECT_EQ(b.step, -1);
  EXPECT_TRUE(b.playing);
  EXPECT_FLOAT_EQ(b.pauseLeft, 1);
  EXPECT_FLOAT_EQ(b.pauseMax, 1);
  EXPECT_EQ(b.frameCount, 6);
  EXPECT_FLOAT_EQ(b.frameTime, 0.2f);
}

}  // namespace
