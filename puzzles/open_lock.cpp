// The lock of parts: taking up, dropping into slots, the flight home, and
// the opening.
#include "puzzles/open_lock.h"

#include <algorithm>

#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/hint_button.h"
#include "media/animation_manager.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"

// A part moves between three holders: held while it is carried, inserted once it sits in a slot,
// and returning while it flies home. A slot's active flag tells whether it is filled, and filling
// one hides the part and shows the slot instead. play_state selects what an update does, and
// presses count only while idle or carrying. A complete lock either plays its animation first or
// is solved at once.
COpenLockGame::~COpenLockGame() {
  if (fire_animation != -1) gAnimationManager.ReleaseInstance(fire_animation);
}

bool COpenLockGame::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  held = nullptr;
  returning.clear();
  inserted.clear();
  play_state = kIdle;
  slot_count = 0;
  for (TSpriteStates& object : Objects())
    if (object.mutex == kSlot) {
      // Slots start inactive, which means empty, so they are neither drawn nor clickable until a
      // part goes in.
      SetActive(object, false);
      ++slot_count;
    }
  return loaded;
}

bool COpenLockGame::Init() {
  InitPuzzle();
  // Releasing the earlier instance lets Init run again without leaving one behind.
  if (fire_animation != -1) gAnimationManager.ReleaseInstance(fire_animation);
  fire_animation = gAnimationManager.CreateInstance(desc.fire_anim.c_str());
  return true;
}

bool COpenLockGame::IsObjectDrawn(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Objects().size()) return false;
  const TSpriteStates& object = Objects()[static_cast<size_t>(index)];
  // The held part is left out because Render draws it itself, after the others.
  return &object != held && IsActive(object);
}

// The active flag is not tested, so an empty slot can be returned too; Update checks it before
// using the slot.
TSpriteStates* COpenLockGame::FindObjectOfTypeAt(const engVector& point, int mutex) {
  for (TSpriteStates& object : Objects())
    if (object.mutex == mutex && PixelHit(FirstPicture(object), object, point)) return &object;
  return nullptr;
}

// The first overlapping slot in description order is returned, filled or not, and the carrying
// code refuses a filled one.
TSpriteStates* COpenLockGame::FindSlotFor(TSpriteStates& part) {
  CEngSprite* picture = FirstPicture(part);
  if (!picture) return nullptr;
  for (TSpriteStates& slot : Objects()) {
    CEngSprite* own = slot.mutex == kSlot ? FirstPicture(slot) : nullptr;
    if (own && SpriteQuadsIntersect(own, slot.position.x, slot.position.y, picture, part.position.x,
                                    part.position.y, 0.0f, 0.2f, 0))
      return &slot;
  }
  return nullptr;
}

bool COpenLockGame::IsLockComplete() {
  // The empty test keeps front() valid and stops a lock without slots from opening.
  if (inserted.empty() || static_cast<int>(inserted.size()) != slot_count) return false;
  const int kind = inserted.front().second->mutex;
  if (kind == 0) return false;
  // The slots must all hold parts of one mutex; which part sits in which slot makes no difference.
  return std::all_of(inserted.begin(), inserted.end(), [kind](const auto& pair) { return pair.second->mutex == kind; });
}

void COpenLockGame::SendBack(TSpriteStates& part) {
  // A part is listed once at most, so it is not moved twice in one update.
  if (std::find(returning.begin(), returning.end(), &part) == returning.end()) returning.push_back(&part);
  play_state = kReturning;
}

void COpenLockGame::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CTemplateMiniGame::Update(dt);
  const engVector pointer = puzzle_input::Mouse();
  TSpriteStates* under = HitTestObject(pointer, nullptr);
  if (under && IsActive(*under)) SetObjectCursor(under);
  TSpriteStates* slotUnder = FindObjectOfTypeAt(pointer, kSlot);
  if (slotUnder && IsActive(*slotUnder)) SetObjectCursor(slotUnder);
  if (held) {
    gameCursorIndex = -1;
    puzzle_input::SelectCursor(-1);
  }
  const bool pressed = puzzle_input::LeftPressed();

  switch (play_state) {
    case kIdle:
      if (!pressed) break;
      // A click on a filled slot takes its part out again. This is tested before the parts, so the
      // slot wins where both lie under the pointer.
      if (slotUnder && IsActive(*slotUnder)) {
        const auto pair = std::find_if(inserted.begin(), inserted.end(),
                                       [slotUnder](const auto& each) { return each.first == slotUnder; });
        if (pair != inserted.end()) {
          SetActive(*slotUnder, false);
          SetActive(*pair->second, true);
          // The part is copied out first, because erase makes the pair's iterator invalid.
          TSpriteStates* part = pair->second;
          inserted.erase(pair);
          SendBack(*part);
        }
      } else if (under && IsActive(*under) && under->mutex != kSlot && under->mutex != kDecoration) {
        held = under;
        // The offset keeps the grabbed point under the pointer: taken at (110, 60), a part at
        // (100, 50) stays 10 left of and 10 above it.
        grab_offset = pointer - held->position;
        play_state = kCarrying;
      }
      break;
    case kCarrying: {
      if (!held) {
        play_state = kIdle;
        break;
      }
      held->position = pointer - grab_offset;
      // The part follows the pointer without the button held down; a second press drops it.
      if (!pressed) break;
      TSpriteStates* slot = FindSlotFor(*held);
      TSpriteStates* part = held;
      // Clearing held hands the drawing back to IsObjectDrawn, whichever way the drop ends.
      held = nullptr;
      if (!slot || IsActive(*slot)) {
        drop_point = part->position;
        SendBack(*part);
        break;
      }
      puzzle_input::PlayNamed(part->user_sound1);
      SetActive(*slot, true);
      // The hidden part keeps the position where it was dropped, so a flight home after removal
      // starts there.
      SetActive(*part, false);
      inserted.emplace_back(slot, part);
      play_state = kIdle;
      if (IsLockComplete()) {
        if (fire_animation != -1) {
          play_state = kOpening;
          gAnimationManager.Play(fire_animation, true, false, false);
        } else {
          solved = true;
        }
      }
      break;
    }
    case kReturning:
      for (auto it = returning.begin(); it != returning.end(); ++it) {
        TSpriteStates& part = **it;
        const engVector start = StartOf(part);
        // The spin depends on half the distance from the drop point to the start, so a short
        // flight turns faster: 200 units give kSpinPerSecond / 100 a second, and 100 units give
        // twice that.
        const float r = (start - drop_point).Length() / 2.0f;
        // A drop on the start itself gives no spin.
        if (r > 0.0f) part.angle += kSpinPerSecond / r * dt;
        if (!MoveTowards(&part.position, &start, 2.0f)) {
          puzzle_input::PlayNamed(part.user_sound2);
          // Position and angle are set exactly, which clears the spin and any remainder of the
          // last step.
          part.position = start;
          part.angle = 0.0f;
          returning.erase(it);
          // The erased iterator cannot be advanced, so the loop ends here and the remaining parts
          // go on in the next update.
          break;
        }
      }
      if (returning.empty()) play_state = kIdle;
      break;
    case kOpening:
      gAnimationManager.Update(fire_animation, dt);
      // The puzzle counts as solved only when the animation has ended, and the state stays at
      // opening so no further press is taken.
      if (gAnimationManager.IsFinished(fire_animation)) solved = true;
      break;
    default:
      break;
  }
}

void COpenLockGame::Render() {
  CTemplateMiniGame::Render();
  const engVector origin = desc.Puzzle.field_data.position;
  // Drawn after the base render, the carried part lies above the other objects. Object positions
  // are relative to the puzzle's origin, so it is added here.
  if (held)
    if (CEngSprite* picture = FirstPicture(*held)) {
      const uint32_t colour = FadeColour();
      RenderSprite(picture, origin.x + held->position.x, origin.y + held->position.y, held->angle, held->scale,
                   held->scale, &colour);
    }
  if (play_state == kOpening && fire_animation != -1) {
    // The fade value is limited to 0 to 255 before it is cut to a whole alpha.
    const int alpha = static_cast<int>(std::clamp(GameFadeAlpha, 0.0f, 255.0f));
    gAnimationManager.Render(fire_animation, origin.x + desc.fire_position.x, origin.y + desc.fire_position.y, 0.0f,
                             nullptr, &alpha);
  }
}
