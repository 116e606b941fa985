// Resource descriptors: making each kind of resource on first use, releasing
// it, and the script block of each type with its parameters.
#include "engine/resources/res_desc.h"

#include "engine/gfx/animation.h"
#include "engine/gfx/distortion_mesh.h"
#include "engine/gfx/font.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite.h"
#include "engine/resources/data_name.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/script_parser.h"
#include "engine/resources/string_table.h"

namespace {

// A file name from a script; one that would leave the data root is dropped.
std::string ReadFileName(CEngScriptParser* p) {
  // The name is read whatever it holds, so the parser moves past it. A refused name comes back
  // empty, which the Get methods that test the filename take as nothing to load.
  std::string name = p->ReadText();
  if (StaysInDataRoot(name)) return name;
  p->Error("File name ", " leaves the data folder; ignored.");
  return std::string();
}

// The block of one type: the descriptor starts from its base or from the
// defaults, reads the parameters its type accepts and is registered even
// when the block had errors.
template <class T, class ReadParam>
void ParseBlock(CEngResourceManager* mgr, CEngScriptParser* p, int type, const char* name,
                const char* baseName, ReadParam readParam) {
  // readParam must read nothing when it returns false, since the same token is then passed on to
  // ParseNextParam. The lambdas below keep to this: their default cases return at once.
  auto d = std::make_unique<T>();
  if (baseName && *baseName)
    if (const ResDesc* base = mgr->FindResource(type, baseName)) d->CopyParams(*base);
  // Set after the base was copied, so the block keeps its own name. A base that isn't found leaves
  // the defaults standing.
  d->name = name ? name : "";
  while (ParseNextParam(p, false))
    if (!readParam(d.get(), p->tokenKind)) ParseNextParam(p, true);
  // The manager takes ownership, so d must not be used after this.
  mgr->AddResource(type, std::move(d));
}

// The one block of the four file-only types: a file name and a group.
template <class T>
void ParseFileResource(CEngResourceManager* mgr, CEngScriptParser* p, int type, const char* name,
                       const char* baseName) {
  // Only the parser pointer is captured; the descriptor is passed in, because ParseBlock creates
  // it.
  ParseBlock<T>(mgr, p, type, name, baseName, [p](T* d, int kind) {
    switch (kind) {
      case TT_PAR_FILENAME:
        d->filename = ReadFileName(p);
        return true;
      case TT_PAR_RESGROUP:
        d->resgroup = p->ReadInt();
        return true;
      default:
        return false;
    }
  });
}

// The parameters of a sprite, and with animation those of an animation.
bool ParseSpriteParams(RSprite* d, CEngScriptParser* p, int kind, RAnimation* animation) {
  // The shared parameters are tried first, and the animation ones only when animation is given.
  // For an animation block d and animation are the same object seen through two types.
  switch (kind) {
    case TT_PAR_TEXTURE:
      d->texture = p->ReadText();
      return true;
    case TT_PAR_RECT:
      // One statement for each value keeps the reads in script order: x, y, width, height. As
      // arguments of a single call their order would be open.
      d->x = p->ReadFloat();
      d->y = p->ReadFloat();
      d->w = p->ReadFloat();
      d->h = p->ReadFloat();
      return true;
    case TT_PAR_HOTSPOT:
      d->hotX = p->ReadFloat();
      d->hotY = p->ReadFloat();
      return true;
    case TT_PAR_BLENDMODE:
      ParseBlendMode(p, &d->blend);
      return true;
    case TT_PAR_COLOR:
      d->color = p->ReadHex();
      return true;
    case TT_PAR_ZORDER:
      d->z = p->ReadFloat();
      return true;
    case TT_PAR_FLIP:
      d->xFlip = p->ReadBool();
      d->yFlip = p->ReadBool();
      return true;
    case TT_PAR_RESGROUP:
      d->resgroup = p->ReadInt();
      return true;
    default:
      break;
  }
  // A plain sprite stops here, so frames, speed, mode and delay limits are refused in its block.
  if (!animation) return false;
  switch (kind) {
    case TT_PAR_FRAMES:
      animation->frames = p->ReadInt();
      return true;
    case TT_PAR_FPS:
      animation->fps = p->ReadFloat();
      return true;
    case TT_PAR_MODE:
      // The same parser routine reads the mode; the extra true is what sets it apart from a blend
      // mode.
      ParseBlendMode(p, &animation->mode, true);
      return true;
    case TT_PAR_MIN_LIMIT:
      animation->minDelay = p->ReadFloat();
      return true;
    case TT_PAR_MAX_LIMIT:
      animation->maxDelay = p->ReadFloat();
      return true;
    default:
      return false;
  }
}

// A reference of the descriptor's own on the texture it draws with, so that
// purging the texture's group never leaves it drawing with a released
// texture; null when there is nothing to hold.
TextureHandle HoldTexture(ENG* eng, const CEngResourceManager* mgr, const std::string& name,
                          TextureHandle tex) {
  // The cast relies on entries under RES_TEXTURE being RTexture objects, which is what
  // RTexture::Parse registers.
  const auto* t = static_cast<const RTexture*>(mgr->FindResource(RES_TEXTURE, name.c_str()));
  if (!tex || !t || !eng || t->filename.empty()) return nullptr;
  // Loads by the same file name and mipmap flag as RTexture::GetTextureRef, so that the engine can
  // answer with the texture already loaded and one more reference to it.
  TextureHandle ref = eng->Texture_Load(t->filename.c_str(), 0, t->mipmap);
  if (ref && ref != tex) {
    // A different handle means this load did not reach the texture being drawn; holding it would
    // protect nothing, so it is given back.
    eng->Texture_Free(ref);
    ref = nullptr;
  }
  return ref;
}

}  // namespace

// ---- Files: raw data, effects, streams ----

void RFileDesc::CopyParams(const ResDesc& base) {
  // The cast needs a base of the same kind, which ParseBlock ensures by looking it up under its
  // own type. Only the parameter part is assigned: a copied handle would be freed by both
  // descriptors.
  ResDesc::CopyParams(base);
  TFileParams::operator=(static_cast<const RFileDesc&>(base));
}

void* RResource::Get(CEngResourceManager*, uint32* size) {
  // Loads once and keeps the pointer. A failed load leaves data_ null, so the next call tries
  // again.
  if (!data_ && eng_ && !filename.empty()) data_ = eng_->Resource_Load(filename.c_str(), &size_);
  // Without data the size is reported as 0, whatever an earlier attempt left in size_.
  if (!data_) size_ = 0;
  if (size) *size = size_;
  return data_;
}

// Clearing the pointer makes a second call harmless and lets the next Get load the file anew.
// Pointers handed out before are no longer valid.
void RResource::Free() {
  if (data_ && eng_) eng_->Resource_Free(data_);
  data_ = nullptr;
  size_ = 0;
}

void RResource::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName) {
  ParseFileResource<RResource>(mgr, p, RES_RESOURCE, name, baseName);
}

// A handle of 0 means not loaded, so a failed load is repeated on the next call, as for raw data.
EffectHandle REffect::Get(CEngResourceManager*) {
  if (!handle && eng_ && !filename.empty()) handle = eng_->Effect_Load(filename.c_str());
  return handle;
}

// The handle is cleared even without an engine, so it can't be freed twice.
void REffect::Free() {
  if (handle && eng_) eng_->Effect_Free(handle);
  handle = 0;
}

void REffect::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName) {
  ParseFileResource<REffect>(mgr, p, RES_EFFECT, name, baseName);
}

// Loading only yields the stream's handle; nothing is played here.
StreamHandle RStream::Get(CEngResourceManager*) {
  if (!handle && eng_ && !filename.empty()) handle = eng_->Stream_Load(filename.c_str());
  return handle;
}

void RStream::Free() {
  if (handle && eng_) eng_->Stream_Free(handle);
  handle = 0;
}

void RStream::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName) {
  ParseFileResource<RStream>(mgr, p, RES_STREAM, name, baseName);
}

// ---- Textures ----

void RTexture::CopyParams(const ResDesc& base) {
  ResDesc::CopyParams(base);
  TTextureParams::operator=(static_cast<const RTexture&>(base));
}

// Returns the member itself, not a copy: what a caller writes through the reference is what later
// calls return and what Free releases.
TextureHandle& RTexture::GetTextureRef(CEngResourceManager*) {
  if (!tex && eng_ && !filename.empty()) tex = eng_->Texture_Load(filename.c_str(), 0, mipmap);
  return tex;
}

// Gives back this descriptor's own reference only. Sprites and meshes that hold one through
// HoldTexture keep theirs.
void RTexture::Free() {
  if (tex && eng_) eng_->Texture_Free(tex);
  tex = nullptr;
}

void RTexture::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName) {
  ParseBlock<RTexture>(mgr, p, RES_TEXTURE, name, baseName, [p](RTexture* d, int kind) {
    switch (kind) {
      case TT_PAR_FILENAME:
        d->filename = ReadFileName(p);
        return true;
      case TT_PAR_RESGROUP:
        d->resgroup = p->ReadInt();
        return true;
      case TT_PAR_MIPMAP:
        d->mipmap = p->ReadBool();
        return true;
      default:
        return false;
    }
  });
}

// ---- Music ----

void RMusic::CopyParams(const ResDesc& base) {
  ResDesc::CopyParams(base);
  TMusicParams::operator=(static_cast<const RMusic&>(base));
}

// The amplification is applied once, right after a successful load. Changing amplify later has no
// effect on a loaded handle until Free and a new Get.
MusicHandle RMusic::Get(CEngResourceManager*) {
  if (handle || !eng_ || filename.empty()) return handle;
  handle = eng_->Music_Load(filename.c_str());
  if (handle) eng_->Music_SetAmplify(handle, amplify);
  return handle;
}

void RMusic::Free() {
  if (handle && eng_) eng_->Music_Free(handle);
  handle = 0;
}

void RMusic::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName) {
  ParseBlock<RMusic>(mgr, p, RES_MUSIC, name, baseName, [p](RMusic* d, int kind) {
    switch (kind) {
      case TT_PAR_FILENAME:
        d->filename = ReadFileName(p);
        return true;
      case TT_PAR_RESGROUP:
        d->resgroup = p->ReadInt();
        return true;
      case TT_PAR_AMPLIFY:
        d->amplify = p->ReadInt();
        return true;
      default:
        return false;
    }
  });
}

// ---- Render targets ----

void RTarget::CopyParams(const ResDesc& base) {
  ResDesc::CopyParams(base);
  TTargetParams::operator=(static_cast<const RTarget&>(base));
}

// No file is involved: the target is made from the size and depth-buffer flag in the descriptor.
// If creation fails the handle stays null and the next call tries again.
TargetHandle RTarget::Get(CEngResourceManager*) {
  if (!handle && eng_) handle = eng_->Target_Create(width, height, zbuffer, false);
  return handle;
}

void RTarget::Free() {
  if (handle && eng_) eng_->Target_Free(handle);
  handle = nullptr;
}

void RTarget::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName) {
  ParseBlock<RTarget>(mgr, p, RES_TARGET, name, baseName, [p](RTarget* d, int kind) {
    switch (kind) {
      case TT_PAR_RESGROUP:
        d->resgroup = p->ReadInt();
        return true;
      case TT_PAR_SIZE:
        d->width = p->ReadInt();
        d->height = p->ReadInt();
        return true;
      case TT_PAR_ZBUFFER:
        d->zbuffer = p->ReadBool();
        return true;
      default:
        return false;
    }
  });
}

// ---- Sprites and animations ----

RSprite::RSprite() = default;
// The texture reference is a counted one that has to be given back to the engine, so letting the
// members go is not enough.
RSprite::~RSprite() { Free(); }

void RSprite::CopyParams(const ResDesc& base) {
  ResDesc::CopyParams(base);
  TSpriteParams::operator=(static_cast<const RSprite&>(base));
}

// Call it only while texRef_ is null, as it is before the first Get and after Free: the assignment
// would otherwise drop a reference without freeing it. The texture returned is the manager's; the
// extra reference stays in texRef_.
TextureHandle RSprite::AcquireTexture(CEngResourceManager* mgr) {
  // No texture named: the sprite draws untextured, and nothing is loaded.
  if (texture.empty() || !eng_) return nullptr;
  TextureHandle tex = mgr->GetTexture(texture.c_str(), resgroup);
  texRef_ = HoldTexture(eng_.get(), mgr, texture, tex);
  return tex;
}

// Shared by sprites and animations, for everything their constructors don't take.
void RSprite::ApplyParams(CEngSprite* s) const {
  s->SetColor(color);
  s->SetZ(z);
  s->quad.blend = blend;
  s->hotX = hotX;
  s->hotY = hotY;
  s->SetFlip(xFlip, yFlip);
}

// The sprite is built once and then shared by all callers, so a change one of them makes shows for
// the others. New descriptor values take effect only after Free.
CEngSprite* RSprite::Get(CEngResourceManager* mgr) {
  if (sprite_) return sprite_.get();
  sprite_ = std::make_unique<CEngSprite>(AcquireTexture(mgr), x, y, w, h);
  ApplyParams(sprite_.get());
  return sprite_.get();
}

void RSprite::Free() {
  // The sprite goes before the texture reference, so it never outlives the texture it draws with.
  sprite_.reset();
  if (texRef_ && eng_) eng_->Texture_Free(texRef_);
  texRef_ = nullptr;
}

void RSprite::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName) {
  // The null keeps animation parameters out of a sprite block.
  ParseBlock<RSprite>(mgr, p, RES_SPRITE, name, baseName,
                      [p](RSprite* d, int kind) { return ParseSpriteParams(d, p, kind, nullptr); });
}

void RAnimation::CopyParams(const ResDesc& base) {
  // The sprite part copies the common and sprite parameters; only the animation's own are left to
  // add. The base is looked up among animations, so a plain sprite can't serve as one.
  RSprite::CopyParams(base);
  TAnimationParams::operator=(static_cast<const RAnimation&>(base));
}

CEngAnimation* RAnimation::Get(CEngResourceManager* mgr) {
  // The cast holds because sprite_ was filled below with an animation; anything else stored there
  // would break it.
  if (sprite_) return static_cast<CEngAnimation*>(sprite_.get());
  auto anim = std::make_unique<CEngAnimation>(AcquireTexture(mgr), frames, fps, x, y, w, h);
  ApplyParams(anim.get());
  anim->SetRandomDelay(minDelay, maxDelay);
  anim->SetMode(mode, true);
  // Taken before the move, which leaves anim null.
  CEngAnimation* result = anim.get();
  sprite_ = std::move(anim);
  return result;
}

void RAnimation::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name,
                       const char* baseName) {
  // d is passed twice: as the sprite to fill and as the animation, which unlocks the extra
  // parameters.
  ParseBlock<RAnimation>(mgr, p, RES_ANIMATION, name, baseName,
                         [p](RAnimation* d, int kind) { return ParseSpriteParams(d, p, kind, d); });
}

// ---- Fonts ----

RFont::RFont() = default;
RFont::~RFont() { Free(); }

void RFont::CopyParams(const ResDesc& base) {
  ResDesc::CopyParams(base);
  TFontParams::operator=(static_cast<const RFont&>(base));
}

// Built once, with no test of the file name or engine here: even an empty name yields a font
// object. The settings are copied at that moment, so later changes to the descriptor need Free
// first.
CEngFont* RFont::Get(CEngResourceManager*) {
  if (font_) return font_.get();
  font_ = std::make_unique<CEngFont>(filename.c_str(), mipmap);
  font_->SetColor(color);
  font_->SetZ(z);
  font_->SetBlendMode(blend);
  font_->scale = scale;
  font_->proportion = proportion;
  font_->tracking = tracking;
  font_->spacing = spacing;
  font_->rotation = rotation;
  return font_.get();
}

// Font pointers handed out by Get are invalid after this.
void RFont::Free() { font_.reset(); }

void RFont::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName) {
  ParseBlock<RFont>(mgr, p, RES_FONT, name, baseName, [p](RFont* d, int kind) {
    switch (kind) {
      case TT_PAR_FILENAME:
        d->filename = ReadFileName(p);
        return true;
      case TT_PAR_RESGROUP:
        d->resgroup = p->ReadInt();
        return true;
      case TT_PAR_MIPMAP:
        d->mipmap = p->ReadBool();
        return true;
      case TT_PAR_BLENDMODE:
        ParseBlendMode(p, &d->blend);
        return true;
      case TT_PAR_COLOR:
        d->color = p->ReadHex();
        return true;
      case TT_PAR_ZORDER:
        d->z = p->ReadFloat();
        return true;
      case TT_PAR_SCALE:
        d->scale = p->ReadFloat();
        return true;
      case TT_PAR_PROPORTION:
        d->proportion = p->ReadFloat();
        return true;
      case TT_PAR_ROTATION:
        d->rotation = p->ReadFloat();
        return true;
      case TT_PAR_TRACKING:
        d->tracking = p->ReadFloat();
        return true;
      case TT_PAR_SPACING:
        d->spacing = p->ReadFloat();
        return true;
      default:
        return false;
    }
  });
}

// ---- Particle systems ----

RParticle::RParticle() = default;
RParticle::~RParticle() { Free(); }

void RParticle::CopyParams(const ResDesc& base) {
  ResDesc::CopyParams(base);
  TParticleParams::operator=(static_cast<const RParticle&>(base));
}

// The system holds a plain pointer to a sprite that another descriptor owns. ForgetSprite clears
// it when that sprite goes, and the next Get looks the name up again, so the system itself
// survives the change.
CEngParticleSystem* RParticle::Get(CEngResourceManager* mgr) {
  if (!ps_) {
    // The sprite is fetched first, which may create it and load its texture.
    ps_ = std::make_unique<CEngParticleSystem>(filename.c_str(), mgr->GetSprite(spritename.c_str()));
  } else if (!ps_->info.sprite && !spritename.empty()) {
    // Its sprite was deleted or purged: draw with the new one of that name.
    ps_->info.sprite = mgr->GetSprite(spritename.c_str());
  }
  return ps_.get();
}

void RParticle::ForgetSprite(const CEngSprite* sprite) {
  // Compares addresses only, so it must be called for each sprite that is going away. Systems that
  // draw with another sprite are left alone.
  if (ps_ && ps_->info.sprite == sprite) ps_->info.sprite = nullptr;
}

// Deletes the system but not its sprite, which belongs to the sprite's own descriptor.
void RParticle::Free() { ps_.reset(); }

void RParticle::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName) {
  ParseBlock<RParticle>(mgr, p, RES_PARTICLE, name, baseName, [p](RParticle* d, int kind) {
    switch (kind) {
      case TT_PAR_FILENAME:
        d->filename = ReadFileName(p);
        return true;
      case TT_PAR_SPRITE:
        d->spritename = p->ReadText();
        return true;
      case TT_PAR_RESGROUP:
        d->resgroup = p->ReadInt();
        return true;
      default:
        return false;
    }
  });
}

// ---- Distortion meshes ----

RDistort::RDistort() = default;
RDistort::~RDistort() { Free(); }

void RDistort::CopyParams(const ResDesc& base) {
  ResDesc::CopyParams(base);
  TDistortParams::operator=(static_cast<const RDistort&>(base));
}

// Built once and shared, like the sprites. The mesh takes the manager's texture, while texRef_
// keeps a second reference that lasts until Free.
CEngDistortionMesh* RDistort::Get(CEngResourceManager* mgr) {
  if (mesh_) return mesh_.get();
  mesh_ = std::make_unique<CEngDistortionMesh>(cols, rows);
  // Without a texture name nothing is loaded, HoldTexture returns null for the null handle, and
  // the mesh is left untextured.
  TextureHandle tex = texture.empty() ? nullptr : mgr->GetTexture(texture.c_str(), resgroup);
  texRef_ = HoldTexture(eng_.get(), mgr, texture, tex);
  mesh_->SetTexture(tex);
  mesh_->SetTextureRect(x, y, w, h);
  mesh_->SetBlendMode(blend);
  mesh_->Clear(color, z);
  return mesh_.get();
}

void RDistort::Free() {
  // Same order as for sprites: the user of the texture first, then the reference.
  mesh_.reset();
  if (texRef_ && eng_) eng_->Texture_Free(texRef_);
  texRef_ = nullptr;
}

void RDistort::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName) {
  ParseBlock<RDistort>(mgr, p, RES_DISTORT, name, baseName, [p](RDistort* d, int kind) {
    switch (kind) {
      case TT_PAR_TEXTURE:
        d->texture = p->ReadText();
        return true;
      case TT_PAR_RECT:
        d->x = p->ReadFloat();
        d->y = p->ReadFloat();
        d->w = p->ReadFloat();
        d->h = p->ReadFloat();
        return true;
      case TT_PAR_MESH:
        // Columns come first in the script, then rows, matching the constructor's arguments.
        d->cols = p->ReadInt();
        d->rows = p->ReadInt();
        return true;
      case TT_PAR_BLENDMODE:
        ParseBlendMode(p, &d->blend);
        return true;
      case TT_PAR_COLOR:
        d->color = p->ReadHex();
        return true;
      case TT_PAR_ZORDER:
        d->z = p->ReadFloat();
        return true;
      case TT_PAR_RESGROUP:
        d->resgroup = p->ReadInt();
        return true;
      default:
        return false;
    }
  });
}

// ---- String tables ----

RStringTable::RStringTable() = default;
RStringTable::~RStringTable() { Free(); }

CEngStringTable* RStringTable::Get(CEngResourceManager*) {
  // The file is named only when no table is present, so an adopted table is returned without it.
  if (!table_) table_ = std::make_unique<CEngStringTable>(filename.c_str());
  return table_.get();
}

// Takes ownership and deletes the table held before, along with any pointer Get gave out. Adopting
// null acts like Free: the next Get makes a table from the file name again.
void RStringTable::Adopt(std::unique_ptr<CEngStringTable> table) { table_ = std::move(table); }

void RStringTable::Free() { table_.reset(); }

void RStringTable::Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name,
                         const char* baseName) {
  ParseFileResource<RStringTable>(mgr, p, RES_STRTABLE, name, baseName);
}
