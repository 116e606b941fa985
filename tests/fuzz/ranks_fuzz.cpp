// The rank list: whatever it holds, the ranks read are in order of their
// lowest scores, and a profile's title for any score is one of them.
#include <algorithm>
#include <cstdint>
#include <string>

#include "profiles/profile.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ClearServed();
  fuzz::Serve("ranks.xml", fuzz::Bytes(data, size));
  CProfileManager& manager = GetProfileManager();
  if (!manager.LoadRanks("ranks.xml")) {
    fuzz::Require(manager.Ranks().empty(), "a refused list leaves no ranks");
    return 0;
  }
  const auto& ranks = manager.Ranks();
  fuzz::Require(std::is_sorted(ranks.begin(), ranks.end(),
                               [](const TPlayerRank& a, const TPlayerRank& b) { return a.minScores < b.minScores; }),
                "the ranks are in order of their scores");
  CProfile profile;
  for (int32_t score : {INT32_MIN, -1, 0, 1, 1000, INT32_MAX}) {
    profile.rankTitle = "none";
    profile.totalScore = score;
    profile.UpdateRankTitle();
    fuzz::Require(profile.rankTitle == "none" ||
                      std::any_of(ranks.begin(), ranks.end(), [&](const TPlayerRank& r) { return r.name == profile.rankTitle; }),
                  "a title is one of the ranks");
  }
  return 0;
}
