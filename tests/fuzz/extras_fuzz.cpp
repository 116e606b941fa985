// The extras' group documents: the input read as a group text, as the
// profile keeps it, and served as a group file of a main file. A group that
// reads prints a text that reads back to the same group and prints the same
// text again; a main file that reads gives only known kinds.
#include <string>

#include "dialogs/extras_manager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  const std::string text = fuzz::Bytes(data, size);

  CExtrasManager manager;
  TExtraGroup group;
  if (manager.ReadGroupText(text, &group)) {
    fuzz::Require(group.type >= ET_EXTRA_GAMEPLAY && group.type <= ET_PUZZLES, "a group read has a known kind");
    const std::string printed = manager.PrintGroup(group);
    TExtraGroup again;
    fuzz::Require(manager.ReadGroupText(printed, &again), "a printed group reads back");
    fuzz::Require(again == group, "a printed group reads back as the same group");
    fuzz::Require(manager.PrintGroup(again) == printed, "a group prints the same text twice");
  }

  fuzz::ClearServed();
  fuzz::Serve("extra/main.xml", "<ExtraGroups><Group path=\"extra/g.xml\"/></ExtraGroups>");
  fuzz::Serve("extra/g.xml", text);
  const bool loaded = manager.LoadMain("extra/main.xml");
  fuzz::Require(loaded == !manager.Defaults().empty(), "the main file reads when a group was read");
  fuzz::Serve("extra/main.xml", text);
  manager.LoadMain("extra/main.xml");
  for (const auto& [type, read] : manager.Defaults())
    fuzz::Require(type == read.type && manager.GetTypeName(type) != nullptr, "every default group has a known kind");
  return 0;
}
