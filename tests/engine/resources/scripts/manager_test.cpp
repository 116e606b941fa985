// The resource manager: the parameters and defaults of every type, bases,
// every kind of resource created by name from a script read through the load
// hook and from a zip pack, sharing, deleting a sprite, purging by group,
// changing script, and names loaded on demand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gfx/animation.h"
#include "engine/gfx/distortion_mesh.h"
#include "engine/gfx/font.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite.h"
#include "engine/resources/res_desc.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/string_table.h"
#include "tests/engine/resources/scripts/script_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tools/make_pack/pack_writer.h"

namespace {

using scripttest::ScriptTest;
using scripttest::Served;

// The blocks refer to each other by name: par_a takes spt_a, which takes tex_atlas, which takes
// the image file. spt_file names the same image directly, to test sharing. Many of the numbers
// here are expected again in the EveryKind test, so change both together.
const char kAllKinds[] = R"(; one resource of every kind
Texture tex_atlas { filename = tex/atlas.png resgroup = 1 }
Sprite spt_a { texture = tex_atlas rect = 0, 0, 16, 16 hotspot = 8, 8 color = 80FF0000 resgroup = 1 }
Sprite spt_file { texture = tex/atlas.png rect = 16, 0, 16, 16 }
Animation anm_a { texture = tex_atlas rect = 0, 0, 16, 16 frames = 4 fps = 10 mode = REVERSE, PINGPONG }
Font fnt_a { filename = fnt/a.fnt color = FF00FF00 scale = 2 }
Sound snd_click { filename = snd/click.wav }
Music mus_tune { filename = mus/tune.mod amplify = 80 }
Stream str_loop { filename = snd/loop.wav }
Target tgt_a { size = 64, 32 }
Particle par_a { filename = par/a.psi sprite = spt_a }
Distortion msh_a { texture = tex_atlas rect = 0, 0, 64, 32 mesh = 5, 3 color = FF808080 }
StringTable str_a { filename = str/a.txt }
Resource raw_a { filename = raw/data.bin }
)";

// Sets a few fields that make a plausible system. The emission of 30 is read back through par_a in
// the EveryKind test.
TEngParticleSystemInfo ParticleInfo() {
  TEngParticleSystemInfo info;
  info.emission = 30;
  info.lifetime = -1;
  info.particleLifeMin = info.particleLifeMax = 1;
  info.sizeStart = info.sizeEnd = 1;
  info.colorStart[3] = info.colorEnd[3] = 1;
  return info;
}

// The one list of files for both sources: SetUp serves it through the load hook, and the EveryKind
// test writes it into a zip pack. The pack entries have no password and are deflated.
std::vector<tools::PackEntry> FixtureFiles() {
  const auto pi = WriteParticleInfo(ParticleInfo());
  // The font names its bitmap without a folder while the image is listed under fnt/, so loading it
  // relies on the bitmap being looked up beside the font file. The raw data has a zero byte in the
  // middle, hence the explicit length of 10; its literal is split because \0 followed by 56 would
  // be read as one octal escape.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"all.res", kAllKinds},
      {"tex/atlas.png", test::EncodePng(test::Pixels(64 * 32, 0xFFFF8000u), 64, 32)},
      {"fnt/a.fnt", "[ENGFONT]\nBitmap = glyphs.png\nChar = 41, 0, 0, 8, 8, 0, 0\n"},
      {"fnt/glyphs.png", test::EncodePng(test::Pixels(8 * 8, 0xFFFFFFFFu), 8, 8)},
      {"snd/click.wav", audiotest::FloatWav(audiotest::Constant(441, 1, 0.5f), 1, 44100)},
      {"snd/loop.wav", audiotest::FloatWav(audiotest::Constant(4410, 2, 0.25f), 2, 44100)},
      {"mus/tune.mod", audiotest::MakeModule(2)},
      {"par/a.psi", std::string(reinterpret_cast<const char*>(pi.data()), pi.size())},
      {"str/a.txt", "[ENGSTRINGTABLE]\nhello = \"Hello\"\n"},
      {"raw/data.bin", std::string("0123\0"
                                   "56789",
                                   10)},
  };
  std::vector<tools::PackEntry> entries;
  for (const auto& [name, data] : files) entries.push_back({name, data, "", true});
  return entries;
}

class ResourceManagerTest : public ScriptTest {
 protected:
  // Each test still has to create the manager itself, after serving any script of its own, since
  // the constructor is what reads the script.
  void SetUp() override {
    ScriptTest::SetUp();
    for (const tools::PackEntry& e : FixtureFiles()) Serve(e.name, e.data);
  }
  // The order matters: the manager must give its blocks back before they are counted, and it must
  // be gone before the base class tears down what it set up.
  void TearDown() override {
    mgr_.reset();
    // Every block the hook handed out came back.
    EXPECT_EQ(Served().outstanding, 0);
    ScriptTest::TearDown();
  }
  // The cast is unchecked, so T has to be the descriptor type that belongs to the given type
  // number. An unknown name gives null, which the cast keeps.
  template <class T>
  T* Desc(int type, const char* name) {
    return static_cast<T*>(mgr_->FindResource(type, name));
  }
  std::unique_ptr<CEngResourceManager> mgr_;
};

// ---- Parameters ----

TEST_F(ResourceManagerTest, DefaultsParametersAndBases) {
  // The first two lines declare one empty block of each type, which shows the defaults. The blocks
  // after them set parameters, partly several to a line and partly across lines, so the parser
  // cannot depend on line ends.
  Serve("p.res", R"(
Resource r { } Texture t { } Sound e { } Music m { } Stream s { } Target g { }
Sprite sp { } Animation an { } Font f { } Particle pa { } Distortion d { } StringTable st { }
Texture t2 { filename = a.png mipmap = true resgroup = 3 }
Music m2 { filename = m.mod amplify = 20 }
Target g2 { size = 100, 50 zbuffer = TRUE }
Sprite sp2 { texture = t2 rect = 1, 2, 3.5, 4 hotspot = 5, 6 blendmode = COLORADD, ZWRITE, ALPHAADD
             color = 11223344 zorder = 0.25 flip = TRUE, 1 resgroup = 4 }
Sprite sp3 : sp2 { hotspot = 7, 8 }
Animation an2 { frames = 6 fps = 24 mode = REVERSE, NOLOOP, PINGPONG min_limit = 0.5 max_limit = 2 }
Font f2 { filename = f.fnt mipmap = true blendmode = COLORADD color = FF00FF00 zorder = 0.1 scale = 2
          proportion = 0.5 rotation = 0.3 tracking = 1.5 spacing = 1.2 }
Particle pa2 { filename = p.psi sprite = sp2 resgroup = 2 }
Distortion d2 { texture = t2 rect = 0, 0, 10, 20 mesh = 4, 3 blendmode = ZWRITE color = 80808080 zorder = 0.75 }
)");
  // Drops what was logged before, so that the next check sees only messages from parsing this
  // script.
  ClearLog();
  mgr_ = std::make_unique<CEngResourceManager>("p.res");
  EXPECT_EQ(Log(), "");
  for (int type = RES_RESOURCE; type < kResTypeCount; ++type) EXPECT_GE(mgr_->Count(type), 1u) << type;

  auto* m = Desc<RMusic>(RES_MUSIC, "m");
  EXPECT_EQ(m->amplify, 50);
  EXPECT_EQ(Desc<RMusic>(RES_MUSIC, "m2")->amplify, 20);
  auto* g = Desc<RTarget>(RES_TARGET, "g");
  EXPECT_EQ(g->width, 256);
  EXPECT_EQ(g->height, 256);
  EXPECT_FALSE(g->zbuffer);
  EXPECT_EQ(Desc<RTarget>(RES_TARGET, "g2")->height, 50);
  EXPECT_TRUE(Desc<RTarget>(RES_TARGET, "g2")->zbuffer);
  auto* t2 = Desc<RTexture>(RES_TEXTURE, "t2");
  EXPECT_EQ(t2->filename, "a.png");
  EXPECT_TRUE(t2->mipmap);
  EXPECT_EQ(t2->resgroup, 3);

  auto* sp = Desc<RSprite>(RES_SPRITE, "sp");
  // The blend mode is a set of bits, and the listed words change this default of 2 rather than
  // replace it.
  EXPECT_EQ(sp->blend, 2);
  EXPECT_EQ(sp->color, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(sp->z, 0.5f);
  auto* sp2 = Desc<RSprite>(RES_SPRITE, "sp2");
  EXPECT_EQ(sp2->texture, "t2");
  EXPECT_FLOAT_EQ(sp2->w, 3.5f);
  // From the default 2, COLORADD adds 1, ZWRITE adds 4 and ALPHAADD takes the 2 away: 1 + 4 = 5.
  EXPECT_EQ(sp2->blend, 5);  // colour add, no alpha blend, z-write
  // Colours in the script are hexadecimal without a prefix.
  EXPECT_EQ(sp2->color, 0x11223344u);
  EXPECT_FLOAT_EQ(sp2->z, 0.25f);
  EXPECT_TRUE(sp2->xFlip);
  EXPECT_FALSE(sp2->yFlip);  // "1" is not true
  // A base gives everything but the name; the block overrides.
  auto* sp3 = Desc<RSprite>(RES_SPRITE, "sp3");
  EXPECT_EQ(sp3->texture, "t2");
  // Comes from rect = 1, 2, 3.5, 4 of sp2: a rect is x, y, width, height, so y is the second
  // number.
  EXPECT_FLOAT_EQ(sp3->y, 2);
  EXPECT_EQ(sp3->color, 0x11223344u);
  EXPECT_EQ(sp3->blend, 5);
  EXPECT_EQ(sp3->resgroup, 4);
  EXPECT_FLOAT_EQ(sp3->hotX, 7);
  EXPECT_FLOAT_EQ(sp3->hotY, 8);

  auto* an = Desc<RAnimation>(RES_ANIMATION, "an");
  EXPECT_EQ(an->frames, 1);
  EXPECT_FLOAT_EQ(an->fps, 12);
  // The default mode is looping, bit 4.
  EXPECT_EQ(an->mode, 4);
  auto* an2 = Desc<RAnimation>(RES_ANIMATION, "an2");
  EXPECT_EQ(an2->frames, 6);
  // REVERSE and PINGPONG together give 3, and NOLOOP, though written between them, clears the 4 of
  // the default. Without NOLOOP the result would be 7, as for anm_a in the EveryKind test.
  EXPECT_EQ(an2->mode, 3);
  EXPECT_FLOAT_EQ(an2->maxDelay, 2);

  auto* f = Desc<RFont>(RES_FONT, "f");
  EXPECT_FLOAT_EQ(f->scale, 1);
  EXPECT_FLOAT_EQ(f->spacing, 1);
  auto* f2 = Desc<RFont>(RES_FONT, "f2");
  // Only COLORADD is named, so the default 2 stays and 1 is added.
  EXPECT_EQ(f2->blend, 3);
  EXPECT_FLOAT_EQ(f2->proportion, 0.5f);
  EXPECT_FLOAT_EQ(f2->tracking, 1.5f);
  EXPECT_FLOAT_EQ(f2->rotation, 0.3f);
  EXPECT_EQ(Desc<RParticle>(RES_PARTICLE, "pa2")->spritename, "sp2");

  auto* d = Desc<RDistort>(RES_DISTORT, "d");
  EXPECT_EQ(d->cols, 2);
  EXPECT_EQ(d->rows, 2);
  auto* d2 = Desc<RDistort>(RES_DISTORT, "d2");
  // The mesh parameter gives columns first, then rows.
  EXPECT_EQ(d2->cols, 4);
  // The default 2 plus 4 for ZWRITE.
  EXPECT_EQ(d2->blend, 6);
  EXPECT_FLOAT_EQ(d2->h, 20);
  EXPECT_FLOAT_EQ(d2->z, 0.75f);
}

// A block with a base and nothing of its own has every parameter of the base.
TEST_F(ResourceManagerTest, ABaseGivesEveryParameterOfItsType) {
  // The bases use values that differ from the defaults, such as amplify 20 instead of 50, so a
  // parameter that is not copied makes the comparison fail. Every derived block has the name of
  // its base with a 2 after it, which the lambda below relies on.
  Serve("b.res", R"(
Resource r { filename = r.bin } Sound e { filename = e.wav } Stream s { filename = s.ogg }
StringTable st { filename = st.txt }
Texture t { filename = a.png mipmap = true resgroup = 3 }
Music m { filename = m.mod amplify = 20 }
Target g { size = 100, 50 zbuffer = TRUE }
Sprite sp { texture = t rect = 1, 2, 3.5, 4 hotspot = 5, 6 blendmode = COLORADD, ZWRITE, ALPHAADD
            color = 11223344 zorder = 0.25 flip = TRUE, TRUE resgroup = 4 }
Animation an { texture = t rect = 1, 2, 3, 4 frames = 6 fps = 24 mode = REVERSE, NOLOOP min_limit = 0.5
               max_limit = 2 }
Font f { filename = f.fnt mipmap = true blendmode = COLORADD color = FF00FF00 zorder = 0.1 scale = 2
         proportion = 0.5 rotation = 0.3 tracking = 1.5 spacing = 1.2 }
Particle pa { filename = p.psi sprite = sp resgroup = 2 }
Distortion d { texture = t rect = 0, 0, 10, 20 mesh = 4, 3 blendmode = ZWRITE color = 80808080 zorder = 0.75 }
Resource r2 : r { } Sound e2 : e { } Stream s2 : s { } StringTable st2 : st { } Texture t2 : t { }
Music m2 : m { } Target g2 : g { } Sprite sp2 : sp { } Animation an2 : an { } Font f2 : f { }
Particle pa2 : pa { } Distortion d2 : d { }
)");
  mgr_ = std::make_unique<CEngResourceManager>("b.res");
  // D is the descriptor type and P the struct of parameters inside it. Both sides are cast to P so
  // that its comparison sees the parameters alone; whole descriptors would differ in their names
  // at least.
  const auto same = [this]<class D, class P>(int type, const char* base) {
    const D* b = this->template Desc<D>(type, base);
    const D* copy = this->template Desc<D>(type, (std::string(base) + "2").c_str());
    // A failed ASSERT returns from this lambda only, so the remaining types are still compared.
    ASSERT_TRUE(b && copy) << base;
    EXPECT_TRUE(static_cast<const P&>(*copy) == static_cast<const P&>(*b)) << base;
    // The group belongs to the common descriptor and not to P, so it needs a check of its own.
    EXPECT_EQ(copy->resgroup, b->resgroup) << base;
  };
  // The lambda's types cannot be deduced from its arguments, so they are given through an explicit
  // call of operator().
  same.operator()<RResource, TFileParams>(RES_RESOURCE, "r");
  same.operator()<REffect, TFileParams>(RES_EFFECT, "e");
  same.operator()<RStream, TFileParams>(RES_STREAM, "s");
  same.operator()<RStringTable, TFileParams>(RES_STRTABLE, "st");
  same.operator()<RTexture, TTextureParams>(RES_TEXTURE, "t");
  same.operator()<RMusic, TMusicParams>(RES_MUSIC, "m");
  same.operator()<RTarget, TTargetParams>(RES_TARGET, "g");
  same.operator()<RSprite, TSpriteParams>(RES_SPRITE, "sp");
  // An animation carries the parameters of a sprite as well as its own, so it is compared once for
  // each struct.
  same.operator()<RAnimation, TSpriteParams>(RES_ANIMATION, "an");
  same.operator()<RAnimation, TAnimationParams>(RES_ANIMATION, "an");
  same.operator()<RFont, TFontParams>(RES_FONT, "f");
  same.operator()<RParticle, TParticleParams>(RES_PARTICLE, "pa");
  same.operator()<RDistort, TDistortParams>(RES_DISTORT, "d");
}

// ---- Every kind, from the load hook and from a zip pack ----

enum class Source { kHook, kPack };

// Runs the same expectations against both sources, so that what a resource looks like cannot
// depend on where its file came from.
class EveryKind : public ResourceManagerTest, public ::testing::WithParamInterface<Source> {};

TEST_P(EveryKind, IsCreatedByNameOnFirstUseAndSharedAfterwards) {
  // The hook must be off here: while it is set it answers alone, and a null from it ends the
  // search before any pack is tried.
  if (GetParam() == Source::kPack) {
    const std::string pack = test::MakeTempFolder("ScriptPack") + "res.pack";
    ASSERT_TRUE(tools::WritePack(pack, FixtureFiles()));
    UseHook(false);
    ASSERT_TRUE(eng_->Resource_AddPack(pack.c_str()));
  }
  ASSERT_TRUE(Start());
  mgr_ = std::make_unique<CEngResourceManager>("all.res");
  EXPECT_EQ(Log(), "");
  // Nothing is made while parsing.
  for (int type = RES_RESOURCE; type < kResTypeCount; ++type) {
    for (const char* name : {"tex_atlas", "spt_a", "anm_a", "fnt_a", "par_a", "msh_a"}) {
      if (ResDesc* d = mgr_->FindResource(type, name)) {
        EXPECT_FALSE(d->IsLoaded()) << name;
      }
    }
  }

  // This handle is kept as the reference: the sprites and the mesh below must all draw with the
  // same texture.
  TextureHandle tex = mgr_->GetTexture("tex_atlas");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(eng_->Texture_GetWidth(tex), 64);

  CEngSprite* spr = mgr_->GetSprite("spt_a");
  ASSERT_NE(spr, nullptr);
  EXPECT_EQ(mgr_->GetSprite("spt_a"), spr);
  EXPECT_EQ(spr->quad.tex, tex);
  EXPECT_FLOAT_EQ(spr->width, 16);
  EXPECT_FLOAT_EQ(spr->hotX, 8);
  for (const TEngVertex& v : spr->quad.v) EXPECT_EQ(v.col, 0x80FF0000u);
  // A texture parameter may name an image file: it is registered under it.
  CEngSprite* fromFile = mgr_->GetSprite("spt_file");
  ASSERT_NE(fromFile, nullptr);
  // tex_atlas has already loaded this image. Although spt_file reaches it through another
  // descriptor, the same handle comes back.
  EXPECT_EQ(fromFile->quad.tex, tex);
  EXPECT_NE(mgr_->FindResource(RES_TEXTURE, "tex/atlas.png"), nullptr);
  EXPECT_STREQ(mgr_->GetSpriteTextureFile("spt_a"), "tex/atlas.png");

  CEngAnimation* anim = mgr_->GetAnimation("anm_a");
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->frameCount, 4);
  // 4 for the loop, 1 and 2 for REVERSE and PINGPONG: 7.
  EXPECT_EQ(anim->mode, 7);          // loop, from the default, and the two set
  EXPECT_EQ(anim->currentFrame, 3);  // reverse starts at the last frame

  CEngFont* font = mgr_->GetFont("fnt_a");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GlyphCount(), 1u);
  EXPECT_EQ(font->GetColor(), 0xFF00FF00u);
  EXPECT_FLOAT_EQ(font->scale, 2);

  EXPECT_GT(mgr_->GetEffect("snd_click"), 1u);
  const MusicHandle mus = mgr_->GetMusic("mus_tune");
  ASSERT_GT(mus, 0u);
  EXPECT_EQ(eng_->Music_GetAmplify(mus), 80);
  EXPECT_GT(mgr_->GetStream("str_loop"), 1u);
  EXPECT_NE(mgr_->GetTarget("tgt_a"), nullptr);

  CEngParticleSystem* ps = mgr_->GetParticleSystem("par_a");
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->info.sprite, spr);
  EXPECT_EQ(ps->info.emission, 30);

  CEngDistortionMesh* mesh = mgr_->GetDistortionMesh("msh_a");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetColumns(), 5);
  EXPECT_EQ(mesh->GetRows(), 3);
  EXPECT_EQ(mesh->GetTexture(), tex);
  EXPECT_EQ(mesh->GetBlendMode(), 2);
  // The last node of the 5 by 3 mesh, as columns run from 0 to 4 and rows from 0 to 2. It shows
  // that the colour reaches the far corner.
  EXPECT_EQ(mesh->GetColor(4, 2), 0xFF808080u);

  CEngStringTable* table = mgr_->GetStringTable("str_a");
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(table->GetString("hello"), "Hello");

  uint32 size = 0;
  const void* raw = mgr_->GetResource("raw_a", 0, &size);
  ASSERT_NE(raw, nullptr);
  // Built with its length, since the zero byte would otherwise end the string after four
  // characters.
  EXPECT_EQ(std::string(static_cast<const char*>(raw), size), std::string("0123\0"
                                                                          "56789",
                                                                          10));

  // The getters of declared-only types know only their own type's names.
  EXPECT_EQ(mgr_->GetSprite("anm_a"), nullptr);
  EXPECT_EQ(mgr_->GetFont("spt_a"), nullptr);
  EXPECT_EQ(mgr_->GetTarget("nothing"), nullptr);
  EXPECT_EQ(Log(), "");
}

// The generator gives the cases readable names. Test names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sources, EveryKind, ::testing::Values(Source::kHook, Source::kPack),
                         [](const ::testing::TestParamInfo<Source>& info) {
                           return info.param == Source::kHook ? "LoadHook" : "ZipPack";
                         });

// ---- Lifetime ----

TEST_F(ResourceManagerTest, DeleteSpriteGivesAFreshOneWithTheDeclaredParameters) {
  mgr_ = std::make_unique<CEngResourceManager>("all.res");
  CEngSprite* spr = mgr_->GetSprite("spt_a");
  ASSERT_NE(spr, nullptr);
  // Changes the shared object itself, so the next request by name shows the new colour in place of
  // the declared 80FF0000.
  spr->SetColor(0xFF0000FFu);
  EXPECT_EQ(mgr_->GetSprite("spt_a")->quad.v[2].col, 0xFF0000FFu);  // one object for all

  // This sprite lives on the stack and does not belong to the manager. Deleting it must do
  // nothing, as freeing it would corrupt memory; spt_a must stay loaded too.
  CEngSprite foreign(nullptr, 0, 0, 1, 1);
  mgr_->DeleteSprite(&foreign);
  mgr_->DeleteSprite(nullptr);
  EXPECT_TRUE(mgr_->FindResource(RES_SPRITE, "spt_a")->IsLoaded());

  CEngParticleSystem* ps = mgr_->GetParticleSystem("par_a");
  ASSERT_EQ(ps->info.sprite, spr);
  // From here on spr dangles and must not be used; only the descriptor stays, now unloaded.
  mgr_->DeleteSprite(spr);
  EXPECT_FALSE(mgr_->FindResource(RES_SPRITE, "spt_a")->IsLoaded());
  // The particle system no longer draws with the deleted sprite, and takes
  // the fresh one when asked for again.
  EXPECT_EQ(ps->info.sprite, nullptr);
  CEngSprite* fresh = mgr_->GetSprite("spt_a");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->quad.v[2].col, 0x80FF0000u);
  // The system is the same object as before, and this request is also what gives it the fresh
  // sprite. Without the call the next check would still find null.
  EXPECT_EQ(mgr_->GetParticleSystem("par_a"), ps);
  EXPECT_EQ(ps->info.sprite, fresh);
}

TEST_F(ResourceManagerTest, PurgeFreesOneGroupOrAll) {
  // spt_g0 names no group and so is in group 0, yet its texture is in group 1. Purging group 1
  // therefore takes a texture from under a sprite that stays.
  Serve("groups.res", R"(
Texture tex_g1 { filename = tex/atlas.png resgroup = 1 }
Sprite spt_g0 { texture = tex_g1 rect = 0, 0, 8, 8 }
Sprite spt_g1 { texture = tex_g1 rect = 0, 0, 8, 8 resgroup = 1 }
Resource raw_g2 { filename = raw/data.bin resgroup = 2 }
)");
  mgr_ = std::make_unique<CEngResourceManager>("groups.res");
  CEngSprite* s0 = mgr_->GetSprite("spt_g0");
  ASSERT_NE(mgr_->GetSprite("spt_g1"), nullptr);
  ASSERT_NE(mgr_->GetResource("raw_g2"), nullptr);
  // Kept as a bare handle, to ask the engine after each purge whether the texture is still alive.
  const TextureHandle tex = s0->quad.tex;
  ASSERT_NE(tex, nullptr);

  mgr_->Purge(1);
  EXPECT_FALSE(mgr_->FindResource(RES_TEXTURE, "tex_g1")->IsLoaded());
  EXPECT_FALSE(mgr_->FindResource(RES_SPRITE, "spt_g1")->IsLoaded());
  EXPECT_TRUE(mgr_->FindResource(RES_SPRITE, "spt_g0")->IsLoaded());
  EXPECT_TRUE(mgr_->FindResource(RES_RESOURCE, "raw_g2")->IsLoaded());
  // The sprite of another group still draws with a live texture.
  EXPECT_EQ(eng_->Texture_GetWidth(tex, true), 64);
  // What was purged is made again on its next use.
  EXPECT_NE(mgr_->GetSprite("spt_g1"), nullptr);
  // Making the sprite again has also loaded its texture again, without a request for the texture
  // by name.
  EXPECT_TRUE(mgr_->FindResource(RES_TEXTURE, "tex_g1")->IsLoaded());

  // Zero stands for all groups, not for group 0 alone: the texture of group 1 and the data of
  // group 2 go as well.
  mgr_->Purge(0);
  for (const auto& [type, name] : std::vector<std::pair<int, const char*>>{
           {RES_TEXTURE, "tex_g1"}, {RES_SPRITE, "spt_g0"}, {RES_SPRITE, "spt_g1"}, {RES_RESOURCE, "raw_g2"}})
    EXPECT_FALSE(mgr_->FindResource(type, name)->IsLoaded()) << name;
  // The raw data went back to the hook during the purge, while the manager still exists.
  EXPECT_EQ(Served().outstanding, 0);
  // The texture went with the last holder.
  EXPECT_EQ(eng_->Texture_GetWidth(tex, true), 1);
}

TEST_F(ResourceManagerTest, ChangeScriptRemovesEverythingBeforeParsing) {
  // spt_a is declared in both scripts. If the old one were still there, the new declaration would
  // clash with it.
  Serve("other.res", "Sprite spt_other { }\nSprite spt_a { }");
  mgr_ = std::make_unique<CEngResourceManager>("all.res");
  // A texture and a block of raw data are loaded first, so that the change of script has something
  // to release.
  const TextureHandle tex = mgr_->GetSprite("spt_a")->quad.tex;
  ASSERT_NE(mgr_->GetResource("raw_a"), nullptr);
  ClearLog();
  mgr_->ChangeScript("other.res");
  // spt_a is declared anew without a message: the old one is gone.
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(mgr_->FindResource(RES_TEXTURE, "tex_atlas"), nullptr);
  EXPECT_EQ(mgr_->FindResource(RES_RESOURCE, "raw_a"), nullptr);
  EXPECT_NE(mgr_->FindResource(RES_SPRITE, "spt_other"), nullptr);
  // spt_other and the new spt_a; spt_file of the old script is no longer counted.
  EXPECT_EQ(mgr_->Count(RES_SPRITE), 2u);
  // The new block names no texture, so nothing of the old sprite may show through.
  EXPECT_EQ(mgr_->GetSprite("spt_a")->quad.tex, nullptr);
  EXPECT_EQ(eng_->Texture_GetWidth(tex, true), 1);  // released
  EXPECT_EQ(Served().outstanding, 0);
}

TEST_F(ResourceManagerTest, UndeclaredNames) {
  Serve("u.res", "Sprite spt_lost { texture = no_such_texture rect = 0, 0, 8, 8 }");
  mgr_ = std::make_unique<CEngResourceManager>("u.res");
  EXPECT_EQ(mgr_->GetSprite("nope"), nullptr);
  // Asking for an unknown sprite must not register it: only spt_lost is counted.
  EXPECT_EQ(mgr_->Count(RES_SPRITE), 1u);

  // An image file is loaded once and registered under its name.
  Served().requests.clear();
  // The group given here is stored in the new descriptor. The second request passes none, and the
  // group is still 5 afterwards.
  const TextureHandle tex = mgr_->GetTexture("tex/atlas.png", 5);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(mgr_->GetTexture("tex/atlas.png"), tex);
  EXPECT_EQ(Served().requests, std::vector<std::string>({"tex/atlas.png"}));
  EXPECT_EQ(mgr_->FindResource(RES_TEXTURE, "tex/atlas.png")->resgroup, 5);
  EXPECT_EQ(mgr_->GetTexture("missing.png"), nullptr);
  // A failed load leaves no descriptor behind, unlike the string table below.
  EXPECT_EQ(mgr_->FindResource(RES_TEXTURE, "missing.png"), nullptr);

  // Files of the other on-demand kinds.
  EXPECT_NE(mgr_->GetResource("raw/data.bin"), nullptr);
  EXPECT_NE(mgr_->FindResource(RES_RESOURCE, "raw/data.bin"), nullptr);
  EXPECT_EQ(mgr_->GetResource("raw/none.bin"), nullptr);
  // Only raw/data.bin counts; the missing file has added nothing.
  EXPECT_EQ(mgr_->Count(RES_RESOURCE), 1u);
  // A string table is registered even when its file is missing.
  CEngStringTable* table = mgr_->GetStringTable("str/none.txt");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Count(), 0u);
  // The same empty table comes back, so the missing file does not lead to a new object on each
  // request.
  EXPECT_EQ(mgr_->GetStringTable("str/none.txt"), table);
  EXPECT_STREQ(mgr_->GetStringTable("str/a.txt")->GetString("hello"), "Hello");

  // A sprite whose texture is neither a resource nor an image is untextured.
  CEngSprite* lost = mgr_->GetSprite("spt_lost");
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->quad.tex, nullptr);
  EXPECT_FLOAT_EQ(lost->texWidth, 1);
  // Null both for a sprite whose texture cannot be found and for a name that is no sprite at all.
  EXPECT_EQ(mgr_->GetSpriteTextureFile("spt_lost"), nullptr);
  EXPECT_EQ(mgr_->GetSpriteTextureFile("nope"), nullptr);

  // Names that would leave the data folder are never asked for.
  Served().requests.clear();
  ClearLog();
  EXPECT_EQ(mgr_->GetTexture("../outside.png"), nullptr);
  EXPECT_EQ(mgr_->GetResource("/etc/passwd"), nullptr);
  EXPECT_TRUE(Served().requests.empty());
  EXPECT_EQ(LogLines(),
            std::vector<std::string>({"Resource name ../outside.png leaves the data folder; not loaded.",
                                      "Resource name /etc/passwd leaves the data folder; not loaded."}));
}

}  // namespace
