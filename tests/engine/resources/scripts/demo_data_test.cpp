// The demo game's Data/main.res: it loads without a message, and every name
// the game asks of it resolves to a resource that is really there.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/gfx/distortion_mesh.h"
#include "engine/gfx/font.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/string_table.h"
#include "tests/engine/resources/scripts/script_fixture.h"

namespace {

// Files of the demo folder, read through the load hook as a pack would give
// them.
void* DemoFile(const char* name, uint32* size) {
  // A null name is replaced by an empty one, because adding a null pointer to a std::string is
  // undefined.
  const std::string path = std::string(ENG_DEMO_DIR) + "/" + (name ? name : "");
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Counts blocks that are out with the engine. The test expects the count to be zero again at its
  // end, so a block that is never given back shows up there.
  ++scripttest::Served().outstanding;
  // The block has one byte more than the file. That byte is left unset and is not counted in the
  // size reported below, so readers must go by the size and not look for a terminator.
  auto* block = new unsigned char[data.size() + 1];
  std::memcpy(block, data.data(), data.size());
  if (size) *size = static_cast<uint32>(data.size());
  return block;
}

class DemoData : public scripttest::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    eng_->System_SetLoadHook(HOOK_RESOURCE_LOAD, DemoFile);
  }
};

TEST_F(DemoData, MainScriptDeclaresWhatTheGameAsksFor) {
  ASSERT_TRUE(Start());
  {
    // The manager lives in this inner block so that its destructor has run before the log and the
    // count of blocks are checked after it.
    CEngResourceManager mgr("Data/main.res");
    for (const char* name :
         {"spt_black", "spt_cursor_default", "spt_cursor_custom", "spt_cursor_hand", "spt_cursor_hand-finger", "spt_cursor_lupa",
          "spt_default_back", "spt_loading_back", "spt_back_loading", "spt_canvas_loading",
          "spt_canvas_loading_over", "spt_canvas_loading_line", "spt_loading_cursor", "spt_spark"}) {
      CEngSprite* s = mgr.GetSprite(name);
      ASSERT_NE(s, nullptr) << name;
      ASSERT_NE(s->quad.tex, nullptr) << name;
      // The rectangle lies inside its texture.
      EXPECT_GT(s->width, 0) << name;
      // Touching the edge is allowed: a picture 32 wide at x 224 of a texture 256 wide just fits,
      // one at 225 does not.
      EXPECT_LE(s->texX + s->width, s->texWidth) << name;
      EXPECT_LE(s->texY + s->height, s->texHeight) << name;
    }
    // Every cursor of the cursor set has a picture of its own that is not
    // blank.
    for (const char* name : CCursorSet::kCursorNames) {
      CEngSprite* s = mgr.GetSprite(name);
      ASSERT_NE(s, nullptr) << name;
      ASSERT_NE(s->quad.tex, nullptr) << name;
      EXPECT_LE(s->texX + s->width, s->texWidth) << name;
      EXPECT_LE(s->texY + s->height, s->texHeight) << name;
      // The row length in pixels, used below to step from one row to the next.
      const int pitch = eng_->Texture_GetWidth(s->quad.tex);
      const uint32* px = eng_->Texture_Lock(s->quad.tex, true);
      ASSERT_NE(px, nullptr) << name;
      int opaque = 0;
      // Counts the pixels of the sprite's own rectangle whose top byte, the alpha, is above 128.
      // With texX 32, texY 16 and a pitch of 256, the pixel x = 1, y = 2 is read at (16 + 2) * 256
      // + 32 + 1 = 4641.
      for (int y = 0; y < static_cast<int>(s->height); ++y)
        for (int x = 0; x < static_cast<int>(s->width); ++x)
          if ((px[(static_cast<int>(s->texY) + y) * pitch + static_cast<int>(s->texX) + x] >> 24) > 128) ++opaque;
      eng_->Texture_Unlock(s->quad.tex);
      EXPECT_GT(opaque, 30) << name;
    }
    for (const char* name : {"tex_back_default", "tex_back_loading"}) {
      TextureHandle t = mgr.GetTexture(name);
      ASSERT_NE(t, nullptr) << name;
      EXPECT_EQ(eng_->Texture_GetWidth(t, true), 1024) << name;
    }
    CEngFont* font = mgr.GetFont("fnt_main");
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GlyphCount(), 200u);

    CEngParticleSystem* sparks = mgr.GetParticleSystem("par_sparks");
    ASSERT_NE(sparks, nullptr);
    // Pointers are compared: the particle system must hold the very sprite that the manager hands
    // out under this name, not a copy.
    EXPECT_EQ(sparks->info.sprite, mgr.GetSprite("spt_spark"));
    EXPECT_GT(sparks->info.emission, 0);
    EXPECT_EQ(sparks->info.lifetime, -1);

    CEngDistortionMesh* mesh = mgr.GetDistortionMesh("msh_ripple");
    ASSERT_NE(mesh, nullptr);
    EXPECT_GE(mesh->GetColumns(), 2);
    EXPECT_NE(mesh->GetTexture(), nullptr);

    for (const char* name : {"snd_click", "snd_chime"}) EXPECT_GT(mgr.GetEffect(name), 1u) << name;
    EXPECT_GT(mgr.GetStream("str_music"), 1u);

    CEngStringTable* texts = mgr.GetStringTable("str_demo");
    ASSERT_NE(texts, nullptr);
    for (const char* key : {"title", "hint", "loading"}) EXPECT_NE(texts->GetString(key), nullptr) << key;
    // Two lines, the second written after a "\n".
    EXPECT_EQ(
        std::string(texts->GetString("hint")),
        "Click for a sound \xE2\x80\xA2 hold a button for the other cursor\nSpace for a chime \xE2\x80\xA2 "
        "Escape to leave");
  }
  // Checked only now, so that messages from parsing, from loading and from destroying the manager
  // all count.
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(scripttest::Served().outstanding, 0);
}

}  // namespace
