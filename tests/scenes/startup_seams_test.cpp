// No seam is left neutral by accident: the real start-up, from the app shell
// through the menu into the demo room with pushed input, and the seams still
// answering with their neutral stand-ins compared with the list of those
// whose providers have not been built yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/helpers/seam_list.h"
#include "tests/scenes/room_driver.h"

namespace {

using namespace test;

// The seams waiting for their providers, and why: none is left.
const std::vector<std::string> kExpectedNeutral = {};

class StartupSeams : public RoomDriverTest {};

TEST_F(StartupSeams, InTheRoomOnlyTheSeamsWaitingForTheirProvidersAreNeutral) {
  std::vector<std::string> neutral;
  bool seen = false;
  gRun.steps = [&] {
    neutral = NeutralSeams();
    seen = true;
    return true;
  };
  Play("novfs", 2500);
  ASSERT_TRUE(seen) << gRun.log;
  std::vector<std::string> expected = kExpectedNeutral;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(neutral, expected);
  EXPECT_GT(RegisteredSeams().size(), expected.size() + 20) << "every seam is listed";
}

}  // namespace
