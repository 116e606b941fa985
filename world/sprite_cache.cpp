/*
 * Shares sprites and textures between descriptions through two counted maps, and fills or empties
 * the picture slots of a description and its states. Acquiring a sprite adds one to its own count
 * and one to its texture's, and releasing takes one from each, so both calls must stay paired and
 * use the same name. The slots hold raw pointers into the cache, which is why the last release
 * first clears them in the registered descriptions. Click masks are built during loading, after
 * the state's own sprite, whose file name leads to the mask picture.
 */
#include "world/sprite_cache.h"

#include <map>
#include <memory>
#include <set>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/resources/res_desc.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/vfs_files.h"
#include "schema/object_records.h"
#include "services/game_context.h"
#include "world/world_registry.h"

namespace {

// The sprite sits behind a unique_ptr, so the raw pointers handed out stay valid when the entry is
// moved into the map.
struct TCachedSprite {
  std::unique_ptr<CEngSprite> sprite;
  int count = 0;
};

// The count covers the acquisitions of all sprites cut from this texture, not the number of
// sprites.
struct TCachedTexture {
  TextureHandle texture = nullptr;
  int count = 0;
  std::string fileName;
};

// Keyed by the name asked for, while gTextureCache is keyed by the texture's resource name, or by
// the file name where there is no resource.
std::map<std::string, TCachedSprite> gSpriteCache;
std::map<std::string, TCachedTexture> gTextureCache;
// Descriptions whose LoadDescriptionSprites call is still running.
std::set<const THidingObjectDesc*> gLoading;

// Drops everything whatever the counts say. Textures are freed by hand because the handles do not
// free themselves; slots that still point to sprites are not cleared here.
void ResetCaches() {
  ENG* eng = GetEngine();
  for (auto& [name, entry] : gTextureCache)
    if (eng && entry.texture) eng->Texture_Free(entry.texture);
  gSpriteCache.clear();
  gTextureCache.clear();
  gLoading.clear();
}

// The initializer runs before main for its side effect; the comma expression only supplies a value
// to store.
[[maybe_unused]] const bool kCacheResetRegistered = (AddGameContextReset(&ResetCaches), true);

// Reads the whole file and gives it back, just to learn whether it can be read.
bool FileReadable(const std::string& name) {
  uint32 size = 0;
  void* bytes = VfsReadFile(name.c_str(), &size);
  if (!bytes) return false;
  VfsFreeBuffer(bytes);
  return true;
}

}  // namespace

std::string StripExtension(const std::string& fileName) {
  // "a/door.png" gives "a/door", and "door" gives an empty string rather than "door".
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? std::string() : fileName.substr(0, dot);
}

bool AcquireCachedSprite(const std::string& name, CEngSprite** slot, bool halfTexel, std::string* fileName) {
  ENG* eng = GetEngine();
  if (!eng || !slot || name.empty()) return false;
  CEngResourceManager* resources = gWorldObjectRegistry.MapResources();
  const RSprite* spriteRes = resources ? static_cast<const RSprite*>(resources->FindResource(RES_SPRITE, name.c_str())) : nullptr;
  // The name is resolved in two steps, sprite to texture and texture to file; a step without a
  // resource passes its name on unchanged.
  const std::string textureName = spriteRes ? spriteRes->texture : name;
  const RTexture* textureRes = resources ? static_cast<const RTexture*>(resources->FindResource(RES_TEXTURE, textureName.c_str())) : nullptr;
  const std::string file = textureRes ? textureRes->filename : textureName;

  TextureHandle texture = nullptr;
  bool loaded = false;
  auto cachedTexture = gTextureCache.find(textureName);
  if (cachedTexture != gTextureCache.end()) {
    // Counted even if the sprite is cached too, because ReleaseCachedSprite takes one from both
    // counts each time.
    ++cachedTexture->second.count;
    texture = cachedTexture->second.texture;
    if (fileName) *fileName = cachedTexture->second.fileName;
  } else {
    // Both failure exits lie before the first change to the caches, so a failed call leaves no
    // count behind.
    if (!FileReadable(file)) return false;
    texture = eng->Texture_Load(file.c_str());
    if (!texture) return false;
    loaded = true;
  }

  // A cached sprite is handed out as it is: halfTexel has an effect only for the call that creates
  // it.
  auto cachedSprite = gSpriteCache.find(name);
  if (cachedSprite != gSpriteCache.end()) {
    ++cachedSprite->second.count;
    *slot = cachedSprite->second.sprite.get();
  } else {
    std::unique_ptr<CEngSprite> sprite;
    if (spriteRes) {
      sprite = std::make_unique<CEngSprite>(texture, spriteRes->x, spriteRes->y, spriteRes->w, spriteRes->h);
      sprite->hotX = spriteRes->hotX;
      sprite->hotY = spriteRes->hotY;
      sprite->quad.blend = spriteRes->blend;
      if (halfTexel) {
        sprite->insetOn = true;
        sprite->inset = 0.5f;
      }
    } else {
      // Without a sprite resource the whole image becomes the sprite.
      sprite = std::make_unique<CEngSprite>(texture, 0.0f, 0.0f, static_cast<float>(eng->Texture_GetWidth(texture)),
                                            static_cast<float>(eng->Texture_GetHeight(texture)));
    }
    *slot = sprite.get();
    gSpriteCache[name] = TCachedSprite{std::move(sprite), 1};
  }

  if (loaded) {
    gTextureCache[textureName] = TCachedTexture{texture, 1, file};
    if (fileName) *fileName = file;
  }
  return true;
}

void ReleaseCachedSprite(const std::string& name, CEngSprite** slot) {
  if (name.empty() || !slot || !*slot) return;
  auto cachedSprite = gSpriteCache.find(name);
  if (cachedSprite == gSpriteCache.end()) {
    *slot = nullptr;
    return;
  }
  CEngSprite* sprite = cachedSprite->second.sprite.get();
  if (!sprite) return;
  --cachedSprite->second.count;
  // Searched by handle, since the sprite does not record its texture's key. Two sprites of one
  // sheet, acquired once each, give the texture a count of 2; releasing one leaves 1 and the
  // texture stays.
  for (auto it = gTextureCache.begin(); it != gTextureCache.end(); ++it) {
    if (it->second.texture != sprite->quad.tex) continue;
    if (--it->second.count <= 0) {
      if (ENG* eng = GetEngine()) eng->Texture_Free(it->second.texture);
      gTextureCache.erase(it);
    }
    break;
  }
  *slot = nullptr;
  if (cachedSprite->second.count > 0) return;
  // Has to come before the erase, which destroys the sprite the slots still point to.
  ForgetSprite(sprite);
  gSpriteCache.erase(cachedSprite);
}

void ForgetSprite(const CEngSprite* sprite) {
  if (!sprite) return;
  auto forget = [sprite](CEngSprite*& member) {
    if (member == sprite) member = nullptr;
  };
  for (THidingObjectDesc* desc : gWorldObjectRegistry.AllDescriptions()) {
    forget(desc->descSpriteImage);
    for (TStateHidingObjDesc& state : desc->states) {
      forget(state.spriteImage);
      forget(state.overSpriteImage);
      forget(state.maskSpriteImage);
    }
  }
}

void BuildClickMask(TStateHidingObjDesc* state, const std::string& fileName) {
  if (!state) return;
  const std::string base = StripExtension(fileName);
  // A ".bin" companion asks for the sprite's own pixels in the hit test.
  if (FileReadable(base + ".bin")) return;
  // A mask picture that is already loaded is kept; otherwise the state's own mask name is used,
  // and only without one are names derived.
  if (!state->maskSpriteImage) {
    if (!state->mask_sprite.empty()) {
      AcquireCachedSprite(state->mask_sprite, &state->maskSpriteImage, false);
    } else {
      // For "door.png" this tries "door-mask.dds" and then "door-mask.png". The name that worked
      // stays in mask_sprite, where ReleaseDescriptionSprites needs it.
      state->mask_sprite = base + "-mask." + "dds";
      if (!AcquireCachedSprite(state->mask_sprite, &state->maskSpriteImage, false)) {
        state->mask_sprite = base + "-mask." + "png";
        if (!AcquireCachedSprite(state->mask_sprite, &state->maskSpriteImage, false)) state->mask_sprite.clear();
      }
    }
  }
  if (const CEngSprite* mask = state->maskSpriteImage) {
    // A mask picture that cannot be turned into a mask ends the attempt; the state's own sprite is
    // not tried instead.
    if (!state->BuildClickMask(mask)) {
      if (ENG* eng = GetEngine())
        eng->System_Log("Can't make mask for object state with sprite: %s", state->sprite.c_str());
      return;
    }
    // The mask takes over the hot spot of the picture it was built from, so that the two line up.
    state->clickMask.hotX = mask->hotX;
    state->clickMask.hotY = mask->hotY;
  } else if (state->spriteImage) {
    if (state->BuildClickMask(state->spriteImage)) {
      state->clickMask.hotX = state->spriteImage->hotX;
      state->clickMask.hotY = state->spriteImage->hotY;
    }
  }
}

bool AreDescriptionSpritesLoading(const THidingObjectDesc* desc) { return gLoading.count(desc) != 0; }

void LoadDescriptionSprites(THidingObjectDesc* desc) {
  // The insert is both test and mark: it fails for a description already being loaded, which stops
  // a nested call. The mark is removed at the end.
  if (!desc || !gLoading.insert(desc).second) return;
  const bool halfTexel = desc->clip_textures;
  if (!desc->sprite.empty() && !desc->descSpriteImage)
    AcquireCachedSprite(desc->sprite, &desc->descSpriteImage, halfTexel);
  for (TStateHidingObjDesc& state : desc->states) {
    std::string fileName;
    if (!state.sprite.empty() && !state.spriteImage)
      AcquireCachedSprite(state.sprite, &state.spriteImage, halfTexel, &fileName);
    if (!state.over_sprite.empty() && !state.overSpriteImage)
      AcquireCachedSprite(state.over_sprite, &state.overSpriteImage, halfTexel);
    // Comes after the sprite, because the mask falls back on spriteImage and derives its name from
    // fileName.
    if (!state.no_sprite_mask && !state.clickMask.bits) BuildClickMask(&state, fileName);
    if (!state.sprite_effect.empty() && !state.effectSpriteImage)
      AcquireCachedSprite(state.sprite_effect, &state.effectSpriteImage, halfTexel);
  }
  gLoading.erase(desc);
}

// Empty names and null slots are ignored by ReleaseCachedSprite, so a partly loaded description
// can be passed.
void ReleaseDescriptionSprites(THidingObjectDesc* desc) {
  if (!desc) return;
  ReleaseCachedSprite(desc->sprite, &desc->descSpriteImage);
  for (TStateHidingObjDesc& state : desc->states) {
    ReleaseCachedSprite(state.sprite, &state.spriteImage);
    ReleaseCachedSprite(state.over_sprite, &state.overSpriteImage);
    ReleaseCachedSprite(state.mask_sprite, &state.maskSpriteImage);
    state.FreeMaskBuffer();
  }
}

int CachedSpriteCount(const std::string& name) {
  auto it = gSpriteCache.find(name);
  return it == gSpriteCache.end() ? 0 : it->second.count;
}

int CachedTextureCount(const std::string& fileName) {
  // A linear search, because the map is keyed by texture name and not by file.
  for (const auto& [name, entry] : gTextureCache)
    if (entry.fileName == fileName) return entry.count;
  return 0;
}
