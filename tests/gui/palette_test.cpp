// The palette control: its file, the brush-and-paint state machine in the big
// form, the mini form, the selection it reports, and what it shows and hits
// without a profile or before the palette exists.
#include "gui/palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/gfx/sprite.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "platform/os/os_host.h"
#include "schema/location_records.h"
#include "services/play_hooks.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/fake_item_world.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace {

using plat::OsEventType;

// One colour fills the whole picture, so a hit in these tests depends on where a sprite's
// rectangle lies and not on what is drawn inside it.
std::string SolidPng(int w, int h) {
  return test::EncodePng(test::Pixels(static_cast<size_t>(w * h), 0xFFC08040u), w, h);
}

// Brush 1 (two painted forms: paints 7 and 8) at (100, 100) of the big form,
// paint 7 at (300, 100), paint 8 at (300, 200); the big background covers
// (0, 0)-(500, 300) from the control at (0, 0).
const char* kPaletteFile = R"(<palette_desc>
  <default_active>1</default_active>
  <back_mini>spt_back_mini</back_mini>
  <back_mini_maska></back_mini_maska>
  <back_big>spt_back_big</back_big>
  <back_big_maska></back_big_maska>
  <position_mini><x>600</x><y>600</y></position_mini>
  <position_big><x>0</x><y>0</y></position_big>
  <Brushes size="1">
    <element><type>1</type><mini_sprite>spt_small</mini_sprite><big_sprite>spt_brush</big_sprite>
      <big_sprite_mask></big_sprite_mask><big_sprite_paint_mask></big_sprite_paint_mask><cursor></cursor>
      <position_mini><x>610</x><y>610</y></position_mini><position_big><x>100</x><y>100</y></position_big>
      <paints size="1"><element><type>7</type><mini_sprite></mini_sprite><big_sprite>spt_brush_red</big_sprite>
        <big_sprite_mask></big_sprite_mask><big_sprite_paint_mask></big_sprite_paint_mask><cursor></cursor>
        <position_mini><x>0</x><y>0</y></position_mini><position_big><x>0</x><y>0</y></position_big>
        <paints size="0"/></element></paints></element>
  </Brushes>
  <Paints size="2">
    <element><type>7</type><mini_sprite>spt_small</mini_sprite><big_sprite>spt_paint</big_sprite>
      <big_sprite_mask></big_sprite_mask><big_sprite_paint_mask></big_sprite_paint_mask><cursor></cursor>
      <position_mini><x>620</x><y>610</y></position_mini><position_big><x>300</x><y>100</y></position_big>
      <paints size="0"/></element>
    <element><type>8</type><mini_sprite>spt_small</mini_sprite><big_sprite>spt_paint</big_sprite>
      <big_sprite_mask></big_sprite_mask><big_sprite_paint_mask></big_sprite_paint_mask><cursor></cursor>
      <position_mini><x>630</x><y>610</y></position_mini><position_big><x>300</x><y>200</y></position_big>
      <paints size="0"/></element>
  </Paints>
</palette_desc>)";

// Each test starts from a palette in the big form, loaded from kPaletteFile, with a profile that
// owns brush 1 and paints 7 and 8. Tests then change world or CurrentGameDesc directly and let the
// next update or render pick the change up.
class Palette : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The hook has to be in place before the resource manager is built, because "p.res" and the
    // pictures it names exist only in the ServedFiles map.
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, test::ServeFile);
    test::ServedFiles()["brush.png"] = SolidPng(32, 32);
    test::ServedFiles()["big.png"] = SolidPng(500, 300);
    test::ServedFiles()["small.png"] = SolidPng(8, 8);
    test::ServedFiles()["p.res"] =
        "Texture tex_brush { filename = brush.png }\nTexture tex_big { filename = big.png }\n"
        "Texture tex_small { filename = small.png }\n"
        "Sprite spt_brush { texture = tex_brush rect = 0, 0, 32, 32 }\n"
        "Sprite spt_brush_red { texture = tex_brush rect = 0, 0, 32, 32 }\n"
        "Sprite spt_paint { texture = tex_brush rect = 0, 0, 32, 32 }\n"
        "Sprite spt_back_big { texture = tex_big rect = 0, 0, 500, 300 }\n"
        "Sprite spt_back_mini { texture = tex_small rect = 0, 0, 8, 8 }\n"
        "Sprite spt_small { texture = tex_small rect = 0, 0, 8, 8 }\n";
    resources = std::make_unique<CEngResourceManager>("p.res");
    gResources = resources.get();
    // One sprite for each of the three textures is enough: spt_brush_red and spt_paint share
    // tex_brush, and spt_back_mini shares tex_small.
    for (const char* name : {"spt_brush", "spt_back_big", "spt_small"}) {
      CEngSprite* sprite = resources->GetSprite(name);
      ASSERT_NE(sprite, nullptr);
      ASSERT_NE(eng->Texture_Lock(sprite->quad.tex, true), nullptr);  // the alpha mask
      eng->Texture_Unlock(sprite->quad.tex);
    }
    path = test::MakeTempFolder("palette") + "palette.xml";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the palette reads it.
    std::ofstream(path) << kPaletteFile;
    world.palette.created = true;
    // These numbers are the type values in kPaletteFile, not positions in its lists.
    world.palette.brushes = {1};
    world.palette.paints = {7, 8};
    // The big form needs this flag and a current game description; the tests go back to the mini
    // form by clearing CurrentGameDesc.
    game.palette_on = true;
    CurrentGameDesc = &game;
    // The control itself is only 10 x 10, yet (110, 110) hits the palette: what can be hit follows
    // the sprites in the file, not this rectangle.
    palette = Add<CXPalette>(Page(2), "main_palette", 0, 0, 10, 10, GUI_TYPE_PALETTE);
    palette->SetProperty("palette_xml", path);
    palette->Init();
  }
  void TearDown() override {
    // The controls go first because they hold pointers to sprites, which the resource manager owns
    // and frees further down.
    ResetGui();
    gResources = nullptr;
    resources.reset();
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
    test::ServedFiles().clear();
    GuiTest::TearDown();
  }

  // One frame with the mouse at (x, y), the left button down or up.
  void Step(int mx, int my, bool down) {
    // One event a frame, as the main loop handles them.
    const bool wasDown = fake.os.heldKeys.count(1) != 0;
    // heldKeys remembers the button between calls, so an event is queued only when the state
    // changes. The key set and the event are changed together, so polled state and events agree
    // within the frame.
    if (down && !wasDown) {
      fake.os.heldKeys.insert(1);
      fake.os.QueueMouse(OsEventType::ButtonDown, mx, my, 1);
    } else if (!down && wasDown) {
      fake.os.heldKeys.erase(1);
      fake.os.QueueMouse(OsEventType::ButtonUp, mx, my, 1);
    } else {
      fake.os.QueueMouse(OsEventType::MouseMove, mx, my);
    }
    // The 20 ms frame and the 0.02 s given to the update are the same span of time.
    Frame(20, [&] { palette->Update(0.02f); });
  }
  // A move there, a press and a release (a button event does not move the
  // mouse).
  void Press(int mx, int my) {
    // This is a move only if the button is already up; after a held Step it would be the release
    // instead.
    Step(mx, my, false);
    Step(mx, my, true);
    Step(mx, my, false);
  }
  std::pair<int, int> Selection() const {
    // No brush or paint in the test file has type -1, so an empty selection can be told from a
    // real one.
    std::pair<int, int> out{-1, -1};
    palette->GetSelection(&out);
    return out;
  }

  test::FakeItemWorld world;
  std::unique_ptr<CEngResourceManager> resources;
  std::string path;
  TGame game;
  CXPalette* palette = nullptr;
};

TEST_F(Palette, ReadsItsFileAndResolvesTheSprites) {
  const TPaletteDesc& d = palette->Description();
  ASSERT_EQ(d.Brushes.size(), 1u);
  ASSERT_EQ(d.Paints.size(), 2u);
  EXPECT_EQ(d.back_big_spt, resources->GetSprite("spt_back_big"));
  EXPECT_EQ(d.Brushes[0].paints[0].big_sprite_spt, resources->GetSprite("spt_brush_red"));
  EXPECT_EQ(palette->GetKnownBrushCount(), 1);
  EXPECT_EQ(palette->GetKnownPaintCount(), 2);
  // The lookup goes by type: paint 8 is the second element, index 1. Brushes are searched
  // separately, so 8 finds no brush.
  EXPECT_EQ(palette->FindPaint(8), &d.Paints[1]);
  EXPECT_EQ(palette->FindBrush(8), nullptr);

  // A file of another root, or none, reads nothing.
  const std::string other = test::MakeTempFolder("palette_other") + "other.xml";
  std::ofstream(other) << "<palette><Brushes/></palette>";
  CXPalette* empty = Add<CXPalette>(Page(2), "other", 0, 0, 10, 10, GUI_TYPE_PALETTE);
  // Three ways to load nothing: a wrong root element, a missing file and an empty name. The point
  // tested below does hit a loaded palette.
  for (const std::string& name : {other, std::string("no/such/palette.xml"), std::string()}) {
    empty->LoadPalette(name.c_str());
    EXPECT_TRUE(empty->Description().Brushes.empty()) << name;
    EXPECT_FALSE(empty->HitTest(110, 110));
  }
}

TEST_F(Palette, BrushesArePaintedLaidDownAndTakenUpAgain) {
  Step(700, 700, false);
  EXPECT_FALSE(palette->IsMiniForm());
  Step(110, 110, false);
  Step(110, 110, true);  // held on the brush
  EXPECT_EQ(palette->state, CXPalette::kCleanBrush);
  // The brush stands at (100, 100) and was pressed at (110, 110), which leaves (10, 10).
  EXPECT_EQ(palette->grabOffset, engVector(10, 10));
  // This only releases the button; the mouse moves to (250, 250) with the first step of the Press
  // below.
  Step(250, 250, false);
  // (250, 250) is on the big background, but the brush is still clean, so it is put back. A
  // painted brush pressed on the background is laid down instead, as happens further down.
  Press(250, 250);  // away from every paint: put back
  EXPECT_EQ(palette->state, CXPalette::kIdle);
  EXPECT_EQ(palette->selectedBrush, nullptr);

  Step(110, 110, false);
  Step(110, 110, true);
  Step(110, 110, false);
  Press(310, 110);  // the brush over paint 7
  EXPECT_EQ(palette->state, CXPalette::kPaintedBrush);
  EXPECT_EQ(TutorialEventFlags[3], 1);
  EXPECT_EQ(Selection(), std::make_pair(1, 7));
  // The profile owns paint 8, but the file nests a form under brush 1 for paint 7 alone.
  Press(310, 210);  // over paint 8: nothing changes
  EXPECT_EQ(palette->state, CXPalette::kPaintedBrush);
  EXPECT_EQ(Selection(), std::make_pair(1, 7));
  Press(50, 250);  // on the big background: laid down, still painted
  EXPECT_EQ(palette->state, CXPalette::kLaidDown);
  // The brush is found at its own place, (100, 100) to (132, 132), not at (50, 250) where it was
  // laid down.
  Press(115, 115);  // taken up again: the paint stays
  EXPECT_EQ(palette->state, CXPalette::kPaintedBrush);
  EXPECT_EQ(Selection(), std::make_pair(1, 7));

  CurrentGameDesc = nullptr;  // back to the mini form: idle, selection kept
  // An update has to run before the change of form shows in the state.
  Step(700, 700, false);
  EXPECT_TRUE(palette->IsMiniForm());
  EXPECT_EQ(palette->state, CXPalette::kIdle);
  EXPECT_EQ(Selection(), std::make_pair(1, 7));
}

TEST_F(Palette, NothingIsTakenOrShownWithoutPaintsOrAPalette) {
  // The list is emptied after Init, so this checks that the update reads the profile's current
  // paints and not a copy made at loading.
  world.palette.paints.clear();
  Step(110, 110, false);
  Step(110, 110, true);
  EXPECT_EQ(palette->state, CXPalette::kIdle) << "an empty paint list stops the update";
  EXPECT_EQ(Selection(), std::make_pair(-1, -1));

  struct Case {
    bool profile;
    bool created;
    bool hits;
  };
  // The paints are still empty here, so the last case also shows that drawing and hitting need a
  // profile and a created palette, but no paints.
  for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    world.hasProfile = c.profile;
    world.palette.created = c.created;
    EXPECT_EQ(palette->HitTest(110, 110), c.hits);
    const size_t drawn = DrawFrame([&] { palette->Render(); }).size();
    EXPECT_EQ(drawn > 0, c.hits);
  }
}

TEST_F(Palette, TheMiniBackgroundAppearsAfterTwoSecondsAndIsRemembered) {
  CurrentGameDesc = nullptr;
  Step(700, 700, false);
  world.palette.shown = false;
  int frames = 0;
  // The limit of 300 frames ends the loop if the background is never marked as shown.
  while (!world.palette.shown && frames < 300) {
    // The palette's Update is not called in this loop, so the wait and the fade advance through
    // Render alone.
    Frame(100, [] {});
    DrawFrame([&] { palette->Render(); });
    ++frames;
    // Nineteen frames of 100 ms make 1.9 s, still short of the two seconds.
    if (frames <= 19) {
      EXPECT_EQ(palette->GetIntroAlpha(), 0) << "frame " << frames;
    }
  }
  EXPECT_TRUE(world.palette.shown);
  EXPECT_EQ(palette->GetIntroAlpha(), 0);
  // About 20 frames of waiting plus 252 / 4 = 63 of fading give some 83; the bound of 80 leaves a
  // little slack.
  EXPECT_GT(frames, 20 + 60);  // 4 a frame up to 252
}

}  // namespace
