// The cursor set: names by index, the choice of Select under the profile's
// options and the tutorial override, cursors the script lacks, the holder's
// drawing and the system cursor. The cursors come from a small script with
// generated pictures served through the engine's load hook.
#include "engine/helpers/cursor_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/gui_container.h"
#include "engine/gfx/sprite.h"
#include "engine/resources/resource_manager.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fake_engine_hooks.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/served_files.h"

namespace {

// Every cursor of the table but "spt_cursor_shot" (4), each 8 x 8 of its own
// texture column, and the main font left out.
std::string CursorScript() {
  std::string script = "Texture tex_cursors { filename = cursors.png }\n";
  for (int i = 0; i < CCursorSet::kCursorCount; ++i) {
    if (i == 4) continue;
    script += std::string("Sprite ") + CCursorSet::kCursorNames[i] +
              " { texture = tex_cursors rect = " + std::to_string(i * 8) + ", 0, 8, 8 hotspot = 2, 2 }\n";
  }
  return script;
}

class CursorSet : public helperstest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    test::ServedFiles()["cursors.res"] = CursorScript();
    test::ServedFiles()["cursors.png"] =
        test::EncodePng(test::Pixels(static_cast<size_t>(8) * 8 * CCursorSet::kCursorCount, 0xFFFF0000u),
                        8 * CCursorSet::kCursorCount, 8);
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, test::ServeFile);
    resources = std::make_unique<CEngResourceManager>("cursors.res");
  }
  void TearDown() override {
    gCursorSet.Release();
    gCursorSet.Select(0);
    resources.reset();
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
    EngineFixture::TearDown();
  }

  std::unique_ptr<CEngResourceManager> resources;
};

TEST_F(CursorSet, IndexOfFindsExactNamesOnly) {
  EXPECT_EQ(CCursorSet().IndexOf("spt_cursor_link"), -1);  // no names before Load
  ASSERT_TRUE(gCursorSet.Load(resources.get()));
  const std::pair<const char*, int> cases[] = {
      {"spt_cursor_link", 3}, {"SPT_CURSOR_LINK", -1},       {"", -1},
      {"spt_cursor_10", 19},  {"spt_cursor_hand-finger", 8}, {"spt_cursor_default ", -1},
      {"no_such_cursor", -1},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(gCursorSet.IndexOf(name), index) << "'" << name << "'";
}

TEST_F(CursorSet, SelectFollowsTheProfileAndTheTutorial) {
  struct Case {
    const char* name;
    bool profile, customCursor, tutorialRunning;
    int skipState;  // -1: no "button_skip" in "hint_splash"
    int index, shown;
  };
  const Case cases[] = {
      {"no profile", false, false, false, -1, 0, 0},
      {"custom cursor on", true, true, false, -1, 0, 0},
      {"custom cursor off", true, false, false, -1, 0, 1},
      {"custom cursor off, another cursor", true, false, false, -1, 3, 3},
      {"none, whatever the options", true, false, true, 1, -1, -1},
      {"tutorial, skip button in state 1", true, true, true, 1, 7, 0},
      {"... also over the custom cursor", true, false, true, 1, 0, 0},
      {"tutorial, skip button in state 0", true, true, true, 0, 7, 7},
      {"tutorial ended", true, true, false, 1, 7, 7},
      {"no profile, no tutorial", false, true, true, 1, 7, 7},
  };
  test::FakeEngineProfile profile;
  test::FakeEngineGui gui;
  ASSERT_TRUE(gCursorSet.Load(resources.get()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    profile.hasProfile = c.profile;
    profile.customCursor = c.customCursor;
    profile.tutorialRunning = c.tutorialRunning;
    gui.buttonStates.clear();
    if (c.skipState >= 0) gui.buttonStates[gui.Key(2, "hint_splash", "button_skip")] = c.skipState;
    gCursorSet.Select(c.index);
    EXPECT_EQ(gCursorSet.GetCurrentIndex(), c.shown);
    if (c.shown < 0) {
      EXPECT_EQ(gCursorSet.GetCurrentSprite(), nullptr);
    } else {
      EXPECT_EQ(gCursorSet.GetCurrentSprite(), resources->GetSprite(CCursorSet::kCursorNames[c.shown]));
      EXPECT_NE(gCursorSet.GetCurrentSprite(), nullptr);
    }
  }
}

TEST_F(CursorSet, TheHolderDrawsTheCurrentCursorAtTheMouse) {
  ASSERT_TRUE(gCursorSet.Load(resources.get()));
  fake.os.QueueMouse(plat::OsEventType::MouseMove, 100, 50);
  RunFrame(10, [] { gCursorSet.Holder()->Update(0.01f); });
  struct Case {
    int index;
    size_t quads;
  };
  // Cursor 4 is missing from the script: nothing is drawn while it is
  // selected; an index outside the table keeps the cursor there was.
  const Case cases[] = {{0, 1}, {4, 0}, {-1, 0}, {3, 1}, {25, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    gCursorSet.Select(c.index);
    size_t quads = 0;
    for (const auto& d : DrawFrame([] { gCursorSet.Holder()->Render(); })) quads += d.vertices.size() / 4;
    EXPECT_EQ(quads, c.quads);
    if (c.quads) {
      EXPECT_FLOAT_EQ(gCursorSet.GetCurrentSprite()->quad.v[0].x, 98);  // the hot spot at the mouse
      EXPECT_FLOAT_EQ(gCursorSet.GetCurrentSprite()->quad.v[0].y, 48);
    }
  }
  EXPECT_EQ(gCursorSet.GetCurrentIndex(), 3);
}

TEST_F(CursorSet, LoadHidesTheSystemCursorAndReleaseShowsIt) {
  EXPECT_FALSE(gCursorSet.Load(nullptr));
  EXPECT_EQ(gCursorSet.Holder(), nullptr);
  // Before Load only the index is recorded.
  gCursorSet.Select(3);
  EXPECT_EQ(gCursorSet.GetCurrentIndex(), 3);
  EXPECT_EQ(gCursorSet.GetCurrentSprite(), nullptr);

  // The system cursor follows the engine's state while the loop runs.
  eng->System_SetStateBool(BOOL_HIDE_MOUSE, false);
  RunFrame(10, [&] {
    EXPECT_TRUE(fake.os.cursorShown);
    ASSERT_TRUE(gCursorSet.Load(resources.get()));
    EXPECT_FALSE(fake.os.cursorShown);
    gCursorSet.Release();
    EXPECT_TRUE(fake.os.cursorShown);
  });
  ASSERT_TRUE(gCursorSet.Load(resources.get()));
  EXPECT_NE(gCursorSet.Holder(), nullptr);
  EXPECT_EQ(gCursorSet.GetSprite(4), nullptr);
  EXPECT_NE(gCursorSet.GetSprite(19), nullptr);
  EXPECT_EQ(gCursorSet.GetMainFont(), nullptr);  // the script has no "fnt_main"
  gCursorSet.Release();
  EXPECT_EQ(gCursorSet.Holder(), nullptr);
  EXPECT_EQ(gCursorSet.GetSprite(19), nullptr);
  EXPECT_EQ(gCursorSet.GetName(19), "spt_cursor_10");  // the names stay
}

}  // namespace
