// The scene tests' standard set-up: a page file held in memory loads into
// the GUI through the GUI's own loader.
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

namespace {

using scenetest::SceneTest;

TEST_F(SceneTest, APageFileHeldInMemoryLoadsIntoItsPage) {
  test::ServedFiles()["t/page.res"] = "";
  ASSERT_TRUE(LoadPageFromMemory(1, "t/page.xml",
                                 "<gui name=\"menu\"><Resources>t/page.res</Resources><pos x=\"0\" y=\"0\"/>"
                                 "<ctrls><ctrl><name>Play</name><type>Button</type></ctrl></ctrls></gui>"));
  EXPECT_NE(GetGuiManager().FindControl(1, "Play"), nullptr);
  EXPECT_EQ(GetGuiManager().FindControl(2, "Play"), nullptr);
}

}  // namespace
