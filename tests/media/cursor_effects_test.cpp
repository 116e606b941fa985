// The cursor's click effects: quick clicks fade the older copies, copies that
// end on their own go, and Clear ends everything until a new template.
#include "media/cursor_effects.h"

#include <gtest/gtest.h>

#include "media/mp_manager.h"
#include "media/particle_effects.h"
#include "schema/game_params.h"
#include "tests/media/particle_fixture.h"

namespace {

using mediatest::Files;
using mediatest::OneEmitter;
using mediatest::ParticleTest;
using mediatest::Registry;

// Drives click effects through real particle emitters, with two small effects written and
// registered before every test. A test names an effect in the global gGameParams, calls
// SetTemplate to take it up, then spawns copies and advances them with Update in 50 ms steps. The
// order matters: with no template, a spawn adds nothing. Results are read from the list of copies
// and, by handle, from the emitter manager, which shows whether an emitter was really deleted.
class CursorEffects : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    // "glow" loops; "blip" ends 300 ms after its only particle.
    Files::Put("fx/glow.ptc",
               OneEmitter("<timeline step=\"50\"/>", "<emission rate=\"20\"/><life min=\"500\"/>"));
    Files::Put("fx/blip.ptc", OneEmitter("<timeline duration=\"100\" step=\"50\" loop=\"0\"/>",
                                         "<emission rate=\"0\" burst=\"1\"/><life min=\"300\"/>"));
    InitManager(
        Registry({{"glow", "<dir>fx/glow.ptc</dir>"}, {"blip", "<dir>fx/blip.ptc</dir><loop>0</loop>"}}));
  }
  void TearDown() override {
    // Clear deletes the emitters of the template and the copies, so it runs before the base
    // fixture is taken down.
    effects.Clear();
    ParticleTest::TearDown();
  }
  static bool Exists(int handle) { return MP_Manager::GetInstance().GetEmitter(handle) != nullptr; }

  CCursorEffects effects;
};

TEST_F(CursorEffects, QuickClicksFadeTheOlderCopiesWhichGoWithinATimeAndAHalf) {
  gGameParams.void_click_fx = "glow";
  effects.SetTemplate();
  ASSERT_NE(effects.GetTemplate(), -1);
  // Each spawn sets the older copies fading before that pass's update, so the loop leaves the
  // alphas at 235, 245 and 255.
  for (int click = 0; click < 3; ++click) {
    effects.SpawnAtCursor();
    effects.Update(0.05f);
    effects.Render();
  }
  const auto& copies = effects.GetCopies();
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_TRUE(copies[0]->fading);
  EXPECT_TRUE(copies[1]->fading);
  EXPECT_FALSE(copies[2]->fading);
  EXPECT_FLOAT_EQ(copies[2]->alpha, 255);
  EXPECT_FLOAT_EQ(copies[1]->alpha, 245) << "one 50 ms update at 200 a second";
  // The handles are saved now because copies is a reference to the live list: once the older two
  // are gone, index 0 is the third copy.
  const int first = copies[0]->handle, third = copies[2]->handle;

  // 1.3 s after the third click the first two have gone.
  for (int i = 0; i < 26; ++i) effects.Update(0.05f);
  // The second copy is the last to go: from 245, losing 10 an update, it reaches zero in the 25th
  // of the 26 updates.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->handle, third);
  EXPECT_FALSE(Exists(first)) << "its emitter is deleted";
  EXPECT_TRUE(gParticleEffectManager.IsAlive(third));
}

TEST_F(CursorEffects, ACopyThatEndsByItselfGoesAtTheNextUpdate) {
  gGameParams.void_click_fx = "blip";
  effects.SetTemplate();
  effects.SpawnAtCursor();
  const int handle = effects.GetCopies()[0]->handle;
  int updates = 0;
  // The limit of 20 makes a copy that never ends fail the checks below instead of hanging the
  // test.
  while (!effects.GetCopies().empty() && updates < 20) {
    effects.Update(0.05f);
    ++updates;
  }
  EXPECT_TRUE(effects.GetCopies().empty());
  // Born in the first 50 ms update, the particle dies in the seventh; the
  // eighth finds the copy no longer alive.
  EXPECT_EQ(updates, 8);
  EXPECT_FALSE(Exists(handle));
}

TEST_F(CursorEffects, ClearEndsEverythingAndNoNameMeansNoEffect) {
  gGameParams.void_click_fx = "glow";
  effects.SetTemplate();
  const int tmpl = effects.GetTemplate();
  effects.SpawnAtCursor();
  effects.SpawnAtCursor();
  // This is the newer copy, which is not fading, so its missing emitter after Clear shows that
  // Clear does not wait for a fade.
  const int copy = effects.GetCopies()[1]->handle;
  effects.Clear();
  EXPECT_TRUE(effects.GetCopies().empty());
  EXPECT_EQ(effects.GetTemplate(), -1);
  EXPECT_FALSE(Exists(tmpl));
  EXPECT_FALSE(Exists(copy));
  effects.SpawnAtCursor();
  EXPECT_TRUE(effects.GetCopies().empty()) << "nothing until a new template";
  // The parameter still says "glow", so calling SetTemplate again is enough to bring the effect
  // back.
  effects.SetTemplate();
  effects.SpawnAtCursor();
  EXPECT_EQ(effects.GetCopies().size(), 1u);
  effects.Clear();

  for (const char* name : {"", "unknown"}) {
    gGameParams.void_click_fx = name;
    effects.SetTemplate();
    EXPECT_EQ(effects.GetTemplate(), -1) << name;
    effects.SpawnAtCursor();
    EXPECT_TRUE(effects.GetCopies().empty()) << name;
  }
}

}  // namespace
