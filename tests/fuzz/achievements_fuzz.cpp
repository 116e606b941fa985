// The achievement files: the input served both as the achievement table and
// as the tracker's rules. A table that fails to read is empty and awards
// nothing; every rule kept has a name, a known kind and is evaluated without
// harm (no player: nothing is awarded).
#include <string>

#include "dialogs/achievement_manager.h"
#include "dialogs/achievement_table.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ClearServed();
  fuzz::Serve("ach.xml", fuzz::Bytes(data, size));

  CAchievementTable table;
  const bool read = table.Load("ach.xml");
  fuzz::Require(read || table.Entries().empty(), "a table that fails to read is empty");
  for (TAchievementEntry& entry : table.Entries()) {
    fuzz::Require(table.FindByName(entry.name) != nullptr, "every entry is found by its name");
    fuzz::Require(!table.Award(entry.name), "no player: every award is refused");
    fuzz::Require(!entry.desc_dialog.empty() || entry.desc.empty(), "the tool tip text falls back on the description");
  }
  table.Clear();

  CAchievementManager rules;
  rules.LoadDefinitions("ach.xml");
  for (const TAchievementDef& def : rules.Definitions()) {
    fuzz::Require(def.kind >= 1 && def.kind <= 6, "every rule kept has a known kind");
    rules.Evaluate(def.kind);
  }
  return 0;
}
