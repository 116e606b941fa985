// The particle wrapper: the table that grows by ten, the live list and its
// walk, deletion results, the emitter's state machine (and no library call
// when the state does not change), first-interval copies kept or counted,
// drawing through atlases with the alpha cap and the half scale, and the
// engine atlas's pictures and particles.
#include "media/mp_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/mp_device.h"
#include "media/mp_platform.h"
#include "schema/game_params.h"
#include "tests/media/particle_fixture.h"
#include "tests/support/image_fixtures.h"

namespace {

using mediatest::Files;
using mediatest::OneEmitter;
using mediatest::ParticleTest;
using mediatest::RecordingDevice;

// Runs the MP_Manager singleton and its emitters on small effect texts. Prepare clears and sets up
// the manager before each test, Load adds emitters, and the handles from GetLastAdded or the Live
// walk lead to the emitters, copies and atlases that are checked. Drawing is observed in two ways:
// a recording device lists the quads and caps it is given, and the engine atlas has its pixels
// read back.
class Wrapper : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    Prepare(true);
  }
  // Clear has to come first, because the singleton still holds the emitters and copies of the
  // previous test. The copy test calls this again to change keepCopies halfway.
  void Prepare(bool keepCopies) {
    mp.Clear();
    mp.Initialization(new MP_Platform_LINUX, 1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, keepCopies);
  }
  MagicFile Load(const std::string& text) { return mp.LoadFileInMemory(text.data(), text.size()); }
  // Handle 0 both starts the walk and ends it, so 0 can never name an emitter.
  std::vector<int> Live() {
    std::vector<int> out;
    for (int h = mp.GetNextEmitter(0); h; h = mp.GetNextEmitter(h)) out.push_back(h);
    return out;
  }

  MP_Manager& mp = MP_Manager::GetInstance();
};

std::string Emitters(int count, const std::string& folder) {
  std::string s = "<particle_effects version=\"1\"><folder name=\"" + folder + "\">";
  for (int i = 0; i < count; ++i) s += "<emitter name=\"e" + std::to_string(i) + "\"/>";
  return s + "</folder></particle_effects>";
}

TEST_F(Wrapper, EmittersOfEveryFolderLoadAndTheTableGrowsByTen) {
  ASSERT_NE(Load(Emitters(2, "sub")), 0);
  const std::vector<int> two = Live();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(mp.GetLastAdded(), two[1]);
  EXPECT_EQ(mp.GetCapacity(), 10);

  // The second load adds to the first, 2 + 23 = 25, and the new handles carry on from the old
  // ones.
  ASSERT_NE(Load(Emitters(23, "more")), 0);
  EXPECT_EQ(mp.GetLiveCount(), 25);
  EXPECT_EQ(mp.GetLastAdded(), 25);
  EXPECT_EQ(mp.GetCapacity(), 30) << "handle 25 grows a table of 10 twice";
  EXPECT_NE(mp.GetEmitter(25), nullptr);
  // 30 equals the capacity and -1 lies below every handle; both must give null, just as an unused
  // handle does.
  EXPECT_EQ(mp.GetEmitter(30), nullptr);
  EXPECT_EQ(mp.GetEmitter(-1), nullptr);
  // A text that fails to load answers 0 and leaves the 25 emitters in place.
  EXPECT_EQ(Load("<not an effect/>"), 0);
  EXPECT_EQ(mp.GetLiveCount(), 25);
}

TEST_F(Wrapper, DeletingAnswersMinusOneOnceThenMinusTwo) {
  ASSERT_NE(Load(Emitters(3, "f")), 0);
  const std::vector<int> live = Live();
  ASSERT_EQ(live.size(), 3u);
  EXPECT_EQ(mp.DeleteEmitter(live[1]), -1);
  EXPECT_EQ(Live(), (std::vector<int>{live[0], live[2]})) << "later handles move up";
  EXPECT_EQ(mp.GetEmitter(live[1]), nullptr);
  // These are the handle just deleted, the walk's end mark, a negative one, 7 that was never given
  // out, and 1000 far past the table. Each answers -2 and leaves the count at 2.
  for (const int handle : {live[1], 0, -1, 7, 1000}) {
    EXPECT_EQ(mp.DeleteEmitter(handle), -2) << handle;
    EXPECT_EQ(mp.GetLiveCount(), 2);
  }
  EXPECT_EQ(mp.DuplicateEmitter(live[1]), 0);
  EXPECT_EQ(mp.RenderEmitter(live[1], nullptr), 0);
}

TEST_F(Wrapper, TheStateMachineCallsTheLibraryOnlyOnAChange) {
  ASSERT_NE(Load(OneEmitter("", "<emission rate=\"50\"/>")), 0);
  const int h = mp.GetLastAdded();
  MP_Emitter* e = mp.GetEmitter(h);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetState(), MP_Emitter::kRunning) << "as made";
  for (const int state : {MP_Emitter::kRunning, MP_Emitter::kFinishing, MP_Emitter::kStopped, 7}) {
    e->SetState(state);
    // The first SetState may call the library, so the count is taken after it; only the repeated
    // call has to add nothing.
    const uint64_t calls = Magic_GetCallCount();
    e->SetState(state);
    EXPECT_EQ(Magic_GetCallCount(), calls) << "state " << state;
  }
  // Finishing is the library's interrupt flag: it is raised on entering kFinishing and has to be
  // lowered again on going back to kRunning.
  e->SetState(MP_Emitter::kRunning);
  EXPECT_FALSE(Magic_IsInterrupt(h));
  e->SetState(MP_Emitter::kFinishing);
  EXPECT_TRUE(Magic_IsInterrupt(h));
  e->SetState(MP_Emitter::kRunning);
  EXPECT_FALSE(Magic_IsInterrupt(h));

  // A finishing emitter stops itself once its particles are gone.
  e->Update(100);
  e->SetState(MP_Emitter::kFinishing);
  // The limit of 20 updates turns an emitter that never stops into a failed check instead of an
  // endless loop.
  for (int i = 0; i < 20 && e->GetState() != MP_Emitter::kStopped; ++i) e->Update(100);
  EXPECT_EQ(e->GetState(), MP_Emitter::kStopped);
}

// The start of 300 lies three steps of 100 into the timeline, so a duplicate has a warm state to
// begin from.
const std::string kWarmEffect =
    OneEmitter("<timeline duration=\"2000\" start=\"300\" step=\"100\"/>",
               "<emission rate=\"10\"/><speed max=\"50\"/><direction spread=\"360\"/>");

TEST_F(Wrapper, FirstIntervalCopiesAreSharedWhenKeptAndCountedOtherwise) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "counted");
    Prepare(keep);
    ASSERT_NE(Load(kWarmEffect), 0);
    const int tmpl = mp.GetLastAdded();
    const int a = mp.DuplicateEmitter(tmpl);
    const int b = mp.DuplicateEmitter(tmpl);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    ASSERT_EQ(mp.GetCopyCount(), 1) << "one copy for the description";
    MP_Copy* copy = mp.GetEmitter(tmpl)->GetCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(mp.GetEmitter(a)->GetCopy(), copy);
    // Counted copies hold one reference for each of tmpl, a and b, which makes 3; a kept copy
    // stays at 1 however many emitters share it.
    EXPECT_EQ(copy->GetCount(), keep ? 1 : 3);
    EXPECT_FALSE(copy->GetFileName().empty());

    // A pending restart starts each copy warm, from the kept state.
    mp.GetEmitter(a)->Update(0);
    EXPECT_TRUE(Magic_InInterval(a));

    mp.DeleteEmitter(a);
    mp.DeleteEmitter(b);
    // When counted, tmpl still holds the last reference here (3 - 2 = 1), so the copy goes only
    // with the next deletion.
    EXPECT_EQ(mp.GetCopyCount(), 1);
    mp.DeleteEmitter(tmpl);
    EXPECT_EQ(mp.GetCopyCount(), keep ? 1 : 0) << "kept copies live until the manager goes";
  }
}

TEST_F(Wrapper, EmittersDrawThroughTheirAtlasWithTheCapAndAtHalfScaleForSmallScreens) {
  RecordingDevice device;
  ASSERT_NE(Load(OneEmitter(
                "<timeline step=\"100\"/>",
                "<emission rate=\"10\"/><size><key value=\"16\"/></size><alpha><key value=\"200\"/></alpha>",
                "blend=\"add\"")),
            0);
  const int h = mp.GetLastAdded();
  MP_Emitter* e = mp.GetEmitter(h);
  e->Update(100);
  // The cap goes in by pointer; null means no cap, which the recorder notes as -1.
  const int cap = 128;
  EXPECT_EQ(mp.RenderEmitter(h, &cap), 1);
  EXPECT_EQ(device.loaded, (std::vector<std::string>{"dot.png"}));
  ASSERT_EQ(device.drawn.size(), 1u);
  EXPECT_EQ(device.drawn[0].cap, 128);
  EXPECT_TRUE(device.drawn[0].additive);
  EXPECT_FLOAT_EQ(device.drawn[0].quad.corner[1].x - device.drawn[0].quad.corner[0].x, 16);

  // The 16 wide quad comes out 8 wide. The halving lasts for the draw only, so the emitter's own
  // scale must read 1 afterwards.
  gGameParams.target_iphone = true;
  EXPECT_EQ(mp.RenderEmitter(h, nullptr), 1);
  ASSERT_EQ(device.drawn.size(), 2u);
  EXPECT_EQ(device.drawn[1].cap, -1);
  EXPECT_FLOAT_EQ(device.drawn[1].quad.corner[1].x - device.drawn[1].quad.corner[0].x, 8);
  EXPECT_FLOAT_EQ(Magic_GetScale(h), 1) << "the scale is given back";

  e->SetState(MP_Emitter::kStopped);
  EXPECT_EQ(mp.RenderEmitter(h, nullptr), 0) << "a stopped emitter draws nothing";
}

// ---- The engine atlas ----

TEST_F(Wrapper, PicturesAreStretchedIntoTheirAtlasRectangle) {
  MP_Device_WRAP device(kWidth, kHeight, eng);
  // A 4 x 4 picture: red on the left half, blue on the right.
  test::Pixels pixels(16);
  // i % 4 is the column: 0 and 1 are red, 2 and 3 blue.
  for (int i = 0; i < 16; ++i) pixels[static_cast<size_t>(i)] = i % 4 < 2 ? 0xFFFF0000u : 0xFF0000FFu;
  Files::Put("Data/Sprites/fx_textures/dot.png", test::EncodePng(pixels, 4, 4));
  ASSERT_NE(Load(OneEmitter("", "")), 0);
  mp.RefreshAtlas();
  ASSERT_EQ(mp.GetAtlasCount(), 1);
  // The cast is unchecked and holds only because the device above is the engine one.
  auto* atlas = static_cast<MP_Atlas_WRAP*>(mp.GetAtlas(0));
  ASSERT_NE(atlas->GetTexture(), nullptr);
  // Of the 1024 x 1024 asked for, the atlas takes what its one picture needs.
  EXPECT_EQ(eng->Texture_GetWidth(atlas->GetTexture(), true), 16);
  EXPECT_EQ(eng->Texture_GetHeight(atlas->GetTexture(), true), 16);

  // The 8 x 8 rectangle at (1, 1): each picture pixel becomes 2 x 2.
  const uint32* px = eng->Texture_Lock(atlas->GetTexture(), true, 0, 0, 0, 0);
  ASSERT_NE(px, nullptr);
  const int stride = eng->Texture_GetWidth(atlas->GetTexture());
  // px is captured by reference, so after the second lock the lambda reads through the new
  // pointer. It may only be called between a lock and its unlock.
  const auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * stride + x]; };
  // Columns 1 to 4 are red and 5 to 8 blue, over rows 1 to 8; (0, 0) and (9, 9) lie just outside
  // and stay clear.
  EXPECT_EQ(at(1, 1), 0xFFFF0000u);
  EXPECT_EQ(at(4, 8), 0xFFFF0000u);
  EXPECT_EQ(at(5, 1), 0xFF0000FFu);
  EXPECT_EQ(at(8, 8), 0xFF0000FFu);
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(9, 9), 0u);
  eng->Texture_Unlock(atlas->GetTexture());

  // This covers exactly the red half: (4, 8) is the last pixel cleared and (5, 8) the first one
  // kept.
  TMagicAtlasChange clear;
  clear.x = 1;
  clear.y = 1;
  clear.width = 4;
  clear.height = 8;
  atlas->ClearRect(clear);
  px = eng->Texture_Lock(atlas->GetTexture(), true, 0, 0, 0, 0);
  EXPECT_EQ(at(4, 8), 0u);
  EXPECT_EQ(at(5, 8), 0xFF0000FFu);
  eng->Texture_Unlock(atlas->GetTexture());

  // A missing picture is logged; its rectangle stays empty.
  ASSERT_NE(Load("<particle_effects version=\"1\"><texture name=\"n\" file=\"none.png\"/>"
                 "<emitter name=\"e\"><particles texture=\"n\"/></emitter></particle_effects>"),
            0);
  mp.RefreshAtlas();
  EXPECT_NE(Log().find("Particle picture Data/Sprites/fx_textures/none.png can't be loaded"),
            std::string::npos)
      << Log();
}

TEST_F(Wrapper, TheEngineAtlasCapsAlphaAndSetsTheBlend) {
  MP_Atlas_WRAP atlas(16, 16, nullptr);
  ASSERT_NE(atlas.GetTexture(), nullptr);
  uint32* px = eng->Texture_Lock(atlas.GetTexture(), false, 0, 0, 0, 0);
  ASSERT_NE(px, nullptr);
  // With an all white texture drawn over black, the grey on screen is the alpha that was really
  // used.
  std::fill_n(px, 16 * 16, 0xFFFFFFFFu);
  eng->Texture_Unlock(atlas.GetTexture());

  struct Case {
    uint32_t alpha;
    int cap;  // -1: none
    int x;
    uint32_t expected;  // the grey over black
  };
  // The result is the smaller of alpha and cap: 200 under 128 gives 128, 100 stays 100. A cap of 0
  // is a real cap and hides the particle, unlike no cap.
  const Case cases[] = {{200, 128, 20, 128}, {100, 128, 60, 100}, {200, -1, 100, 200}, {200, 0, 140, 0}};
  atlas.SetAdditive(false);
  EXPECT_EQ(atlas.GetQuad().blend, BLEND_DEFAULT);
  DrawFrame([&] {
    for (const Case& k : cases) {
      TMagicQuad q;
      const float x = static_cast<float>(k.x);
      // The squares are 20 wide and start 40 apart, so they never overlap, and each is sampled at
      // its centre.
      const float corners[4][2] = {{x, 20}, {x + 20, 20}, {x + 20, 40}, {x, 40}};
      for (int i = 0; i < 4; ++i) q.corner[i] = {corners[i][0], corners[i][1], 0.25f, 0.25f};
      q.color = k.alpha << 24 | 0xFFFFFFu;
      atlas.DrawParticle(q, k.cap < 0 ? nullptr : &k.cap);
    }
  });
  for (const Case& k : cases) {
    const uint32_t p = Pixel(k.x + 10, 30);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), static_cast<int>(k.expected), 2)
        << "alpha " << k.alpha << " cap " << k.cap;
  }
  atlas.SetAdditive(true);
  EXPECT_EQ(atlas.GetQuad().blend, BLEND_COLORMUL | BLEND_ALPHAADD);
}

}  // namespace
