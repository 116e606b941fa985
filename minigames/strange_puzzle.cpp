// The pick-and-place puzzle: carrying, turning, snapping, the blinking hint
// and the saved order of the pieces.
#include "minigames/strange_puzzle.h"

#include <cmath>
#include <vector>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "gui/hint_button.h"
#include "minigames/sprite_overlap.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"

namespace {

// Lets the player carry loose pieces with the pointer, as a small state machine stepped once per
// Update. In state 0 a press makes the piece found under the pointer the held one, in state 1 it
// follows the pointer until Drop decides whether it snaps, and in state 3 it glides back to where
// it was taken. Release ends each of these paths. The held pointers point into the object list, so
// whatever rebuilds that list must clear them first, as LoadState does.
void Play(const std::string& name) {
  if (!name.empty()) GetSoundManager().PlaySound(name.c_str(), false);
}

// The point turned by -angle about the centre: a point in the piece's own
// (unturned) frame.
engVector IntoFrame(const engVector& point, const engVector& centre, float angle) {
  // The pixel test knows nothing of rotation, so the point is turned back instead of the picture.
  // With the centre at (0, 0) and an angle of 1.57, the point (0, 10) becomes about (10, 0).
  const float c = std::cos(-angle), s = std::sin(-angle);
  const engVector d = point - centre;
  return centre + engVector(d.x * c - d.y * s, d.x * s + d.y * c);
}

// True from 0 up to just under 0.01; a quarter turn of 1.57 gives 157 and fails.
bool Upright(float angle) { return std::floor(angle * 100.0f) == 0.0f; }

}  // namespace

// Update keeps the hint button in state 4 while the puzzle is unsolved, so leaving midway has to
// put it back to 0.
CStrangePuzzleGame::~CStrangePuzzleGame() { SetHintButtonState(0); }

// The exact comparison works because a snap copies need_position itself. IsObjectInPlace is the
// looser test, with a radius.
bool CStrangePuzzleGame::IsFixedInPlace(const TSpriteStates& piece) {
  return piece.position == piece.need_position && piece.angle == 0.0f;
}

bool CStrangePuzzleGame::IsObjectInPlace(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Objects().size()) return false;
  const TSpriteStates& piece = Objects()[static_cast<size_t>(index)];
  // The limit is inclusive, so a min_length of 0 still accepts a piece exactly on its target.
  return (piece.position - piece.need_position).Length() <= piece.min_length;
}

bool CStrangePuzzleGame::CheckSolved() {
  // A piece carried or gliding across its target is briefly within range, which must not count as
  // solving the puzzle.
  if (move_state != 0) return false;
  for (size_t i = 0; i < Objects().size(); ++i)
    if (!IsObjectInPlace(static_cast<int>(i))) return false;
  return true;
}

TSpriteStates* CStrangePuzzleGame::FindPieceAt(const engVector& point) {
  std::vector<TSpriteStates>& pieces = Objects();
  const engVector field = desc.Puzzle.field_data.position;
  // Runs from the end of the list because later pieces are drawn over earlier ones.
  for (size_t k = pieces.size(); k-- > 0;) {
    TSpriteStates& piece = pieces[k];
    if (piece.mutex != 0) continue;
    const engVector local = IntoFrame(point, field + piece.position, piece.angle);
    // A fixed piece is passed over rather than ending the search, so a loose piece beneath it can
    // still be found.
    if (HitTestObject(local, &piece) && !IsFixedInPlace(piece)) return &piece;
  }
  return nullptr;
}

void CStrangePuzzleGame::FinishPlacedPieces() {
  std::vector<TSpriteStates>& pieces = Objects();
  for (size_t i = 0; i < pieces.size(); ++i) {
    TSpriteStates& piece = pieces[i];
    // Skipping state 3 makes the change happen once per piece, and waiting for alpha 255 lets a
    // running crossfade end first.
    if (piece.interactionState == 3 || piece.alpha < 255.0f || !IsObjectInPlace(static_cast<int>(i))) continue;
    piece.previousInteractionState = piece.interactionState;
    piece.interactionState = 3;
    // Restarts the crossfade, from the look just stored as previous to the finished one.
    piece.alpha = 0.0f;
  }
}

void CStrangePuzzleGame::BlinkPieces(float dt) {
  if (!blink_armed) {
    // The next period starts once the previous hint's particles are gone.
    if (!running_effects.empty()) return;
    blink_armed = true;
    blink_timer = 0.0f;
  }
  // The countdown stands still while a piece is carried and goes on from the same value
  // afterwards.
  if (move_state == 1) return;
  blink_timer += dt;
  if (blink_timer < blink_period) return;
  std::vector<TSpriteStates*> candidates;
  for (size_t i = 0; i < Objects().size(); ++i)
    if (!Objects()[i].statesImages.empty() && !IsObjectInPlace(static_cast<int>(i)))
      candidates.push_back(&Objects()[i]);
  if (candidates.empty()) return;
  ENG* eng = GetEngine();
  const int last = static_cast<int>(candidates.size()) - 1;
  const int pick = eng ? eng->Random_Int(0, last) : 0;
  // A pick outside the list falls back to the first candidate.
  TSpriteStates* piece = candidates[static_cast<size_t>(pick < 0 || pick > last ? 0 : pick)];
  const engVector at = desc.Puzzle.field_data.position + piece->position;
  // The highlight effect is preferred; the ordinary particles serve pieces for which no highlight
  // emitter can be made.
  if (!StartObjectHighlight(at, piece)) StartObjectParticles(at, piece);
  blink_timer = 0.0f;
  blink_armed = false;
}

void CStrangePuzzleGame::Release() {
  held = nullptr;
  handed_over = nullptr;
  move_state = 0;
}

void CStrangePuzzleGame::Drop() {
  // Needs a held piece. The reference points into the object list, so it outlives the clearing of
  // held in Release.
  TSpriteStates& piece = *held;
  const engVector field = desc.Puzzle.field_data.position;
  bool fits = false;
  // Both pictures are needed for the overlap test, and a turned piece misses even when it lies
  // right on its target.
  if (!piece.statesImages.empty() && !piece.statesFinishedImages.empty() && Upright(piece.angle)) {
    fits = PlacedSpritesOverlap(piece.statesImages[0], field + piece.position, piece.statesFinishedImages[0],
                                field + piece.need_position);
  }
  if (fits) {
    // Copies the target exactly, which IsFixedInPlace relies on.
    piece.position = piece.need_position;
    StartObjectParticles(field + piece.position, &piece);
    Play(piece.user_sound1);
    Release();
    return;
  }
  Play(piece.user_sound2);
  // A coeff_swap of 0 means no glide: the piece stays where it was dropped. Otherwise state 3
  // keeps it held on the way back.
  if (desc.coeff_swap == 0.0f)
    Release();
  else
    move_state = 3;
}

void CStrangePuzzleGame::Update(float dt) {
  if (!GamePaused) {
    if (desc.blink_mg_objects_particle) BlinkPieces(dt);
    engVector mouse;
    GetGameMousePos(&mouse.x, &mouse.y);
    ENG* eng = GetEngine();
    const bool down = eng && eng->Input_KeyDown(ENG_MOUSE_LEFT);
    const bool up = eng && eng->Input_KeyUp(ENG_MOUSE_LEFT);
    const bool holding = IsGameMouseButtonHeld();
    SetObjectCursor(FindPieceAt(mouse));
    switch (move_state) {
      case 0:
        FinishPlacedPieces();
        if (!down) break;
        held = handed_over ? handed_over : FindPieceAt(mouse);
        // FindPieceAt already leaves out fixed pieces; this check is for one handed over by a
        // derived game.
        if (held && IsFixedInPlace(*held)) held = nullptr;
        if (!held) break;
        move_state = 1;
        last_pointer = mouse;
        // Serves twice: as the goal of the glide back and as the mark that tells a still click
        // from a drag.
        pick_point = held->position;
        Play(held->user_sound3);
        break;
      case 1: {
        if (!held) {
          Release();
          break;
        }
        gCursorSet.Select(-1);
        // Adding the pointer's movement keeps the grip: a piece at (100, 100) taken at (110, 105)
        // is at (120, 100) once the pointer reaches (130, 105).
        if (!desc.type_no_demo || holding) held->position = held->position + (mouse - last_pointer);
        // Updated even when the piece did not move, or it would jump by the saved-up distance
        // later.
        last_pointer = mouse;
        const bool clickToPick = !desc.words.empty();
        if ((up && !clickToPick) || (down && clickToPick)) {
          if (desc.type_no_demo && held->position == pick_point) {
            held->angle += kQuarterTurn;
            // Starting from 0, the angle goes 1.57, 3.14, 4.71 and then 6.28, which passes 6.27
            // and wraps to 0. The slightly lower limit leaves room for rounding.
            if (held->angle >= kTurnWrap) held->angle -= kFullTurn;
            Play(held->user_sound_rotate);
            pick_point = engVector();
            Release();
          } else {
            Drop();
          }
        } else if (down && !desc.type_no_demo) {
          // A fresh press while a piece is still held puts it down too, without waiting for a
          // release.
          Drop();
        }
        break;
      }
      case 3:
        if (!held || !MoveTowards(&held->position, &pick_point, desc.coeff_swap)) {
          // Done before Release, which forgets the piece.
          if (held) Extra(static_cast<size_t>(held->objectIndex)).highlight = false;
          Release();
        }
        break;
      default:
        break;
    }
    // Runs after the move, so CheckSolved sees this frame's snap and the move_state that Release
    // has reset.
    CTemplateMiniGame::Update(dt);
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CStrangePuzzleGame::Render() {
  // The template's Render does not draw the field, so it is called first, underneath. The held
  // piece is left out there by IsReferenceDrawAllowed and drawn last here.
  CFieldMiniGame::Render();
  CTemplateMiniGame::Render();
  if (!held) return;
  // Drawn on top; a piece without a held picture keeps its own look.
  CEngSprite* sprite = nullptr;
  const size_t state = static_cast<size_t>(held->currentState < 0 ? 0 : held->currentState);
  if (state < held->statesPressImages.size())
    sprite = held->statesPressImages[state];
  else if (!held->statesImages.empty())
    sprite = held->statesImages[0];
  if (!sprite) return;
  const engVector at = desc.Puzzle.field_data.position + held->position;
  const uint32_t colour = FadeColour();
  const size_t index = static_cast<size_t>(held->objectIndex < 0 ? 0 : held->objectIndex);
  if (index < extras.size() && extras[index].highlight) {
    const TSpriteHighlight glow{1, GameFadeAlpha, 0xFFFFFFu};
    // Drawn first and a tenth larger, so the glow shows as a rim around the piece drawn over it.
    RenderSprite(sprite, at.x, at.y, held->angle, 1.1f, 0.0f, &colour, &glow);
  }
  RenderSprite(sprite, at.x, at.y, held->angle, 1.0f, 0.0f, &colour);
}

std::string CStrangePuzzleGame::SaveState() {
  std::vector<TIntAndEngVector> records;
  for (const TSpriteStates& piece : Objects()) records.push_back({piece.objectIndex, piece.position});
  return WriteMiniGameState(records);
}

bool CStrangePuzzleGame::LoadState(const char* text) {
  std::vector<TIntAndEngVector> records;
  if (!ReadMiniGameState(text, &records)) return false;
  std::vector<TSpriteStates>& pieces = Objects();
  ENG* eng = GetEngine();
  if (records.size() != pieces.size()) {
    if (eng)
      eng->System_Log("Pick-and-place puzzle: the saved state holds %d pieces, the puzzle %d; not restored",
                      static_cast<int>(records.size()), static_cast<int>(pieces.size()));
    return false;
  }
  // Each piece once: a repeated index would lose another piece.
  std::vector<int> slot(pieces.size(), -1);
  // Maps a piece's own index to its place in the list: pieces with indices 2, 0, 1 give slot[2] =
  // 0, slot[0] = 1 and slot[1] = 2.
  for (size_t i = 0; i < pieces.size(); ++i) {
    const int index = pieces[i].objectIndex;
    if (index >= 0 && static_cast<size_t>(index) < slot.size()) slot[static_cast<size_t>(index)] = static_cast<int>(i);
  }
  std::vector<bool> used(pieces.size(), false);
  // With equal counts, no unknown index and no repeat, the records name every piece once. All of
  // this is checked before anything changes.
  for (const TIntAndEngVector& record : records) {
    const bool known = record.int_ >= 0 && static_cast<size_t>(record.int_) < slot.size() &&
                       slot[static_cast<size_t>(record.int_)] >= 0;
    if (!known || used[static_cast<size_t>(record.int_)]) {
      if (eng)
        eng->System_Log("Pick-and-place puzzle: the saved piece %d is unknown or repeated; not restored", record.int_);
      return false;
    }
    used[static_cast<size_t>(record.int_)] = true;
  }
  // These may point into the list that is replaced below.
  held = nullptr;
  handed_over = nullptr;
  move_state = 0;
  std::vector<TSpriteStates> ordered;
  ordered.reserve(pieces.size());
  for (const TIntAndEngVector& record : records) {
    // A copy, because the old list is read until the last record is done.
    TSpriteStates piece = pieces[static_cast<size_t>(slot[static_cast<size_t>(record.int_)])];
    piece.position = record.coord;
    // Angles are not saved, so a piece saved on its target is set upright, which makes it fixed
    // again.
    if (piece.position == piece.need_position) piece.angle = 0.0f;
    Extra(static_cast<size_t>(record.int_)).restoredPosition = record.coord;
    ordered.push_back(std::move(piece));
  }
  pieces = std::move(ordered);
  return true;
}
