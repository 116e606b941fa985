// The pixel test of the controls: whether a point of a sprite's texture, in
// texels from the texture's top-left and truncated towards zero, is opaque
// (the texture's one-bit alpha mask) or, with boundsOnly, lies within the
// texture. False without a sprite or texture.
#pragma once

class CEngSprite;

bool GuiSpritePixelHit(const CEngSprite* sprite, float x, float y, bool boundsOnly);
