// The rotation-around puzzle: the turn about a point, the glide and the
// home test.
#include "puzzles/game_rotation_around.h"

#include <array>

#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "gui/hint_button.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

namespace {

// A click on a turning point gathers the pieces around it and gives each the place of its
// neighbour; Update then glides them there and tests for home once all have arrived. The targets
// are kept in each object's extra record, and `group` points into the object list, so it is
// emptied before a load. Clicks start a turn only in the idle state, which keeps a turn from
// changing targets in mid-glide.
enum Quadrant : int { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3, kNone = -1 };

// A piece level with the centre in x or y lies in no quadrant.
Quadrant QuadrantOf(const engVector& p, const engVector& centre) {
  if (p.x < centre.x && p.y < centre.y) return kTopLeft;
  if (p.x > centre.x && p.y < centre.y) return kTopRight;
  if (p.x > centre.x && p.y > centre.y) return kBottomRight;
  if (p.x < centre.x && p.y > centre.y) return kBottomLeft;
  return kNone;
}

}  // namespace

CGameRotationAround::~CGameRotationAround() {
  group.clear();
  SetHintButtonState(0);
}

bool CGameRotationAround::LoadDescription(const char* path) {
  group.clear();
  state = kIdle;
  return LoadDescriptionTimed(path);
}

bool CGameRotationAround::TurnAround(const TSpriteStates& point) {
  group.clear();
  for (TSpriteStates& o : Objects())
    if (&o != &point && o.mutex >= kFirstPiece && (o.position - point.position).Length() < kReach) group.push_back(&o);
  // A turn needs exactly four pieces in reach, so a point with a missing neighbour does nothing.
  if (group.size() != 4) return false;
  std::array<TSpriteStates*, 4> at = {};
  for (TSpriteStates* piece : group) {
    const Quadrant q = QuadrantOf(piece->position, point.position);
    // Four pieces with no quadrant taken twice fill all four, so the loop below finds no null.
    // Refusing here leaves the targets untouched.
    if (q == kNone || at[static_cast<size_t>(q)]) return false;
    at[static_cast<size_t>(q)] = piece;
  }
  // Clockwise on screen each quadrant goes to the next; the other way to
  // the one before.
  const int by = desc.type_no_demo ? 1 : 3;
  // From bottom left (3) a step of 1 gives 4 % 4 = 0, top left, and a step of 3 gives 6 % 4 = 2,
  // bottom right. Positions do not change here, so each target is a neighbour's exact place.
  for (size_t q = 0; q < 4; ++q)
    TargetOf(*at[q]) = at[(q + static_cast<size_t>(by)) % 4]->position;
  return true;
}

engVector& CGameRotationAround::TargetOf(const TSpriteStates& piece) {
  // The index comes from the address, so the piece must be an element of Objects(), not a copy.
  return Extra(static_cast<size_t>(&piece - Objects().data())).restoredPosition;
}

bool CGameRotationAround::AllHome() {
  for (const TSpriteStates& o : Objects())
    if (o.mutex == kHomedPiece && !(o.position == o.need_position)) return false;
  return true;
}

void CGameRotationAround::Update(float /*dt*/) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    const bool down = puzzle_input::LeftPressed();
    TSpriteStates* under = HitTestObject(puzzle_input::Mouse(), nullptr);
    SetObjectCursor(under);
    if (state == kIdle) {
      if (down && under && under->mutex == kTurningPoint && TurnAround(*under)) state = kGliding;
    } else if (state == kGliding) {
      bool moving = false;
      const float speed = GlideSpeed();
      // The move stands before the "or", so each piece moves in every frame; the other way round,
      // the first moving piece would hold back the rest.
      for (TSpriteStates* piece : group)
        moving = MoveTowards(&piece->position, &TargetOf(*piece), speed) || moving;
      // No branch leaves the solved state, so later clicks turn nothing; `solved` itself is set in
      // the next frame.
      if (!moving) state = AllHome() ? kSolved : kIdle;
    } else if (state == kSolved) {
      solved = true;
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameRotationAround::Render() {
  const uint32_t colour = FadeColour();
  const engVector origin = desc.Puzzle.field_data.position;
  for (const TSpriteStates& o : Objects())
    if (!o.statesImages.empty())
      RenderSprite(o.statesImages[0], origin.x + o.position.x, origin.y + o.position.y, 0.0f, 1.0f, 1.0f, &colour);
}

std::string CGameRotationAround::SaveState() { return SaveObjectPositions(*this); }

bool CGameRotationAround::LoadState(const char* text) { return LoadObjectPositions(*this, text); }
