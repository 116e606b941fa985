// The screen fader's state machine and overlay.
#include "media/black_blender.h"

#include "engine/core/eng.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "engine/helpers/seam_list.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"

namespace {

// Runs a fade to black and back as a small state machine and draws it as one rectangle over the
// screen. Start picks the entry point, Update moves alpha_ and steps the state from darkening
// through clearing to idle, and Render draws whatever alpha_ holds. Update posts each event one
// call after the alpha it stands for is reached; only a black-at-once Start posts the black event
// itself.
GlobalResourcesQuery gGlobalResourcesQuery = nullptr;

[[maybe_unused]] const bool kResourcesQuerySeamListed =
    RegisterSeam("GlobalResourcesQuery", [] { return gGlobalResourcesQuery != nullptr; });

// The game-space width: the current game size, else the last layout's.
float GameSpaceWidth() {
  int w = 0, h = 0;
  GetGameScreenSize(&w, &h);
  return w > 0 ? static_cast<float>(w) : GetScreenLayout().lastGameWidth;
}

}  // namespace

void SetGlobalResourcesQuery(GlobalResourcesQuery query) {
  if (AcceptProvider("GlobalResourcesQuery", gGlobalResourcesQuery, query)) gGlobalResourcesQuery = query;
}
GlobalResourcesQuery GetGlobalResourcesQuery(TCallSite where) {
  return SeamPointer(gGlobalResourcesQuery, "GlobalResourcesQuery", where);
}

CBlackBlender::CBlackBlender() = default;

void CBlackBlender::Post(int code) { gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_GAME, code, this}); }

void CBlackBlender::Start(bool blackAtOnce, bool silent, bool keepAlpha, const float* speed) {
  speed_ = speed ? *speed : kDefaultSpeed;
  eventPending_ = false;
  if (blackAtOnce) {
    if (!keepAlpha) alpha_ = 255.0f;
    state_ = kClearing;
    // Nothing more is posted for this black phase.
    if (!silent) Post(GAME_FADE_BLACK);
    return;
  }
  // silent and keepAlpha have no say on this path: alpha_ rises from its present value and Update
  // posts the black event.
  state_ = kDarkening;
}

void CBlackBlender::Update(float dt) {
  static constexpr float kBlack = 255.0f;
  static constexpr float kClearAlpha = 0.0f;
  switch (state_) {
    case kDarkening:
      if (!ApproachScalarDt(&alpha_, &kBlack, speed_, &dt)) {
        state_ = kClearing;
        // The event waits for the next Update, which posts it before alpha_ starts to fall, so a
        // fully black frame can be drawn in between.
        eventPending_ = true;
      }
      break;
    case kClearing:
      if (eventPending_) {
        eventPending_ = false;
        Post(GAME_FADE_BLACK);
      }
      if (!ApproachScalarDt(&alpha_, &kClearAlpha, speed_, &dt)) state_ = kClear;
      break;
    case kClear:
      // Idle is set before the post, so a handler that calls Start during the event does not get
      // its new state overwritten.
      state_ = kIdle;
      Post(GAME_FADE_DONE);
      break;
    default:
      break;
  }
}

void CBlackBlender::Render() {
  const int a = static_cast<int>(alpha_);
  if (a > MaxOverlayAlpha) MaxOverlayAlpha = a;
  if (alpha_ == 0.0f) return;
  const float w = GameSpaceWidth();
  // Clamped so that the shift fills just the alpha byte: 127.5 becomes 127 and the colour
  // 0x7F000000.
  const uint32_t byte = static_cast<uint32_t>(a < 0 ? 0 : (a > 255 ? 255 : a));
  // The corners are given on the screen: taken back into game space here so
  // that they land on the same screen points whatever the scale and scroll.
  const CScreenTransform& screen = GetScreenTransform();
  engVector topLeft, bottomRight;
  screen.FromScreen(&topLeft, engVector(-512.0f, 0.0f));
  screen.FromScreen(&bottomRight, engVector(w + 512.0f, 1024.0f));
  RenderRectScreen(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, byte << 24);
}

void CBlackBlender::Reset() {
  state_ = kIdle;
  alpha_ = 0.0f;
  eventPending_ = false;
}

bool CBlackBlender::Cancel() {
  GlobalResourcesQuery query = GetGlobalResourcesQuery();
  if (!query || !query()) return false;
  // A fade that is already clearing still runs on to its done event.
  alpha_ = 0.0f;
  return true;
}
