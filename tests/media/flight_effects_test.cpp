// The scaling and flying sprite effects: the scale pulse, the found-object
// effect's states, fade near its target and lingering emitter, and the curve
// flight's arc, straight, speeds, shrink, list phase, a strip that goes away
// mid-flight, the trail handed to group 1, and copies of effects held by
// records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/screen_transform.h"
#include "media/curve_fly_effect.h"
#include "media/particle_effects.h"
#include "media/scale_effects.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"
#include "tests/support/engine_fixture.h"
#include "tests/media/particle_fixture.h"

namespace {

// The inventory strip as a flight sees it.
class FakeStrip : public IFlightTarget {
 public:
  // Width and height read the same field, so the strip's cells are square: 40 x 40 unless a test
  // changes `segment`.
  float GetSegmentWidth() override { return segment; }
  float GetSegmentHeight() override { return segment; }
  // Indexes run from 0 to `cells` - 1, and -1 is refused. Lowering `cells` between two updates
  // makes a cell disappear under a flight.
  bool HasCell(int index) override { return index >= 0 && index < cells; }
  // The cells stand 50 points apart in a row at y 500, so index 2 is at 400 + 2 * 50 = 500. The
  // position is computed without asking whether the cell exists; that is for HasCell to tell.
  engVector GetCellPosition(int index) override { return engVector(400.0f + 50.0f * index, 500.0f); }
  float GetFadeAlpha() override { return fadeAlpha; }

  float segment = 40.0f;
  int cells = 3;
  float fadeAlpha = 255.0f;
};

// The finder is a plain function with no state of its own, so it reaches the strip through this
// global. Null stands for "no strip", and a test may change it between two updates.
FakeStrip* gStrip = nullptr;
IFlightTarget* FindStrip() { return gStrip; }

// Object descriptions by type with their icons, and a current game.
// The world's descriptions and sprites, and the profile's head-up display
// flags.
class FakeWorld : public IWorldHooks, public IProfileService {
 public:
  // Registers the fake for both services. The destructor sets them back to null, so neither keeps
  // a pointer to a destroyed fake.
  FakeWorld() {
    SetWorldHooks(this);
    SetProfileService(this);
  }
  ~FakeWorld() override {
    SetWorldHooks(nullptr);
    SetProfileService(nullptr);
  }
  // An unknown type gives null. A found description is returned by address, which stays good while
  // other entries are added because std::map doesn't move its nodes.
  const THidingObjectDesc* FindDescByType(const std::string& type) override {
    auto it = descs.find(type);
    return it == descs.end() ? nullptr : &it->second;
  }
  // The map borrows its sprites: the fixture owns the icon and frees it in TearDown.
  CEngSprite* GetObjectSprite(const std::string& name) override {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : it->second;
  }
  bool IgnoresSceneScroll(CBaseGame*) override { return ignoresScroll; }
  // Fills in just the inventory flag; the other flags keep the values the caller gave them.
  bool GetHudFlags(TProfileHudFlags* flags) override {
    flags->inventoryShown = inventoryShown;
    return true;
  }

  std::map<std::string, THidingObjectDesc> descs;
  std::map<std::string, CEngSprite*> sprites;
  bool ignoresScroll = false;
  bool inventoryShown = true;
};

class Flights : public helperstest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The transform is shared by the whole program, so it is put back to its default state before
    // each test's flights use it.
    GetScreenTransform() = CScreenTransform{};
    // The sizes are picked against the strip's cell of 40: a 20 x 20 sprite has to double to fill
    // it, and one of 80 x 40 has to halve.
    sprite = std::make_unique<CEngSprite>(nullptr, 0.0f, 0.0f, 20.0f, 20.0f);
    wide = std::make_unique<CEngSprite>(nullptr, 0.0f, 0.0f, 80.0f, 40.0f);
    icon = std::make_unique<CEngSprite>(nullptr, 0.0f, 0.0f, 30.0f, 30.0f);
    // The icon is found in two steps: the type "rope" gives the name "rope_icon", and that name
    // gives the sprite. A flight needs the name "rope" to get an icon here.
    world.descs["rope"].sprite_icon = "rope_icon";
    world.sprites["rope_icon"] = icon.get();
    SetFlightTargetFinder(&FindStrip);
    // There is an int behind this pointer, not a game. It serves as a non-null value, and code run
    // by these tests must not read through it.
    CurrentGame = reinterpret_cast<CBaseGame*>(&game);
  }
  void TearDown() override {
    SetFlightTargetFinder(nullptr);
    gStrip = nullptr;
    GameContext().Reset();
    // The parameters outlive the test, so a flag set by one case would otherwise change how
    // flights end in later tests.
    GetGameParams().first_inventory_kill = false;
    // The sprites were made after the engine started, so they are freed before it is torn down.
    sprite.reset();
    wide.reset();
    icon.reset();
    EngineFixture::TearDown();
  }
  // A flight put straight onto its straight part from `from` to `to`.
  std::unique_ptr<CSpriteEffectCurveFly> Straight(engVector from, engVector to, CEngSprite* s = nullptr) {
    // Without a sprite of its own the flight uses the 20 x 20 one, and the last null means no
    // trail. A new flight begins on its arc, so the state is switched by hand, after the name and
    // position are in place.
    auto fly = std::make_unique<CSpriteEffectCurveFly>(s ? s : sprite.get(), from, to, 100.0f, nullptr);
    fly->name = "rope";
    fly->position = from;
    fly->SetState(CSpriteEffectCurveFly::kStraight);
    return fly;
  }
  // Draws the effect inside a frame of ms milliseconds (timer 0 runs).
  void RenderIn(unsigned ms, CSpriteEffect& effect) {
    // The list of draws is cleared inside the frame, so afterwards it holds what this one Render
    // produced. A failed ASSERT in the lambda leaves the lambda alone, not the calling test.
    RunFrame(ms, [&] {
      draws.clear();
      ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
      effect.Render(0.0f, 0.0f, 0.0f, &placed, 1.0f, 255.0f);
      eng->Gfx_EndScene();
    });
  }

  // As a member, the fake world exists before SetUp runs and until after TearDown, so its hooks
  // are in place through both.
  FakeWorld world;
  FakeStrip strip;
  int game = 0;
  std::unique_ptr<CEngSprite> sprite, wide, icon;
  TSpriteEffectPlacement placed;
};

TEST_F(Flights, TheArcStartsOneRadiusBesideTheSpriteAndFirstRises) {
  struct Case {
    float targetX;
    bool side;
    float centreX;
    float angle;
    float firstDx;  // sign of the first horizontal step
  };
  // Right of the sprite: the circle's centre to the right and angle pi, so
  // the sprite rises and drifts right; left of it, the mirror.
  const Case cases[] = {{700.0f, false, 300.0f, 3.1415927f, 1.0f}, {0.0f, true, 100.0f, 0.0f, -1.0f}};
  for (const Case& c : cases) {
    CSpriteEffectCurveFly fly(sprite.get(), engVector(200.0f, 300.0f), engVector(c.targetX, 300.0f), 100.0f,
                              nullptr);
    EXPECT_EQ(fly.state, CSpriteEffectCurveFly::kArc);
    EXPECT_EQ(fly.side, c.side);
    // Both starting points lie on the circle where the sprite stands: 300 + 100 * cos(pi) = 200,
    // and 100 + 100 * cos(0) = 200.
    EXPECT_FLOAT_EQ(fly.centre.x, c.centreX);
    EXPECT_FLOAT_EQ(fly.centre.y, 300.0f);
    EXPECT_FLOAT_EQ(fly.angle, c.angle);
    fly.Update(0.01f);
    fly.Update(0.01f);
    EXPECT_LT(fly.position.y, 300.0f) << "target x " << c.targetX;
    // The sprite starts level with the centre, so it moves almost straight up and its sideways
    // drift is tiny. Only the sign is checked; multiplying by firstDx lets one comparison serve
    // both directions.
    EXPECT_GT((fly.position.x - 200.0f) * c.firstDx, 0.0f) << "target x " << c.targetX;
    // It leaves the arc once its heading turns past the target.
    int frames = 0;
    while (fly.state == CSpriteEffectCurveFly::kArc && frames++ < 500) fly.Update(0.01f);
    // The loop gives up after 500 steps, or 5 seconds, so a flight stuck on its arc fails here
    // instead of hanging the test.
    ASSERT_EQ(fly.state, CSpriteEffectCurveFly::kStraight);
    EXPECT_FLOAT_EQ(fly.speed, 500.0f);
    // The product is positive when the heading and the remaining distance have the same sign,
    // whichever side the target is on.
    EXPECT_GT((c.targetX - fly.position.x) * fly.direction.x, 0.0f) << "heads for the target";
  }
}

TEST_F(Flights, TheStraightSpeedsUpFrom500To1250PointsASecond) {
  auto fly = Straight(engVector(0.0f, 0.0f), engVector(1000.0f, 0.0f));
  EXPECT_FLOAT_EQ(fly->startDistance, 1000.0f);
  fly->Update(0.01f);
  // The first step still goes at the starting speed: 500 * 0.01 = 5 points.
  EXPECT_NEAR(fly->position.x, 5.0f, 1e-3f) << "500 points a second at the start";
  float last = 0.0f;
  int frames = 0;
  while (fly->state == CSpriteEffectCurveFly::kStraight && frames++ < 10000) {
    const float before = fly->position.x;
    // Steps of 1 ms keep the last measurement close to the target. Near the end a step covers
    // about 1.25 points and the speed grows by 0.75 for each point, so the last full step is
    // within the tolerance of 3.
    fly->Update(0.001f);
    // The step that arrives is left out: it is cut short at the target and would give too low a
    // speed.
    if (fly->state == CSpriteEffectCurveFly::kStraight) last = (fly->position.x - before) / 0.001f;
    // Near the middle a step is about 0.875 points long, so a window one point wide can't be
    // stepped over. Halfway the speed is (500 + 1250) / 2 = 875, as it grows evenly with the
    // distance covered.
    if (std::fabs(before - 500.0f) < 0.5f) {
      EXPECT_NEAR(fly->speed + fly->extraSpeed, 875.0f, 2.0f);
    }
  }
  EXPECT_NEAR(last, 1250.0f, 3.0f) << "250 points a second for each unit of speed at the end";
  EXPECT_EQ(fly->state, CSpriteEffectCurveFly::kFinished) << "no list index: it ends at the target";
  EXPECT_FLOAT_EQ(fly->position.x, 1000.0f);
}

TEST_F(Flights, AVerticalFlightEndsByItsOptions) {
  struct Case {
    int index;
    bool fade;
    bool firstKill;  // the game hides the list until the inventory was shown
    int endState;
  };
  // The first case is the one that goes into the list. Each of the others changes a single option
  // of it, which shows that a fade, a missing index or the hidden list is enough to end the flight
  // at its target.
  const Case cases[] = {
      {1, false, false, CSpriteEffectCurveFly::kIntoList},
      {1, true, false, CSpriteEffectCurveFly::kFinished},
      {-1, false, false, CSpriteEffectCurveFly::kFinished},
      {1, false, true, CSpriteEffectCurveFly::kFinished},
  };
  gStrip = &strip;
  // The first-kill flag matters while the inventory hasn't been shown. With this false, the last
  // case is stopped by the flag, while the first still reaches the list because its flag is off.
  world.inventoryShown = false;
  for (const Case& c : cases) {
    GetGameParams().first_inventory_kill = c.firstKill;
    auto fly = Straight(engVector(50.0f, 0.0f), engVector(50.0f, 400.0f));
    fly->SetFlightOptions(c.index, c.fade);
    // Start and target share the same x, so arrival can't be judged by x alone. This update covers
    // about 50 of the 400 points.
    fly->Update(0.1f);
    EXPECT_EQ(fly->state, CSpriteEffectCurveFly::kStraight) << "x arrives at once, y not yet";
    EXPECT_FLOAT_EQ(fly->position.x, 50.0f);
    // 400 points at 500 a second or more take less than 0.8 s, so the limit of 2 s is reached only
    // by a flight that doesn't arrive.
    for (int i = 0; i < 2000 && fly->state == CSpriteEffectCurveFly::kStraight; ++i) fly->Update(0.001f);
    EXPECT_EQ(fly->state, c.endState) << "index " << c.index << " fade " << c.fade;
    EXPECT_FLOAT_EQ(fly->position.y, 400.0f);
    if (c.fade) {
      EXPECT_LT(fly->alpha, 2.0f) << "a fading flight reaches alpha 0 at the target";
    }
    if (c.endState == CSpriteEffectCurveFly::kIntoList) {
      EXPECT_EQ(fly->objectSprite, icon.get());
    }
  }
}

TEST_F(Flights, TheSpriteShrinksToTheStripsCell) {
  struct Case {
    CEngSprite* sprite;
    bool ignoresScroll;
    float targetScale;
  };
  gStrip = &strip;  // cells 40 x 40
  // The scale is set by the tighter side: 80 x 40 needs 40 / 80 = 0.5 for its width, and 20 x 20
  // needs 40 / 20 = 2, so a small sprite grows. When the game ignores the scene's scroll, the wide
  // sprite's target is 0.3 instead.
  const Case cases[] = {{wide.get(), false, 0.5f}, {sprite.get(), false, 2.0f}, {wide.get(), true, 0.3f}};
  for (const Case& c : cases) {
    // The target scale is already settled when Straight returns, so the flag has to be set before
    // the flight is made.
    world.ignoresScroll = c.ignoresScroll;
    auto fly = Straight(engVector(0.0f, 0.0f), engVector(400.0f, 0.0f), c.sprite);
    EXPECT_TRUE(fly->scaleTowards);
    EXPECT_FLOAT_EQ(fly->targetScale, c.targetScale);
    while (fly->position.x < 200.0f) fly->Update(0.01f);
    // The loop can overshoot the middle by one step, about 9 of 400 points. For the largest
    // change, from 1 to 2, that is some 0.02, inside the tolerance.
    EXPECT_NEAR(fly->scale, (1.0f + c.targetScale) / 2.0f, 0.05f) << "halfway, half the change";
  }
  gStrip = nullptr;
  auto unbound = Straight(engVector(0.0f, 0.0f), engVector(400.0f, 0.0f));
  EXPECT_FALSE(unbound->scaleTowards) << "without a strip the sprite keeps its size";
}

TEST_F(Flights, TheObjectFadesIntoItsCellAsTheSpriteFadesOut) {
  gStrip = &strip;
  strip.fadeAlpha = 255.0f;
  auto fly = Straight(engVector(0.0f, 0.0f), engVector(100.0f, 0.0f));
  fly->SetFlightOptions(2, false);
  while (fly->state == CSpriteEffectCurveFly::kStraight) fly->Update(0.05f);
  ASSERT_EQ(fly->state, CSpriteEffectCurveFly::kIntoList);
  RunFrame(100, [&] { fly->Update(0.1f); });
  // 255 - 450 * 0.1 = 210.
  EXPECT_NEAR(fly->alpha, 210.0f, 1.0f) << "450 a second";
  RenderIn(1, *fly);
  // The flying sprite, then the icon at the cell (500, 500) with the rest.
  std::vector<gpu::Vertex> v;
  for (const auto& d : draws) v.insert(v.end(), d.vertices.begin(), d.vertices.end());
  // Two quads of four vertices each, in drawing order: 0 to 3 are the flying sprite and 4 to 7 the
  // icon.
  ASSERT_EQ(v.size(), 8u);
  EXPECT_FLOAT_EQ(v[4].x, 500.0f);
  EXPECT_FLOAT_EQ(v[4].y, 500.0f);
  // The top byte of the colour is the alpha. The icon has what the sprite has lost, 255 - 210 =
  // 45, so the two together stay at 255.
  EXPECT_NEAR(v[4].color >> 24, 45u, 1u);
  EXPECT_NEAR(v[0].color >> 24, 210u, 1u);
  // The whole fade takes 255 / 450, or about 0.57 s: six updates of 0.1 s, one of them already
  // done. Ten is a limit against hanging.
  for (int i = 0; i < 10 && !fly->IsFinished(); ++i) RunFrame(100, [&] { fly->Update(0.1f); });
  EXPECT_TRUE(fly->IsFinished());

  ToolbarDisabled = true;
  RenderIn(1, *fly);
  EXPECT_TRUE(draws.empty()) << "nothing while the toolbar is disabled";
}

TEST_F(Flights, AFlightWhoseCellIsGoneEndsWhereItIs) {
  struct Case {
    bool stripGone;
    int cells;
  };
  // A cell can go in two ways: the strip itself is no longer found, or it shrinks to one cell so
  // that index 2 is past its end.
  for (const Case& c : {Case{true, 3}, Case{false, 1}}) {
    // Restores what the case before may have taken away, so that every flight starts out with its
    // cell present.
    strip.cells = 3;
    gStrip = &strip;
    auto fly = Straight(engVector(0.0f, 0.0f), engVector(300.0f, 0.0f));
    fly->SetFlightOptions(2, false);
    fly->Update(0.1f);
    // A copy, taken before the cell goes. The next update has to notice the loss, finish, and
    // leave x as it was.
    const engVector at = fly->position;
    if (c.stripGone) gStrip = nullptr;
    strip.cells = c.cells;
    fly->Update(0.1f);
    EXPECT_TRUE(fly->IsFinished());
    EXPECT_FLOAT_EQ(fly->position.x, at.x);
    RenderIn(1, *fly);  // draws the sprite where it stopped, never the strip
  }
}

TEST_F(Flights, TheScalePulseEndsAtOnceAndDrawsAboutItsCentre) {
  CScaleEffect pulse(sprite.get(), 120.0f, 700.0f);
  EXPECT_FALSE(pulse.IsFinished());
  EXPECT_EQ(pulse.CurrentPercent(), 0.0f);
  // Setting the percentage by hand makes the placement independent of time. At 50% the 20 x 20
  // sprite is 10 wide, so centring it moves it by (20 - 10) / 2 = 5, from 100 to 105.
  pulse.SetCurrentPercent(50.0f);
  DrawFrame([&] { pulse.Render(100.0f, 100.0f, 0.25f, &placed, 1.0f, 255.0f); });
  EXPECT_FLOAT_EQ(placed.x, 105.0f);
  EXPECT_FLOAT_EQ(placed.y, 105.0f);
  EXPECT_FLOAT_EQ(placed.rotation, 0.25f);
  pulse.Update(0.1f);
  EXPECT_TRUE(pulse.IsFinished());
}

// The nulls leave out the emitter's name, its owner and the target. Tests that need one of these
// build the effect themselves.
CScaleFadeEffect FoundObjectEffect(CEngSprite* sprite, float peak = 1.2f) {
  return CScaleFadeEffect(sprite, peak, 350.5f, 500.0f, nullptr, nullptr, nullptr, 10.0f, 255.0f, 0.0f, 0.0f,
                          true, 1000000.0f, 3.0f, false);
}

TEST_F(Flights, TheFoundObjectEffectGrowsPulsesForItsGlowThenFlies) {
  CScaleFadeEffect effect = FoundObjectEffect(sprite.get());
  EXPECT_EQ(sprite->quad.v[0].col, 0xFFFFFFFFu);
  // Collects which states were seen after an update, not their order. kFly gets in because the
  // state is recorded before the loop tests it.
  std::set<int> seen;
  float seconds = 0.0f;
  while (effect.state != CScaleFadeEffect::kFly && seconds < 5.0f) {
    RunFrame(50, [&] { effect.Update(0.05f); });
    seen.insert(effect.state);
    seconds += 0.05f;
  }
  EXPECT_EQ(seen, (std::set<int>{CScaleFadeEffect::kGrow, CScaleFadeEffect::kPulseDown,
                                 CScaleFadeEffect::kPulseUp, CScaleFadeEffect::kFly}));
  // About 0.2 s of growth, then the glow of 1.7 runs down at 1 a second; the
  // flight starts at the next pulse down.
  EXPECT_GT(seconds, 1.8f);
  // Growth and glow take about 1.9 s together; the rest of the allowance is for the pulse still
  // under way when the glow runs out.
  EXPECT_LT(seconds, 2.6f);
}

TEST_F(Flights, APeakOfOneLeavesThePulseAtOnce) {
  struct Case {
    bool stopInPlace;
    bool centreTarget;
    int next;
  };
  // With both flags set the effect fades in place, so stopInPlace takes precedence over
  // centreTarget.
  const Case cases[] = {{false, false, CScaleFadeEffect::kFly},
                        {false, true, CScaleFadeEffect::kBeforeShrink},
                        {true, true, CScaleFadeEffect::kFadeInPlace}};
  for (const Case& c : cases) {
    CScaleFadeEffect effect = FoundObjectEffect(sprite.get(), 1.0f);
    effect.stopInPlace = c.stopInPlace;
    effect.centreTarget = c.centreTarget;
    RunFrame(10, [&] { effect.Update(0.01f); });
    EXPECT_EQ(effect.state, CScaleFadeEffect::kPulseDown);
    // A peak of 1 leaves no glow to run down, which is why the very next update leaves the pulse.
    EXPECT_EQ(effect.glow, 0.0f);
    RunFrame(10, [&] { effect.Update(0.01f); });
    EXPECT_EQ(effect.state, c.next);
  }
  CScaleFadeEffect fading = FoundObjectEffect(sprite.get(), 1.0f);
  fading.state = CScaleFadeEffect::kFadeInPlace;
  for (int i = 0; i < 10 && !fading.IsFinished(); ++i) RunFrame(100, [&] { fading.Update(0.1f); });
  EXPECT_TRUE(fading.IsFinished()) << "255 at 400 a second";
  // Seven updates take off 7 * 40 = 280, more than the 255 there was, so an exact 0 shows that the
  // alpha is held at its lower limit.
  EXPECT_EQ(fading.alpha, 0.0f);
}

TEST_F(Flights, AFlightFadesLinearlyWithin200PointsOfItsTarget) {
  const engVector target(300.0f, 0.0f);
  CScaleFadeEffect effect(sprite.get(), 1.0f, 350.0f, 0.0f, nullptr, nullptr, &target, 10.0f, 255.0f, 0.0f,
                          0.0f, true, 1000000.0f, 0.3f, false);
  effect.state = CScaleFadeEffect::kFly;
  int faded = 0;
  while (!effect.IsFinished() && faded < 100) {
    // Measured before the frame, because the flight moves on inside Render; Update isn't called in
    // this test. The alpha is set from the distance before that move: 100 points away gives 100 /
    // 200 * 255 = 127.5.
    const float distance = 300.0f - effect.x;
    RenderIn(100, effect);  // about 10 points a frame
    // On arrival the alpha drops to 0, which the linear rule wouldn't give for the distance
    // measured before the step, so that frame is checked after the loop.
    if (effect.IsFinished()) break;
    if (distance < 200.0f) {
      ++faded;
      EXPECT_NEAR(effect.alpha, distance / 200.0f * 255.0f, 0.5f) << "at " << distance;
    } else {
      EXPECT_EQ(effect.alpha, 255.0f);
    }
  }
  // The last 200 points at about 10 a frame make some 20 fading frames.
  EXPECT_GT(faded, 15);
  EXPECT_TRUE(effect.IsFinished());
  EXPECT_FLOAT_EQ(effect.x, 300.0f);
  EXPECT_EQ(effect.alpha, 0.0f) << "it fades out on arrival";
}

// ---- Emitters ----

class FlightTrails : public mediatest::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    // The effect's file is stored before the manager starts with a registry that refers to it
    // under the name "trail".
    mediatest::Files::Put("fx/puffs.ptc",
                          mediatest::OneEmitter("<timeline duration=\"1000\" step=\"100\"/>",
                                                "<emission rate=\"10\"/><life min=\"300\"/>"));
    InitManager(mediatest::Registry({{"trail", "<dir>fx/puffs.ptc</dir>"}}));
  }
};

TEST_F(FlightTrails, TheTrailGoesToGroupOneAfterThreeSecondsOrWithTheFlight) {
  CParticleEffectManager& pm = gParticleEffectManager;
  int handed = -1;
  {
    CSpriteEffectCurveFly fly(nullptr, engVector(0.0f, 0.0f), engVector(100.0f, 0.0f), 100.0f, "trail");
    handed = fly.trail;
    ASSERT_NE(handed, -1);
    // 29 steps make 2.9 s, just short of the limit, and the next one goes to 3.1 s. Neither check
    // depends on how sums of 0.1 round at exactly 3.
    for (int i = 0; i < 29; ++i) fly.Update(0.1f);
    EXPECT_EQ(fly.trail, handed);
    fly.Update(0.2f);
    // -1 means the flight no longer holds the trail, so its destructor has nothing left to hand
    // over.
    EXPECT_EQ(fly.trail, -1);
    EXPECT_EQ(pm.GetGroup(CSpriteEffectCurveFly::kTrailGroup), (std::vector<int>{handed}));
  }
  int early = -1;
  {
    CSpriteEffectCurveFly fly(nullptr, engVector(0.0f, 0.0f), engVector(100.0f, 0.0f), 100.0f, "trail");
    // The handle is saved because the flight is gone by the time the group is searched.
    early = fly.trail;
  }
  const std::vector<int> group = pm.GetGroup(CSpriteEffectCurveFly::kTrailGroup);
  // The first flight's trail may still be in the group, so this looks for the one handle rather
  // than comparing the whole list.
  EXPECT_NE(std::find(group.begin(), group.end(), early), group.end()) << "the destructor hands it on";
}

TEST_F(FlightTrails, TheFoundObjectsEmitterIsCopiedOverAndOutlivesTheFlightByThreeSeconds) {
  CEngSprite sprite(nullptr, 0.0f, 0.0f, 16.0f, 16.0f);
  int owner = 0;
  CScaleFadeEffect held = FoundObjectEffect(&sprite);
  {
    // Built as a temporary and copied over; the temporary goes without Release.
    CScaleFadeEffect made(&sprite, 1.2f, 350.5f, 500.0f, "trail", &owner, nullptr, 10.0f, 255.0f, 0.0f, 0.0f,
                          true, 1000000.0f, 3.0f, false);
    // Plain assignment moves responsibility for the emitter to `held`, and destroying `made` must
    // not stop it. Copies made through a THeldSpriteEffect behave differently: they get no
    // emitter.
    held = made;
  }
  ASSERT_TRUE(gParticleEffectManager.IsAlive(held.emitter)) << "the copy took the emitter over";
  // Finishing the effect by hand starts the lingering time. It is counted by Update, so a finished
  // effect still has to be updated until its emitter is let go.
  held.state = CScaleFadeEffect::kFinished;
  held.emitterLinger = 3.0f;
  for (int i = 0; i < 29; ++i) held.Update(0.1f);
  EXPECT_NE(held.emitter, -1);
  held.Update(0.2f);
  EXPECT_EQ(held.emitter, -1);

  CScaleFadeEffect other(&sprite, 1.2f, 350.5f, 500.0f, "trail", &owner, nullptr, 10.0f, 255.0f, 0.0f, 0.0f,
                         true, 1000000.0f, 3.0f, false);
  const int handle = other.emitter;
  // Release stops the emitter at once, without the three seconds, and clears the field; the handle
  // was saved beforehand to check that.
  other.Release();
  EXPECT_EQ(other.emitter, -1);
  EXPECT_FALSE(gParticleEffectManager.IsAlive(handle));
}

TEST_F(FlightTrails, ARecordCopiesItsEffectAsTheSameKindAndLeavesTheEmittersWithTheOriginal) {
  CParticleEffectManager& pm = gParticleEffectManager;
  CEngSprite sprite(nullptr, 0.0f, 0.0f, 16.0f, 16.0f);
  int owner = 0;
  std::vector<THeldSpriteEffect> held;
  held.emplace_back(std::make_unique<CSpriteEffect>(&sprite));
  held.emplace_back(std::make_unique<CWinkingEffect>(&sprite, 10.0f, 200.0f, 30.0f));
  held.emplace_back(std::make_unique<CScaleEffect>(&sprite, 150.0f, 20.0f));
  held.emplace_back(std::make_unique<CScaleFadeEffect>(&sprite, 1.2f, 350.5f, 500.0f, "trail", &owner, nullptr,
                                                       10.0f, 255.0f, 0.0f, 0.0f, true, 1000000.0f, 3.0f,
                                                       false));
  held.emplace_back(std::make_unique<CSpriteEffectCurveFly>(&sprite, engVector(0.0f, 0.0f),
                                                            engVector(100.0f, 0.0f), 100.0f, "trail"));
  // The casts rely on the order of insertion above: index 3 is the scale-fade effect and 4 the
  // curve flight.
  auto* fade = static_cast<CScaleFadeEffect*>(held[3].Get());
  auto* fly = static_cast<CSpriteEffectCurveFly*>(held[4].Get());
  ASSERT_NE(fade->emitter, -1);
  ASSERT_NE(fly->trail, -1);
  // These values differ from what a constructor sets, so a copy rebuilt from constructor arguments
  // alone would be caught.
  fade->state = CScaleFadeEffect::kFly;
  fly->position = engVector(7.0f, 8.0f);
  for (THeldSpriteEffect& h : held) {
    auto* effect = static_cast<CSpriteEffect*>(h.Get());
    effect->name = "rope";
    effect->x = 5.0f;
    effect->values[1].f = 42.0f;
  }

  {
    // Copying the vector copies each record, and each record makes a new effect of its own.
    const std::vector<THeldSpriteEffect> copies = held;
    for (size_t i = 0; i < held.size(); ++i) {
      const IHeldSpriteEffect& original = *held[i].Get();
      SCOPED_TRACE(typeid(original).name());
      ASSERT_TRUE(copies[i]);
      const IHeldSpriteEffect& made = *copies[i].Get();
      EXPECT_NE(&made, &original);
      // typeid on a reference to a polymorphic object gives its real type, so a copy cut down to
      // the base class would fail here.
      EXPECT_EQ(typeid(made), typeid(original));
      const auto* copy = dynamic_cast<const CSpriteEffect*>(copies[i].Get());
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(copy->name, "rope");
      EXPECT_EQ(copy->x, 5.0f);
      EXPECT_EQ(copy->sprite, &sprite);
      EXPECT_EQ(copy->values[1].f, 42.0f);
    }
    const auto* fadeCopy = static_cast<const CScaleFadeEffect*>(copies[3].Get());
    EXPECT_EQ(fadeCopy->state, CScaleFadeEffect::kFly);
    EXPECT_EQ(fadeCopy->emitter, -1);
    const auto* flyCopy = static_cast<const CSpriteEffectCurveFly*>(copies[4].Get());
    EXPECT_EQ(flyCopy->position, engVector(7.0f, 8.0f));
    EXPECT_EQ(flyCopy->trail, -1);
    // One copy is released and the others are simply destroyed; neither way may touch an emitter
    // that belongs to an original.
    static_cast<CSpriteEffect*>(copies[3].Get())->Release();
  }
  // The copies went, released or not: the emitters are the originals' still.
  EXPECT_TRUE(pm.IsAlive(fade->emitter));
  // The copied flight held -1, so its destructor put nothing into the group.
  EXPECT_TRUE(pm.GetGroup(CSpriteEffectCurveFly::kTrailGroup).empty());
  EXPECT_TRUE(pm.IsAlive(fly->trail));
  // Destroying a scale-fade effect doesn't stop its emitter, so it is released by hand. The flight
  // needs no such call: its destructor hands the trail on.
  fade->Release();
}

}  // namespace
