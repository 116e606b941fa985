// The common ways to draw a sprite (with an optional colour override and an
// additive highlight), a quad or sprite given in game space, a thick line and
// a sprite laid between two points. Screen variants convert game-space points
// with the global screen transform; the others take screen coordinates.
#pragma once

#include <cstdint>

#include "engine/core/eng_types.h"

class CEngSprite;

// An additive glow drawn over a sprite by RenderSprite; the caller owns it.
struct TSpriteHighlight {
  int32_t count = 0;    // extra additive passes (0 draws none)
  float alpha = 0.0f;   // alpha of those passes, 0..255, truncated when used
  uint32_t colour = 0;  // RGB of those passes in the low 24 bits
};

// Draws the sprite rotated (radians) and scaled about its hot spot at screen
// point (x, y); a vertical scale of 0 means the horizontal one. A colour
// draws it in that colour for this once; a highlight then draws it count more
// times additively. The sprite's own colours and blend mode stay as they were.
void RenderSprite(CEngSprite* sprite, float x, float y, float rotation = 0.0f, float hscale = 1.0f,
                  float vscale = 0.0f, const uint32_t* colour = nullptr,
                  const TSpriteHighlight* highlight = nullptr);

// RenderSprite at a game-space point, both scales times the screen scale (no
// highlight).
void RenderSpriteScreen(CEngSprite* sprite, float x, float y, float rotation = 0.0f, float hscale = 1.0f,
                        float vscale = 0.0f, const uint32_t* colour = nullptr);

// Draws a quad whose corner positions are in game space.
void RenderQuadScreen(TEngQuad quad);

// Fills the game-space rectangle with one colour (its alpha blends it over
// what is drawn): a shade over a page, a dialog, the whole screen.
void RenderRectScreen(float left, float top, float right, float bottom, uint32_t colour);

// A line between two screen points drawn as its outline: with a width, the
// two long sides width apart; with a cap width, the two end caps that wide.
// The widths are game units (times the screen scale). Widths (0, 0) draw one
// plain line; (1, 1) a one-unit rectangle that reads as a thick line.
void DrawThickLine(float x1, float y1, float x2, float y2, uint32_t colour, float width, float capWidth);

// The sprite laid from one screen point to the other: its hot spot on the
// first, pointing at the second, its image cut (not stretched) to their
// distance.
void DrawSpriteSegment(CEngSprite* sprite, float x1, float y1, float x2, float y2,
                       const uint32_t* colour = nullptr);
