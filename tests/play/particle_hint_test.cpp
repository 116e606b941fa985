// The hint's flight over a recording effects double: the states it passes,
// the angle, the arrival within the radius, the fade and the end event.
#include "play/particle_hint.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "world/base_game.h"

namespace {

class PlainGame : public CBaseGame {};

// Effects by name; each knows whether it runs and where its particles are.
class RecordingEffects : public IHintEffects {
 public:
  // Kept by handle in a std::map, so a reference a test holds to one emitter stays valid while
  // others are added, until that emitter is destroyed.
  struct Emitter {
    bool alive = false;
    engVector at;
    float direction = 0;
    std::vector<engVector> particles;
    int renders = 0;
    int lastAlpha = -1;
  };
  // A name listed in missing yields -1 and leaves no entry behind. Other names get a fresh handle
  // on each call, and names remembers the latest.
  int Create(const char* name) override {
    if (missing.count(name)) return -1;
    const int handle = next++;
    names[name] = handle;
    emitters[handle] = Emitter{};
    return handle;
  }
  void Destroy(int& handle) override {
    emitters.erase(handle);
    handle = -1;
  }
  void Start(int handle) override {
    emitters[handle].alive = true;
    ++starts[handle];
  }
  // Clears the flag at once but leaves the particles in place. As Update does nothing here, a test
  // plays the dying out of an effect by setting alive itself.
  void StopSoftly(int handle) override { emitters[handle].alive = false; }
  bool IsAlive(int handle) override { return emitters[handle].alive; }
  void Update(int, float) override {}
  void Move(int handle, const engVector& point) override { emitters[handle].at = point; }
  void SetScale(int, float) override {}
  void SetDirection(int handle, float degrees) override { emitters[handle].direction = degrees; }
  void Render(int handle, int alpha) override {
    ++emitters[handle].renders;
    emitters[handle].lastAlpha = alpha;
  }
  // The visitor decides for each particle: false leaves it alone, true shifts it by the offset
  // written to by. The result counts only the shifted ones.
  int MoveLiveParticles(int handle,
                        const std::function<bool(const engVector& at, engVector* by)>& visit) override {
    int moved = 0;
    for (engVector& p : emitters[handle].particles) {
      engVector by;
      if (!visit(p, &by)) continue;
      p = engVector(p.x + by.x, p.y + by.y);
      ++moved;
    }
    return moved;
  }
  // Indexing inserts what it does not find, so a name that was never created gives handle 0 and a
  // blank emitter instead of an error.
  Emitter& Of(const char* name) { return emitters[names[name]]; }
  int StartsOf(const char* name) { return starts[names[name]]; }

  std::map<std::string, int> names;
  std::map<int, Emitter> emitters;
  std::map<int, int> starts;
  std::set<std::string> missing;
  // Starting above 0 keeps created handles apart from the 0 that names yields for an unknown name.
  int next = 10;
};

// Globals because the handler is a plain function with no fixture pointer; SetUp resets them for
// each test.
int endEvents = 0;
int stateAtEnd = -1;
void OnEnd(void* source, void*) {
  ++endEvents;
  stateAtEnd = static_cast<CParticleHintFlight*>(source)->GetState();
}

class ParticleHintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHintEffects(&effects);
    savedParams = GetGameParams();
    GetGameParams().hint_radius = 20.0f;
    endEvents = 0;
    stateAtEnd = -1;
  }
  // The hint goes first, while the recorder is still installed. The recorder is then unhooked
  // before the fixture, which owns it, is destroyed.
  void TearDown() override {
    if (hint) hint->Release();
    hint.reset();
    gEventDispatcher.RemoveOwner(this);
    gEventDispatcher.Sweep();
    SetHintEffects(nullptr);
    GetGameParams() = savedParams;
  }
  // Not part of SetUp, so that a test can fill effects.missing before the hint is built.
  void Make() {
    hint = std::make_unique<CParticleHintFlight>(&game);
    hint->Init();
    gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_PLAY_EVENT, hint.get(), this, &OnEnd, false);
  }
  // StartFlight gets the address of a parameter, which is valid only during this call.
  void Fly(engVector target, engVector start) {
    hint->StartFlight(target, &start);
    hint->SetState(HINT_FLYING);
  }

  RecordingEffects effects;
  PlainGame game;
  std::unique_ptr<CParticleHintFlight> hint;
  TGameParams savedParams;
};

TEST_F(ParticleHintTest, AFlightWithoutAMoveEmitterPlaysOnlyAtTheTarget) {
  effects.missing.insert(CParticleHintFlight::kMoveEffect);
  Make();
  Fly(engVector(300, 300), engVector(0, 0));
  EXPECT_EQ(hint->GetState(), HINT_AT_TARGET);
  EXPECT_TRUE(effects.Of(CParticleHintFlight::kHintEffect).alive);
  hint->Update(0.02f);
  EXPECT_EQ(effects.Of(CParticleHintFlight::kHintEffect).at.x, 300.0f) << "the effect sits on the target";
}

TEST_F(ParticleHintTest, TheFlightIsTurnedTowardsItsTarget) {
  Make();
  const engVector start(100, 100);
  hint->StartFlight(engVector(0, 0), &start);
  // The effects turn counter-clockwise with y down the screen: a target
  // below the start lies at a negative angle.
  struct Case {
    engVector target;
    float degrees;
  };
  // From (100,100), the target (200,200) is 100 right and 100 down, hence -45; (0,200) is 100 left
  // and 100 down, hence -135. Straight left must give 180, not -180.
  const Case cases[] = {
      {{200, 100}, 0.0f},   {{100, 200}, -90.0f}, {{100, 0}, 90.0f}, {{0, 100}, 180.0f},
      {{200, 200}, -45.0f}, {{0, 200}, -135.0f},  {{200, 0}, 45.0f},
  };
  for (const Case& c : cases) {
    hint->StartFlight(c.target, nullptr);
    EXPECT_NEAR(hint->GetAngle(), c.degrees, 0.01f) << c.target.x << "," << c.target.y;
  }
  EXPECT_FLOAT_EQ(hint->GetStartPoint().x, 100.0f) << "flights without a start keep it";
  EXPECT_NEAR(effects.Of(CParticleHintFlight::kMoveEffect).direction, 45.0f, 0.01f) << "the emitter turned";
}

TEST_F(ParticleHintTest, TheFirstArrivalStartsTheTargetEffectAndTheEndEventComesOnce) {
  Make();
  auto& move = effects.Of(CParticleHintFlight::kMoveEffect);
  Fly(engVector(300, 300), engVector(0, 0));
  ASSERT_EQ(hint->GetState(), HINT_FLYING);
  // With a radius of 20, the second particle is 15 off on each axis and must count as arrived,
  // though its straight distance is about 21.2. The first is 200 off on both axes.
  move.particles = {engVector(100, 100), engVector(285, 315)};
  hint->Update(0.02f);
  EXPECT_EQ(hint->GetState(), HINT_ARRIVING);
  EXPECT_FLOAT_EQ(move.particles[1].x, 285 + CParticleHintFlight::kGone) << "moved out of sight";
  EXPECT_FLOAT_EQ(move.particles[0].x, 100) << "outside the radius: kept";
  EXPECT_EQ(effects.StartsOf(CParticleHintFlight::kHintEffect), 1);
  move.particles.push_back(engVector(300, 300));
  hint->Update(0.02f);
  EXPECT_EQ(effects.StartsOf(CParticleHintFlight::kHintEffect), 1) << "started once";
  // One dead emitter is not enough: the flight ends only once the target effect has stopped too.
  move.alive = false;
  hint->Update(0.02f);
  EXPECT_EQ(hint->GetState(), HINT_ARRIVING) << "the target effect still plays";
  effects.Of(CParticleHintFlight::kHintEffect).alive = false;
  hint->Update(0.02f);
  // The extra update shows that an ended flight does not fire its event again.
  hint->Update(0.02f);
  EXPECT_EQ(hint->GetState(), HINT_IDLE);
  EXPECT_EQ(endEvents, 1);
  EXPECT_EQ(stateAtEnd, HINT_IDLE) << "fired after the state is 0";
}

TEST_F(ParticleHintTest, FadesAndFocusLoss) {
  Make();
  hint->FadeOut(0.0f);
  EXPECT_FALSE(hint->IsFading()) << "idle: nothing";
  Fly(engVector(300, 300), engVector(0, 0));
  // A zero duration still gives a finite rate: 3000 per second takes 300 in 0.1 s, more than the
  // full 255, so alpha must stop at 0.
  hint->FadeOut(0.0f);
  EXPECT_FLOAT_EQ(hint->GetFadeRate(), 3000.0f);
  hint->Update(0.1f);
  EXPECT_FLOAT_EQ(hint->GetAlpha(), 0.0f);
  EXPECT_FALSE(effects.Of(CParticleHintFlight::kMoveEffect).alive);
  hint->Render();
  EXPECT_EQ(effects.Of(CParticleHintFlight::kMoveEffect).renders, 0) << "no alpha left";

  hint->SetState(HINT_IDLE);
  Fly(engVector(300, 300), engVector(0, 0));
  // Sent through the dispatcher, so this also checks that the hint listens for focus loss itself.
  // A rate left over from the first fade would read 3000.
  gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_FOCUS_LOST, kNoSenderObject});
  EXPECT_TRUE(hint->IsFading());
  EXPECT_FLOAT_EQ(hint->GetFadeRate(), 255.0f) << "over one second";
}

}  // namespace
