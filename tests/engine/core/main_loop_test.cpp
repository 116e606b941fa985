// The main loop with a fake clock and fake window events: frame times, the
// fixed rate, the order of callbacks, and how the loop ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "tests/support/fake_platform.h"

namespace {

using plat::OsEventType;
using test::ScopedFakePlatform;

// What the callbacks saw, for the test to read.
struct Recorder {
  // The fields from here on are counted or filled by the callbacks, except stopAfter, exitAnswer
  // and takeEvents, which a test sets to steer them.
  int frames = 0;
  int renders = 0;
  int stopAfter = 1;  // the frame callback ends the loop at this frame
  std::vector<float> deltas;
  std::vector<int> keysDown;
  int focusLost = 0, focusGain = 0;
  bool exitAnswer = true;
  int exitCalls = 0;
  bool takeEvents = false;  // the frame callback empties the input queue
  std::vector<std::vector<TEngInputEvent>> events;  // per frame
};
// The engine's callbacks are plain functions without arguments, so they reach the running test's
// recorder and engine through these two pointers. They are valid only between SetUp and TearDown.
Recorder* g_rec = nullptr;
ENG* g_eng = nullptr;

bool Frame() {
  ++g_rec->frames;
  // Timer 0 gives the length of this frame in seconds, so deltas holds one entry for each frame.
  g_rec->deltas.push_back(g_eng->Timer_GetDelta(0));
  if (g_rec->takeEvents) {
    // An entry is added even when no event waits, so the index into events is the number of the
    // frame.
    std::vector<TEngInputEvent>& frame = g_rec->events.emplace_back();
    TEngInputEvent e;
    while (g_eng->Input_GetEvent(&e)) frame.push_back(e);
  }
  // True ends the loop. With >= a count that has already reached the limit ends it at the next
  // frame, so a test that starts the loop twice has to mind the count.
  return g_rec->frames >= g_rec->stopAfter;
}
bool Render() {
  ++g_rec->renders;
  return false;
}
bool FocusLost() {
  ++g_rec->focusLost;
  return false;
}
bool FocusGain() {
  ++g_rec->focusGain;
  return false;
}
// True lets the window close and false keeps it open. SetUp doesn't install this one; a test that
// wants it does so itself.
bool Exit() {
  ++g_rec->exitCalls;
  return g_rec->exitAnswer;
}

// Installs the callbacks but leaves System_Initiate to each test, since states such as the frame
// rate or the parent window are set before it.
class MainLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    g_rec = &rec;
    g_eng = eng = CreateEngine(ENG_VERSION);
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    eng->System_SetStateFunc(FUNC_FRAME, Frame);
    eng->System_SetStateFunc(FUNC_RENDER, Render);
    eng->System_SetStateFunc(FUNC_FOCUS_LOST, FocusLost);
    eng->System_SetStateFunc(FUNC_FOCUS_GAIN, FocusGain);
  }
  void TearDown() override {
    // The pointers are cleared only after the release, so a callback that ran during it would
    // still find them.
    eng->System_Release();
    g_eng = nullptr;
    g_rec = nullptr;
  }
  ScopedFakePlatform fake;
  Recorder rec;
  ENG* eng = nullptr;
};

TEST_F(MainLoop, AFrameThatEndsTheLoopIsNotRendered) {
  ASSERT_TRUE(eng->System_Initiate());
  // Each read moves the fake clock on by 16 ms. Without a step, or a hook that moves it, time
  // would stand still and no frame would come due.
  fake.clock.stepPerRead = 16;
  rec.stopAfter = 3;
  EXPECT_TRUE(eng->System_Start());
  EXPECT_EQ(rec.frames, 3);
  // The third frame callback returned true, so only frames 1 and 2 were drawn.
  EXPECT_EQ(rec.renders, 2);
}

// A frame rate, how long the clock jumps before the first frame, and the frame time in seconds the
// callback should see.
struct FrameTimeCase {
  int fps;
  uint32_t pauseMs;
  float expected;
};

// GoogleTest finds this by its name and uses it to print the case when a test fails.
void PrintTo(const FrameTimeCase& c, std::ostream* os) {
  *os << "fps " << c.fps << " pause " << c.pauseMs << " ms";
}

class FrameTime : public MainLoop, public ::testing::WithParamInterface<FrameTimeCase> {};

// A frame of up to 200 ms counts as measured. From 201 ms on it counts as 1/fps, so 0.02 s at 50,
// or as 0.01 s when the rate is 0. This keeps a long stall from reaching the game as one huge
// step. At a rate of 30, a frame of 40 ms is late but still counts as 0.04 s.
TEST_P(FrameTime, LongFramesCountAsTheFixedTimeOrTenMilliseconds) {
  const FrameTimeCase c = GetParam();
  eng->System_SetStateInt(INT_FPS, c.fps);
  ASSERT_TRUE(eng->System_Initiate());
  const uint32_t start = fake.clock.now;
  // Passes count from 0. The clock jumps once, before the first frame, and the recorder's default
  // limit ends the loop after that frame.
  fake.os.onPoll = [&](int pass) {
    if (pass == 0) fake.clock.now = start + c.pauseMs;
  };
  EXPECT_TRUE(eng->System_Start());
  ASSERT_EQ(rec.deltas.size(), 1u);
  EXPECT_FLOAT_EQ(rec.deltas[0], c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameTime,
                         ::testing::Values(FrameTimeCase{0, 5000, 0.01f},
                                           FrameTimeCase{50, 5000, 0.02f},
                                           FrameTimeCase{0, 200, 0.2f},
                                           FrameTimeCase{0, 201, 0.01f},
                                           FrameTimeCase{0, 16, 0.016f},
                                           FrameTimeCase{30, 40, 0.04f}),
                         [](const ::testing::TestParamInfo<FrameTimeCase>& info) {
                           // Builds names such as fps50_pause5000ms. GoogleTest wants them unique
                           // and made of letters, digits and underscores.
                           return "fps" + std::to_string(info.param.fps) + "_pause" +
                                  std::to_string(info.param.pauseMs) + "ms";
                         });

TEST_F(MainLoop, FixedRateSleepsOnlyWhenTheFrameIsFarAway) {
  eng->System_SetStateInt(INT_FPS, 50);  // 20 ms a frame
  ASSERT_TRUE(eng->System_Initiate());
  const uint32_t start = fake.clock.now;
  fake.os.onPoll = [&](int pass) {
    if (pass == 0) fake.clock.now = start + 15;  // 15 + 3 < 20: sleep
    if (pass == 1) fake.clock.now = start + 18;  // 18 + 3 >= 20: no sleep
    if (pass == 2) fake.clock.now = start + 20;  // frame
  };
  EXPECT_TRUE(eng->System_Start());
  // One sleep of 1 ms, from pass 0. In pass 1 the frame is too near to risk a sleep that might run
  // over, so the loop polls again at once.
  EXPECT_EQ(fake.clock.sleeps, std::vector<uint32_t>({1}));
  EXPECT_EQ(rec.frames, 1);
  EXPECT_FLOAT_EQ(rec.deltas[0], 0.02f);
}

TEST_F(MainLoop, NoFrameHasAZeroTime) {
  ASSERT_TRUE(eng->System_Initiate());
  rec.stopAfter = 2;
  int reads = 0;
  // The clock moves 1 ms at every fourth read, so the loop meets readings equal to the last one.
  // It has to wait for a change: a frame of 0 s would break game code that divides by the frame
  // time.
  fake.clock.onRead = [&](test::FakeClock& c) {
    // The clock stands still for a few reads before it moves on.
    if (++reads % 4 == 0) c.now += 1;
  };
  EXPECT_TRUE(eng->System_Start());
  ASSERT_EQ(rec.deltas.size(), 2u);
  EXPECT_FLOAT_EQ(rec.deltas[0], 0.001f);
  EXPECT_FLOAT_EQ(rec.deltas[1], 0.001f);
}

TEST_F(MainLoop, QuitEndsTheLoopAndEveryLaterStart) {
  ASSERT_TRUE(eng->System_Initiate());
  fake.clock.stepPerRead = 10;
  // Far more frames than will run, so the quit alone can end the loop.
  rec.stopAfter = 1000;
  fake.os.onPoll = [&](int pass) {
    if (pass == 3) fake.os.PostQuit();
  };
  EXPECT_TRUE(eng->System_Start());
  // Passes 0, 1 and 2 ran a frame each. The quit is seen in pass 3 before its frame.
  EXPECT_EQ(rec.frames, 3);
  const int frames = rec.frames;
  EXPECT_TRUE(eng->System_Start());
  // The quit is remembered: a second start returns true again but runs no frame.
  EXPECT_EQ(rec.frames, frames);
}

TEST_F(MainLoop, ExitCallbackCanKeepTheWindowOpen) {
  eng->System_SetStateFunc(FUNC_EXIT, Exit);
  ASSERT_TRUE(eng->System_Initiate());
  fake.clock.stepPerRead = 10;
  rec.stopAfter = 4;
  rec.exitAnswer = false;
  fake.os.QueueKey(OsEventType::KeyDown, 115, 0, false, /*alt=*/true);  // Alt+F4
  plat::OsEvent close;
  close.type = OsEventType::CloseRequest;
  fake.os.Queue(close);
  fake.os.QueueKey(OsEventType::KeyDown, 13, 13, false, /*alt=*/true);  // Alt+Enter
  TEngInputEvent ev;
  int queued = 0;
  // Empties the input queue at every pass, so a key event left by one of the Alt combinations
  // would be counted.
  fake.os.onPoll = [&](int) {
    while (eng->Input_GetEvent(&ev)) ++queued;
  };
  EXPECT_TRUE(eng->System_Start());
  // Alt+F4 and the close request each asked once. Alt+Enter doesn't ask, and neither combination
  // reaches the game as a key event.
  EXPECT_EQ(rec.exitCalls, 2);
  EXPECT_EQ(rec.frames, 4);
  EXPECT_EQ(queued, 0);

  // Allowed, a close request ends the loop.
  rec.exitAnswer = true;
  // The count stands at the limit of 4 from the first run. Left there, it would let the first
  // frame end the loop whether or not the close request worked.
  rec.frames = 0;
  fake.os.Queue(close);
  EXPECT_TRUE(eng->System_Start());
  EXPECT_EQ(rec.exitCalls, 3);
  EXPECT_LE(rec.frames, 1);
}

// A fast mouse queues thousands of motions between two frames: each frame
// takes everything waiting, a run of motions as its last position.
TEST_F(MainLoop, EachFrameTakesEveryWaitingEventWithMotionRunsMerged) {
  ASSERT_TRUE(eng->System_Initiate());
  fake.clock.stepPerRead = 10;
  rec.stopAfter = 2;
  rec.takeEvents = true;
  for (int i = 0; i < 3000; ++i) fake.os.QueueMouse(OsEventType::MouseMove, i % 640, i % 480);
  // A key event ends the run of motions before it, so those on either side aren't merged and the
  // key keeps its place in the order.
  fake.os.QueueKey(OsEventType::KeyDown, 'A', 'a');
  fake.os.QueueMouse(OsEventType::MouseMove, 50, 60);
  fake.os.QueueMouse(OsEventType::MouseMove, 70, 80);
  fake.os.QueueMouse(OsEventType::ButtonDown, 70, 80, 1);
  fake.os.QueueMouse(OsEventType::ButtonUp, 75, 85, 1);
  fake.os.QueueMouse(OsEventType::MouseMove, 90, 100);
  fake.os.QueueMouse(OsEventType::Wheel, 90, 100, 2);
  fake.os.QueueKey(OsEventType::KeyUp, 'A');
  fake.os.onPoll = [&](int pass) {
    // Arrives after the first frame took its events, so it must show up in the second frame alone.
    if (pass == 1) fake.os.QueueMouse(OsEventType::MouseMove, 5, 6);
  };
  EXPECT_TRUE(eng->System_Start());
  ASSERT_EQ(rec.events.size(), 2u);
  struct Seen {
    int type, key;
    float x, y;
  };
  // The 3000 motions become one event at the last position, i = 2999, which is (439, 119). Events
  // without a position of their own, such as the key-down, take the pointer's position at that
  // moment.
  const std::vector<Seen> expected = {
      {INPUT_MOUSEMOVE, 0, 2999 % 640, 2999 % 480},
      {INPUT_KEYDOWN, 'A', 2999 % 640, 2999 % 480},
      {INPUT_MOUSEMOVE, 0, 70, 80},
      {INPUT_MBUTTONDOWN, 1, 70, 80},
      {INPUT_MBUTTONUP, 1, 70, 80},  // a release takes the engine's pointer
      {INPUT_MOUSEMOVE, 0, 90, 100},
      {INPUT_MOUSEWHEEL, 0, 90, 100},
      {INPUT_KEYUP, 'A', 90, 100},
  };
  const std::vector<TEngInputEvent>& first = rec.events[0];
  // Has to stop the test on a mismatch, since the loop below indexes both lists up to the expected
  // length.
  ASSERT_EQ(first.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(first[i].type, expected[i].type);
    EXPECT_EQ(first[i].key, expected[i].key);
    EXPECT_FLOAT_EQ(first[i].x, expected[i].x);
    EXPECT_FLOAT_EQ(first[i].y, expected[i].y);
  }
  EXPECT_EQ(first[6].wheel, 2);
  ASSERT_EQ(rec.events[1].size(), 1u);
  EXPECT_FLOAT_EQ(rec.events[1][0].x, 5);
}

// A close request behind a burst of input ends the loop in the pass that
// takes it, after the input before it was handled.
TEST_F(MainLoop, ACloseRequestBehindABurstEndsTheLoopAtOnce) {
  ASSERT_TRUE(eng->System_Initiate());
  fake.clock.stepPerRead = 10;
  rec.stopAfter = 1000;
  for (int i = 0; i < 3000; ++i) fake.os.QueueMouse(OsEventType::MouseMove, i % 640, i % 480);
  plat::OsEvent close;
  close.type = OsEventType::CloseRequest;
  fake.os.Queue(close);
  EXPECT_TRUE(eng->System_Start());
  // The whole burst and the request were taken in one pass, before any frame. No exit callback is
  // set in this test, so the window closes without asking.
  EXPECT_EQ(rec.frames, 0);
  float x = 0, y = 0;
  eng->Input_GetMousePos(&x, &y);
  // The motions ahead of the request still moved the pointer, to (439, 119).
  EXPECT_FLOAT_EQ(x, 2999 % 640);
  EXPECT_FLOAT_EQ(y, 2999 % 480);
}

TEST_F(MainLoop, FocusChangesCallTheirCallbacksAndSuspendTheLoop) {
  ASSERT_TRUE(eng->System_Initiate());
  fake.clock.stepPerRead = 10;
  rec.stopAfter = 2;
  plat::OsEvent lost;
  lost.type = OsEventType::Deactivate;
  plat::OsEvent gain;
  gain.type = OsEventType::Activate;
  fake.os.onPoll = [&](int pass) {
    // An event queued from the poll hook is taken in the same pass, so the loop is inactive from
    // pass 1 and active again from pass 5.
    if (pass == 1) fake.os.Queue(lost);
    if (pass == 5) fake.os.Queue(gain);
  };
  EXPECT_TRUE(eng->System_Start());
  EXPECT_EQ(rec.focusLost, 1);
  EXPECT_EQ(rec.focusGain, 1);
  // Passes 1 to 4 ran inactive: each slept 1 ms instead of running a frame.
  EXPECT_EQ(fake.clock.sleeps.size(), 4u);
  // Pass 0 ran the first frame and pass 5 the second, which reached the limit.
  EXPECT_EQ(rec.frames, 2);
}

// The same loss of focus as above, but with this state set the loop neither sleeps nor skips a
// frame. The focus callback is still called.
TEST_F(MainLoop, DontSuspendKeepsFramesRunningWithoutFocus) {
  eng->System_SetStateBool(BOOL_DONT_SUSPEND, true);
  ASSERT_TRUE(eng->System_Initiate());
  fake.clock.stepPerRead = 10;
  rec.stopAfter = 3;
  plat::OsEvent lost;
  lost.type = OsEventType::Deactivate;
  fake.os.Queue(lost);
  EXPECT_TRUE(eng->System_Start());
  EXPECT_EQ(rec.focusLost, 1);
  EXPECT_EQ(rec.frames, 3);
  EXPECT_TRUE(fake.clock.sleeps.empty());
}

TEST_F(MainLoop, TimersAdvanceOnlyWhileRunningAndCountFramesPerSecond) {
  ASSERT_TRUE(eng->System_Initiate());
  fake.clock.stepPerRead = 100;
  rec.stopAfter = 25;  // 2.5 seconds of 100 ms frames
  // Timer 3 is paused before the loop starts and must stay at 0 while timer 0 runs on.
  eng->Timer_Pause(3);
  EXPECT_TRUE(eng->System_Start());
  // 25 frames of 0.1 s are added up as floats, so a small rounding error is allowed. The rate
  // below is 1000 / 100 = 10.
  EXPECT_NEAR(eng->Timer_GetTime(0), 2.5f, 1e-4);
  EXPECT_FLOAT_EQ(eng->Timer_GetTime(3), 0.0f);
  EXPECT_EQ(eng->Timer_GetFPS(), 10);
}

// With a parent window System_Start returns after a single frame, drawn like any other, so the
// program that owns the parent has to call it again and again. The limit of 100 shows that the
// frame callback didn't end it.
TEST_F(MainLoop, ChildModeRunsOneFramePerCall) {
  int parent = 0;
  eng->System_SetStateHwnd(HWND_PARENT, &parent);
  ASSERT_TRUE(eng->System_Initiate());
  fake.clock.stepPerRead = 10;
  rec.stopAfter = 100;
  EXPECT_TRUE(eng->System_Start());
  EXPECT_EQ(rec.frames, 1);
  EXPECT_EQ(rec.renders, 1);
  EXPECT_TRUE(eng->System_Start());
  EXPECT_EQ(rec.frames, 2);
}

TEST_F(MainLoop, SplashRunsItsOwnLoopAndPutsTheCallbacksBack) {
  // SetUp turned the splash off. The clock needs its step before System_Initiate, because the
  // splash loop runs inside that call and would wait for ever on a clock that stands still.
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, true);
  fake.clock.stepPerRead = 50;
  ASSERT_TRUE(eng->System_Initiate());
  // The splash took 1.25 s of frames and none of the game's callbacks.
  EXPECT_EQ(rec.frames, 0);
  // At 50 ms a frame this is at least 25 frames. The splash time stays on timer 0, so a game that
  // shows the splash doesn't start counting from 0.
  EXPECT_GE(eng->Timer_GetTime(0), 1.25f);
  EXPECT_EQ(fake.clock.sleeps.front(), 200u);
  // The splash loop runs with callbacks of its own, so the game's must be back in place before
  // System_Initiate returns.
  EXPECT_EQ(eng->System_GetStateFunc(FUNC_FRAME), Frame);
  EXPECT_EQ(eng->System_GetStateFunc(FUNC_RENDER), Render);
}

}  // namespace
