/*
 * Moves the view over a scene by turning mouse input, or a correction from the current game, into
 * a wanted step and easing the screen transform's offset towards it. Update runs the frame: it
 * lets ReadInput fill the delta and the moved and correction flags, picks ScrollSpeed from those
 * flags, moves the offset and clamps it to the scene. The mouse position and the moved flag are
 * carried to the next frame, where they give the distance travelled and tell a new movement from a
 * continued one. The free functions at the end answer questions from the same offset.
 */
#include "play/scene_scroller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/helpers/screen_transform.h"
#include "gui/gui_manager.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/base_game.h"


namespace {

CProfile* Profile() { return GetProfileManager().GetCurrentProfile(); }

bool WideScreen() {
  CProfile* profile = Profile();
  return profile && profile->options.wideScreen;
}

// The view the scene is clamped against.
engVector ViewSize() {
  // Wide screen has a fixed view; otherwise each missing or non-positive default size falls back
  // on its own, so a width of 0 and a height of 600 give 1024 by 600.
  if (WideScreen()) return engVector(1280, 800);
  const TGameParams& params = GetGameParams();
  return engVector(static_cast<float>(params.default_window_width > 0 ? params.default_window_width : 1024),
                   static_cast<float>(params.default_window_height > 0 ? params.default_window_height : 768));
}

// The mouse on an opaque texel of the arrow sprite placed at `at`.
bool OnArrow(CEngSprite* sprite, const engVector& at, const engVector& mouse) {
  if (!sprite) return false;
  const engVector local(mouse.x - at.x, mouse.y - at.y);
  if (local.x < 0 || local.y < 0) return false;
  return SpritePixelHit(sprite, &local, 1.0f, 0.0f, false);
}

bool Held(int key) {
  ENG* eng = GetEngine();
  return eng && eng->Input_GetKeyState(key);
}

// A zero vector stays zero instead of being divided by its length; (3, -4) becomes (0.6, -0.8).
engVector Normalized(engVector v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length <= 0.0f) return engVector(0, 0);
  return engVector(v.x / length, v.y / length);
}

}  // namespace

CSceneScroller& GetSceneScroller() {
  static CSceneScroller scroller;
  return scroller;
}

// Adds the wanted step to the delta and records who asked for it. Offsets grow to the right in x
// and fall towards the bottom in y, so the top edge gives a positive y step and the bottom edge a
// negative one.
void CSceneScroller::ReadInput(const engVector& mouse, engVector* delta) {
  const TEdgeFieldMask& mask = GetGameParams().edge_field_mask;
  const float k = mask.camera_coeff;
  const engVector dm(mouse.x - lastMouse.x, mouse.y - lastMouse.y);
  bool nowMoved = false;
  CScreenTransform& view = GetScreenTransform();
  if (!mask.use) {
    int width = 0;
    int height = 0;
    GetGameScreenSize(&width, &height);
    if (width <= 0) width = 1024;
    if (height <= 0) height = 768;
    // With a width of 1024 and the default edge of 25, x up to 25 scrolls left and x from 999
    // scrolls right. The axes are tested apart, so a corner scrolls diagonally.
    if (mouse.x <= edgeWidth) delta->x = -step, nowMoved = true;
    if (mouse.x >= static_cast<float>(width) - edgeWidth) delta->x = step, nowMoved = true;
    if (mouse.y <= edgeWidth) delta->y = step, nowMoved = true;
    if (mouse.y >= static_cast<float>(height) - edgeWidth) delta->y = -step, nowMoved = true;
  } else {
    const bool modal = !ModalDialogList.empty();
    if (Held(ENGK_LEFT_MOUSE_BUTTON) && !modal) {
      bool fired = false;
      // One arrow per axis counts, left before right and top before bottom; the two axes may
      // combine.
      if (OnArrow(mask.leftSprite, mask.pos_left, mouse)) delta->x -= step * k, fired = true;
      else if (OnArrow(mask.rightSprite, mask.pos_right, mouse)) delta->x += step * k, fired = true;
      if (OnArrow(mask.topSprite, mask.pos_top, mouse)) delta->y += step * k, fired = true;
      else if (OnArrow(mask.bottomSprite, mask.pos_bottom, mouse)) delta->y -= step * k, fired = true;
      if (fired) {
        nowMoved = true;
        // Placed one delta behind the mouse, so the distance Update measures is the length of the
        // delta and not the hand's travel: a delta of 10 gives a peak speed of 100 even with the
        // mouse at rest.
        lastMouse = engVector(mouse.x - delta->x, mouse.y - delta->y);
      }
    }
    if (mask.use_right_button && Held(ENGK_RIGHT_MOUSE_BUTTON) && !modal) {
      bool fired = false;
      // Each movement applies the whole delta at once, as a drag follows the hand.
      auto apply = [&] {
        view.offsetX += delta->x;
        view.offsetY += delta->y;
        fired = true;
      };
      // The view moves against the hand, so the scene follows it. The distance was taken before
      // the arrows could change lastMouse, and its sign alone matters here, not its size.
      if (dm.x > 0) delta->x -= step * k, apply();
      else if (dm.x < 0) delta->x += step * k, apply();
      if (dm.y > 0) delta->y += step * k, apply();
      else if (dm.y < 0) delta->y -= step * k, apply();
      if (fired) {
        nowMoved = true;
        lastMouse = engVector(mouse.x - delta->x, mouse.y - delta->y);
      }
    }
  }
  bool corrected = false;
  // Input comes first: the game is asked for a correction when the player moved nothing.
  if (!nowMoved) corrected = CurrentGame && CurrentGame->GetScrollCorrection(delta);
  if (nowMoved) lastInputDelta = *delta;
  if (nowMoved || corrected) {
    const engVector unit = Normalized(*delta);
    direction = engVector(unit.x * 2, unit.y * 2);
  }
  moved = nowMoved;
  correction = corrected && !nowMoved;
}

void CSceneScroller::Update() {
  if (ScreenShaking || !SceneScrollAllowed) return;
  if (CurrentGame && CurrentGame->zoom > 1.0f) return;
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  engVector delta(0, 0);
  moved = false;
  correction = false;
  if (CurrentGame && CurrentGame->IgnoresSceneScroll()) ReadInput(mouse, &delta);
  CScreenTransform& view = GetScreenTransform();
  // Read after ReadInput, because a right-button drag has already changed the transform's offset
  // there.
  engVector offset(view.offsetX, view.offsetY);
  const engVector target(offset.x + delta.x, offset.y + delta.y);
  if (correction) {
    // Divided by 100 below, this makes the step equal to the coefficient: 3 gives a speed of 300
    // and a step of 3 before the engine's movement factor.
    ScrollSpeed = GetGameParams().edge_field_mask.camera_coeff * 100.0f;
  } else if (moved) {
    const float d = std::hypot(mouse.x - lastMouse.x, mouse.y - lastMouse.y);
    // The first distance is capped at 200, so a mouse that jumped starts with a peak of at most
    // 2000. From the second frame on the peak can only rise while the movement lasts, which keeps
    // the speed up when the mouse rests at an edge.
    if (!previousMoved) {
      // The first frame of a movement keeps the speed it had.
      peakSpeed = std::min(d, 200.0f) * 10.0f;
    } else {
      peakSpeed = std::max(peakSpeed, d * 10.0f);
      ScrollSpeed = peakSpeed;
    }
  } else {
    engVector scaled(direction.x * 1000, direction.y * 1000);
    const engVector zero(0, 0);
    MoveTowards(&scaled, &zero, 10.0f);
    direction = engVector(scaled.x / 1000, scaled.y / 1000);
    // Speed and rate are both scaled by 1000, so the rate is 10000 in units of ScrollSpeed. The
    // speed runs down to 0 while nothing moves.
    float speed = ScrollSpeed * 1000.0f;
    const float rest = 0.0f;
    ApproachScalarDt(&speed, &rest, 10000000.0f);
    ScrollSpeed = speed / 1000.0f;
  }
  MoveTowards(&offset, &target, ScrollSpeed / 100.0f);
  const engVector viewSize = ViewSize();
  offset.x = std::max(offset.x, 0.0f);
  offset.y = std::min(offset.y, 0.0f);
  const float spanX = SceneSize.x - viewSize.x;
  const float spanY = SceneSize.y - viewSize.y;
  // A 2048 wide scene in a 1024 wide view stops at 1024. For a scene smaller than the view the
  // span is negative, the test holds even at offset 0, and the offset is put back to 0.
  if (std::fabs(offset.x) > spanX) offset.x = std::max(spanX, 0.0f);
  if (std::fabs(offset.y) > spanY) offset.y = -std::max(spanY, 0.0f);
  view.offsetX = offset.x;
  view.offsetY = offset.y;
  // Replaces the shifted position ReadInput may have left, which was needed only for the distance
  // above.
  lastMouse = mouse;
  previousMoved = moved;
}

bool CanScrollLeft() { return GetScreenTransform().offsetX > 0.0f; }

bool CanScrollRight() {
  if (!Profile()) return false;
  const float view = WideScreen() ? 1280.0f : 1024.0f;
  // The margin of one unit ends scrolling just before the limit: a 2048 wide scene in a 1024 wide
  // view answers true below an offset of 1023.
  return SceneSize.x - view - 1.0f > std::fabs(GetScreenTransform().offsetX);
}

bool CanScrollUp() { return GetScreenTransform().offsetY < 0.0f; }

bool CanScrollDown() {
  if (!Profile()) return false;
  const float view = WideScreen() ? 800.0f : 768.0f;
  return SceneSize.y - view - 1.0f > std::fabs(GetScreenTransform().offsetY);
}

bool IsPointInView(float x) {
  const float scroll = GetScreenTransform().offsetX;
  const float width = static_cast<float>(GetGameParams().default_window_width);
  // A scene wider than the default window counts half its width as visible: at 2048 with an offset
  // of 500, x from 500 to 1524 is in view. A narrower scene counts whole.
  const float span = width < SceneSize.x ? SceneSize.x / 2.0f : SceneSize.x;
  return scroll <= x && x <= scroll + span;
}

// With no current game the answer is true.
bool UsesSceneScroll() { return !CurrentGame || !CurrentGame->IgnoresSceneScroll(); }
