// The springs: switches set, a run, the check.
#include "puzzles/springs.h"

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "gui/hint_button.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

namespace {

// The speeds are given per update at 60 updates a second.
constexpr float kPerUpdate = 10.0f / 60.0f;
// Index of the picture that Render draws at the pointer for the held object, so an object with
// fewer than five pictures shows nothing there.
constexpr size_t kCarriedLook = 4;

}  // namespace

// Leaves the hint button in state 0, the one Update uses for a solved game, so the 4 of an
// unsolved one does not outlive the puzzle.
CGameSprings::~CGameSprings() { SetHintButtonState(0); }

bool CGameSprings::LoadDescription(const char* path) {
  // The pointers and the role map refer to entries of Objects(), so they are dropped before the
  // load and taken again from the list it leaves.
  state = kIdle;
  held = hovered = nullptr;
  roles.clear();
  const bool loaded = LoadDescriptionTimed(path);
  bool anySpringSwitched = false;
  for (TSpriteStates& object : Objects()) {
    // Mutex 0 means no role. When two objects share a mutex, the later one in the list wins.
    if (object.mutex != 0) roles[object.mutex] = &object;
    if (IsSpring(object)) object.scale = object.max_height;
  }
  // A second pass, because ByRole can only answer once the first loop has entered every object. A
  // switch holds its spring's mutex in first_state.
  for (TSpriteStates& object : Objects())
    if (IsSwitch(object)) {
      const TSpriteStates* spring = ByRole(object.first_state);
      anySpringSwitched = anySpringSwitched || spring;
    }
  // Run reaches the check only through a spring that some switch names. With none, kRunning would
  // have no way out, hence the log line.
  if (loaded && !anySpringSwitched)
    if (ENG* eng = GetEngine())
      eng->System_Log("Springs %s: no switch names a spring (\"first_state\"); a run never ends", path);
  return loaded;
}

std::string CGameSprings::SaveState() { return SaveNoProgress(*this, false); }

bool CGameSprings::LoadState(const char* text) { return AcceptNoProgress(text); }

// Uses find, not operator[], so asking for an unknown role does not add a null entry to the map.
TSpriteStates* CGameSprings::ByRole(int mutex) {
  const auto found = roles.find(mutex);
  return found == roles.end() ? nullptr : found->second;
}

// The result is the step for one update, in hundredths of the scale. With min_length 6,
// need_position.x 3 and the switch at kSwitchA it is 6 * 10/60 + 3 * 10/60 = 1.5. A min_length of
// 0 stands for a base step of 1, and a switch that is off adds nothing.
float CGameSprings::SpringSpeed(const TSpriteStates& spring, const TSpriteStates& control, int setting) {
  float speed = spring.min_length == 0.0f ? 1.0f : spring.min_length * kPerUpdate;
  if (setting == kSwitchA) speed += kPerUpdate * control.need_position.x;
  if (setting == kSwitchB) speed += kPerUpdate * control.need_position.y;
  return speed;
}

// One state is handled per call, so a press in kIdle takes effect in the next update. The time
// step is ignored, which ties the speed of a run to the update rate. An open dialog freezes the
// state machine, but the hint button is still set.
void CGameSprings::Update(float /*dt*/) {
  if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
  if (!puzzle_input::ModalDialogOpen()) {
    TSpriteStates* under = FindObjectAt(puzzle_input::Mouse());
    SetObjectCursor(under);
    Hover(under);
    switch (state) {
      case kIdle:
        Press(under);
        break;
      case kToolHeld:
        // Without a held object there is nothing to let go, so the state falls back to idle.
        if (!held) {
          state = kIdle;
        } else if (puzzle_input::LeftReleased()) {
          if (under && IsSwitch(*under))
            SetObjectStateChecked(under, held->mutex == kToolA ? kSwitchA : kSwitchB);
          // The tool returns to its look 1 wherever it is let go; only a release over a switch
          // changes a setting.
          SetObjectStateChecked(held, 1);
          state = kIdle;
          held = nullptr;
        }
        break;
      case kRunning:
        Run();
        break;
      case kReset:
        for (TSpriteStates& object : Objects())
          if (IsSwitch(object)) SetObjectStateChecked(&object, kSwitchOff);
        state = kIdle;
        break;
      case kChecking:
        Check();
        break;
      default:
        break;
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameSprings::Hover(TSpriteStates* under) {
  // Only roles from 400 up, the buttons and tools, react to the pointer. The limit of 2 here and
  // of 3 on leaving keeps look 3, the pressed one, untouched by hovering.
  if (under && under->mutex >= kStartButton && under->spriteIndex < 2) SetObjectStateChecked(under, 2);
  if (hovered && hovered->mutex >= kStartButton && hovered != under && hovered->spriteIndex < 3)
    SetObjectStateChecked(hovered, 1);
  // Stored last, since the test above needs the object of the previous update.
  hovered = under;
}

void CGameSprings::Press(TSpriteStates* under) {
  if (!under || under->mutex == 0 || !puzzle_input::LeftPressed()) return;
  switch (under->mutex) {
    case kStartButton:
      // The start button counts as held during the run, so that Run can put it back to look 1 when
      // a spring arrives.
      held = under;
      SetObjectStateChecked(under, 3);
      state = kRunning;
      break;
    case kToolA:
    case kToolB:
      held = under;
      SetObjectStateChecked(under, 3);
      state = kToolHeld;
      break;
    case kResetButton:
      state = kReset;
      break;
    default:
      // Returns instead of breaking, so an object that is neither a button nor a tool plays no
      // sound.
      return;
  }
  puzzle_input::PlayNamed(under->user_sound1);
}

// Goes through the switches, not the springs: each one finds its spring by role and moves it one
// step. The loop carries on after an arrival, so the springs further down the list still get this
// update's step. Without that, two springs due in the same update would not be found together by
// Check.
void CGameSprings::Run() {
  for (TSpriteStates& control : Objects()) {
    if (!IsSwitch(control)) continue;
    TSpriteStates* spring = ByRole(control.first_state);
    if (!spring) continue;
    // The look a switch shows is also its setting, so its spriteIndex goes straight into
    // SpringSpeed.
    const float speed = SpringSpeed(*spring, control, control.spriteIndex);
    // In hundredths of the scale, as the approach snaps within one unit; the
    // target takes the same two roundings, so an arrival compares equal.
    spring->scale *= 100.0f;
    spring->min_height *= 100.0f;
    const bool arrived = !ApproachScalar(&spring->scale, spring->min_height, speed);
    spring->scale /= 100.0f;
    spring->min_height /= 100.0f;
    if (arrived) {
      SetObjectStateChecked(held, 1);
      state = kChecking;
      held = nullptr;
    }
    TSpriteStates* rider = ByRole(spring->first_state);
    // The spring's current look gives the width below; a negative or too large index leaves the
    // rider where it is.
    const size_t look = static_cast<size_t>(spring->spriteIndex);
    if (rider && spring->spriteIndex >= 0 && look < spring->statesImages.size() && spring->statesImages[look])
      rider->position.x = spring->statesImages[look]->width * spring->scale + spring->position.x;
  }
}

// Runs in the update after the first arrival. The exact comparison works because Run puts target
// and scale through the same rounding. A spring that no switch moves stays at max_height and so
// prevents the solve unless that equals min_height.
void CGameSprings::Check() {
  bool together = true;
  for (const TSpriteStates& object : Objects())
    if (IsSpring(object) && object.scale != object.min_height) together = false;
  if (together) {
    // The state stays kChecking after the solve, so Press is not reached again and the board takes
    // no more input.
    solved = true;
    return;
  }
  // Counts by index because Extra takes the object's place in the list.
  for (size_t i = 0; i < Objects().size(); ++i) {
    TSpriteStates& object = Objects()[i];
    if (IsSpring(object)) object.scale = object.max_height;
    if (IsRider(object)) object.position = Extra(i).referencePosition;
  }
  state = kIdle;
}

void CGameSprings::Render() {
  const uint32_t colour = FadeColour();
  // Object positions are relative to the field, so the origin is added to each one when it is
  // drawn.
  const engVector origin = desc.Puzzle.field_data.position;
  for (TSpriteStates& object : Objects())
    if (!object.statesImages.empty() && object.visible)
      RenderSprite(object.statesImages[0], origin.x + object.position.x, origin.y + object.position.y, 0.0f,
                   object.scale, 1.0f, &colour);
  // Drawn after all the objects, so the carried picture lies over them, centred on the pointer.
  if (held && held->statesImages.size() > kCarriedLook && held->statesImages[kCarriedLook]) {
    CEngSprite* carried = held->statesImages[kCarriedLook];
    const engVector pointer = puzzle_input::Mouse();
    RenderSprite(carried, pointer.x - carried->width / 2.0f, pointer.y - carried->height / 2.0f, 0.0f, 1.0f,
                 1.0f, &colour);
  }
}
