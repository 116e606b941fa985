// The flower played as a player does: the brush is taken up from the play
// page's palette and dipped into a paint (so the profile must hold a brush
// and a paint), then each petal of the current flower is touched in the
// order of its place round the flower. The brush is held so that of the
// current flower's petals its picture touches only the one wanted, and the
// pointer stays off the palette's board.
#pragma once

#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/vector.h"
#include "gui/gui_manager.h"
#include "gui/palette.h"
#include "puzzles/flower.h"
#include "services/service_seams.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

inline CXPalette* PlayPagePalette() {
  CGuiManager* gui = LiveGuiManager();
  return gui ? dynamic_cast<CXPalette*>(gui->FindControl(2, "main_palette")) : nullptr;
}

// One click on the palette towards carrying that brush dipped in that
// paint: the brush taken up from its place, then dipped into the paint.
// False when there is nothing to click: the palette carries a painted brush
// already, or the brush or the paint has no picture.
inline bool DipBrush(const CXPalette& palette, int brush, int paint, Hand& hand) {
  const auto clickOn = [&](const TPaletteElementXML* element) {
    CEngSprite* picture = element ? element->big_sprite_spt : nullptr;
    if (!picture) return false;
    hand.Click(engVector(palette.x, palette.y) + element->position_big +
               engVector(picture->width / 2, picture->height / 2));
    return true;
  };
  switch (palette.state) {
    case CXPalette::kIdle:
    case CXPalette::kLaidDown:
      return clickOn(palette.FindBrush(brush));
    case CXPalette::kCleanBrush:
      return clickOn(palette.FindPaint(paint));
    default:
      return false;
  }
}

class FlowerSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* flower = dynamic_cast<CFlower*>(game);
    CXPalette* palette = PlayPagePalette();
    if (!flower || flower->IsSolved() || !palette) return false;
    const TPaletteProgress* progress = GetProfileService().GetPaletteProgress();
    if (!progress || progress->brushes.empty() || progress->paints.empty()) return false;
    if (DipBrush(*palette, progress->brushes.front(), progress->paints.front(), hand)) return true;
    if (palette->state != CXPalette::kPaintedBrush) return false;
    TSpriteStates* target = NextPart(*flower);
    engVector pointer;
    if (!target || !PointerFor(*flower, *palette, target, &pointer)) return false;
    hand.Click(pointer);
    return true;
  }

  // The petal to treat next: the one after the last treated round its
  // flower, or the first of the flower.
  static TSpriteStates* NextPart(CFlower& flower) {
    const std::vector<TSpriteStates*> cycle = flower.DoubledCycle(flower.current_flower);
    if (cycle.empty()) return nullptr;
    if (flower.treated.empty()) return cycle.front();
    for (size_t i = 0; i + 1 < cycle.size(); ++i)
      if (cycle[i] == flower.treated.back()) return cycle[i + 1];
    return nullptr;
  }

  // A pointer at which the carried brush touches the target and no other
  // petal, off the palette's board.
  static bool PointerFor(CFlower& flower, CXPalette& palette, TSpriteStates* target, engVector* pointer) {
    CEngSprite* carried = CFlower::CarriedPicture(palette);
    CEngSprite* shown = target->statesImages.empty() ? nullptr : target->statesImages[0];
    if (!carried || !shown) return false;
    const float w = carried->width, h = carried->height;
    const engVector at = target->position;
    const auto overlaps = [&](const TSpriteStates& part, const engVector& corner) {
      CEngSprite* picture = part.statesImages.empty() ? nullptr : part.statesImages[0];
      if (!picture) return false;
      return corner.x < part.position.x + picture->width && part.position.x < corner.x + w &&
             corner.y < part.position.y + picture->height && part.position.y < corner.y + h;
    };
    for (float y = at.y - h + 6.0f; y < at.y + shown->height - 6.0f; y += 4.0f)
      for (float x = at.x - w + 6.0f; x < at.x + shown->width - 6.0f; x += 4.0f) {
        const engVector corner(x, y);
        bool alone = true;
        for (const TSpriteStates& other : flower.Objects())
          if (&other != target && CFlower::IsPart(other) && overlaps(other, corner)) alone = false;
        const engVector hand = corner + palette.grabOffset;
        if (!alone || palette.IsOverBigBack(hand)) continue;
        if (flower.FindTargetPart(carried, corner, flower.current_flower) != target) continue;
        *pointer = hand;
        return true;
      }
    return false;
  }
};

}  // namespace solve
