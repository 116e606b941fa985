// CXPalette: the painting kit of the play page ("main_palette"). A
// background, the brushes and the paints that the player has collected (the
// profile's lists of element types); every element that can exist is
// described by the control's own palette file ("palette_xml", root
// "palette_desc"). In the mini form it is a small picture in the head-up
// display; while a game with "palette_on" runs it takes its big form, in
// which the player picks a brush up, dips it into a paint and lays it down
// or carries it to the game's objects. The painting games read the state
// and the selection and may clear them.
//
// States: 0 idle, 1 carrying a clean brush, 2 carrying a painted brush,
// 3 painted brush laid down in its place.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "gui/background.h"
#include "schema/play_desc.h"

struct TPaletteProgress;

class CXPalette : public CBackGround {
 public:
  enum PaletteState : int32_t {
    kIdle = 0,
    kCleanBrush = 1,
    kPaintedBrush = 2,
    kLaidDown = 3,
  };

  CXPalette() = default;
  ~CXPalette() override = default;

  bool HitTest(float px, float py) const override;
  void Render() override;
  void Update(float dt) override;
  // The background's set-up, then the palette file named by "palette_xml".
  // Always true.
  bool Init() override;

  // Reads the palette file (root "palette_desc"), resolves its sprites in the
  // main resources and takes the profile's list lengths as already shown.
  void LoadPalette(const char* fileName);

  // (brush type, paint type) into *out when both are selected; otherwise
  // *out stays as it is.
  void GetSelection(std::pair<int, int>* out) const;

  TPaletteElementXML* FindBrush(int type);
  TPaletteElementXML* FindPaint(int type);
  const TPaletteElementXML* FindBrush(int type) const;
  const TPaletteElementXML* FindPaint(int type) const;
  // The collected brush whose picture has an opaque pixel under the point;
  // *offset (when given) gets the point relative to each brush tried.
  const TPaletteElementXML* HitBrush(engVector point, engVector* offset) const;
  // The collected paint that the carried brush's shape (at the point less the
  // grab offset) overlaps where both are more than 20% opaque.
  const TPaletteElementXML* HitPaint(engVector point) const;
  bool IsOverBigBack(engVector point) const;
  // Selects the cursor of the brush under the point; false when none or the
  // first brush hit has no cursor.
  bool UpdateHoverCursor(engVector point);

  // ---- Fields the painting games read and write ----
  const TPaletteDesc& Description() const { return desc_; }
  bool IsMiniForm() const { return miniForm_; }
  int32_t state = kIdle;
  const TPaletteElementXML* selectedBrush = nullptr;  // into the description
  const TPaletteElementXML* selectedPaint = nullptr;
  int32_t hoverCursor = 0;
  bool drawCarriedBrush = true;
  engVector grabOffset;

  int GetKnownBrushCount() const { return knownBrushes_; }
  int GetKnownPaintCount() const { return knownPaints_; }
  int GetIntroAlpha() const { return introAlpha_; }
  int GetFadeAlpha() const { return fadeAlpha_; }

 private:
  // The element's place and picture in the current form.
  engVector PlaceOf(const TPaletteElementXML& element) const;
  CEngSprite* PictureOf(const TPaletteElementXML& element) const;
  // The painted form of the selected brush in the selected paint, or null.
  CEngSprite* PaintedBrush() const;
  // Draws one collected element, fading it in with the others of its kind
  // while the known count lags behind the list.
  void RenderCollected(CEngSprite* sprite, engVector at, uint32_t base, int listLength, int* known);
  static uint32_t NowMs();
  static TPaletteProgress* Progress();

  TPaletteDesc desc_;
  bool miniForm_ = true;
  bool buttonHeld_ = false;
  int32_t fadeAlpha_ = 0;
  int32_t introAlpha_ = 0;
  uint32_t introStart_ = 0;
  uint32_t fadeStart_ = 0;
  int32_t knownPaints_ = 0;
  int32_t knownBrushes_ = 0;
};
