// What the shell draws over the game: the black sprite of the main
// resources ("spt_black") as darkening and splash cover, stretched over the
// game space so that a small black picture covers the whole screen.
#pragma once

class CEngSprite;

// "spt_black" of the main resources, fetched by start-up; null without it.
extern CEngSprite*& gBlackSprite;

// The game space: the current profile's game size, else the configured
// default window size (1024 x 768 when it is zero).
void GetGameSpaceSize(float* width, float* height);

// Draws the black sprite over the game space with the alpha (0-255,
// clamped) and the sprite's own colour; nothing without the sprite or for
// alpha 0. Returns the alpha drawn.
int RenderBlackOverlay(int alpha);
