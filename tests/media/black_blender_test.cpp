// The screen fader: when its two events come at a speed, the black-at-once
// starts, the overlay it draws (or does not), and Reset and Cancel.
#include "media/black_blender.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/helpers/screen_transform.h"
#include "services/event_dispatcher.h"
#include "services/game_context.h"
#include "tests/support/anim_engine_fixture.h"

namespace {

class BlackBlenderTest : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    for (int code : {GAME_FADE_BLACK, GAME_FADE_DONE})
      gEventDispatcher.Subscribe(EVENT_KIND_GAME, code, &fader, this,
                                 code == GAME_FADE_BLACK ? OnBlack : OnClear, false);
  }
  void TearDown() override {
    gEventDispatcher.RemoveOwner(this);
    SetGlobalResourcesQuery(nullptr);
    MediaEngineTest::TearDown();
  }

  static void OnBlack(void*, void* owner) { static_cast<BlackBlenderTest*>(owner)->events.push_back('B'); }
  static void OnClear(void*, void* owner) { static_cast<BlackBlenderTest*>(owner)->events.push_back('C'); }

  // Updates the fader once in a frame of 1/8 s, by that time unless another
  // is given; the events it posted.
  std::vector<char> Update(float seconds = 0.125f) {
    events.clear();
    Frame(125, [&] { fader.Update(seconds); });
    return events;
  }
  // Updates until the clear event (at most 100 times); the updates at which
  // each event came, counted from 1.
  void RunFade(int* blackAt, int* clearAt) {
    *blackAt = *clearAt = 0;
    for (int i = 1; i <= 100 && !*clearAt; ++i)
      for (char e : Update()) (e == 'B' ? *blackAt : *clearAt) = i;
  }

  CBlackBlender fader;
  std::vector<char> events;
};

TEST_F(BlackBlenderTest, TheBlackEventFollowsTheRiseAndTheClearEventTheFall) {
  // At 300 a second and 8 updates a second alpha rises 37.5 an update and
  // snaps onto 255 in update 7; the black event comes with update 8, which
  // already starts the fall; alpha is 0 in update 14 and the clear event
  // comes with update 15. Twice the speed takes about half as long.
  struct Case {
    float speed;
    int blackAt, clearAt;
  };
  for (const Case& c : {Case{300, 8, 15}, Case{600, 5, 9}}) {
    SCOPED_TRACE(c.speed);
    fader.Start(false, false, false, &c.speed);
    EXPECT_EQ(fader.GetState(), CBlackBlender::kDarkening);
    int blackAt = 0, clearAt = 0;
    RunFade(&blackAt, &clearAt);
    EXPECT_EQ(blackAt, c.blackAt);
    EXPECT_EQ(clearAt, c.clearAt);
    EXPECT_EQ(fader.GetState(), CBlackBlender::kIdle);
    EXPECT_EQ(fader.GetAlpha(), 0.0f);
  }
  // Without a speed: 300.
  fader.Start(false, false, false, nullptr);
  for (int i = 0; i < 7; ++i) Update();
  EXPECT_EQ(fader.GetAlpha(), 255.0f);
  EXPECT_EQ(Update(), std::vector<char>{'B'});
  EXPECT_FLOAT_EQ(fader.GetAlpha(), 217.5f) << "the fall starts in the same update";
}

TEST_F(BlackBlenderTest, BlackAtOnceStartsClearing) {
  const float speed = 600;
  // Posted by Start itself, unless silent; the clear event comes either way.
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent);
    events.clear();
    fader.Start(true, silent, false, &speed);
    EXPECT_EQ(events, silent ? std::vector<char>{} : std::vector<char>{'B'});
    EXPECT_EQ(fader.GetAlpha(), 255.0f);
    EXPECT_EQ(fader.GetState(), CBlackBlender::kClearing);
    int blackAt = 0, clearAt = 0;
    RunFade(&blackAt, &clearAt);
    EXPECT_EQ(blackAt, 0);
    EXPECT_EQ(clearAt, 5);
  }
  // Keeping the alpha clears from where the darkening had got to.
  fader.Start(false, false, false, &speed);
  Update();
  ASSERT_EQ(fader.GetAlpha(), 75.0f);
  fader.Start(true, true, true, &speed);
  EXPECT_EQ(fader.GetAlpha(), 75.0f);
  EXPECT_EQ(Update(), std::vector<char>{});
  EXPECT_EQ(fader.GetAlpha(), 0.0f);
  EXPECT_EQ(Update(), std::vector<char>{'C'});
}

// The fade moves by the time it is given, whatever the engine's frame took:
// the loading screen's thread advances it by its own clock.
TEST_F(BlackBlenderTest, TheFadeMovesByTheTimeGiven) {
  fader.Start(true, true, false, nullptr);
  Update(0.001f);
  EXPECT_NEAR(fader.GetAlpha(), 254.7f, 0.01f);
  Update(0.5f);
  EXPECT_NEAR(fader.GetAlpha(), 104.7f, 0.01f);
}

TEST_F(BlackBlenderTest, TheOverlayCoversTheScreenAndRaisesMaxOverlayAlpha) {
  MaxOverlayAlpha = 0;
  EXPECT_TRUE(DrawFrame([&] { fader.Render(); }).empty()) << "nothing at alpha 0";
  EXPECT_EQ(MaxOverlayAlpha, 0);

  const float speed = 600;
  fader.Start(false, false, false, &speed);
  Update();
  Update();  // alpha 150
  // Whatever the scene's zoom and scroll, the corners land on the same
  // screen points: 512 beyond each side of the game width, 1024 down.
  CScreenTransform& screen = GetScreenTransform();
  const CScreenTransform saved = screen;
  screen.scale = 2.0f;
  screen.offsetX = 30.0f;
  screen.offsetY = -12.0f;
  const auto draws = DrawFrame([&] { fader.Render(); });
  screen = saved;
  EXPECT_EQ(MaxOverlayAlpha, 150);
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertices.size(), 4u);
  const float xs[4] = {-512, 1536, 1536, -512};
  const float ys[4] = {0, 0, 1024, 1024};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(draws[0].vertices[i].x, xs[i], 0.01f) << i;
    EXPECT_NEAR(draws[0].vertices[i].y, ys[i], 0.01f) << i;
    EXPECT_EQ(draws[0].vertices[i].color, 150u << 24) << i;
  }
  // A lower overlay leaves the frame's highest alpha alone.
  MaxOverlayAlpha = 200;
  DrawFrame([&] { fader.Render(); });
  EXPECT_EQ(MaxOverlayAlpha, 200);
  GameContext().Reset();
}

TEST_F(BlackBlenderTest, ResetAndCancel) {
  const float speed = 600;
  fader.Start(false, false, false, &speed);
  Update();
  fader.Reset();
  EXPECT_EQ(fader.GetState(), CBlackBlender::kIdle);
  EXPECT_EQ(fader.GetAlpha(), 0.0f);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Update(), std::vector<char>{});

  // Cancel needs the global resources: before they exist it changes nothing.
  fader.Start(false, false, false, &speed);
  Update();
  EXPECT_FALSE(fader.Cancel());
  EXPECT_EQ(fader.GetAlpha(), 75.0f);
  SetGlobalResourcesQuery([] { return true; });
  EXPECT_TRUE(fader.Cancel());
  EXPECT_EQ(fader.GetAlpha(), 0.0f);
  EXPECT_EQ(fader.GetState(), CBlackBlender::kDarkening) << "the state is kept";
}

}  // namespace
