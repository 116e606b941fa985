// The particle-effect manager: the registry, the options filter, templates
// loaded once and copies that live apart, stopping with and without letting
// the particles finish, groups, drawing through the screen transform (and
// what a draw recorder is told of it), files that cannot be loaded, and
// records freeing their emitters.
#include "media/particle_effects.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/helpers/screen_transform.h"
#include "media/mp_manager.h"
#include "schema/media_objects.h"
#include "tests/media/draw_log.h"
#include "tests/media/particle_fixture.h"
#include "tests/support/fake_services.h"

namespace {

using mediatest::Files;
using mediatest::OneEmitter;
using mediatest::ParticleTest;
using mediatest::Registry;

// Takes the effect manager from its registry down to single particles. The tests write small
// effect files, hand a registry to InitManager, create effects by name and drive the returned
// handles through Start, Update, Stop and Destroy. The manager is one global object, so every test
// begins by setting it up afresh. Update takes seconds while the effect texts count in
// milliseconds, so 0.1f is one step of 100.
CParticleEffectManager& pm = gParticleEffectManager;

// Particles every 100 ms living 300 ms, looping unless the registry says.
const std::string kPuffs =
    OneEmitter("<timeline duration=\"1000\" step=\"100\"/>", "<emission rate=\"10\"/><life min=\"300\"/>");

class Manager : public ParticleTest {
 protected:
  // The effect file is the same for every test that comes through here; the tests differ in the
  // names and the options they register for it.
  void Prepare(const std::vector<std::pair<std::string, std::string>>& entries) {
    Files::Put("fx/puffs.ptc", kPuffs);
    InitManager(Registry(entries));
  }
  // The effect manager's handles are those of MP_Manager, so the emitter behind one can be looked
  // up directly; null means it has been released.
  MP_Emitter* Emitter(int handle) { return MP_Manager::GetInstance().GetEmitter(handle); }
};

TEST_F(Manager, TheRegistryKeepsNamedEntriesWithDirsTheLastOneWhole) {
  Prepare({{"a",
            "<dir>fx/puffs.ptc</dir><loop>0</loop><need_level>1x</need_level><type>3</type>"
            "<hide_on_active_hint>7</hide_on_active_hint>"},
           {"b", "<dir>fx/puffs.ptc</dir><loop>x</loop>"},
           {"no_dir", "<loop>1</loop>"},
           {"twice", "<dir>first.ptc</dir><need_level>0</need_level><type>2</type>"},
           {"twice", "<dir>second.ptc</dir>"},
           {"negative", "<dir>n.ptc</dir><need_level> -1</need_level>"}});
  const TParticleEffectDesc* a = pm.FindDescription("a");
  ASSERT_NE(a, nullptr);
  // Numbers are read as far as they go, so "1x" counts as 1, and the hint value 7 simply becomes
  // true.
  EXPECT_EQ(*a, (TParticleEffectDesc{"fx/puffs.ptc", false, 1, 3, true}));
  // A loop text without a number reads as false. The missing need_level falls back to 2 and the
  // missing type to 0.
  EXPECT_EQ(*pm.FindDescription("b"), (TParticleEffectDesc{"fx/puffs.ptc", false, 2, 0, false}));
  EXPECT_EQ(pm.FindDescription("no_dir"), nullptr);
  // The later entry replaces the earlier one as a whole: need_level 0 and type 2 are not carried
  // over, and loop returns to its default of true.
  EXPECT_EQ(*pm.FindDescription("twice"), (TParticleEffectDesc{"second.ptc", true, 2, 0, false}));
  // This -1 is read from the file, past a leading space. An unknown name gives the same -1, so the
  // answer alone does not tell the two apart.
  EXPECT_EQ(pm.GetNeedLevel("negative"), -1);
  EXPECT_EQ(pm.GetNeedLevel("none"), -1);
  EXPECT_TRUE(pm.HasEffect("a"));
  EXPECT_FALSE(pm.HasEffect(""));
  EXPECT_FALSE(pm.HasEffect(nullptr));

  struct Case {
    const char* text;
    bool ok;
  };
  // A failed load does not bring back the old entries: "a" is gone after the first case already. A
  // right root without an array is a valid, empty registry.
  for (const Case& k : {Case{"<particles><array/></particles>", false}, Case{"<magic_particles/>", true},
                        Case{"<magic_particles><array>", false}}) {
    Files::Put("r.xml", k.text);
    EXPECT_EQ(pm.LoadDescriptions("r.xml"), k.ok) << k.text;
    EXPECT_FALSE(pm.HasEffect("a")) << k.text;
  }
  EXPECT_FALSE(pm.LoadDescriptions("nowhere.xml"));
}

TEST_F(Manager, ThePlayersOptionsDecideWhichEffectsPlay) {
  Prepare({{"plain", "<dir>fx/puffs.ptc</dir>"},
           {"normal_only", "<dir>fx/puffs.ptc</dir><need_level>1</need_level>"},
           {"areas", "<dir>fx/puffs.ptc</dir><type>1</type>"},
           {"hidden", "<dir>fx/puffs.ptc</dir><type>2</type>"},
           {"special", "<dir>fx/puffs.ptc</dir><type>3</type>"},
           {"other", "<dir>fx/puffs.ptc</dir><type>4</type><need_level>0</need_level>"}});
  struct Case {
    bool profile;
    int difficulty;
    bool areas, hidden, special;
    const char* plays;  // the effects that play, in the order above
  };
  // Without a profile nothing is filtered. With one, need level 1 is barred only at difficulty 2,
  // while levels 2 and 0 pass in every row. Types 1, 2 and 3 follow the areas, hidden and special
  // options in that order; types 0 and 4 depend on no option.
  const Case cases[] = {
      {false, 2, false, false, false, "plain normal_only areas hidden special other"},
      {true, 2, false, false, false, "plain other"},
      {true, 1, true, false, false, "plain normal_only areas other"},
      {true, 0, false, true, true, "plain normal_only hidden special other"},
      {true, 3, false, false, false, "plain normal_only other"},
  };
  test::FakeProfileService profile;
  for (const Case& k : cases) {
    profile.hasProfile = k.profile;
    profile.options.difficulty = k.difficulty;
    profile.options.sparklesOnActiveAreas = k.areas;
    profile.options.sparklesOnHiddenObjects = k.hidden;
    profile.options.specialEffects = k.special;
    std::string plays;
    for (const char* name : {"plain", "normal_only", "areas", "hidden", "special", "other"}) {
      if (pm.HasEffect(name)) plays += std::string(plays.empty() ? "" : " ") + name;
      // HasEffect has to agree with Create, since a caller may ask the one before relying on the
      // other.
      EXPECT_EQ(pm.HasEffect(name), pm.Create(name) != -1) << name;
    }
    EXPECT_EQ(plays, k.plays) << "profile " << k.profile << " difficulty " << k.difficulty;
  }
  // Turning an option on again needs no second read of the file.
  EXPECT_EQ(Files::VfsReads("fx/puffs.ptc"), 6);
  profile.options.sparklesOnHiddenObjects = false;
  EXPECT_EQ(pm.Create("hidden"), -1);
  profile.options.sparklesOnHiddenObjects = true;
  EXPECT_NE(pm.Create("hidden"), -1);
  EXPECT_EQ(Files::VfsReads("fx/puffs.ptc"), 6);
}

TEST_F(Manager, CopiesOfOneEffectMoveStopAndEndApart) {
  Prepare({{"puffs", "<dir>fx/puffs.ptc</dir>"}});
  EXPECT_EQ(pm.Create(""), -1);
  EXPECT_EQ(pm.Create("unknown"), -1);
  // These are not const because Destroy sets the caller's variable to -1.
  int a = pm.Create("puffs");
  int b = pm.Create("puffs");
  ASSERT_NE(a, -1);
  ASSERT_NE(b, -1);
  EXPECT_NE(a, b);
  EXPECT_NE(pm.GetTemplate("puffs"), -1);
  EXPECT_EQ(Files::VfsReads("fx/puffs.ptc"), 1) << "read once for its name";
  EXPECT_FALSE(pm.IsAlive(a)) << "a new copy is stopped";

  pm.Start(a);
  pm.Start(b);
  pm.Move(a, engVector(100, 50), true);
  pm.Update(a, 0.5f);
  pm.Update(b, 0.5f);
  // The odd starting values show that GetPosition really writes the (0, 0) of the copy that was
  // never moved.
  engVector pa(-1, -1), pb(-1, -1);
  pm.GetPosition(a, &pa);
  pm.GetPosition(b, &pb);
  EXPECT_EQ(pa, engVector(100, 50));
  EXPECT_EQ(pb, engVector(0, 0));

  // With true the particles are dropped at once, so b is dead without another update. Its handle
  // stays valid and is started again below.
  pm.Stop(b, true);
  EXPECT_FALSE(pm.IsAlive(b));
  EXPECT_TRUE(pm.IsAlive(a));
  pm.Destroy(a);
  EXPECT_EQ(a, -1);
  EXPECT_FALSE(pm.IsAlive(a));
  pm.Start(b);
  pm.Update(b, 0.3f);
  EXPECT_TRUE(pm.IsAlive(b)) << "the other copy plays on";
  // For an unknown handle the output is left as it was, so callers must give it a value
  // beforehand.
  engVector untouched(7, 7);
  pm.GetPosition(-1, &untouched);
  EXPECT_EQ(untouched, engVector(7, 7));
  pm.Destroy(a);  // -1: nothing
  pm.Destroy(b);
}

TEST_F(Manager, StoppingLetsTheLiveParticlesFinishUnlessAtOnce) {
  Prepare({{"puffs", "<dir>fx/puffs.ptc</dir>"}});
  const int h = pm.Create("puffs");
  pm.Start(h);
  pm.Update(h, 0.5f);
  pm.Stop(h, false);
  EXPECT_TRUE(pm.IsAlive(h));
  int updates = 0;
  // The limit on updates keeps the loop from hanging should the effect never end.
  while (pm.IsAlive(h) && updates < 20) {
    pm.Update(h, 0.1f);
    ++updates;
  }
  // The last particle was 0 ms old and lives 300 ms.
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(pm.IsAlive(h));

  // Looping off: the effect ends with its timeline.
  pm.Start(h);
  pm.SetLoop(h, false);
  // The timeline lasts 1000 ms and its last particles live 300 ms more. Twelve updates reach 1200
  // ms, still alive; the thirteenth reaches 1300 ms and ends it.
  for (int i = 0; i < 12; ++i) pm.Update(h, 0.1f);
  EXPECT_TRUE(pm.IsAlive(h));
  pm.Update(h, 0.1f);
  EXPECT_FALSE(pm.IsAlive(h));
}

TEST_F(Manager, GroupsEndTheirCopiesOnceFinished) {
  Prepare({{"puffs", "<dir>fx/puffs.ptc</dir>"}});
  int h = pm.Create("puffs");
  pm.Start(h);
  pm.Update(h, 0.5f);
  const int given = h;
  pm.AddToGroup(h, 1);
  // Joining a group already stops the emission, so the effect only plays out what is alive.
  EXPECT_EQ(Emitter(given)->GetState(), MP_Emitter::kFinishing);
  pm.AddToGroup(12345, 1);  // unknown: listed, and gone at the first update
  EXPECT_EQ(pm.GetGroup(1), (std::vector<int>{given, 12345}));
  pm.UpdateGroups(0.1f);
  EXPECT_EQ(pm.GetGroup(1), (std::vector<int>{given}));
  pm.RenderGroup(1);
  pm.RenderGroup(5);  // an unknown group is made empty
  // With the update above these make 0.3 s, the whole life of the youngest particle. The group
  // then drops the handle and frees the emitter itself, with no Destroy from the caller.
  pm.UpdateGroups(0.1f);
  pm.UpdateGroups(0.1f);
  EXPECT_TRUE(pm.GetGroup(1).empty());
  EXPECT_EQ(Emitter(given), nullptr) << "released";
}

TEST_F(Manager, DrawingToTheScreenLeavesTheGamePlaceAlone) {
  Prepare({{"puffs", "<dir>fx/puffs.ptc</dir>"}});
  CScreenTransform& screen = GetScreenTransform();
  // The transform is shared by the whole program, so it is saved here and put back at the end.
  const CScreenTransform saved = screen;
  // The values are far from neutral, so a screen place left behind in the emitter would not pass
  // for (40, 25).
  screen.scale = 2;
  screen.offsetX = 30;
  screen.offsetY = 10;
  const int h = pm.Create("puffs");
  pm.Start(h);
  pm.Move(h, engVector(40, 25), true);
  pm.Update(h, 0.2f);
  const int cap = 255;
  mediatest::DrawLog log;
  SetDrawRecorder(&log);
  pm.Render(h, &cap, true);
  // The recorder is held by pointer and log is a local, so it must be unset before log goes away.
  SetDrawRecorder(nullptr);
  engVector at;
  pm.GetPosition(h, &at);
  EXPECT_EQ(at, engVector(40, 25));
  // A recorder is told the system and its game place.
  ASSERT_EQ(log.particles.size(), 1u);
  EXPECT_EQ(log.particles[0].handle, h);
  EXPECT_EQ(log.particles[0].x, 40.0f);
  EXPECT_EQ(log.particles[0].y, 25.0f);
  EXPECT_TRUE(log.particles[0].toScreen);
  screen = saved;
}

TEST_F(Manager, FilesThatCannotBeLoadedAreLoggedOnceAndTriedAgainLater) {
  // Three different failures: a version that is not read, a readable file without an emitter, and
  // a file that is not there. All answer -1, and only the log tells them apart.
  Files::Put("fx/bad.ptc", "<particle_effects version=\"7\"/>");
  Files::Put("fx/empty.ptc", "<particle_effects version=\"1\"><glow/></particle_effects>");
  InitManager(Registry({{"missing", "<dir>fx/later.ptc</dir>"},
                        {"bad", "<dir>fx/bad.ptc</dir>"},
                        {"empty", "<dir>fx/empty.ptc</dir>"}}));
  EXPECT_EQ(pm.Create("missing"), -1);
  EXPECT_EQ(pm.Create("bad"), -1);
  EXPECT_EQ(pm.Create("empty"), -1);
  const std::string log = Log();
  EXPECT_NE(log.find("Particle effect missing: file fx/later.ptc not found"), std::string::npos) << log;
  EXPECT_NE(log.find("Particle effect bad (fx/bad.ptc): effect file version \"7\" is not read"),
            std::string::npos)
      << log;
  EXPECT_NE(
      log.find("Particle effect empty (fx/empty.ptc): unknown element <glow> ignored; it holds no emitter"),
      std::string::npos)
      << log;

  // A failure leaves no template behind, so the same name works as soon as its file exists.
  Files::Put("fx/later.ptc", kPuffs);
  EXPECT_NE(pm.Create("missing"), -1) << "nothing was cached";
}

TEST_F(Manager, PreloadIgnoresTheFilterAndRecordsFreeTheirEmitters) {
  Prepare({{"special", "<dir>fx/puffs.ptc</dir><type>3</type>"}});
  test::FakeProfileService profile;
  profile.options.specialEffects = 0;
  pm.Preload("unknown");
  // Preload reads the template even with the option off; only Create asks the filter. The repeated
  // Preload finds the template and reads nothing.
  pm.Preload("special");
  EXPECT_NE(pm.GetTemplate("special"), -1);
  EXPECT_EQ(pm.Create("special"), -1) << "filtered out";
  pm.Preload("special");
  EXPECT_EQ(Files::VfsReads("fx/puffs.ptc"), 1);

  profile.options.specialEffects = 1;
  const int h = pm.Create("special");
  ASSERT_NE(h, -1);
  TEmitterHandle held(h);
  // Copies of the record share one emitter: freeing through either deletes it and leaves the other
  // unset too.
  TEmitterHandle copy = held;
  copy.Free();
  EXPECT_EQ(Emitter(h), nullptr);
  EXPECT_FALSE(held.IsSet());
}

}  // namespace

namespace {

TEST_F(Manager, TheWalkVisitsTheLiveParticlesAndMovesThoseAsked) {
  Prepare({{"puffs", "<dir>fx/puffs.ptc</dir>"}});
  int h = pm.Create("puffs");
  EXPECT_EQ(pm.MoveLiveParticles(-1, [](const engVector&, engVector*) { return true; }), 0) << "unknown handle";
  pm.Move(h, engVector(200, 100), true);
  pm.Start(h);
  pm.Update(h, 0.25f);
  int seen = 0;
  // The callback gets a particle's place and fills in the move; true applies it, and the result
  // counts the particles moved. The move is written on every call, so those answered with false
  // show that it is then ignored.
  EXPECT_EQ(pm.MoveLiveParticles(h,
                                 [&](const engVector& at, engVector* by) {
                                   ++seen;
                                   EXPECT_NEAR(at.x, 200.0f, 50.0f);
                                   *by = engVector(100000, 100000);
                                   return seen == 1;  // only the first goes
                                 }),
            1);
  // With a single particle, the check that the others stay would prove nothing.
  ASSERT_GE(seen, 2) << "particles of a quarter second";
  int far = 0;
  // Answering false throughout makes the walk a plain reading of places. The limit of 50000 lies
  // well between the start near 200 and the place after the move.
  pm.MoveLiveParticles(h, [&](const engVector& at, engVector*) {
    if (at.x > 50000.0f) ++far;
    return false;
  });
  EXPECT_EQ(far, 1) << "the moved particle is out of sight, the others stay";
  pm.Destroy(h);
}

}  // namespace
