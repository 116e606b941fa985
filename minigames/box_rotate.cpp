// The rotating boxes: a click grows, turns and shrinks a box with its
// neighbours.
#include "minigames/box_rotate.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/draw_helpers.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "minigames/doll.h"
#include "minigames/puzzle_saves.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"

// Runs a puzzle of boxes that turn in quarter steps, with Update as a state machine that grows,
// turns and shrinks the boxes picked by a click. CollectTurningBoxes fills turning with object
// indices and turn_targets with one angle per object; the later phases work through that list
// until shrinking empties it. first_state holds the logical quarter turns and angle the drawn
// rotation, so the loading code sets both. The win is tested when a turn ends, and the hint button
// goes to state 0 once solved or on destruction.
CGameBoxRotate::~CGameBoxRotate() { SetHintButtonState(0); }

bool CGameBoxRotate::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  for (TSpriteStates& box : Objects()) {
    box.scale = 1.0f;
    // The drawn angle follows from the logical state: first_state 3 gives 3 * 1.57 = 4.71 radians.
    box.angle = static_cast<float>(box.first_state) * kQuarter;
  }
  turn_targets.assign(Objects().size(), 0.0f);
  turning.clear();
  phase = PHASE_IDLE;
  loaded_at = CDoll::NowMs();
  return loaded;
}

std::string CGameBoxRotate::SaveState() { return SaveFirstStates(*this); }

bool CGameBoxRotate::LoadState(const char* text) {
  TSerializeIntArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  // A shorter or longer record restores just the indices both sides have; 12 values on 16 boxes
  // leave the last four as they were.
  const size_t n = std::min(Objects().size(), record.int_array.size());
  for (size_t i = 0; i < n; ++i) {
    Objects()[i].first_state = record.int_array[i];
    Objects()[i].angle = static_cast<float>(record.int_array[i]) * kQuarter;
  }
  UpdateBoxLooks();
  return true;
}

void CGameBoxRotate::UpdateBoxLooks() {
  for (TSpriteStates& box : Objects()) {
    const size_t looks = box.statesImages.size();
    // Picture 2 needs at least three images. A box with two shows picture 1 even at its target,
    // and one with fewer keeps its look.
    if (box.first_state == box.need_state && looks >= 3)
      SetObjectState(&box, 2);
    else if (looks >= 2)
      SetObjectState(&box, 1);
  }
}

bool CGameBoxRotate::AllBoxesAtTarget() {
  return std::all_of(Objects().begin(), Objects().end(),
                     [](const TSpriteStates& box) { return box.first_state == box.need_state; });
}

void CGameBoxRotate::CollectTurningBoxes(const TSpriteStates* clicked) {
  const int n = static_cast<int>(Objects().size());
  // Sixteen boxes give c = 4 columns and h = 2. Index 5 is row 1, column 1, in the upper left
  // half, so boxes 5, 4 and 1 turn; corner box 0 turns alone.
  const int c = n / 4;
  const int h = c / 2;
  int i = 0;
  for (int k = 0; k < n; ++k)
    if (&Objects()[static_cast<size_t>(k)] == clicked) i = k;
  turning.clear();
  if (n == 0) return;
  turning.push_back(static_cast<size_t>(i));
  // Under four boxes there are no columns: the clicked box turns alone.
  if (c > 0) {
    const int r = i / c, k = i % c;
    if (k < h && k - 1 >= 0) turning.push_back(static_cast<size_t>(i - 1));
    if (k >= h && k + 1 < c) turning.push_back(static_cast<size_t>(i + 1));
    if (r < h && r - 1 >= 0) turning.push_back(static_cast<size_t>((r - 1) * c + k));
    // A grid with fewer rows than columns has no box there.
    if (r >= h && r + 1 < c && (r + 1) * c + k < n) turning.push_back(static_cast<size_t>((r + 1) * c + k));
  }
  turn_targets.resize(Objects().size(), 0.0f);
  // Targets build on the current angle, which is not wrapped: a box in state 3 goes from 4.71 to
  // 6.28 while first_state returns to 0.
  for (size_t index : turning) turn_targets[index] = Objects()[index].angle + kQuarter;
}

void CGameBoxRotate::PlayOnce(const std::string& sound) {
  if (sound.empty()) return;
  CSoundManager& sounds = GetSoundManager();
  // Growing and shrinking call this on every update, so a sound still playing must not be started
  // again.
  if (!sounds.IsSoundPlaying(sound.c_str())) sounds.PlaySound(sound.c_str(), false);
}

void CGameBoxRotate::Update(float dt) {
  if (ModalDialogList.empty()) {
    if (CDoll::NowMs() - loaded_at < kInputDelayMs) return;
    engVector mouse;
    GetGameMousePos(&mouse.x, &mouse.y);
    TSpriteStates* under = HitTestObject(mouse, nullptr);
    SetObjectCursor(under);
    ENG* eng = GetEngine();
    switch (phase) {
      case PHASE_IDLE:
        if (under && eng && eng->Input_KeyDown(ENG_MOUSE_LEFT)) {
          phase = PHASE_GROWING;
          CollectTurningBoxes(under);
        }
        break;
      case PHASE_GROWING: {
        bool grown = false;
        for (size_t index : turning) {
          TSpriteStates& box = Objects()[index];
          if (box.scale < kGrownScale) {
            box.scale = std::min(box.scale + kScaleSpeed * dt, kGrownScale);
            PlayOnce(box.user_sound1);
          }
          // One box at full size ends the phase for the whole group; the boxes start at the same
          // scale and grow by the same step.
          grown = grown || box.scale >= kGrownScale;
        }
        if (grown) phase = PHASE_TURNING;
        break;
      }
      case PHASE_TURNING: {
        bool finished = false;
        for (size_t index : turning) {
          TSpriteStates& box = Objects()[index];
          if (turn_targets[index] <= box.angle) continue;
          box.angle += kTurnSpeed * dt;
          if (!box.user_sound_rotate.empty()) GetSoundManager().PlaySound(box.user_sound_rotate.c_str(), false);
          if (box.angle >= turn_targets[index]) {
            // Snapping to the target keeps overshoot from adding up over many turns. first_state
            // advances at this same moment, so it counts completed turns only.
            box.angle = turn_targets[index];
            box.first_state = box.first_state + 1 > 3 ? 0 : box.first_state + 1;
            finished = true;
          }
        }
        if (finished) {
          phase = PHASE_SHRINKING;
          solved = AllBoxesAtTarget();
        }
        break;
      }
      case PHASE_SHRINKING: {
        bool done = false;
        for (size_t index : turning) {
          TSpriteStates& box = Objects()[index];
          if (box.scale >= 1.0f) {
            box.scale -= kScaleSpeed * dt;
            PlayOnce(box.user_sound2);
          }
          // The last step falls below 1.0 and is snapped back, so the next growth starts from
          // exactly full size.
          if (box.scale < 1.0f) {
            box.scale = 1.0f;
            done = true;
          }
        }
        if (done) {
          UpdateBoxLooks();
          phase = PHASE_IDLE;
          turning.clear();
        }
        break;
      }
      default:
        break;
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameBoxRotate::Render() {
  const uint32_t colour = FadeColour();
  const engVector field = desc.Puzzle.field_data.position;
  const auto draw = [&](TSpriteStates& box) {
    if (box.statesImages.empty()) return;
    RenderSprite(box.statesImages[0], field.x + box.position.x, field.y + box.position.y, box.angle, box.scale,
                 box.scale, &colour);
  };
  for (TSpriteStates& box : Objects()) draw(box);
  // The turning boxes are drawn a second time so that, while enlarged, they lie over their
  // neighbours.
  for (size_t index : turning)
    if (index < Objects().size()) draw(Objects()[index]);
}
