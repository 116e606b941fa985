// The rope connections: pegs slid along a curved rail.
#include "minigames/connect_rope.h"

#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"
#include "services/screen_layout.h"

namespace {
// Each peg's whole state is its rail parameter "min_height"; hit tests, rope ends, the solved test
// and drawing get its place from it through RailPoint. LoadDescription builds the id map that Peg
// looks things up in, so it has to run before the other methods find a peg or rope end. Update
// then takes a press on a peg, turns sideways pointer movement into a new parameter, and on
// release tests the ropes against the circle. Render reads the same parameters, so a slid peg and
// its ropes move together.
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

CEngSprite* Shown(const TSpriteStates* object) {
  return object && !object->statesImages.empty() ? object->statesImages[0] : nullptr;
}
}  // namespace

CGameConnectRope::~CGameConnectRope() { SetHintButtonState(0); }

bool CGameConnectRope::LoadDescription(const char* path) {
  // The map holds raw pointers into Objects(), so it is emptied before the load replaces them and
  // filled again only when the load succeeded.
  objects_by_id.clear();
  drag_state = 0;
  dragged_id = 0;
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  if (loaded) {
    // Objects with "mutex" 0 are plain pictures and get no entry. When two objects share an id,
    // the later one takes the entry.
    for (TSpriteStates& object : Objects())
      if (object.mutex != 0) objects_by_id[object.mutex] = &object;
    if (desc.points.size() != 4)
      if (ENG* eng = GetEngine())
        eng->System_Log("Rope puzzle %s: the rail needs four \"points\", it has %d; every peg lies at (0, 0)",
                        path ? path : "", static_cast<int>(desc.points.size()));
  }
  loaded_at = puzzle_input::NowMs();
  return loaded;
}

// Cubic Bezier in Bernstein form: t = 0 gives the first point, t = 1 the last, and the two middle
// points only pull the curve. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
engVector CGameConnectRope::RailPoint(float t) const {
  if (desc.points.size() != 4) return engVector(0.0f, 0.0f);
  const float u = 1.0f - t;
  const std::vector<engVector>& p = desc.points;
  return p[0] * (u * u * u) + p[1] * (3.0f * t * u * u) + p[2] * (3.0f * t * t * u) + p[3] * (t * t * t);
}

TSpriteStates* CGameConnectRope::Peg(int id) {
  const auto found = objects_by_id.find(id);
  return found != objects_by_id.end() && IsPeg(*found->second) ? found->second : nullptr;
}

TSpriteStates* CGameConnectRope::PegAt(const engVector& point) {
  // Walks backwards because Render draws in list order, so the peg found first is the one drawn on
  // top.
  for (size_t k = Objects().size(); k-- > 0;) {
    TSpriteStates& object = Objects()[k];
    if (!IsPeg(object)) continue;
    // The stored position is refreshed here so that the hit test follows the peg along the rail.
    object.position = RailPoint(object.min_height);
    if (HitTestObject(point, &object)) return &object;
  }
  return nullptr;
}

bool CGameConnectRope::SegmentHitsCircle(const engVector& centre, float r, const engVector& a,
                                         const engVector& b) {
  // The squared distance from the centre to a + s * d, less r squared, is dd * s * s + bq * s + c,
  // smallest at s = -bq / (2 * dd). The segment enters the circle where that falls below zero for
  // an s in [0, 1]; merely touching does not count.
  const engVector d = b - a;
  const engVector f = a - centre;
  const float dd = d * d;
  const float bq = 2.0f * (f * d);
  const float c = f * f - r * r;
  if (-bq >= 0.0f) {
    // The nearest point lies inside the segment, so the sign of the discriminant decides, with no
    // division. For centre (0, 0), r = 5, a = (-10, 3), b = (10, 3): dd = 400, bq = -400, c = 84,
    // and 134400 - 160000 is negative, a hit.
    if (-bq < 2.0f * dd) return 4.0f * dd * c - bq * bq < 0.0f;
    // The nearest point is b, and this sum is the expression at s = 1. A segment of zero length
    // also ends here, with dd and bq both 0.
    return c + bq + dd < 0.0f;
  }
  // The segment leads away from the centre, so a is its nearest point.
  return c < 0.0f;
}

bool CGameConnectRope::NoRopeCrossesCircle() {
  for (const TSpriteStates& object : Objects()) {
    if (!IsRope(object)) continue;
    const TSpriteStates* a = Peg(object.first_state);
    const TSpriteStates* b = Peg(object.need_state);
    // A rope naming a peg that does not exist cannot block the solution; with no complete rope at
    // all the result is true.
    if (!a || !b) continue;
    if (SegmentHitsCircle(desc.mask_position, desc.pause_time, RailPoint(a->min_height),
                          RailPoint(b->min_height)))
      return false;
  }
  return true;
}

float CGameConnectRope::AngleBetween(const engVector& u, const engVector& v) {
  // Both angles lie within half a turn of zero, so one added turn is enough. For u = (0, -1) and v
  // = (1, 0) the difference is -pi/2, returned as 3pi/2.
  float angle = std::atan2(u.y, u.x) - std::atan2(v.y, v.x);
  if (angle < 0.0f) angle += kTwoPi;
  return angle;
}

void CGameConnectRope::Update(float /*dt*/) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    const engVector mouse = puzzle_input::Mouse();
    TSpriteStates* peg = PegAt(mouse);
    SetObjectCursor(peg);
    if (drag_state == 0) {
      if (peg && puzzle_input::LeftPressed()) {
        drag_state = 1;
        dragged_id = peg->mutex;
        drag_t = peg->min_height;
      }
    } else {
      gameCursorIndex = -1;
      puzzle_input::SelectCursor(-1);
      TSpriteStates* dragged = Peg(dragged_id);
      if (dragged && mouse.x != last_mouse.x) {
        // Only sideways movement counts: 50 units to the right add 0.1, however the curve runs
        // there. The clamp keeps the peg on the rail, and since the clamped value is stored,
        // turning back after an overshoot moves the peg at once.
        drag_t = std::clamp(drag_t + (mouse.x - last_mouse.x) / kRailUnits, 0.0f, 1.0f);
        dragged->min_height = drag_t;
      }
      if (puzzle_input::LeftReleased()) {
        // The pointer was hidden during the drag and may have strayed from the peg, so it is put
        // back on it, in field coordinates plus the field's position.
        engVector at = desc.Puzzle.field_data.position + RailPoint(drag_t);
        SetGameMousePos(&at.x, &at.y);
        drag_state = 0;
        dragged_id = 0;
        solved = NoRopeCrossesCircle();
        // The pointer comes back, also where no peg lies under it.
        gameCursorIndex = 0;
        puzzle_input::SelectCursor(0);
      }
    }
    // Also kept up to date without a drag, so the first drag step measures from the frame of the
    // press.
    last_mouse = mouse;
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameConnectRope::Render() {
  const uint32_t colour = FadeColour();
  const engVector field = desc.Puzzle.field_data.position;
  // The count test comes first because operator[] would insert a null entry for a missing id.
  CEngSprite* strand = Shown(objects_by_id.count(kStrand) ? objects_by_id[kStrand] : nullptr);
  CEngSprite* end = Shown(objects_by_id.count(kRopeEnd) ? objects_by_id[kRopeEnd] : nullptr);
  CEngSprite* knot = Shown(objects_by_id.count(kKnot) ? objects_by_id[kKnot] : nullptr);
  // The mean rail point of the pegs roped to the given one.
  const auto meanOfPartners = [&](int id, const engVector& fallback) {
    engVector sum(0.0f, 0.0f);
    int count = 0;
    for (const TSpriteStates& rope : Objects()) {
      if (!IsRope(rope)) continue;
      const TSpriteStates* a = Peg(rope.first_state);
      const TSpriteStates* b = Peg(rope.need_state);
      if (!a || !b) continue;
      if (a->mutex == id)
        sum = sum + RailPoint(b->min_height), ++count;
      else if (b->mutex == id)
        sum = sum + RailPoint(a->min_height), ++count;
    }
    return count ? sum * (1.0f / static_cast<float>(count)) : fallback;
  };
  for (const TSpriteStates& object : Objects()) {
    if (object.mutex == 0) {
      if (CEngSprite* sprite = Shown(&object))
        RenderSprite(sprite, field.x + object.position.x, field.y + object.position.y, 0.0f, 1.0f, 1.0f,
                     &colour);
    } else if (IsPeg(object)) {
      const engVector at = field + RailPoint(object.min_height);
      if (CEngSprite* sprite = Shown(&object)) RenderSprite(sprite, at.x, at.y, 0.0f, 1.0f, 1.0f, &colour);
    } else if (IsRope(object) && strand) {
      const TSpriteStates* pa = Peg(object.first_state);
      const TSpriteStates* pb = Peg(object.need_state);
      if (!pa || !pb) continue;
      const engVector a = RailPoint(pa->min_height);
      const engVector b = RailPoint(pb->min_height);
      const float length = (b - a).Length();
      // The strand picture starts at peg a, is turned towards b and stretched lengthwise: a length
      // of 150 with a width of 50 gives a scale of 3. The test prevents a division by zero.
      if (strand->width > 0.0f)
        RenderSprite(strand, field.x + a.x, field.y + a.y, AngleBetween(b - a, engVector(1.0f, 0.0f)),
                     length / strand->width, 1.0f, &colour);
      if (end)
        for (const auto& [peg, point] : {std::pair{pa, a}, std::pair{pb, b}}) {
          // A peg with several ropes turns its end picture to the mean of its partners, so each
          // rope draws it at the same angle. Partners at (100, 0) and (0, 100) give (50, 50).
          const engVector toward = meanOfPartners(peg->mutex, point) - point;
          RenderSprite(end, field.x + point.x, field.y + point.y,
                       kPi + AngleBetween(toward, engVector(1.0f, 0.0f)), 1.0f, 1.0f, &colour);
        }
      if (knot)
        for (const engVector& point : {a, b})
          RenderSprite(knot, field.x + point.x, field.y + point.y, 0.0f, 1.0f, 1.0f, &colour);
    }
  }
}
