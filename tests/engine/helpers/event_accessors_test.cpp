// The event dispatcher's string arguments as the engine reads them.
#include "engine/helpers/event_accessors.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_engine_hooks.h"

namespace {

TEST(EventAccessors, StringArgumentsComeFromTheInstalledDispatcher) {
  EXPECT_TRUE(GetEventStringArguments().empty());  // none installed
  test::FakeEngineShell shell;
  EXPECT_TRUE(GetEventStringArguments().empty());
  shell.arguments = {"gold", "silver"};
  EXPECT_EQ(GetEventStringArguments(), shell.arguments);
}

}  // namespace
