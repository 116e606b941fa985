// The library's simulation with its seeded source and a fixed step: how many
// particles live and where they are over time, the end of a timeline, the
// interrupt, the first interval and its kept copies, moves with and without
// the particles and with a tail, directions in degrees, duplicates, and the
// single-particle walk.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/particles/magic_fixture.h"

namespace {

using magictest::MagicTest;
using magictest::OneEmitter;

// One particle each 100 ms step, living 1 s, rising at 100 points a second.
const std::string kFountain = OneEmitter("<timeline duration=\"10000\" step=\"100\"/>",
                                         "<emission rate=\"10\"/><life min=\"1000\"/>"
                                         "<speed min=\"100\"/><direction angle=\"90\"/>");

TEST_F(MagicTest, ASimpleEmitterFillsAndMovesItsParticlesStepByStep) {
  const MagicEmitter e = Load(kFountain, "e");
  const TMagicPosition at{200, 300};
  Magic_SetEmitterPosition(e, &at);
  for (int step = 1; step <= 15; ++step) {
    ASSERT_TRUE(Magic_Update(e, 100));
    const std::vector<TMagicParticle> live = Particles(e);
    // Born at the end of each step, a particle ages ten steps before it dies.
    ASSERT_EQ(static_cast<int>(live.size()), std::min(step, 10)) << "step " << step;
    for (size_t i = 0; i < live.size(); ++i) {
      const float risen = 10.0f * static_cast<float>(live.size() - 1 - i);  // oldest first
      EXPECT_NEAR(live[i].x, 200, 1e-3) << "step " << step;
      EXPECT_NEAR(live[i].y, 300 - risen, 1e-3) << "step " << step;
    }
  }
}

TEST_F(MagicTest, OneLongUpdateEqualsItsStepsAndTheSameSeedGivesTheSameParticles) {
  const std::string spray = OneEmitter(
      "<timeline step=\"50\"/><random seed=\"42\"/><shape kind=\"ellipse\" "
      "width=\"40\" height=\"20\"/>",
      "<emission rate=\"40\"/><life min=\"300\" max=\"900\"/>"
      "<speed min=\"20\" max=\"80\"/><direction spread=\"360\"/>"
      "<gravity y=\"50\"/>");
  const MagicEmitter a = Load(spray, "e");
  const MagicEmitter b = Load(spray, "e");
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Magic_Update(a, 50));
  ASSERT_TRUE(Magic_Update(b, 1000));
  const auto pa = Particles(a), pb = Particles(b);
  ASSERT_EQ(pa.size(), pb.size());
  ASSERT_GT(pa.size(), 10u);
  for (size_t i = 0; i < pa.size(); ++i) {
    EXPECT_NEAR(pa[i].x, pb[i].x, 1e-3);
    EXPECT_NEAR(pa[i].y, pb[i].y, 1e-3);
  }
}

TEST_F(MagicTest, AnEffectFinishesAtTheEndOfItsTimelineOrWhenInterruptedOnceItsParticlesDie) {
  struct Case {
    const char* name;
    const char* timeline;
    bool interrupt;
    int loopMode;      // -1 leaves the file's
    int lastLiveStep;  // the last 100 ms step after which the effect still runs
  };
  const Case cases[] = {
      // Emits in its first five steps; the last particle dies three steps later.
      {"OnceByTheFile", "<timeline duration=\"500\" step=\"100\" loop=\"0\"/>", false, -1, 7},
      {"OnceByTheCaller", "<timeline duration=\"500\" step=\"100\" loop=\"1\"/>", false, 0, 7},
      {"LoopingNeverEnds", "<timeline duration=\"500\" step=\"100\" loop=\"0\"/>", false, 1, 1000},
      // Interrupted after its second step: the particle born then dies three
      // steps later.
      {"Interrupted", "<timeline duration=\"500\" step=\"100\"/>", true, -1, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const MagicEmitter e = Load(OneEmitter(k.timeline, "<emission rate=\"10\"/><life min=\"300\"/>"), "e");
    if (k.loopMode >= 0) Magic_SetLoopMode(e, k.loopMode);
    int step = 0;
    bool running = true;
    while (running && step < 40) {
      ++step;
      running = Magic_Update(e, 100);
      if (k.interrupt && step == 2) Magic_SetInterrupt(e, true);
    }
    EXPECT_EQ(step - (running ? 0 : 1), std::min(k.lastLiveStep, 40));
  }
}

TEST_F(MagicTest, TheFirstIntervalStartsWarmAndAKeptCopySkipsTheWarmUp) {
  // The shown part starts after 300 ms; particles scatter at random.
  const MagicEmitter e = Load(OneEmitter("<timeline duration=\"2000\" start=\"300\" step=\"100\"/>",
                                         "<emission rate=\"10\"/><life min=\"1000\"/>"
                                         "<speed min=\"10\" max=\"90\"/><direction spread=\"360\"/>"),
                              "e");
  EXPECT_TRUE(Magic_IsInterval1(e));
  Magic_Restart(e);
  EXPECT_FALSE(Magic_InInterval(e));
  Magic_Update(e, 200);
  EXPECT_FALSE(Magic_InInterval(e));
  Magic_Update(e, 100);
  EXPECT_TRUE(Magic_InInterval(e));

  // Made by the warm-up and kept under "mp0".
  ASSERT_EQ(Magic_EmitterToInterval1(e, "mp0"), MAGIC_SUCCESS);
  EXPECT_TRUE(Magic_InInterval(e));
  const auto warm = Particles(e);
  ASSERT_EQ(warm.size(), 3u);

  // A duplicate draws other random numbers: its own warm-up differs, the kept
  // copy gives it the same start, wherever it is.
  const MagicEmitter dup = Magic_DuplicateEmitter(e);
  ASSERT_NE(dup, 0);
  const TMagicPosition elsewhere{500, 100};
  Magic_SetEmitterPosition(dup, &elsewhere);
  ASSERT_EQ(Magic_EmitterToInterval1(dup, "mp0"), MAGIC_SUCCESS);
  auto restored = Particles(dup);
  ASSERT_EQ(restored.size(), warm.size());
  for (size_t i = 0; i < warm.size(); ++i) {
    EXPECT_NEAR(restored[i].x - 500, warm[i].x, 1e-3);
    EXPECT_NEAR(restored[i].y - 100, warm[i].y, 1e-3);
  }

  EXPECT_TRUE(Magic_FreeInterval1Copy("mp0"));
  ASSERT_EQ(Magic_EmitterToInterval1(dup, "mp0"), MAGIC_SUCCESS);
  restored = Particles(dup);
  ASSERT_EQ(restored.size(), warm.size());
  bool differs = false;
  for (size_t i = 0; i < warm.size(); ++i) differs |= std::fabs(restored[i].x - 500 - warm[i].x) > 1e-3;
  EXPECT_TRUE(differs) << "a fresh warm-up draws new numbers";

  // A copy kept for another emitter's description is not taken.
  const MagicEmitter other = Load(kFountain, "e");
  ASSERT_EQ(Magic_EmitterToInterval1(other, "mp0"), MAGIC_SUCCESS);
  EXPECT_TRUE(Particles(other).empty()) << "the fountain has no first interval";
}

TEST_F(MagicTest, MovesTakeTheParticlesAlongOnlyInPositionModeAndATailSpreadsNewOnes) {
  const std::string still =
      OneEmitter("<timeline step=\"100\"/>", "<emission rate=\"10\"/><life min=\"5000\"/>");
  const MagicEmitter e = Load(still, "e");
  Magic_Update(e, 300);  // three particles at (0, 0)
  const TMagicPosition right{100, 0};
  Magic_SetEmitterPosition(e, &right);
  for (const TMagicParticle& p : Particles(e)) EXPECT_NEAR(p.x, 0, 1e-4) << "left in place";
  Magic_SetEmitterPositionMode(e, true);
  const TMagicPosition down{100, 50};
  Magic_SetEmitterPosition(e, &down);
  for (const TMagicParticle& p : Particles(e)) EXPECT_NEAR(p.y, 50, 1e-4) << "moved along";

  // A tail move leaves the live ones and lays the next ten along the way.
  const MagicEmitter t = Load(still, "e");
  const TMagicPosition far{100, 0};
  Magic_SetEmitterPositionWithTail(t, &far);
  Magic_Update(t, 1000);
  const auto trail = Particles(t);
  ASSERT_EQ(trail.size(), 10u);
  for (size_t i = 0; i < trail.size(); ++i) {
    EXPECT_NEAR(trail[i].x, 10.0f * static_cast<float>(i) + 5, 1e-3);  // mid-way through each step
    EXPECT_NEAR(trail[i].y, 0, 1e-3);
  }
}

TEST_F(MagicTest, DirectionsAreDegreesCounterClockwiseFromTheRight) {
  struct Case {
    float degrees;
    float dx, dy;  // where a particle goes in one 100 ms step at 100 points a second
  };
  const Case cases[] = {{0, 10, 0}, {90, 0, -10}, {180, -10, 0}, {270, 0, 10}, {45, 7.071f, -7.071f}};
  for (const Case& k : cases) {
    const MagicEmitter e = Load(OneEmitter("<timeline step=\"100\"/>",
                                           "<emission rate=\"10\"/><life min=\"5000\"/><speed min=\"100\"/>"),
                                "e");
    Magic_SetEmitterDirection(e, &k.degrees);
    EXPECT_FLOAT_EQ(Magic_GetEmitterDirection(e), k.degrees);
    Magic_Update(e, 200);  // born after the first step, moved by the second
    const auto live = Particles(e);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_NEAR(live[0].x, k.dx, 1e-3) << k.degrees;
    EXPECT_NEAR(live[0].y, k.dy, 1e-3) << k.degrees;
  }

  // In direction mode a turn takes the live particles round the emitter.
  const MagicEmitter e = Load(OneEmitter("<timeline step=\"100\"/><modes rotate_particles=\"1\"/>",
                                         "<emission rate=\"10\"/><life min=\"5000\"/><speed min=\"100\"/>"),
                              "e");
  Magic_Update(e, 200);
  const float up = 90;
  Magic_SetEmitterDirection(e, &up);
  const auto turned = Particles(e);
  EXPECT_NEAR(turned[0].x, 0, 1e-3);
  EXPECT_NEAR(turned[0].y, -10, 1e-3);
}

TEST_F(MagicTest, DuplicatesLiveApartAndHandlesComeBackLowestFirst) {
  const MagicEmitter e = Load(kFountain, "e");
  Magic_Update(e, 300);
  const MagicEmitter d = Magic_DuplicateEmitter(e);
  ASSERT_NE(d, 0);
  EXPECT_EQ(Magic_GetEmitterID(d), Magic_GetEmitterID(e));
  EXPECT_EQ(Particles(d).size(), 3u) << "the same state";
  const TMagicPosition away{0, 500};
  Magic_SetEmitterPositionMode(d, true);
  Magic_SetEmitterPosition(d, &away);
  Magic_Update(d, 500);
  EXPECT_EQ(Particles(e).size(), 3u);
  EXPECT_NEAR(Particles(e)[0].y, -20, 1e-3);

  const MagicEmitter other = Load(kFountain, "e");
  EXPECT_NE(Magic_GetEmitterID(other), Magic_GetEmitterID(e)) << "every load is a description of its own";
  EXPECT_EQ(Magic_UnloadEmitter(e), MAGIC_SUCCESS);
  EXPECT_EQ(Magic_UnloadEmitter(e), MAGIC_ERROR);
  EXPECT_EQ(Magic_DuplicateEmitter(e), 0);
  EXPECT_FALSE(Magic_Update(e, 100));
  EXPECT_EQ(Magic_DuplicateEmitter(d), e) << "the freed handle is taken again";
}

TEST_F(MagicTest, TheWalkMovesSingleParticles) {
  const MagicEmitter e = Load(kFountain, "e");
  Magic_Update(e, 300);
  ASSERT_EQ(Magic_LockParticlesType(e, 0), MAGIC_SUCCESS);
  TMagicParticle p;
  ASSERT_EQ(Magic_GetNextParticle(&p), MAGIC_SUCCESS);
  Magic_MoveParticle(100000, 100000);
  Magic_UnlockParticlesType();
  const auto live = Particles(e);
  ASSERT_EQ(live.size(), 3u);
  EXPECT_NEAR(live[0].x, 100000, 1e-1);
  EXPECT_NEAR(live[1].x, 0, 1e-3);
  EXPECT_EQ(Magic_LockParticlesType(e, 1), MAGIC_ERROR) << "one particle type only";
  EXPECT_EQ(Magic_GetNextParticle(&p), MAGIC_ERROR);
}

}  // namespace
