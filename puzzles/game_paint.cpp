// The painting: the brush taken up, dipped and put back, the areas painted
// and the picture judged.
#include "puzzles/game_paint.h"

#include <vector>

#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"

// A click takes the brush from idle to carrying, and each later click is settled by what the brush
// touches: a pot changes the brush's picture, an area takes that picture's index, and nothing at
// all ends the carrying. Colours are plain picture indices shared by brush, pots and areas, so
// painting is copying an index. While carried, the brush is marked inactive and drawn separately.
CGamePaint::~CGamePaint() { SetHintButtonState(0); }

bool CGamePaint::LoadDescription(const char* path) {
  play_state = kIdle;
  held = nullptr;
  grab_offset = engVector();
  const bool loaded = LoadDescriptionTimed(path);
  for (TSpriteStates& object : Objects()) Show(object, object.first_state);
  return loaded;
}

bool CGamePaint::LoadState(const char* text) {
  TSerializeEngVectorArray record;
  return ReadMiniGameState(text, &record);
}

TSpriteStates* CGamePaint::FindTargetFor(TSpriteStates& brush) {
  if (!HasPicture(brush, brush.spriteIndex)) return nullptr;
  // Picture 0 is the clean brush; picture 1 stands in for the hit test, so a clean brush can touch
  // its first pot.
  const int pictureIndex = brush.spriteIndex == 0 ? 1 : brush.spriteIndex;
  if (!HasPicture(brush, pictureIndex)) return nullptr;
  CEngSprite* picture = brush.statesImages[static_cast<size_t>(pictureIndex)];
  std::vector<TSpriteStates>& objects = Objects();
  // Backwards, because Render draws in list order and the last object lies on top. Three objects
  // are visited as 2, 1, 0, and an empty list ends at once.
  for (size_t k = objects.size(); k-- > 0;) {
    TSpriteStates& other = objects[k];
    if (&other == &brush || other.mutex == 0 || !HasPicture(other, other.spriteIndex)) continue;
    if (SpriteQuadsIntersect(other.statesImages[static_cast<size_t>(other.spriteIndex)], other.position.x,
                             other.position.y, picture, brush.position.x, brush.position.y, 0.0f, 0.2f, 0))
      return &other;
  }
  return nullptr;
}

bool CGamePaint::AllPainted() {
  for (const TSpriteStates& object : Objects())
    if (IsArea(object) && object.spriteIndex != object.need_state) return false;
  return true;
}

void CGamePaint::Update(float /*dt*/) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    const engVector pointer = puzzle_input::Mouse();
    const engVector origin = desc.Puzzle.field_data.position;
    const bool pressed = puzzle_input::LeftPressed();
    if (play_state == kIdle) {
      TSpriteStates* under = FindObjectAt(pointer);
      SetObjectCursor(under);
      if (pressed && !held && under && under->mutex == kBrush) {
        held = under;
        play_state = kCarrying;
        // Keeps the brush from jumping to the pointer: with the pointer at 130, the field at 20
        // and the brush at 100 the offset is 10, so a pointer at 150 puts the brush at 120.
        grab_offset = pointer - origin - held->position;
        Extra(Index(*held)).active = false;
      }
    } else if (play_state == kCarrying && held) {
      gameCursorIndex = -1;
      puzzle_input::SelectCursor(-1);
      // Moved before the click is handled, so the touch is tested where the pointer is now.
      held->position = pointer - origin - grab_offset;
      if (pressed) {
        TSpriteStates* target = FindTargetFor(*held);
        if (!target) {
          solved = AllPainted();
          grab_offset = engVector();
          play_state = kIdle;
          Show(*held, 0);
          Extra(Index(*held)).active = true;
          held->position = held->need_position;
          held = nullptr;
        } else if (IsArea(*target)) {
          // An area without a picture for this colour stays as it is. A clean brush carries 0 and
          // so sets the area back to picture 0.
          if (HasPicture(*target, held->spriteIndex)) Show(*target, held->spriteIndex);
        } else if (IsPot(*target)) {
          if (HasPicture(*held, target->mutex)) Show(*held, target->mutex);
        }
      }
    }
    last_pointer = pointer;
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGamePaint::Render() {
  const uint32_t colour = FadeColour();
  const engVector origin = desc.Puzzle.field_data.position;
  const auto draw = [&](const TSpriteStates& object, int index) {
    RenderSprite(object.statesImages[static_cast<size_t>(index)], origin.x + object.position.x,
                 origin.y + object.position.y, 0.0f, 1.0f, 0.0f, &colour);
  };
  for (TSpriteStates& object : Objects())
    if (IsActive(object) && HasPicture(object, object.spriteIndex)) draw(object, object.spriteIndex);
  // Drawn after the others so that it lies on top: first the brush itself, then its colour over
  // it, which a clean brush does not have.
  if (held && HasPicture(*held, 0)) {
    draw(*held, 0);
    if (held->spriteIndex >= 1 && HasPicture(*held, held->spriteIndex)) draw(*held, held->spriteIndex);
  }
}
