// The stone lines: the segments, the slide of a stone along them, the
// pinned pointer, the lit segments and the solve.
#include "puzzles/stone_lines.h"

#include <cmath>

#include "engine/gfx/sprite.h"
#include "engine/helpers/grid_vector.h"
#include "minigames/template_puzzle_input.h"

namespace {

// Each segment's ends among the points.
constexpr int kEnds[CStoneLines::kSegments][2] = {{8, 9},  {6, 13}, {0, 13}, {1, 12}, {7, 10},
                                                  {5, 10}, {4, 11}, {2, 13}, {3, 10}};

// Larger than any result of acos, which ends at pi, so it marks that no segment has offered a
// direction yet.
constexpr float kNoAngle = 100.0f;

float Distance(const engVector& a, const engVector& b) { return VectorLength(b - a); }

}  // namespace

// Sets up points, segments and stones anew. The arrays are filled with defaults first, so a short
// description leaves no values of an earlier one behind. Each segment copies its two end points,
// so a later change to points would not reach it.
bool CStoneLines::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  points.fill(engVector());
  for (size_t i = 0; i < points.size() && i < desc.points.size(); ++i) points[i] = desc.points[i];
  for (int k = 0; k < kSegments; ++k)
    segments[static_cast<size_t>(k)] = {points[static_cast<size_t>(kEnds[k][0])],
                                        points[static_cast<size_t>(kEnds[k][1])], false};
  stones.fill(TStone());
  held_stone = -1;
  state = kIdle;
  RefreshStones();
  int count = 0;
  for (const TSpriteStates& object : Objects()) count += object.mutex == 1 ? 1 : 0;
  // A std::string cannot be built from a null pointer, so a null path becomes an empty name.
  const std::string file = path ? path : "";
  if (desc.points.size() < kPoints)
    puzzle_input::Log("Stone lines " + file + ": " + std::to_string(desc.points.size()) +
                      " points where the figure takes 14; the others stand at 0, 0");
  if (count < kStones)
    puzzle_input::Log("Stone lines " + file + ": " + std::to_string(count) +
                      " stones (mutex 1) where the puzzle takes three");
  for (const TStone& stone : stones)
    if (stone.present && !stone.mask)
      puzzle_input::Log("Stone lines " + file + ": a stone without a mask (mask_spt) cannot be taken");
  return loaded;
}

// Copies the stones out of the objects, in list order. Update calls it first and Light writes the
// positions back at the end, so the objects carry the positions from frame to frame and a loaded
// save is picked up by the next update. The held flag is not touched, so a drag goes on.
void CStoneLines::RefreshStones() {
  size_t j = 0;
  for (TSpriteStates& object : Objects()) {
    // Only the first three objects with mutex 1 become stones; further ones are passed over.
    if (object.mutex != 1 || j >= stones.size()) continue;
    TStone& stone = stones[j++];
    stone.position = object.position;
    stone.sprite = object.statesImages.empty() ? nullptr : object.statesImages[0];
    stone.mask = Extra(static_cast<size_t>(object.objectIndex)).mask;
    stone.sound = object.user_sound1;
    stone.present = true;
  }
}

// Compares the way from a to b through p with the direct one, so points beyond either end fail
// too. For a segment from (0, 0) to (10, 0), the point (4, 0) gives 10 - 6 - 4 = 0 and lies on it,
// while (4, 3) gives about -1.7 and does not. The limit applies to the detour, not to the distance
// from the line: (4, 0.5) still passes, with a detour of about 0.05.
bool CStoneLines::OnSegment(const engVector& p, const TStoneSegment& segment) {
  return std::fabs((Distance(segment.a, segment.b) - Distance(segment.b, p)) - Distance(segment.a, p)) <
         kOnSegment;
}

bool CStoneLines::IsBlocked(const engVector& q, int stone) const {
  for (int j = 0; j < kStones; ++j) {
    const TStone& other = stones[static_cast<size_t>(j)];
    if (j == stone || !other.present) continue;
    // The reach comes from the other stone's mask. Without a mask it is 0, and only the very same
    // point is blocked.
    const float reach = other.mask ? other.mask->height : 0.0f;
    if (Distance(other.position, q) <= reach) return true;
  }
  return false;
}

engVector CStoneLines::Slide(int stone, const engVector& delta) const {
  const engVector from = stones[static_cast<size_t>(stone)].position;
  const float pull = VectorLength(delta);
  float best = kNoAngle;
  engVector toward, end;
  // The cosine of the angle between the pull and v; none for a point.
  const auto cosine = [&](const engVector& v, float* c) {
    const float length = VectorLength(v);
    if (length == 0.0f) return false;
    *c = (v * delta) / (length * pull);
    return true;
  };
  for (const TStoneSegment& segment : segments) {
    if (!OnSegment(from, segment)) continue;
    engVector candidate = segment.a - from, candidateEnd = segment.a;
    float c = 0.0f;
    if (!cosine(candidate, &c) || c < 0.0f) {
      candidate = segment.b - from;
      candidateEnd = segment.b;
      if (!cosine(candidate, &c)) continue;
    }
    // Rounding can push the cosine slightly past 1 or -1, where acos gives no number and the
    // comparison below would fail; hence the clamp.
    const float angle = std::fabs(std::acos(std::fmax(-1.0f, std::fmin(1.0f, c))));
    // On equal angles the earlier segment of the list is kept.
    if (angle < best) {
      best = angle;
      toward = candidate;
      end = candidateEnd;
    }
  }
  // No segment gives a direction: nothing moves.
  if (best == kNoAngle) return from;
  // A pull past the segment's end stops the stone on the end itself.
  if (pull >= VectorLength(toward)) return end;
  // Normalised only now, because the test against the segment's end needs the full length.
  VectorNormalize(toward);
  return from + toward * pull;
}

// Needs a valid held_stone. The place Slide proposes is taken as a whole or not at all: if it lies
// on no segment or too near another stone, the stone stays put and does not creep up to the
// obstacle.
void CStoneLines::Drag(const engVector& delta) {
  TStone& stone = stones[static_cast<size_t>(held_stone)];
  const engVector q = Slide(held_stone, delta);
  if (q == stone.position) return;
  for (const TStoneSegment& segment : segments)
    if (OnSegment(q, segment) && !IsBlocked(q, held_stone)) {
      stone.position = q;
      // A drag moves the stone in frame after frame, so the sound is not started again while it
      // still plays.
      puzzle_input::PlayNamedUnlessPlaying(stone.sound);
      return;
    }
}

// A stone on a shared point lights every segment that meets there: point 13 ends segments 1, 2 and
// 7, so one stone lights all three. That is how three stones can cover nine segments.
void CStoneLines::Light() {
  for (TStoneSegment& segment : segments) {
    segment.lit = false;
    for (const TStone& stone : stones)
      if (stone.present && OnSegment(stone.position, segment)) segment.lit = true;
  }
  // Indicators and stones are counted separately, so the two kinds may be mixed in the object
  // list; only the order within each kind matters.
  size_t k = 0, j = 0;
  for (TSpriteStates& object : Objects()) {
    if (object.mutex == 0 && k < segments.size()) object.visible = segments[k++].lit;
    if (object.mutex == 1 && j < stones.size()) object.position = stones[j++].position;
  }
}

bool CStoneLines::AllLit() const {
  for (const TStoneSegment& segment : segments)
    if (!segment.lit) return false;
  return true;
}

void CStoneLines::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CTemplateMiniGame::Update(dt);
  RefreshStones();

  engVector pointer = puzzle_input::Mouse();
  const engVector delta = pointer - last_pointer;
  const bool pressed = puzzle_input::LeftPressed();
  TSpriteStates* under = HitTestObject(pointer, nullptr);
  if (under && under->mutex == 1) SetObjectCursor(under);
  const engVector origin = desc.Puzzle.field_data.position;

  if (state == kIdle && pressed) {
    // Counts the same objects in the same order as RefreshStones, so j names the stone that
    // belongs to the object under test.
    size_t j = 0;
    for (TSpriteStates& object : Objects()) {
      if (object.mutex != 1 || j >= stones.size()) continue;
      TStone& stone = stones[j];
      if (PixelHit(stone.mask, object, pointer)) {
        stone.held = true;
        held_stone = static_cast<int>(j);
        // Where on the stone it was gripped; the pointer is later pinned to this same spot.
        grab_offset = pointer - origin - stone.position;
        state = kDragging;
        break;
      }
      ++j;
    }
  }

  bool released = false;
  if (state == kDragging && held_stone >= 0) {
    TStone& stone = stones[static_cast<size_t>(held_stone)];
    // A still pointer must not reach Slide, which divides by the length of the move. A jump is
    // dropped whole: (29, -12) drags the stone, (30, 0) does not.
    if ((delta.x != 0.0f || delta.y != 0.0f) && std::fabs(delta.x) < kLongestMove &&
        std::fabs(delta.y) < kLongestMove)
      Drag(delta);
    const engVector at = origin + stone.position + grab_offset;
    pinned = engVector(std::trunc(at.x + 2.0f), std::trunc(at.y));
    puzzle_input::PinPointer(pinned);
    // The pinned place is what last_pointer keeps, so the next move is measured from there and the
    // correction itself does not count as a drag.
    pointer = pinned;
    if (puzzle_input::LeftReleased()) {
      stone.held = false;
      held_stone = -1;
      state = kIdle;
      released = true;
    }
  }

  Light();
  // Judged on this frame's lit segments, so a stone let go as it reaches
  // its place counts.
  if (released) solved = AllLit();
  last_pointer = pointer;
}
