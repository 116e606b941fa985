// The shapes onto pegs: the polygons, their drag and their snap.
#include "puzzles/insert_shape.h"

#include <cmath>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/grid_vector.h"
#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"

namespace {

// Polygons are dragged, turned and resized by the pointer and lock onto pegs when released in the
// right place. Update picks a shape through ShapeAt, frees its pegs, then feeds the pointer to
// MoveTo or LayOut until the button goes up, when TrySnap and AllPegsTaken decide the outcome. The
// taken flag on the peg objects is the state shared by shapes and game: snapping sets it, grabbing
// clears it, and solving reads it. Shape points are relative to the game origin, so pointer
// positions have the origin subtracted first.
constexpr float kTwoPi = 6.2831855f;
// More corners than this cannot come from a sane description.
constexpr int kMostCorners = 1000;

}  // namespace

// ---- One shape ----

void InsertShape::Init(TSpriteStates* shapeObject) {
  object = shapeObject;
  // Emptied before the checks, so a rejected object leaves a shape with no points and a corner
  // count of 0, which the hit tests, drawing and saving pass over.
  points.clear();
  pointCount = 0;
  if (!object || object->first_state <= 2 || object->first_state > kMostCorners || object->statesImages.size() < 2)
    return;
  // The centre occupies slot 0, so a shape of 4 corners has 5 points.
  pointCount = object->first_state + 1;
  snapRadius = object->min_length;
  ShapePoint centre;
  centre.pictures = {object->statesImages[0]};
  centre.Set(object->position);
  ShapePoint corner;
  corner.pictures.assign(object->statesImages.begin() + 1, object->statesImages.end());
  corner.Set(object->position);
  points.push_back(centre);
  points.insert(points.end(), static_cast<size_t>(pointCount - 1), corner);
  // The corners all lie on the centre until this call spreads them; it reads the centre from
  // points[0], so the points must exist first.
  LayOut(object->need_position);
}

// The vector from centre to target gives the first corner's angle and the radius, and each further
// corner adds a full turn divided by the corner count. With the centre at (100, 100), a target of
// (100, 50) and 4 corners, the radius is 50 and the corners fall at (100, 50), (150, 100), (100,
// 150) and (50, 100).
void InsertShape::LayOut(const engVector& target) {
  if (points.size() < 2) return;
  const engVector centre = points[0].At();
  const engVector d = target - centre;
  float a = std::atan2(d.y, d.x);
  if (a < 0.0f) a += kTwoPi;
  const float r = d.Length();
  const int n = CornerCount();
  for (int i = 1; i <= n; ++i) {
    const float turn = a + static_cast<float>(i - 1) * kTwoPi / static_cast<float>(n);
    ShapePoint& corner = points[static_cast<size_t>(i)];
    // Corner 1 takes the target itself rather than its recomputed value, so rounding cannot pull
    // it away from the pointer or from a saved position.
    corner.Set(i == 1 ? target : centre + engVector(r * std::cos(turn), r * std::sin(turn)));
    corner.pictureIndex = 0;
  }
  placed = false;
}

// One offset is applied to all points, so size and rotation survive the move.
void InsertShape::MoveTo(const engVector& target) {
  if (points.empty()) return;
  const engVector by = target - points[0].At();
  for (ShapePoint& point : points) {
    point.Set(point.At() + by);
    point.pictureIndex = 0;
  }
  placed = false;
}

int InsertShape::HitPoint(const engVector& point) const {
  // The centre is tested first, so it wins where its snap radius overlaps a corner's.
  for (size_t i = 0; i < points.size(); ++i)
    if ((points[i].At() - point).Length() <= snapRadius) return i == 0 ? 0 : 1;
  return -1;
}

bool InsertShape::HasCornerNear(const engVector& point) const {
  for (size_t i = 1; i < points.size(); ++i)
    if ((points[i].At() - point).Length() <= snapRadius) return true;
  return false;
}

// TrySnap skips taken pegs, so a grabbed shape must give its own back or it could not settle on
// them again, and AllPegsTaken would go on counting them.
void InsertShape::ReleasePegs() {
  for (TSpriteStates* peg : capturedPegs) peg->accept_good_state = false;
  capturedPegs.clear();
}

void InsertShape::SnapToPegs(const std::vector<TSpriteStates*>& pegs) {
  // An empty list must stop here, since the mean below divides by the number of pegs.
  if (pegs.empty() || points.empty()) return;
  engVector sum;
  for (TSpriteStates* peg : pegs) {
    sum += peg->position;
    for (ShapePoint& point : points)
      if ((point.At() - peg->position).Length() <= snapRadius) {
        point.Set(peg->position);
        point.pictureIndex = 1;
        break;
      }
    peg->accept_good_state = true;
    capturedPegs.push_back(peg);
  }
  // The mean of evenly spaced corners is their centre: pegs at (0, 0), (100, 0), (100, 100) and
  // (0, 100) sum to (200, 200), and a quarter of that is (50, 50).
  points[0].Set(sum * (1.0f / static_cast<float>(pegs.size())));
  placed = true;
}

// ---- The game ----

CGameInsertShapeInPoint::~CGameInsertShapeInPoint() {
  shapes.clear();
  SetHintButtonState(0);
}

bool CGameInsertShapeInPoint::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  // A repeated load keeps the shapes already built. Each shape holds a pointer to its object, so
  // the object list must not move its elements while the shapes live.
  if (shapes.empty())
    for (TSpriteStates& o : Objects()) {
      if (o.mutex != kShape) continue;
      auto& shape = shapes.emplace_back(std::make_unique<InsertShape>());
      shape->Init(&o);
      if (shape->points.empty())
        if (ENG* eng = GetEngine())
          eng->System_Log("Shapes onto pegs %s: a shape of %d corners and %d pictures has no points",
                          path ? path : "", o.first_state, static_cast<int>(o.statesImages.size()));
    }
  load_time = puzzle_input::NowMs();
  return loaded;
}

// The grab mode is written for each shape tested, so on a hit it describes the shape returned and
// after a miss it is -1. Update asks only while idle, because a call during a drag would overwrite
// the mode that drag relies on.
InsertShape* CGameInsertShapeInPoint::ShapeAt(const engVector& pointer) {
  const engVector local = pointer - desc.Puzzle.field_data.position;
  for (auto& shape : shapes) {
    shape_grab_mode = shape->HitPoint(local);
    if (shape_grab_mode != -1) return shape.get();
  }
  return nullptr;
}

// The number of free pegs near corners must equal the corner count exactly: a square with 3 or 5
// of them stays loose. A shape without points finds 0 pegs for 0 corners, and SnapToPegs then
// returns on the empty list.
void CGameInsertShapeInPoint::TrySnap(InsertShape& shape) {
  std::vector<TSpriteStates*> pegs;
  for (TSpriteStates& o : Objects())
    if (o.mutex == kPeg && !o.accept_good_state && shape.HasCornerNear(o.position)) pegs.push_back(&o);
  if (static_cast<int>(pegs.size()) == shape.CornerCount()) shape.SnapToPegs(pegs);
}

bool CGameInsertShapeInPoint::AllPegsTaken() {
  for (const TSpriteStates& o : Objects())
    if (o.mutex == kPeg && !o.accept_good_state) return false;
  return true;
}

void CGameInsertShapeInPoint::Update(float /*dt*/) {
  if (!puzzle_input::ModalDialogOpen()) {
    // The hint button keeps its state while input waits.
    if (puzzle_input::Waiting(load_time, kInputDelayMs)) return;
    const engVector pointer = puzzle_input::Mouse();
    const engVector origin = desc.Puzzle.field_data.position;
    if (drag_state == kIdle) {
      InsertShape* under = ShapeAt(pointer);
      if (under) SetObjectCursor(under->object);
      if (under && puzzle_input::LeftPressed()) {
        held = under;
        drag_state = kDragging;
        held->ReleasePegs();
      }
    }
    // Tested separately from the idle branch, so a grab is already handled as a drag in the same
    // frame.
    if (drag_state == kDragging) {
      // A click without movement leaves the points where they are, so a shape resting on its pegs
      // gives them up and takes them back on release.
      if (puzzle_input::LeftHeld() && VectorDiffers(pointer, last_pointer) && held) {
        if (shape_grab_mode == 0)
          held->MoveTo(pointer - origin);
        else if (shape_grab_mode == 1)
          held->LayOut(pointer - origin);
      }
      if (puzzle_input::LeftReleased()) {
        if (held) TrySnap(*held);
        // Must follow TrySnap, which sets the flags this reads.
        solved = AllPegsTaken();
        drag_state = kIdle;
        held = nullptr;
        shape_grab_mode = -1;
      }
    }
    last_pointer = pointer;
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameInsertShapeInPoint::Render() {
  const uint32_t colour = FadeColour();
  const engVector origin = desc.Puzzle.field_data.position;
  const auto draw = [&](CEngSprite* sprite, const engVector& at) {
    if (sprite) RenderSprite(sprite, origin.x + at.x, origin.y + at.y, 0.0f, 1.0f, 0.0f, &colour);
  };
  for (TSpriteStates& o : Objects()) {
    if (o.statesImages.empty()) continue;
    if (o.mutex != kShape) {
      draw(o.statesImages[0], o.position);
      continue;
    }
    for (auto& shape : shapes) {
      if (shape->object != &o) continue;
      const int n = shape->CornerCount();
      for (int i = 1; i <= n; ++i) {
        const engVector a = origin + shape->points[static_cast<size_t>(i)].At();
        // The modulo closes the outline: with 4 corners, i = 4 gives 4 % 4 + 1 = 1, joining the
        // last corner to the first.
        const engVector b = origin + shape->points[static_cast<size_t>(i % n + 1)].At();
        DrawThickLine(a.x, a.y, b.x, b.y, colour, 1.0f, 1.0f);
      }
      for (const ShapePoint& point : shape->points)
        if (point.pictureIndex >= 0 && static_cast<size_t>(point.pictureIndex) < point.pictures.size())
          draw(point.pictures[static_cast<size_t>(point.pictureIndex)], point.At());
    }
  }
}

std::string CGameInsertShapeInPoint::SaveState() {
  TSerializeEngVectorArray record;
  // Centre and first corner are enough, because LayOut derives the other corners from them.
  for (auto& shape : shapes)
    if (shape->points.size() >= 2) {
      record.eng_vec_array.push_back(shape->points[0].At());
      record.eng_vec_array.push_back(shape->points[1].At());
    }
  return WriteMiniGameState(record);
}

bool CGameInsertShapeInPoint::LoadState(const char* text) {
  TSerializeEngVectorArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  size_t next = 0;
  for (auto& shape : shapes) {
    if (shape->points.size() < 2) continue;
    if (next + 1 >= record.eng_vec_array.size()) break;
    // The centre has to be in place first, since LayOut measures angle and radius from it. Pegs
    // are not in the record, so TrySnap works them out again.
    shape->MoveTo(record.eng_vec_array[next]);
    shape->LayOut(record.eng_vec_array[next + 1]);
    TrySnap(*shape);
    next += 2;
  }
  return true;
}
