// The garden beds: parts dropped on zones reveal the zones' kinds.
#include "minigames/door_garden.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"

namespace {
// A part's "visible" flag carries the puzzle's progress: a drag hides the part, a drop on a zone
// of another kind leaves it hidden and shows one of the zone's kind, and KindCountsMatch counts
// what is visible. Update moves from idle to dragging, and then either straight back to idle or
// through the flight home. While dragging, Render draws the picture of "drag_kind" at the pointer,
// taken from the models that LoadDescription collects.
constexpr int kZoneBase = 100;

CEngSprite* Shown(const TSpriteStates& object) {
  return object.statesImages.empty() ? nullptr : object.statesImages[0];
}
}  // namespace

bool CDoorGarden::LoadDescription(const char* path) {
  // These pointers lead into the object list that the load replaces, so they are cleared first.
  grabbed = nullptr;
  kind_models.clear();
  drag_kind = -1;
  mode = kIdle;
  dragging = false;
  if (!CTemplateMiniGame::LoadDescription(path)) return false;
  int k = 0;
  for (TSpriteStates& object : Objects()) {
    if (object.mutex != 0) object.visible = false;
    // The index in "kind_models" has to equal the kind, so an object is taken only when it is the
    // next kind expected. The first objects of the kinds must therefore be listed in rising order:
    // kinds listed as 0, 2, 1 give models for 0 and 1 only.
    if (object.mutex == k) {
      kind_models.push_back(&object);
      ++k;
    }
  }
  // A speed of 0 would leave a returning part hanging in the air, so it becomes 1.
  return_speed = desc.coeff_swap == 0.0f ? 1.0f : desc.coeff_swap;
  return true;
}

int CDoorGarden::ZoneKindAt(const engVector& point) {
  const engVector origin = desc.Puzzle.field_data.position;
  for (const TSpriteStates& object : Objects()) {
    CEngSprite* sprite = Shown(object);
    if (object.mutex < kZoneBase || !sprite) continue;
    // Turns the screen point into a point of the picture, measured from its hot spot. With the
    // origin at (0, 0), a hot spot of (10, 10), a zone at (100, 50) and the pointer at (105, 52),
    // this is (15, 12).
    engVector local = engVector(sprite->hotX, sprite->hotY) + point - object.position - origin;
    if (SpritePixelHit(sprite, &local, 1.0f, 0.0f, false)) return object.mutex - kZoneBase;
  }
  return -1;
}

void CDoorGarden::PlaceKind(int kind) {
  if (kind < 0 || !grabbed) return;
  for (TSpriteStates& object : Objects())
    if (object.mutex == kind && !object.visible) {
      object.visible = true;
      // One drop reveals one part at most.
      break;
    }
  // The used part stays hidden, but a later drop may reveal it again, and it should then appear at
  // its home place.
  grabbed->position = Extra(static_cast<size_t>(grabbed->objectIndex)).referencePosition;
}

bool CDoorGarden::KindCountsMatch() {
  // The max keeps a negative "max_count" from turning into a huge size.
  std::vector<int> counts(static_cast<size_t>(std::max(desc.max_count, 0)), 0);
  for (const TSpriteStates& object : Objects())
    if (object.visible && object.mutex >= 0 && object.mutex < desc.max_count)
      ++counts[static_cast<size_t>(object.mutex)];
  // The entry's index is the kind and its y the wanted number: a y of 2 in entry 1 asks for two
  // visible parts of kind 1. Without entries the result is true.
  for (size_t j = 0; j < desc.points.size(); ++j) {
    // Kinds past "max_count" are not counted: they compare with 0.
    const int count = j < counts.size() ? counts[j] : 0;
    if (static_cast<float>(count) != desc.points[j].y) return false;
  }
  return true;
}

void CDoorGarden::Update(float /*dt*/) {
  if (GamePaused) return;
  const engVector mouse = puzzle_input::Mouse();
  const engVector origin = desc.Puzzle.field_data.position;
  TSpriteStates* under = HitTestObject(mouse, nullptr);
  if (under && under->visible) SetObjectCursor(under);
  const bool held = puzzle_input::LeftHeld();

  if (mode == kIdle) {
    if (held && under && !grabbed) {
      // A part whose kind has no model has no picture to drag: not taken.
      if (under->visible && under->mutex < kZoneBase && under->mutex < static_cast<int>(kind_models.size())) {
        grabbed = under;
        grab_offset = mouse - under->position;
        mode = kDragging;
        drag_kind = under->mutex;
        // The grabbed part becomes the model of its own kind, so the drag starts with exactly the
        // picture that was taken.
        kind_models[static_cast<size_t>(drag_kind)] = under;
        // Hidden so that it is not drawn twice, as Render draws the dragged picture separately.
        under->visible = false;
        dragging = true;
      }
    }
  } else if (mode == kDragging && grabbed) {
    gameCursorIndex = -1;
    puzzle_input::SelectCursor(-1);
    const int over = ZoneKindAt(mouse);
    // The picture changes only over a zone; after leaving it, the part keeps that zone's kind
    // until another zone is crossed.
    if (over != -1 && drag_kind >= 0 && drag_kind < static_cast<int>(kind_models.size()) &&
        over != kind_models[static_cast<size_t>(drag_kind)]->mutex)
      drag_kind = over;
    if (puzzle_input::LeftReleased()) {
      puzzle_input::PlayNamed(grabbed->user_sound1);
      const int zone = ZoneKindAt(mouse);
      // A drop on a zone of the part's own kind changes nothing and is treated like a drop outside
      // the zones.
      if (zone == -1 || zone == grabbed->mutex) {
        grabbed->visible = true;
        grabbed->position = mouse - origin - grab_offset;
        dragging = false;
        mode = kReturning;
      } else {
        if (zone < kZoneBase) PlaceKind(zone);
        grabbed = nullptr;
        grab_offset = engVector(0.0f, 0.0f);
        mode = kIdle;
        drag_kind = -1;
        // Tested after the reveal, when the counts are final: a part of kind 0 dropped on zone 101
        // lowers the count of kind 0 by one and raises that of kind 1 by one if a hidden part was
        // left.
        solved = KindCountsMatch();
        dragging = false;
      }
    }
  } else if (mode == kReturning && grabbed) {
    // Kept sounding through the flight, without stacking a copy per frame.
    if (!grabbed->user_sound1.empty() && !GetSoundManager().IsSoundPlaying(grabbed->user_sound1.c_str()))
      puzzle_input::PlayNamed(grabbed->user_sound1);
    const engVector home = Extra(static_cast<size_t>(grabbed->objectIndex)).referencePosition;
    // The speed is passed without dt, so the flight advances by calls of Update, not by elapsed
    // time. Only once the move reports an end is the part released and the next drag possible.
    if (MoveTowards(&grabbed->position, &home, return_speed)) return;
    grabbed->visible = true;
    grab_offset = engVector(0.0f, 0.0f);
    grabbed = nullptr;
    mode = kIdle;
    drag_kind = -1;
    solved = KindCountsMatch();
  }
}

void CDoorGarden::Render() {
  const uint32_t colour = FadeColour();
  const engVector origin = desc.Puzzle.field_data.position;
  for (const TSpriteStates& object : Objects())
    if (CEngSprite* sprite = Shown(object); sprite && object.visible)
      RenderSprite(sprite, origin.x + object.position.x, origin.y + object.position.y, object.angle,
                   object.scale, object.scale, &colour);
  // Drawn after the loop, so the dragged picture lies above all the objects. The bounds are needed
  // because "drag_kind" may come from a zone whose kind has no model.
  if (dragging && grabbed && drag_kind >= 0 && drag_kind < desc.max_count &&
      drag_kind < static_cast<int>(kind_models.size()))
    if (CEngSprite* sprite = Shown(*kind_models[static_cast<size_t>(drag_kind)])) {
      const engVector mouse = puzzle_input::Mouse();
      RenderSprite(sprite, mouse.x - grab_offset.x, mouse.y - grab_offset.y, 0.0f, 1.0f, 1.0f, nullptr);
    }
}

std::string CDoorGarden::SaveState() { return SaveDrawnFlags(*this); }

bool CDoorGarden::LoadState(const char* text) { return LoadDrawnFlags(*this, text); }
