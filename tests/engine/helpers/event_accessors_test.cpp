// The event dispatcher's string arguments as the engine reads them, and the
// scene editor's handling of its save-scene dialog closing.
#include "engine/helpers/event_accessors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_engine_hooks.h"

namespace {

TEST(EventAccessors, StringArgumentsComeFromTheInstalledDispatcher) {
  EXPECT_TRUE(GetEventStringArguments().empty());  // none installed
  test::FakeEngineShell shell;
  EXPECT_TRUE(GetEventStringArguments().empty());
  shell.arguments = {"gold", "silver"};
  EXPECT_EQ(GetEventStringArguments(), shell.arguments);
}

TEST(EventAccessors, TheSaveSceneDialogLoadsOnlyWhenConfirmedWithThreeValues) {
  struct Case {
    const char* name;
    int pending;
    bool confirmed;
    std::vector<const char*> texts;  // the three edit fields; null: no such field
    bool loads;
    int number;
  };
  const Case cases[] = {
      {"cancelled", 3, false, {"Demo", "sub0", "7"}, false, 0},
      {"cancelled, nothing pending", 0, false, {"Demo", "sub0", "7"}, false, 0},
      {"confirmed", 3, true, {"Demo", "sub0", "7"}, true, 7},
      {"confirmed in mode 2, blanks round the number", 2, true, {"Demo", "sub0", " -12 "}, true, -12},
      {"third field empty", 3, true, {"Demo", "sub0", ""}, false, 0},
      {"first field empty", 3, true, {"", "sub0", "7"}, false, 0},
      {"second field missing", 3, true, {"Demo", nullptr, "7"}, false, 0},
      {"third not a number", 3, true, {"Demo", "sub0", "7x"}, false, 0},
      {"third out of range", 3, true, {"Demo", "sub0", "99999999999"}, false, 0},
      {"confirmed with nothing pending", 0, true, {"Demo", "sub0", "7"}, false, 0},
  };
  test::FakeEngineGui gui;
  test::FakeEnginePlay play;
  int dialog = 0;  // the dialog control, as the GUI knows it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui.texts.clear();
    play.loads.clear();
    for (int i = 0; i < 3; ++i)
      if (c.texts[i]) gui.texts[{&dialog, CSceneEditor::kEditFields[i]}] = c.texts[i];
    CSceneEditor editor;
    editor.pendingLoadMode = c.pending;
    if (c.confirmed)
      CSceneEditor::OnSaveSceneDialogConfirmed(&dialog, &editor);
    else
      CSceneEditor::OnSaveSceneDialogCancelled(&dialog, &editor);
    EXPECT_EQ(editor.pendingLoadMode, 0);
    ASSERT_EQ(play.loads.size(), c.loads ? 1u : 0u);
    if (c.loads) {
      EXPECT_EQ(play.loads[0].mode, c.pending);
      EXPECT_EQ(play.loads[0].location, c.texts[0]);
      EXPECT_EQ(play.loads[0].second, c.texts[1]);
      EXPECT_EQ(play.loads[0].number, c.number);
    }
  }
  // Without a dialog nothing is read; the pending load is still over.
  CSceneEditor editor;
  editor.pendingLoadMode = 3;
  CSceneEditor::OnSaveSceneDialogConfirmed(nullptr, &editor);
  EXPECT_EQ(editor.pendingLoadMode, 0);
  EXPECT_TRUE(play.loads.empty());
}

}  // namespace
