// The black overlay and the game space's size.
#include "scenes/shell_drawing.h"

#include <algorithm>
#include <cstdint>

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "schema/game_params.h"
#include "services/screen_layout.h"


void GetGameSpaceSize(float* width, float* height) {
  int w = 0, h = 0;
  GetGameScreenSize(&w, &h);
  // One bad side discards both, so that a width and a height from different sources are not mixed:
  // 800 x 0 gives the default size, not 800 x 768.
  if (w <= 0 || h <= 0) {
    const TGameParams& params = GetGameParams();
    w = params.default_window_width > 0 ? params.default_window_width : 1024;
    h = params.default_window_height > 0 ? params.default_window_height : 768;
  }
  if (width) *width = static_cast<float>(w);
  if (height) *height = static_cast<float>(h);
}

int RenderBlackOverlay(int alpha) {
  alpha = std::clamp(alpha, 0, 255);
  CEngSprite* black = gBlackSprite;
  if (!black || alpha == 0 || black->width <= 0 || black->height <= 0) return 0;
  float w = 0, h = 0;
  GetGameSpaceSize(&w, &h);
  // The clamped alpha fills the top byte and the sprite's colour keeps the lower three: alpha 128
  // over 0x00101010 gives 0x80101010. The position is the hot spot scaled like the picture: 64
  // wide on 1024 scales by 16, so a hot spot at 32 is drawn at 512.
  const uint32_t colour = static_cast<uint32_t>(alpha) << 24 | (black->quad.v[0].col & 0x00FFFFFFu);
  // From the top-left corner whatever the sprite's hot spot.
  RenderSprite(black, black->hotX * w / black->width, black->hotY * h / black->height, 0.0f, w / black->width,
               h / black->height, &colour);
  return alpha;
}
