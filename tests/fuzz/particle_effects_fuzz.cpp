// Particle effect files in the project's own format: the file is opened from
// memory, its folders walked, each emitter found loaded, run for a few frames
// and its particles listed for drawing.
#include <string>
#include <vector>

#include "platform/particles/magic.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void Run(MagicEmitter e) {
  for (int frame = 0; frame < 6; ++frame) {
    Magic_Update(e, 40.0);
    TMagicRenderList list;
    for (int count = Magic_CreateFirstRenderedParticlesList(e, &list); count > 0;
         count = Magic_CreateNextRenderedParticlesList(&list)) {
      TMagicQuad quad;
      for (int i = 0; i < count && Magic_GetNextParticleVertexes(&quad) != MAGIC_ERROR; ++i) {
      }
    }
  }
}

// The current folder's emitters, then its sub-folders, a few levels down.
void Walk(MagicFile file, int depth, int* budget) {
  TMagicFindData find;
  std::vector<std::string> emitters, folders;
  for (const char* name = Magic_FindFirst(file, &find, MAGIC_FIND_ALL); name;
       name = Magic_FindNext(file, &find))
    (find.emitter ? emitters : folders).push_back(name);
  for (const std::string& name : emitters) {
    if (--*budget < 0) return;
    MagicEmitter e = Magic_LoadEmitter(file, name.c_str());
    if (!e) continue;
    Run(e);
    Magic_UnloadEmitter(e);
  }
  if (depth >= 3) return;
  for (const std::string& folder : folders) {
    if (Magic_SetCurrentFolder(file, folder.c_str()) != MAGIC_SUCCESS) continue;
    Walk(file, depth + 1, budget);
    Magic_SetCurrentFolder(file, "..");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MagicFile file = Magic_OpenFileInMemory(data, size);
  if (file) {
    int budget = 8;
    Walk(file, 0, &budget);
  }
  Magic_CloseAllFiles();
  return 0;
}
