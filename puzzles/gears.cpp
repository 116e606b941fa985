// The gear train: the drive from the motors, the axles a dropped gear may
// take, the drag and the finishing wait.
#include "puzzles/gears.h"

#include <algorithm>

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/sound_desc.h"

bool CGears::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  UpdateDrive();
  return loaded;
}

// Valid only for an element of the description's vector; a copy, such as the trial gear in
// FindFreeAxle, has no index.
size_t CGears::IndexOf(const TSpriteStates& o) const {
  return static_cast<size_t>(&o - desc.Sprites_Desc_States.data());
}

bool CGears::IsTurning(const TSpriteStates& o) const {
  const size_t i = IndexOf(o);
  return i < turning.size() && turning[i] != 0;
}

// ---- The train ----

bool CGears::Meshes(const TSpriteStates* a, const TSpriteStates* b) {
  if (!a || !b) return false;
  // With a's outer radius 50 and b's ring 40 to 50, a distance of 95 leaves 45 and meshes; 105
  // leaves 55, too far, and 85 leaves 35, too deep. Swapping a and b can change the answer, as
  // only b's inner radius counts.
  const float d = (a->position - b->position).Length() - a->max_height;
  return b->min_height < d && d < b->max_height;
}

void CGears::UpdateDrive() {
  turning.assign(Objects().size(), 0);
  for (TSpriteStates& gear : Objects())
    if (gear.mutex == kMotor) {
      turning[IndexOf(gear)] = 1;
      // A fresh list for each motor, so a gear in reach of two motors is driven through again and
      // keeps the later motor's direction.
      std::vector<const TSpriteStates*> visited;
      DriveFrom(&gear, visited);
    }
}

void CGears::DriveFrom(TSpriteStates* gear, std::vector<const TSpriteStates*>& visited) {
  // Without this, gears meshing in a ring, or back to their driver, would recurse without end.
  if (std::find(visited.begin(), visited.end(), gear) != visited.end()) return;
  visited.push_back(gear);
  for (TSpriteStates& other : Objects()) {
    // The held gear is left out, so lifting a gear stops whatever only it drove.
    if (!IsGear(other) || &other == gear || &other == held || !Meshes(gear, &other)) continue;
    turning[IndexOf(other)] = 1;
    // Driven the other way; a gear reached twice keeps its last direction.
    other.angles = gear->angles == 0 ? 1 : 0;
    DriveFrom(&other, visited);
  }
}

bool CGears::AllDriven() {
  for (const TSpriteStates& o : Objects())
    if (IsGear(o) && !IsTurning(o)) return false;
  return true;
}

TSpriteStates* CGears::FindLooseGearAt(const engVector& point) {
  std::vector<TSpriteStates>& objects = Objects();
  // Searched backwards because Render draws later objects over earlier ones; the decrement inside
  // the test also ends an empty list at once.
  for (size_t k = objects.size(); k-- > 0;)
    if (IsLoose(objects[k]) && HitTestObject(point, &objects[k])) return &objects[k];
  return nullptr;
}

TSpriteStates* CGears::GearOnAxle(const TSpriteStates& axle, const TSpriteStates* ignored) {
  // A drop copies the axle's position into the gear unchanged, so an exact comparison finds it
  // again.
  for (TSpriteStates& o : Objects())
    if (IsLoose(o) && &o != ignored && o.position == axle.position) return &o;
  return nullptr;
}

TSpriteStates* CGears::FindFreeAxle(const TSpriteStates& gear) {
  std::vector<std::pair<float, TSpriteStates*>> candidates;
  for (TSpriteStates& axle : Objects())
    if (axle.mutex == kAxle && !GearOnAxle(axle, &gear))
      candidates.emplace_back((axle.position - gear.position).Length(), &axle);
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [distance, axle] : candidates) {
    // The gear as it would stand on the axle.
    TSpriteStates placed = gear;
    placed.position = axle->position;
    bool accepted = true;
    for (const TSpriteStates& other : Objects()) {
      if (!IsGear(other) || &other == &gear) continue;
      // A negative gap means the outer circles overlap, which only meshing teeth may do. With
      // outer radii of 50 and inner radii of 40, a distance of 95 gives -5 and meshes, 80 gives
      // -20 and refuses the axle, and 120 gives 20 and passes without contact.
      const float gap = (placed.position - other.position).Length() - placed.max_height - other.max_height;
      if (gap < 0.0f && !Meshes(&placed, &other)) {
        accepted = false;
        break;
      }
    }
    if (accepted) return axle;
  }
  return nullptr;
}

// ---- The frame ----

void CGears::Update(float dt) {
  // The hum is kept going even while the game waits for a dialog.
  if (!desc.user_sound1.empty()) {
    ISceneSoundPlayer* player = GetSceneSoundPlayer();
    if (player && !player->IsChannelPlaying(hum_channel)) hum_channel = player->PlaySound(desc.user_sound1, false);
  }
  if (puzzle_input::ModalDialogOpen()) return;
  const engVector pointer = puzzle_input::Mouse();
  const engVector origin = desc.Puzzle.field_data.position;
  TSpriteStates* under = FindLooseGearAt(pointer);
  SetObjectCursor(under);
  for (TSpriteStates& gear : Objects())
    if (IsGear(gear) && IsTurning(gear)) gear.angle += gear.angles == 0 ? dt : -dt;

  if (drag_state == kIdle && puzzle_input::LeftPressed() && !held && under) {
    held = under;
    drag_state = kDragging;
    // Keeps the gear from jumping to the pointer: pointer (210, 120), origin (100, 50) and gear
    // (100, 60) give (10, 10), and a move to (260, 120) then puts the gear at (150, 60).
    grab_offset = pointer - origin - under->position;
    puzzle_input::PlayNamed(under->user_sound1);
    UpdateDrive();
  }
  if (drag_state == kDragging && held) {
    held->position = pointer - grab_offset - origin;
    if (puzzle_input::LeftReleased()) {
      TTemplateObjectExtra& extra = Extra(IndexOf(*held));
      // Without a free axle the gear goes back to the return point it already had.
      if (TSpriteStates* axle = FindFreeAxle(*held)) extra.restoredPosition = axle->position;
      held->position = extra.restoredPosition;
      puzzle_input::PlayNamed(held->user_sound2);
      // Cleared before UpdateDrive, which skips the held gear; otherwise AllDriven would fail for
      // the gear just dropped.
      held = nullptr;
      // A zero "pause_time" leaves the timer as it is; from its initial 0, the first positive dt
      // finishes the wait.
      if (desc.pause_time != 0.0f) finish_timer = desc.pause_time;
      UpdateDrive();
      drag_state = AllDriven() ? kFinishing : kIdle;
    }
  } else if (drag_state == kFinishing) {
    finish_timer -= dt;
    if (finish_timer < 0.0f) solved = true;
  }
}

void CGears::Render() {
  const uint32_t colour = FadeColour();
  const engVector origin = desc.Puzzle.field_data.position;
  const auto draw = [&](const TSpriteStates& o) {
    if (!o.statesImages.empty() && o.statesImages[0])
      RenderSprite(o.statesImages[0], origin.x + o.position.x, origin.y + o.position.y, o.angle, 1.0f, 0.0f,
                   &colour);
  };
  for (const TSpriteStates& o : Objects())
    if (o.visible) draw(o);
  // The gear in the hand passes over everything.
  if (held && held->visible) draw(*held);
}

// ---- Saved state ----

std::string CGears::SaveState() { return SaveObjectPositions(*this); }

bool CGears::LoadState(const char* text) {
  TSerializeEngVectorArray record;
  const bool read = ReadMiniGameState(text, &record);
  if (read) {
    // A shorter record leaves the remaining objects where they are, and surplus positions are
    // ignored.
    const size_t n = std::min(Objects().size(), record.eng_vec_array.size());
    for (size_t i = 0; i < n; ++i) Objects()[i].position = record.eng_vec_array[i];
  }
  UpdateDrive();
  return read;
}
