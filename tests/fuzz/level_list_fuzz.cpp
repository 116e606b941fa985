// The level list: the input served as the list file and read through the
// virtual file system. Every record has a name, mini-game rooms are grouped
// and only they are, and the story operations agree with each other.
#include <set>
#include <string>
#include <vector>

#include "play/level_list.h"
#include "tests/fuzz/fuzz_support.h"

// Collects the story levels' names itself, in record order, and holds each lookup of the list
// against that vector; a mini-game view made from the same list is then checked group by group.
// Engine() comes first because it installs the file functions that the virtual file system reads
// through. A broken property aborts inside Require.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ClearServed();
  fuzz::Serve("Maps.xml", fuzz::Bytes(data, size));

  CLevelList list;
  const bool read = list.LoadLevels("Maps.xml");
  // A failed read does not end the run: the list must then be empty, so the checks below expect a
  // null first level and an empty next name.
  fuzz::Require(read || list.Records().empty(), "a list that fails to read is empty");
  std::vector<std::string> story;
  for (const TLevelEntry& entry : list.Records()) {
    fuzz::Require(!entry.name.empty(), "every record has a name");
    fuzz::Require(entry.grouped == entry.mini_game, "mini-game rooms and only they are grouped");
    if (!entry.mini_game) story.push_back(entry.name);
  }
  const TLevelEntry* first = list.GetFirstLevel();
  fuzz::Require((first == nullptr) == story.empty(), "the first level is the first story level");
  fuzz::Require(list.GetNextLevelName("") == (story.empty() ? std::string() : story.front()),
                "the empty name leads to the first level");
  for (size_t i = 0; i < story.size(); ++i) {
    const TLevelEntry* found = list.FindLevel(story[i]);
    fuzz::Require(found && found->name == story[i] && !found->mini_game, "every story level is found");
    std::set<std::string> before;
    fuzz::Require(list.CollectLevelsBefore(story[i], &before), "every story level has the levels before it");
    // The set includes the level itself: for stories A, B, C and i = 1 it must hold A and B, while
    // at i = 0 both ends are A.
    fuzz::Require(before.count(story[i]) && before.count(story.front()), "the levels before include both ends");
    const std::string next = list.GetNextLevelName(story[i]);
    // An empty name passes at any index; only a non-empty one must be found.
    fuzz::Require(next.empty() || list.FindLevel(next), "the next level is a story level");
    const std::string previous = list.GetPreviousLevelName(story[i]);
    fuzz::Require(previous.empty() || list.FindLevel(previous), "the previous level is a story level");
  }

  CMiniGameLevelList view(list);
  std::vector<const TMiniGameLevel*> grouped;
  view.CollectGrouped(&grouped);
  for (const TMiniGameLevel* level : grouped) {
    fuzz::Require(level->grouped, "collected records are grouped");
    fuzz::Require(view.IndexOf(level, false) >= 0, "a collected record is in the list");
    const TMiniGameLevel* next = view.FindNext(level, level->group);
    // Null passes as no further level in the group.
    fuzz::Require(!next || (next->grouped && next->group == level->group), "the next of a group is in it");
  }
  return 0;
}
