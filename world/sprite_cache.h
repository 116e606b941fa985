// The pictures of object descriptions: one texture per image file and one
// sprite per name, counted, so that objects and descriptions naming the same
// picture share them; the click masks of the states; and the loading of a
// description's pictures. Names go through the location's object resources
// (a sprite resource names its texture, a texture resource its file); other
// names are image files. Main thread only.
#pragma once

#include <string>

class CEngSprite;
struct THidingObjectDesc;
struct TStateHidingObjDesc;

// Puts the named sprite into *slot with one more reference on it and its
// texture; false (slot untouched) for an empty name or an unreadable image.
// *fileName, when given, receives the image file's name.
bool AcquireCachedSprite(const std::string& name, CEngSprite** slot, bool halfTexel,
                         std::string* fileName = nullptr);
// One reference less; the last one frees the sprite (every description
// forgets it) and its texture's reference. A name the cache does not hold
// only clears the slot.
void ReleaseCachedSprite(const std::string& name, CEngSprite** slot);
// Clears every description's run-time sprite that is this one.
void ForgetSprite(const CEngSprite* sprite);
// Loads the description's and its states' missing pictures and masks; does
// nothing while they are loading.
void LoadDescriptionSprites(THidingObjectDesc* desc);
// Whether the description's pictures are being loaded now.
bool AreDescriptionSpritesLoading(const THidingObjectDesc* desc);
// Gives back the description's and its states' counted sprites and frees the
// masks.
void ReleaseDescriptionSprites(THidingObjectDesc* desc);
// Finds the state's mask picture next to its image file and builds the
// click mask from it, or from the state's own sprite.
void BuildClickMask(TStateHidingObjDesc* state, const std::string& fileName);
// The text before the last "."; empty without a ".".
std::string StripExtension(const std::string& fileName);

// For tests: the references the caches hold for a sprite name and for the
// texture of an image file; 0 when absent.
int CachedSpriteCount(const std::string& name);
int CachedTextureCount(const std::string& fileName);
