// The dial and tile puzzles: stepping, target tests, effects, and the tile
// exchange.
#include "minigames/open_safe.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "media/particle_effects.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"

namespace {

// An object with no sound named for an event has an empty string here, and the sound manager is
// then not called.
void Play(const std::string& name) {
  if (!name.empty()) GetSoundManager().PlaySound(name.c_str(), false);
}

// The fade is a float that may lie outside the alpha range, so it is clamped before the cast: 300
// gives 255 and -5 gives 0. Render hands the result to the particle manager by address.
int FadeCap() { return static_cast<int>(std::clamp(GameFadeAlpha, 0.0f, 255.0f)); }

}  // namespace

// ---- The dials ----

COpenSafeGame::~COpenSafeGame() = default;

// The base fills the object list first; only then can each dial be turned to its first_state. The
// reset runs even when the base reports failure, and the caller gets the base's answer.
bool COpenSafeGame::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  for (TSpriteStates& object : Objects()) object.currentState = object.first_state;
  // The pointer leads into the object list, which loading may have refilled, so it must not
  // outlive the load.
  hovered_object = nullptr;
  return loaded;
}

bool COpenSafeGame::IsObjectAtTarget(const TSpriteStates* object) {
  if (!object) return false;
  // A non-empty need_states takes precedence, and need_state is then not looked at.
  if (object->need_states.empty()) return object->currentState == object->need_state;
  size_t start = 0;
  const std::string& text = object->need_states;
  // With "1| 3" and state 3, the first piece "1" does not match and start moves to 2; no further
  // bar is found, so the second piece runs to the end, loses its blank and matches. A bar at the
  // very end yields one more, empty piece.
  while (start <= text.size()) {
    const size_t bar = std::min(text.find('|', start), text.size());
    std::string piece;
    for (size_t i = start; i < bar; ++i)
      if (!std::isspace(static_cast<unsigned char>(text[i]))) piece += text[i];
    // atoi reads an empty piece as 0, so without the first test a stray bar would make state 0 a
    // target.
    if (!piece.empty() && std::atoi(piece.c_str()) == object->currentState) return true;
    start = bar + 1;
  }
  return false;
}

bool COpenSafeGame::CheckSolved() {
  // One dial off its target is enough for false; with no objects at all the answer is true.
  return std::all_of(Objects().begin(), Objects().end(), [](const TSpriteStates& o) { return IsObjectAtTarget(&o); });
}

std::string COpenSafeGame::SaveState() {
  TSerializeIntArray record;
  // The entries carry no object names. LoadState matches them by position alone, so the order of
  // the objects in the description is part of the saved format.
  for (const TSpriteStates& object : Objects()) record.int_array.push_back(object.currentState);
  return WriteMiniGameState(record);
}

bool COpenSafeGame::LoadState(const char* text) {
  TSerializeIntArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  // The shorter length keeps both subscripts in range when the description and the saved text
  // disagree on the number of objects; dials beyond it keep the state they have.
  const size_t n = std::min(Objects().size(), record.int_array.size());
  for (size_t i = 0; i < n; ++i) Objects()[i].currentState = record.int_array[i];
  return true;
}

void COpenSafeGame::Update(float dt) {
  // An open modal dialog halts the dials, their effects and the base update; only the hint button
  // below is still refreshed.
  if (ModalDialogList.empty()) {
    const bool held = IsGameMouseButtonHeld();
    engVector mouse;
    GetGameMousePos(&mouse.x, &mouse.y);
    hovered_object = HitTestObject(mouse, nullptr);
    SetObjectCursor(hovered_object);
    const engVector field = desc.Puzzle.field_data.position;
    if (TSpriteStates* object = hovered_object) {
      // The sound and the effect follow the state before the step.
      const bool atTarget = IsObjectAtTarget(object);
      // A step needs the button to go down in this frame, so holding it turns the dial once. A
      // dial with accept_good_state is locked as soon as it stands at a target; the others can be
      // turned past it.
      if (!solved && held && !previous_button && CanPickObject(object) && !(object->accept_good_state && atTarget)) {
        const int count = static_cast<int>(object->statesImages.size());
        // The states run in a ring: with four pictures, state 1 becomes 2 and state 3 becomes 0.
        // An object without pictures stays at 0.
        object->currentState = object->currentState + 1 >= count ? 0 : object->currentState + 1;
        Play(atTarget ? object->user_sound2 : object->user_sound1);
        if (atTarget) {
          // The emitter is created on first use and kept for later clicks. If creation answers -1
          // it stays unset, and a later click tries again.
          if (!object->fxEmitter.IsSet() && !object->particle_fx.empty() &&
              gParticleEffectManager.HasEffect(object->particle_fx.c_str())) {
            const int made = gParticleEffectManager.Create(object->particle_fx.c_str());
            if (made != -1) object->fxEmitter.Set(made);
          }
          if (object->fxEmitter.IsSet()) gParticleEffectManager.Start(object->fxEmitter.Get());
          // The pointer difference is the object's index, which selects its entry in the parallel
          // extra data. The loop below counts the time down and stops the emitter once it has
          // passed.
          Extra(static_cast<size_t>(object - Objects().data())).particleTime = kTargetEffectSeconds;
        }
      }
    }
    for (size_t i = 0; i < Objects().size(); ++i) {
      TSpriteStates& object = Objects()[i];
      TTemplateObjectExtra& extra = Extra(i);
      if (object.fxEmitter.IsSet()) {
        const int emitter = object.fxEmitter.Get();
        gParticleEffectManager.Update(emitter, dt);
        // The emitter is placed anew each frame, so it follows its object and the field.
        gParticleEffectManager.Move(emitter, field + object.position + object.particle_fx_delta, false);
      }
      extra.particleTime -= dt;
      if (extra.particleTime < 0.0f && object.fxEmitter.IsSet()) gParticleEffectManager.Stop(object.fxEmitter.Get(), false);
    }
    if (solved && check_button) {
      check_button->SetVisible(false);
      check_button->SetEnabled(false);
    }
    // Stored after the click test; stored before it, held and previous_button would be equal and
    // no press would ever be seen.
    previous_button = held;
    CTemplateMiniGame::Update(dt);
  }
  SetHintButtonState(solved ? 0 : 4);
}

void COpenSafeGame::Render() {
  CFieldMiniGame::Render();
  TSpriteStates* over = hovered_object;
  // Only an object with an over picture for its present state gets the special drawing; the index
  // is tested here because it is used unchecked below.
  const bool overLook = over && over->currentState >= 0 &&
                        static_cast<size_t>(over->currentState) < over->statesOverImages.size();
  // The object is hidden during the base's drawing so that its over picture can be drawn in its
  // place afterwards. The flag must be restored before leaving, or the object would stay hidden.
  if (overLook) over->visible = false;
  CTemplateMiniGame::Render();
  const uint32_t colour = FadeColour();
  if (overLook) {
    const engVector at = desc.Puzzle.field_data.position + over->position;
    RenderSprite(over->statesOverImages[static_cast<size_t>(over->currentState)], at.x, at.y, over->angle, 1.0f, 1.0f,
                 &colour);
    over->visible = true;
  }
  const int cap = FadeCap();
  for (TSpriteStates& object : Objects())
    if (object.fxEmitter.IsSet()) gParticleEffectManager.Render(object.fxEmitter.Get(), &cap, false);
}

// ---- The tiles ----

bool COpenDoorGame::AreTilesInOrder() {
  for (size_t i = 0; i < Objects().size(); ++i) {
    const TSpriteStates& tile = Objects()[i];
    // A slot is the index in the list, not a place on the screen: need_state values 0, 2, 1 fail
    // at index 1. Update therefore exchanges the list entries before it asks.
    if (tile.mutex != kIgnoredTile && tile.need_state != static_cast<int>(i)) return false;
  }
  return true;
}

void COpenDoorGame::Update(float /*dt*/) {
  if (ModalDialogList.empty()) {
    // Tiles go back to rest at the start of each frame and the pointed one gets its look again
    // below, so the look ends when the mouse leaves. A chosen tile, at index 3, keeps its look.
    for (TSpriteStates& tile : Objects())
      if (tile.statesImages.size() >= 3 && tile.spriteIndex != 3) {
        SetObjectState(&tile, 1);
        tile.spriteIndex = 0;
      }
    engVector mouse;
    GetGameMousePos(&mouse.x, &mouse.y);
    TSpriteStates* under = HitTestObject(mouse, nullptr);
    SetObjectCursor(under);
    ENG* eng = GetEngine();
    if (swapping) {
      // A step of 0 would leave the tiles standing and the exchange unfinished, so it counts as 1.
      // The frame time is not used: the step applies per call.
      const float speed = desc.step == 0.0f ? 1.0f : desc.step;
      // Both moves are made before either result is tested; joined in one condition, the second
      // tile could be held back by the first.
      const bool firstMoving = first_tile && MoveTowards(&first_tile->position, &second_start, speed);
      const bool secondMoving = second_tile && MoveTowards(&second_tile->position, &first_start, speed);
      if (!firstMoving && !secondMoving) {
        if (first_tile && second_tile) {
          first_tile->spriteIndex = 0;
          second_tile->spriteIndex = 0;
          SwapVectors(*first_tile, *second_tile);
          // Now in the first tile's place: the tile chosen second.
          Play(first_tile->user_sound2);
        }
        first_tile = nullptr;
        second_tile = nullptr;
        // The order is judged only when a glide has ended and the entries have changed places. The
        // else branch below takes clicks only outside a glide, so the two pointers cannot change
        // on the way.
        solved = AreTilesInOrder();
        swapping = false;
      }
    } else if (under) {
      const bool down = eng && eng->Input_KeyDown(ENG_MOUSE_LEFT);
      // The chosen look is state 3, so a tile with fewer than four pictures cannot be picked.
      if (down && under->statesImages.size() >= 4) {
        SetObjectState(under, 3);
        Play(under->user_sound1);
        if (!first_tile)
          first_tile = under;
        else if (!second_tile)
          second_tile = under;
        if (first_tile && second_tile) {
          if (first_tile == second_tile) {
            // The second click on a tile lets it go.
            first_tile->spriteIndex = 0;
            first_tile = nullptr;
            second_tile = nullptr;
          } else {
            // Both places are noted before anything moves, because each tile glides to the other's
            // starting point while the positions themselves change.
            first_start = first_tile->position;
            second_start = second_tile->position;
            swapping = true;
          }
        }
      } else if (!down && under->spriteIndex < 3 && under->statesImages.size() >= 3) {
        SetObjectState(under, 2);
      }
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void COpenDoorGame::Render() {
  const uint32_t colour = FadeColour();
  const engVector field = desc.Puzzle.field_data.position;
  const auto draw = [&](TSpriteStates& tile) {
    RenderSprite(tile.statesImages[0], field.x + tile.position.x, field.y + tile.position.y, tile.angle, tile.scale,
                 tile.scale, &colour);
  };
  std::vector<TSpriteStates*> above;
  for (TSpriteStates& tile : Objects()) {
    // The draw helper reads the first picture without a test, so tiles without pictures must be
    // dropped here.
    if (!tile.visible || tile.statesImages.empty()) continue;
    if (tile.spriteIndex < 2)
      draw(tile);
    else
      above.push_back(&tile);
  }
  // Pointed and chosen tiles lie over the others.
  for (TSpriteStates* tile : above)
    if (static_cast<size_t>(tile->spriteIndex) < tile->statesImages.size()) draw(*tile);
}
