// The render-target list on a real headless device: items read from the
// list file, targets made on demand, and every target made again after a
// simulated device loss.
#include "services/render_targets.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/gfx_fixture.h"
#include "tests/support/fake_vfs.h"
#include "tests/support/test_paths.h"

namespace {

using gfxtest::ColorNear;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlack = 0xFF000000;

// The search goes on one character past each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The restore callback takes no argument, so it reaches the fixture's list through this pointer.
CRenderTargetList* gList = nullptr;
int gRestores = 0;

// Uses gList without a null check, so the pointer has to be set for as long as this function is
// registered with the engine.
bool RecreateOnRestore() {
  ++gRestores;
  gList->RecreateAll();
  return true;
}

class RenderTargets : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    log_ = test::MakeTempFolder("render_targets") + "engine.log";
    eng->System_SetStateString(STRING_LOG_FILE, log_.c_str());
    // Nine items leave three entries: five lack a name or a usable size, and the two called Mini
    // share one entry.
    vfs_.files["RT.xml"] =
        "<?xml version=\"1.0\"?>\n"
        "<Targets>\n"
        "  <Item name=\"Blur\" Width=\"64\" Height=\"32\"/>\n"
        "  <Item name=\"Zero\" Width=\"0\" Height=\"32\"/>\n"
        "  <Item Width=\"8\" Height=\"8\"/>\n"
        "  <Item name=\"NoHeight\" Width=\"8\"/>\n"
        "  <Item name=\"Negative\" Width=\"-4\" Height=\"8\"/>\n"
        "  <Item name=\"Huge\" Width=\"100000\" Height=\"100000\"/>\n"
        "  <Item name=\"Screen\" Width=\"16\" Height=\"16\" Original=\"1\"/>\n"
        "  <Item name=\"Mini\" Width=\"40\" Height=\"30\"/>\n"
        "  <Item name=\"Mini\" Width=\"48\" Height=\"24\"/>\n"
        "</Targets>\n";
  }
  void TearDown() override {
    list_.ReleaseAll();  // the sprites hold engine references
    eng->System_SetStateString(STRING_LOG_FILE, nullptr);
    GfxTest::TearDown();
  }

  // The entry's target and sprite are made, at its size.
  void ExpectMade(const char* name, int width, int height) {
    // Puts the entry's name into each failure, since the reported line is in this helper and not
    // in the calling test.
    SCOPED_TRACE(name);
    const TRenderTargetEntry* e = list_.GetTarget(name);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, width);
    EXPECT_EQ(e->height, height);
    ASSERT_NE(e->target, nullptr);
    ASSERT_NE(e->sprite, nullptr);
    const TextureHandle texture = eng->Target_GetTexture(e->target);
    // Compared with the target's present texture, so a sprite still holding the texture of an
    // earlier target would fail here after a re-creation.
    EXPECT_EQ(e->sprite->quad.tex, texture);
    EXPECT_EQ(eng->Texture_GetWidth(texture, false), width);
    EXPECT_EQ(eng->Texture_GetHeight(texture, false), height);
    EXPECT_EQ(e->sprite->width, width);
    EXPECT_EQ(e->sprite->height, height);
  }

  // Draws red into the target and the target's sprite at (10, 10) on black.
  void DrawThroughSprite(const TRenderTargetEntry& e) {
    // The black clear goes to the screen and the red one to the target, because drawing is
    // redirected only between Gfx_BeginTarget and Gfx_EndTarget. The sprite has to be rendered
    // after the redirection ends to land on the screen.
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    eng->Gfx_Clear(kBlack);
    ASSERT_TRUE(eng->Gfx_BeginTarget(e.target));
    eng->Gfx_Clear(kRed);
    eng->Gfx_EndTarget();
    e.sprite->Render(10, 10);
    eng->Gfx_EndScene();
  }

  std::string Log() const { return test::ReadWholeFile(log_); }

  servicestest::FakeVfs vfs_;
  CRenderTargetList list_;
  std::string log_;
};

TEST_F(RenderTargets, ValidItemsAreMadeAndTheOthersSkippedWithALine) {
  ASSERT_TRUE(list_.LoadFile("RT.xml"));
  EXPECT_EQ(list_.Count(), 3u);
  ExpectMade("Blur", 64, 32);
  ExpectMade("Screen", 16, 16);
  ExpectMade("Mini", 48, 24);  // the later item of the name
  EXPECT_FALSE(list_.GetTarget("Blur")->displayFormat);
  EXPECT_TRUE(list_.GetTarget("Screen")->displayFormat);
  // The empty name stands for the item without one: it must not be listed under "", and looking up
  // null gives null as well.
  const char* const skippedNames[] = {"Zero", "NoHeight", "Negative", "Huge", "", nullptr};
  for (const char* skipped : skippedNames)
    EXPECT_EQ(list_.GetTarget(skipped), nullptr) << (skipped ? skipped : "null");
  const std::string log = Log();
  EXPECT_EQ(CountOf(log, "RT.xml: an Item without a name is skipped"), 1u);
  // A missing Height is logged as 0, hence "8 x 0" for NoHeight.
  for (const char* line : {"\"Zero\" skipped, size 0 x 32", "\"NoHeight\" skipped, size 8 x 0",
                           "\"Negative\" skipped, size -4 x 8", "\"Huge\" skipped"})
    EXPECT_EQ(CountOf(log, line), 1u) << line;

  DrawThroughSprite(*list_.GetTarget("Blur"));
  EXPECT_TRUE(ColorNear(Pixel(12, 12), kRed));
  // The 64 x 32 sprite drawn at (10, 10) covers x 10 to 73 and y 10 to 41, so (73, 41) is its last
  // red pixel and (74, 41) is already background.
  EXPECT_TRUE(ColorNear(Pixel(10 + 63, 10 + 31), kRed));
  EXPECT_TRUE(ColorNear(Pixel(10 + 64, 10 + 31), kBlack));
}

TEST_F(RenderTargets, AMissingFileOrRootLeavesTheListAsItWas) {
  // Well-formed, with a valid item, but the root is Items instead of Targets, so A must not be
  // listed.
  vfs_.files["wrong.xml"] = "<Items><Item name=\"A\" Width=\"8\" Height=\"8\"/></Items>";
  EXPECT_FALSE(list_.LoadFile(nullptr));
  EXPECT_FALSE(list_.LoadFile("missing.xml"));
  EXPECT_FALSE(list_.LoadFile("wrong.xml"));
  EXPECT_EQ(list_.Count(), 0u);
  EXPECT_EQ(list_.GetTarget("A"), nullptr);
}

TEST_F(RenderTargets, GetOrCreateKeepsAnExistingEntryWhateverTheSize) {
  ASSERT_TRUE(list_.LoadFile("RT.xml"));
  TRenderTargetEntry* blur = list_.GetTarget("Blur");
  // The same entry comes back and the requested 200 x 100 is ignored; the check below finds it
  // still at 64 x 32.
  EXPECT_EQ(list_.GetOrCreateTarget("Blur", 200, 100), blur);
  ExpectMade("Blur", 64, 32);

  TRenderTargetEntry* frame = list_.GetOrCreateTarget("MiniFrameRT", 100, 50);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(list_.GetTarget("MiniFrameRT"), frame);
  EXPECT_FALSE(frame->displayFormat);
  ExpectMade("MiniFrameRT", 100, 50);

  // Sizes that no target can have make nothing and list nothing.
  EXPECT_EQ(list_.GetOrCreateTarget("Flat", 0, 0), nullptr);
  EXPECT_EQ(list_.GetOrCreateTarget(nullptr, 8, 8), nullptr);
  EXPECT_EQ(list_.GetTarget("Flat"), nullptr);
  // Three entries from the file plus MiniFrameRT; the two refused calls added none.
  EXPECT_EQ(list_.Count(), 4u);
}

TEST_F(RenderTargets, ReleaseKeepsTheEntriesAndRecreateMakesThemAgain) {
  ASSERT_TRUE(list_.LoadFile("RT.xml"));
  // The last argument asks for the display format, which has to outlive the release along with the
  // size, as RecreateAll is given neither again.
  list_.GetOrCreateTarget("MiniFrameRT", 100, 50, true);
  list_.ReleaseAll();
  EXPECT_EQ(list_.Count(), 4u);
  for (const char* name : {"Blur", "Screen", "Mini", "MiniFrameRT"}) {
    const TRenderTargetEntry* e = list_.GetTarget(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->target, nullptr) << name;
    EXPECT_EQ(e->sprite, nullptr) << name;
  }
  EXPECT_EQ(list_.GetTarget("MiniFrameRT")->width, 100);
  EXPECT_TRUE(list_.GetTarget("MiniFrameRT")->displayFormat);
  list_.RecreateAll();
  ExpectMade("MiniFrameRT", 100, 50);
  ExpectMade("Screen", 16, 16);
}

TEST_F(RenderTargets, EveryTargetIsMadeAgainAfterADeviceLoss) {
  ASSERT_TRUE(list_.LoadFile("RT.xml"));
  list_.GetOrCreateTarget("MiniFrameRT", 100, 50);
  gList = &list_;
  gRestores = 0;
  // Registered only after gList points at the list, since the callback uses it at once.
  eng->System_SetStateFunc(FUNC_GFX_RESTORE, RecreateOnRestore);

  dev->SimulateLostDevice();
  EXPECT_FALSE(eng->Gfx_BeginScene(nullptr));  // the lost frame is skipped
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));   // the device is reset here
  eng->Gfx_EndScene();
  // One loss leads to one callback, although Gfx_BeginScene was called twice.
  EXPECT_EQ(gRestores, 1);
  // The callback is taken out before gList is cleared, so it cannot run with a null list.
  eng->System_SetStateFunc(FUNC_GFX_RESTORE, nullptr);
  gList = nullptr;

  EXPECT_EQ(list_.Count(), 4u);
  ExpectMade("Blur", 64, 32);
  ExpectMade("Screen", 16, 16);
  ExpectMade("Mini", 48, 24);
  ExpectMade("MiniFrameRT", 100, 50);
  EXPECT_TRUE(list_.GetTarget("Screen")->displayFormat);
  // The new targets draw, and their sprites show them.
  DrawThroughSprite(*list_.GetTarget("MiniFrameRT"));
  // At 100 x 50 the sprite ends at (109, 59), and x 110 is background again.
  EXPECT_TRUE(ColorNear(Pixel(10 + 99, 10 + 49), kRed));
  EXPECT_TRUE(ColorNear(Pixel(10 + 100, 10), kBlack));
}

TEST_F(RenderTargets, TheDemoListLoads) {
  // With the fixture's own list gone, Load, which takes no path, can succeed only by asking for
  // the demo's file under exactly this name.
  vfs_.files.clear();
  const std::string path = "Data/Scripts/System/RenderTargets/RTList.xml";
  vfs_.files[path] = test::ReadWholeFile(std::string(ENG_DEMO_DIR) + "/" + path);
  // Stops here if no text was read from the demo folder, so that a failing Load below points at
  // the list and not at an empty file.
  ASSERT_FALSE(vfs_.files[path].empty());
  EXPECT_TRUE(list_.Load());
}

}  // namespace
