// The palette control: its file, its two forms, the brush-and-paint state
// machine and its drawing with the fade-ins of new elements.
#include "gui/palette.h"

#include <cmath>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_hooks.h"
#include "gui/gui_manager.h"
#include "schema/location_records.h"
#include "schema/xml_loading.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"

namespace {

constexpr uint32_t kAppearDelayMs = 2000;
// Added once per drawing call, not per millisecond: from 0 it takes 63 calls to reach 252, the
// first value above kFadeDone.
constexpr int kFadeStep = 4;
constexpr int kFadeDone = 250;

// Looks in the main resources, not in the manager of the control's page. An empty or unknown name
// gives no picture, which Draw and PixelHit both accept.
CEngSprite* Resolve(const std::string& name) {
  CEngResourceManager* resources = gResources;
  return resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr;
}

// Clamps the alpha and puts it into the top byte over white, so 128 gives 0x80FFFFFF: the picture
// keeps its colours and only its opacity changes.
uint32_t White(int alpha) {
  const uint32_t a = static_cast<uint32_t>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
  return (a << 24) | 0x00FFFFFFu;
}

void Draw(CEngSprite* sprite, engVector at, uint32_t colour) {
  if (sprite) RenderSprite(sprite, at.x, at.y, 0.0f, 1.0f, 0.0f, &colour);
}

bool PixelHit(CEngSprite* sprite, engVector local) {
  return sprite && SpritePixelHit(sprite, &local, 1.0f, 0.0f, false);
}

void ResolveElement(TPaletteElementXML& element, bool brush) {
  element.mini_sprite_spt = Resolve(element.mini_sprite);
  element.big_sprite_spt = Resolve(element.big_sprite);
  if (brush) {
    element.big_sprite_mask_spt = Resolve(element.big_sprite_mask);
    element.big_sprite_paint_mask_spt = Resolve(element.big_sprite_paint_mask);
    // The elements in a brush's own list are the pictures of that brush carrying each paint.
    // Passing false ends the recursion after this one level.
    for (TPaletteElementXML& painted : element.paints) ResolveElement(painted, false);
  }
}

}  // namespace

TPaletteProgress* CXPalette::Progress() { return GetProfileService().GetPaletteProgress(); }

uint32_t CXPalette::NowMs() {
  // The engine's main timer: it runs on the game's clock (a fake one in tests).
  ENG* eng = GetEngine();
  const double seconds = eng ? eng->Timer_GetTime(0) : 0.0;
  const uint32_t ms = static_cast<uint32_t>(std::llround(seconds * 1000.0));
  // Being unsigned, the difference of two such times stays right even when the counter wraps
  // around.
  return ms == 0 ? 1 : ms;  // 0 means "not started"
}

bool CXPalette::Init() {
  CBackGround::Init();
  LoadPalette(GetProperty("palette_xml").c_str());
  return true;
}

void CXPalette::LoadPalette(const char* fileName) {
  if (!fileName || !*fileName) return;
  // Read into a local first, so a file that cannot be loaded leaves the present palette as it is.
  TPaletteDesc loaded;
  const XmlDocumentRead read = LoadXmlRecordDocument(fileName, "palette_desc", &loaded);
  if (!read.loaded) return;
  desc_ = std::move(loaded);
  // Both point into the lists of desc_ that were just replaced and would dangle.
  selectedBrush = selectedPaint = nullptr;
  desc_.back_mini_spt = Resolve(desc_.back_mini);
  desc_.back_big_maska_spt = Resolve(desc_.back_big_maska);
  desc_.back_mini_maska_spt = Resolve(desc_.back_mini_maska);
  desc_.back_big_spt = Resolve(desc_.back_big);
  for (TPaletteElementXML& brush : desc_.Brushes) ResolveElement(brush, true);
  for (TPaletteElementXML& paint : desc_.Paints) ResolveElement(paint, false);
  const TPaletteProgress* progress = Progress();
  // What the player already has counts as known, so it is drawn at once; a list that changes later
  // goes through the fade in RenderCollected.
  knownBrushes_ = progress ? static_cast<int32_t>(progress->brushes.size()) : 0;
  knownPaints_ = progress ? static_cast<int32_t>(progress->paints.size()) : 0;
}

// The pointer leads into desc_ and is good until the next LoadPalette.
const TPaletteElementXML* CXPalette::FindBrush(int type) const {
  for (const TPaletteElementXML& e : desc_.Brushes)
    if (e.type == type) return &e;
  return nullptr;
}

const TPaletteElementXML* CXPalette::FindPaint(int type) const {
  for (const TPaletteElementXML& e : desc_.Paints)
    if (e.type == type) return &e;
  return nullptr;
}

TPaletteElementXML* CXPalette::FindBrush(int type) {
  // The cast to const picks the other overload; without it this function would call itself without
  // end.
  return const_cast<TPaletteElementXML*>(static_cast<const CXPalette*>(this)->FindBrush(type));
}

TPaletteElementXML* CXPalette::FindPaint(int type) {
  return const_cast<TPaletteElementXML*>(static_cast<const CXPalette*>(this)->FindPaint(type));
}

// Has to follow the same form as PictureOf, since hit tests and drawing combine the two.
engVector CXPalette::PlaceOf(const TPaletteElementXML& element) const {
  return engVector(x, y) + (miniForm_ ? element.position_mini : element.position_big);
}

CEngSprite* CXPalette::PictureOf(const TPaletteElementXML& element) const {
  return miniForm_ ? element.mini_sprite_spt : element.big_sprite_spt;
}

const TPaletteElementXML* CXPalette::HitBrush(engVector point, engVector* offset) const {
  const TPaletteProgress* progress = Progress();
  if (!progress || !progress->created) return nullptr;
  // Walks what the player has collected, not what the palette file lists; a collected type that
  // the file does not know is passed over.
  for (int type : progress->brushes) {
    const TPaletteElementXML* brush = FindBrush(type);
    if (!brush) continue;
    const engVector local = point - PlaceOf(*brush);
    // Written for each brush tried, so it is meaningful only when a brush is returned. It is then
    // the grabbed point within the brush picture.
    if (offset) *offset = local;
    if (PixelHit(PictureOf(*brush), local)) return brush;
  }
  return nullptr;
}

const TPaletteElementXML* CXPalette::HitPaint(engVector point) const {
  const TPaletteProgress* progress = Progress();
  if (!progress || !progress->created || !selectedBrush) return nullptr;
  CEngSprite* shape =
      selectedBrush->big_sprite_mask_spt ? selectedBrush->big_sprite_mask_spt : selectedBrush->big_sprite_spt;
  if (!shape) return nullptr;
  // Tests the brush where it is drawn, not the mouse point. A brush at (100, 100) grabbed at (110,
  // 130) has the offset (10, 30); with the mouse at (300, 200) its shape is tried at (290, 170)
  // against each paint.
  const engVector at = point - grabOffset;
  for (int type : progress->paints) {
    const TPaletteElementXML* paint = FindPaint(type);
    if (!paint) continue;
    CEngSprite* picture = PictureOf(*paint);
    const engVector place = PlaceOf(*paint);
    if (picture && SpriteQuadsIntersect(picture, place.x, place.y, shape, at.x, at.y, 0.0f, 0.2f, 0))
      return paint;
  }
  return nullptr;
}

bool CXPalette::IsOverBigBack(engVector point) const {
  if (!desc_.back_big_spt) return false;
  return PixelHit(desc_.back_big_spt, point - (engVector(x, y) + desc_.position_big));
}

bool CXPalette::HitTest(float px, float py) const {
  const TPaletteProgress* progress = Progress();
  if (!progress || !progress->created) return false;
  const engVector point(px, py);
  CEngSprite* shape = nullptr;
  engVector place;
  if (miniForm_) {
    shape = desc_.back_mini_maska_spt ? desc_.back_mini_maska_spt : desc_.back_mini_spt;
    place = engVector(x, y) + desc_.position_mini;
  } else {
    shape = desc_.back_big_maska_spt ? desc_.back_big_maska_spt : desc_.back_big_spt;
    place = engVector(x, y) + desc_.position_big;
  }
  if (PixelHit(shape, point - place)) return true;
  return HitBrush(point, nullptr) != nullptr || HitPaint(point) != nullptr;
}

bool CXPalette::UpdateHoverCursor(engVector point) {
  const TPaletteProgress* progress = Progress();
  if (!progress || !progress->created) return false;
  for (int type : progress->brushes) {
    const TPaletteElementXML* brush = FindBrush(type);
    if (!brush || !PixelHit(PictureOf(*brush), point - PlaceOf(*brush))) continue;
    // A brush without a cursor of its own ends the search, and Update then resets hoverCursor to
    // 0.
    if (brush->cursor.empty()) return false;
    const int index = gCursorSet.IndexOf(brush->cursor);
    if (CurrentGame) WorldHooks().SetGameCursorIndex(CurrentGame, index);
    hoverCursor = index;
    gCursorSet.Select(index);
    return true;
  }
  return false;
}

void CXPalette::GetSelection(std::pair<int, int>* out) const {
  // Leaves *out alone until both a brush and a paint are chosen, so the caller should set it
  // beforehand.
  if (out && selectedBrush && selectedPaint) *out = {selectedBrush->type, selectedPaint->type};
}

void CXPalette::Update(float dt) {
  // Decided first, because the places, pictures and hit tests used below depend on the form.
  miniForm_ = !((CurrentGameDesc && CurrentGameDesc->palette_on) || PlayHooks().IsPaletteMiniGameOpen());
  CBackGround::Update(dt);
  const TGuiInput& input = GuiInput();
  const engVector mouse(input.mouseX, input.mouseY);
  const TPaletteProgress* progress = Progress();
  if (progress && progress->paints.empty()) return;
  const bool held = input.LeftDown();
  // True just in the first update of a press. The press that picks up a brush thus cannot also dip
  // it: while the button stays down this is false, and a release and a new press are needed.
  const bool pressed = held && !buttonHeld_;
  if (miniForm_) {
    // Leaving the big form ends the carrying but keeps the chosen brush and paint, so GetSelection
    // still reports them.
    state = kIdle;
  } else {
    if (!UpdateHoverCursor(mouse)) hoverCursor = 0;
    switch (state) {
      case kIdle:
        // Uses held, not pressed: a button already down when the mouse reaches a brush picks it up
        // as well.
        if (held)
          if (const TPaletteElementXML* brush = HitBrush(mouse, &grabOffset)) {
            selectedBrush = brush;
            state = kCleanBrush;
          }
        break;
      case kCleanBrush:
        if (pressed) {
          if (const TPaletteElementXML* paint = HitPaint(mouse)) {
            selectedPaint = paint;
            state = kPaintedBrush;
            TutorialEventFlags[3] = 1;
          } else {
            // A press that misses the paints drops the brush, and with it any paint chosen before.
            selectedBrush = selectedPaint = nullptr;
            state = kIdle;
          }
        }
        break;
      case kPaintedBrush:
        if (input.LeftPressed() && IsOverBigBack(mouse) && !HitPaint(mouse)) state = kLaidDown;
        break;
      case kLaidDown:
        if (pressed)
          if (const TPaletteElementXML* brush = HitBrush(mouse, &grabOffset)) {
            selectedBrush = brush;
            // The chosen paint is kept, so the brush picked up here, even a different one, goes
            // straight to the painted state.
            state = kPaintedBrush;
          }
        break;
      default:
        break;
    }
  }
  buttonHeld_ = held;
}

CEngSprite* CXPalette::PaintedBrush() const {
  if (!selectedBrush || !selectedPaint) return nullptr;
  CEngSprite* found = nullptr;
  // Finds the brush's picture for the chosen paint; with several of one type the last counts. With
  // none the result is null and Draw shows nothing.
  for (const TPaletteElementXML& painted : selectedBrush->paints)
    if (painted.type == selectedPaint->type) found = painted.big_sprite_spt;
  return found;
}

void CXPalette::RenderCollected(CEngSprite* sprite, engVector at, uint32_t base, int listLength, int* known) {
  // While the counts differ, elements drawn through here use the shared fade alpha, which stays 0
  // for the first two seconds. The call that passes kFadeDone resets the fade and stores the new
  // count, and later calls draw with the base colour again.
  if (*known == listLength) {
    Draw(sprite, at, base);
    return;
  }
  const uint32_t now = NowMs();
  if (fadeStart_ == 0) fadeStart_ = now;
  if (now - fadeStart_ > kAppearDelayMs) {
    fadeAlpha_ += kFadeStep;
    // The address tells which of the two lists is being drawn, so callers must pass the member
    // itself, not a copy.
    if (known == &knownPaints_) TutorialEventFlags[4] = 1;
  }
  Draw(sprite, at, White(fadeAlpha_));
  if (fadeAlpha_ > kFadeDone) {
    fadeAlpha_ = 0;
    fadeStart_ = 0;
    *known = listLength;
  }
}

void CXPalette::Render() {
  TPaletteProgress* progress = Progress();
  if (!progress || !progress->created) return;
  // The small form is always opaque; the big one follows the game's fade.
  const uint32_t base = White(miniForm_ ? 255 : static_cast<int>(GameFadeAlpha));
  CBaseGui::Render();
  const engVector position(x, y);

  if (miniForm_) {
    const engVector at = position + desc_.position_mini;
    if (!progress->shown) {
      const uint32_t now = NowMs();
      if (introStart_ == 0) introStart_ = now;
      if (now - introStart_ > kAppearDelayMs) introAlpha_ += kFadeStep;
      Draw(desc_.back_mini_spt, at, White(introAlpha_));
      if (introAlpha_ > kFadeDone) {
        introAlpha_ = 0;
        introStart_ = 0;
        // Kept in the progress record, not in the control, so a newly made palette control does
        // not repeat the fade-in.
        progress->shown = true;
      }
    } else {
      Draw(desc_.back_mini_spt, at, base);
    }
  } else {
    Draw(desc_.back_big_spt, position + desc_.position_big, base);
  }

  const int brushCount = static_cast<int>(progress->brushes.size());
  for (int type : progress->brushes) {
    const TPaletteElementXML* brush = FindBrush(type);
    if (!brush) continue;
    if (!miniForm_) {
      // The chosen brush is left out here because the switch at the end draws it according to the
      // state.
      if (brush != selectedBrush) Draw(brush->big_sprite_spt, PlaceOf(*brush), base);
    } else {
      RenderCollected(brush->mini_sprite_spt, PlaceOf(*brush), base, brushCount, &knownBrushes_);
    }
  }
  const int paintCount = static_cast<int>(progress->paints.size());
  for (int type : progress->paints) {
    const TPaletteElementXML* paint = FindPaint(type);
    if (paint) RenderCollected(PictureOf(*paint), PlaceOf(*paint), base, paintCount, &knownPaints_);
  }

  // Comes last, so the carried brush lies above the palette and its elements.
  if (!selectedBrush || !drawCarriedBrush) return;
  const engVector mouse(GuiInput().mouseX, GuiInput().mouseY);
  switch (state) {
    case kCleanBrush:
      Draw(selectedBrush->big_sprite_spt, mouse - grabOffset, base);
      break;
    case kPaintedBrush:
      Draw(PaintedBrush(), mouse - grabOffset, base);
      break;
    case kLaidDown:
      // Uses the brush's place in the big form, the same place where HitBrush will look for it
      // when it is picked up again.
      Draw(PaintedBrush(), position + selectedBrush->position_big, base);
      break;
    default:
      break;
  }
}
