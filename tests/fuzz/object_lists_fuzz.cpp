// Object lists with the object and global-object files they name: the input
// is up to eight files separated by zero bytes, served as "o0.xml" to
// "o7.xml"; "o0.xml" is loaded as a location's object list and "o1.xml" as
// the global-object list. Every filed description has a name and a sprite or
// an animation, and everything read is released again.
#include <string>

#include "schema/object_records.h"
#include "tests/fuzz/fuzz_support.h"
#include "world/world_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ClearServed();
  fuzz::ServeZeroSeparatedFiles(data, size, 8, "o");
  fuzz::Serve("o.res", "Texture tex { filename = o.png }\nSprite spt { texture = tex rect = 0, 0, 8, 8 }\n");

  CWorldObjectRegistry& registry = gWorldObjectRegistry;
  registry.LoadMapObjects("o0.xml", "o.res");
  registry.LoadGlobalObjectList("o1.xml");
  for (const auto& [name, desc] : registry.MapDescsByName()) {
    fuzz::Require(!desc->name.empty() && desc->name == name, "descriptions are filed under their name");
    fuzz::Require(!desc->sprite.empty() || !desc->animation.empty(), "a description has a sprite or an animation");
    for (const TStateHidingObjDesc& state : desc->states)
      fuzz::Require(!state.castItems.count(""), "no empty accepted item");
  }
  registry.Reset();
  return 0;
}
