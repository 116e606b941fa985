// The card pairs: turning cards, pairs leaving, mismatches turning back.
#include "minigames/card_pairs.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "media/particle_effects.h"
#include "minigames/doll.h"
#include "minigames/puzzle_saves.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"

namespace {

void Play(const std::string& sound) {
  if (!sound.empty()) GetSoundManager().PlaySound(sound.c_str(), false);
}

}  // namespace

CGameCard::~CGameCard() { SetHintButtonState(0); }

// Gives null for -1 or an index past the end, so unset card numbers can be passed in and tested by
// the result.
TSpriteStates* CGameCard::Card(int index) {
  return index >= 0 && static_cast<size_t>(index) < Objects().size() ? &Objects()[static_cast<size_t>(index)]
                                                                      : nullptr;
}

bool CGameCard::Init() {
  CFindWords::Init();
  // The -1 test keeps a repeated Init from creating a second shared emitter. An effect unknown to
  // the manager leaves it at -1, and cards without their own effect then have none.
  if (effect_emitter == -1 && !desc.particle_effect.empty() &&
      gParticleEffectManager.HasEffect(desc.particle_effect.c_str()))
    effect_emitter = gParticleEffectManager.Create(desc.particle_effect.c_str());
  return true;
}

bool CGameCard::LoadDescription(const char* path) { return LoadDescriptionTimed(path); }

std::string CGameCard::SaveState() { return SaveObjectPositions(*this); }

bool CGameCard::LoadState(const char* text) { return LoadObjectPositions(*this, text); }

engVector CGameCard::CardCentre(int card) {
  TSpriteStates* object = Card(card);
  if (!object || object->statesImages.empty() || !object->statesImages[0]) return {};
  const CEngSprite* sprite = object->statesImages[0];
  // The position marks the sprite's hot spot, so the centre is offset from it: a sprite 100 wide
  // with hotX 0 has its centre 50 to the right, with hotX 50 exactly at the position.
  return desc.Puzzle.field_data.position + object->position +
         engVector(sprite->width / 2.0f - sprite->hotX, sprite->height / 2.0f - sprite->hotY);
}

bool CGameCard::NoCardAtStart() {
  for (size_t i = 0; i < Objects().size(); ++i) {
    const engVector& at = Objects()[i].position;
    const engVector& start = Extra(i).referencePosition;
    // Exact comparison is enough because a matched card is moved far away to kOffTable. An empty
    // table counts as cleared.
    if (at.x == start.x && at.y == start.y) return false;
  }
  return true;
}

int CGameCard::CardEmitter(int card) {
  TSpriteStates* object = Card(card);
  if (!object) return -1;
  if (!object->fxEmitter.IsSet() && !object->particle_fx.empty() &&
      gParticleEffectManager.HasEffect(object->particle_fx.c_str()))
    object->fxEmitter.Set(gParticleEffectManager.Create(object->particle_fx.c_str()));
  return object->fxEmitter.IsSet() ? object->fxEmitter.Get() : effect_emitter;
}

// Advances each queued turn by one step of scale. A full turn covers 0.3 up, 1.3 down and 1.0 up,
// 2.6 in all, which takes about 0.52 seconds at 5 per second.
void CGameCard::UpdateFlips(float dt) {
  const float speed = dt * kTurnSpeed;
  for (size_t i = 0; i < flips.size(); ++i) {
    TFlip& flip = flips[i];
    TSpriteStates* card = Card(flip.card);
    // Sending a missing card straight to the removal step keeps the cases below from using a null
    // pointer.
    if (!card) flip.step = 3;
    switch (flip.step) {
      case 0:
        card->scale += speed;
        if (card->scale >= kTurnPeak) flip.step = 1;
        break;
      case 1:
        card->scale -= speed;
        if (card->scale <= 0.0f) {
          // The face changes while the card has no visible size, so the swap is not seen.
          SetObjectState(card, flip.face);
          flip.step = 2;
        }
        break;
      case 2:
        card->scale += speed;
        if (card->scale >= 1.0f) {
          card->scale = 1.0f;
          flip.step = 3;
        }
        break;
      default:
        flips.erase(flips.begin() + static_cast<std::ptrdiff_t>(i));
        // Erasing shifts the later entries, so the pass ends here and they continue on the next
        // update.
        return;
    }
  }
}

// Drives the rounds: PHASE_PLAY collects two cards and compares them, a pair passes through
// PHASE_EFFECT into PHASE_LEAVING, and a mismatch stays in PHASE_PLAY. The return from
// PHASE_LEAVING to PHASE_PLAY happens in Render, so the game needs both methods called.
void CGameCard::Update(float dt) {
  if (ModalDialogList.empty()) {
    if (CDoll::NowMs() - loaded_at < kInputDelayMs) return;
    ENG* eng = GetEngine();
    const bool pressed = eng && eng->Input_KeyDown(ENG_MOUSE_LEFT);
    engVector mouse;
    GetGameMousePos(&mouse.x, &mouse.y);
    TSpriteStates* under = HitTestObject(mouse, nullptr);
    SetObjectCursor(under);
    // HitTestObject's result is treated as an element of Objects(), so the pointer difference is
    // its index.
    const int underIndex = under ? static_cast<int>(under - Objects().data()) : -1;
    if (under && under->mutex != 0 && under->spriteIndex < LOOK_HOVER) Show(underIndex, LOOK_HOVER);
    if (hovered_card != underIndex) {
      TSpriteStates* hovered = Card(hovered_card);
      // Only looks below LOOK_UP are reset, so a card already turned face up stays that way when
      // the pointer leaves it.
      if (hovered && hovered->spriteIndex < LOOK_UP) Show(hovered_card, LOOK_DOWN);
    }
    hovered_card = underIndex;

    switch (phase) {
      case PHASE_PLAY:
        if (pressed && under && under->mutex != 0 && flips.size() < 2) {
          if (first_card < 0) {
            first_card = underIndex;
            flips.push_back({0, underIndex, LOOK_UP});
            Play(under->user_sound1);
          } else if (second_card < 0 && underIndex != first_card) {
            second_card = underIndex;
            flips.push_back({0, underIndex, LOOK_UP});
          }
        }
        // The comparison waits until both turns have finished and left the queue, so the player
        // sees both faces first.
        if (first_card >= 0 && second_card >= 0 && flips.empty()) {
          TSpriteStates* first = Card(first_card);
          TSpriteStates* second = Card(second_card);
          // Both ids are nonzero here, because a press on an object with mutex 0 is not accepted
          // above.
          if (first->mutex == second->mutex) {
            Play(first->user_sound2);
            effect_time = 0.0f;
            phase = PHASE_EFFECT;
            for (const int card : {first_card, second_card}) {
              const int emitter = CardEmitter(card);
              if (emitter != -1) gParticleEffectManager.Start(emitter);
            }
          } else {
            flips.push_back({0, first_card, LOOK_DOWN});
            flips.push_back({0, second_card, LOOK_DOWN});
            Play(first->user_sound3);
            // Clearing the choice at once lets the player pick again, but the two turns back fill
            // flips, and the size test blocks presses until one is done.
            first_card = second_card = -1;
          }
        }
        UpdateFlips(dt);
        break;
      case PHASE_EFFECT: {
        effect_time += dt;
        bool alive = false;
        bool anyEffect = effect_emitter != -1;
        // The shared emitter is advanced once, outside the loop; doing it per card would run it at
        // double speed when both cards use it.
        if (effect_emitter != -1) gParticleEffectManager.Update(effect_emitter, dt);
        for (const int card : {first_card, second_card}) {
          TSpriteStates* object = Card(card);
          if (object && object->fxEmitter.IsSet()) {
            anyEffect = true;
            gParticleEffectManager.Update(object->fxEmitter.Get(), dt);
          }
          const int emitter = CardEmitter(card);
          alive = alive || (emitter != -1 && gParticleEffectManager.IsAlive(emitter));
        }
        // Without any effect to watch the pair waits the full time.
        if ((anyEffect && !alive) || effect_time >= kEffectSeconds) {
          phase = PHASE_LEAVING;
          leaving.push_back(first_card);
          leaving.push_back(second_card);
          first_card = second_card = -1;
        }
        break;
      }
      case PHASE_LEAVING:
        for (size_t i = 0; i < leaving.size(); ++i) {
          TSpriteStates* card = Card(leaving[i]);
          if (card && card->scale > 0.0f) card->scale -= dt * kTurnSpeed;
          if (!card || card->scale <= 0.0f) {
            // The position is what NoCardAtStart reads, so moving the card off the table is what
            // counts it as removed.
            if (card) card->position = engVector(kOffTable, kOffTable);
            leaving.erase(leaving.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase invalidates the index order, so the other card gets its step on the next
            // update.
            break;
          }
        }
        break;
      default:
        break;
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameCard::Render() {
  const uint32_t colour = FadeColour();
  const engVector field = desc.Puzzle.field_data.position;
  for (TSpriteStates& object : Objects()) {
    if (object.statesImages.empty()) continue;
    RenderSprite(object.statesImages[0], field.x + object.position.x, field.y + object.position.y, object.angle,
                 object.scale, object.scale, &colour);
  }
  if (phase == PHASE_EFFECT) {
    // The top byte of the fade colour is its alpha, passed on so the particles fade with the
    // board.
    const int cap = static_cast<int>(colour >> 24);
    for (const int card : {first_card, second_card}) {
      const int emitter = CardEmitter(card);
      if (emitter == -1) continue;
      // Two cards may share one emitter, so it is moved and drawn for each card in turn.
      gParticleEffectManager.Move(emitter, CardCentre(card), false);
      gParticleEffectManager.Render(emitter, &cap, false);
    }
  }
  // leaving is also empty during the effect, hence the phase test; without it the effect would be
  // cut off after one frame. The win is worked out again on each such frame.
  if (leaving.empty() && phase != PHASE_EFFECT) {
    phase = PHASE_PLAY;
    solved = NoCardAtStart();
  }
}
