// Helpers for the particle library's tests: a fresh library for each test,
// effect files from text, and the live particles of an emitter read back
// through the library's own walk.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/particles/magic.h"

namespace magictest {

class MagicTest : public ::testing::Test {
 protected:
  void SetUp() override { Magic_DestroyAll(); }
  void TearDown() override { Magic_DestroyAll(); }

  // Opens the text as a file; 0 when it is refused.
  static MagicFile Open(const std::string& text) { return Magic_OpenFileInMemory(text.data(), text.size()); }
  // Loads the named emitter of the file's top folder.
  static MagicEmitter Load(const std::string& text, const char* name) {
    const MagicFile f = Open(text);
    EXPECT_NE(f, 0) << Magic_GetFileReport();
    EXPECT_EQ(Magic_SetCurrentFolder(f, ""), MAGIC_SUCCESS);
    const MagicEmitter e = Magic_LoadEmitter(f, name);
    EXPECT_NE(e, 0) << name;
    return e;
  }
  // Every live particle of one type, oldest first, in the caller's space.
  static std::vector<TMagicParticle> Particles(MagicEmitter e, int type = 0) {
    std::vector<TMagicParticle> out;
    if (Magic_LockParticlesType(e, type) != MAGIC_SUCCESS) return out;
    TMagicParticle p;
    while (Magic_GetNextParticle(&p) == MAGIC_SUCCESS) out.push_back(p);
    Magic_UnlockParticlesType();
    return out;
  }
};

// A file of one 8 x 8 picture and one emitter "e" of one particle type. The
// parts are put into the emitter and its particle type.
inline std::string OneEmitter(const std::string& emitterBody, const std::string& typeBody,
                              const std::string& typeAttributes = "") {
  return "<particle_effects version=\"1\">"
         "<texture name=\"dot\" file=\"dot.png\" width=\"8\" height=\"8\"/>"
         "<emitter name=\"e\">" +
         emitterBody + "<particles texture=\"dot\" " + typeAttributes + ">" + typeBody +
         "</particles></emitter></particle_effects>";
}

}  // namespace magictest
