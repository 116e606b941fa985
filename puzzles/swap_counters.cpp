// The swap counters: the choice, the glide with its trails and the save.
#include "puzzles/swap_counters.h"

#include "engine/helpers/motion.h"
#include "gui/hint_button.h"
#include "media/particle_effects.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"

namespace {

constexpr int kChosen = 3;  // interaction state: done or held

}  // namespace

// The trails belong to this object; -1 marks one that was not created and needs no release.
CSwapCounters::~CSwapCounters() {
  for (int& trail : trails)
    if (trail != -1) gParticleEffectManager.Destroy(trail);
}

bool CSwapCounters::Init() {
  InitField();
  // Creates only what is still -1, so a repeated call does not leave a trail behind. With no
  // effect named, both stay -1 and every later use skips them.
  for (int& trail : trails)
    if (trail == -1 && !desc.user_particle2.empty()) trail = gParticleEffectManager.Create(desc.user_particle2.c_str());
  return true;
}

// Answers null for -1 as well, so first_index and second_index can be looked up without a test
// when nothing is chosen.
TSpriteStates* CSwapCounters::Counter(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Objects().size()) return nullptr;
  return &Objects()[static_cast<size_t>(index)];
}

engVector CSwapCounters::TrailPoint(const TSpriteStates& counter) const {
  return desc.Puzzle.field_data.position + counter.position + desc.user_particle_fx_delta;
}

// The first press only records the choice; the second one records both starting places and begins
// the glide that Update carries out. Presses are ignored while second_index is set, that is, until
// the glide has ended.
void CSwapCounters::OnObjectPressed(int index) {
  TSpriteStates* counter = Counter(index);
  if (second_index != -1 || !counter) return;
  counter->interactionState = kChosen;
  if (first_index == -1) {
    first_index = index;
    return;
  }
  TSpriteStates* first = Counter(first_index);
  if (!first) return;
  // Both places are stored before anything moves, because each counter glides to where the other
  // one started. With counters at (10, 0) and (50, 0), the first heads for (50, 0) throughout,
  // although the second has already left it.
  first_start = first->position;
  second_start = counter->position;
  second_index = index;
  swapping = 1;
  const TSpriteStates* on[2] = {first, counter};
  for (int k = 0; k < 2; ++k) {
    // Each trail is placed at its own counter as the glide begins; Render then keeps it there.
    if (trails[k] == -1) continue;
    gParticleEffectManager.Start(trails[k]);
    gParticleEffectManager.Move(trails[k], TrailPoint(*on[k]), true);
  }
}

void CSwapCounters::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CTemplateMiniGame::Update(dt);
  const bool held = puzzle_input::LeftHeld();
  // Comes before the early returns below, so the effects keep running during a glide and after the
  // solve.
  for (const int trail : trails)
    if (trail != -1) gParticleEffectManager.Update(trail, dt);
  SetHintButtonState(solved ? 0 : 4);
  if (solved) {
    for (TSpriteStates& counter : Objects()) counter.interactionState = kChosen;
    return;
  }
  TSpriteStates* first = Counter(first_index);
  TSpriteStates* second = Counter(second_index);
  if (swapping) {
    // The two steps are stored separately because joining them with || would skip the second
    // counter while the first still moves. A missing counter counts as having arrived.
    const bool firstMoving = first && MoveTowards(&first->position, &second_start, desc.coeff_swap);
    const bool secondMoving = second && MoveTowards(&second->position, &first_start, desc.coeff_swap);
    if (firstMoving || secondMoving) return;
    swapping = 0;
    // Clearing both indices is what lets OnObjectPressed accept a new choice.
    first_index = second_index = -1;
    for (TSpriteStates* counter : {first, second})
      if (counter) counter->interactionState = 0;
    for (const int trail : trails)
      if (trail != -1) gParticleEffectManager.Stop(trail, false);
  } else if (held && first && FindObjectIndexAt() == first_index) {
    first->interactionState = 0;
    first_index = -1;
  }
}

void CSwapCounters::Render() {
  CStrangePuzzleGame::Render();
  if (swapping) {
    // The trails follow the counters here, after Update has moved them, so they match the
    // positions of the frame being drawn.
    const TSpriteStates* on[2] = {Counter(first_index), Counter(second_index)};
    for (int k = 0; k < 2; ++k)
      if (trails[k] != -1 && on[k]) gParticleEffectManager.Move(trails[k], TrailPoint(*on[k]), false);
  }
  // The fade is held within 0 to 255 before it becomes the cap for the effects; 300, for example,
  // gives 255.
  const int cap = static_cast<int>(GameFadeAlpha < 0.0f ? 0.0f : (GameFadeAlpha > 255.0f ? 255.0f : GameFadeAlpha));
  for (const int trail : trails)
    if (trail != -1) gParticleEffectManager.Render(trail, &cap, false);
}

std::string CSwapCounters::SaveState() {
  // This changes the live counters, not a copy: with starts at (10, 0) and (50, 0) the first now
  // stands at (50, 0) and the second at (10, 0). The swap stays marked as running, so Update does
  // the usual clearing up.
  if (swapping) {
    // Saved as if the glide had ended; it ends in the next frame.
    if (TSpriteStates* first = Counter(first_index)) first->position = second_start;
    if (TSpriteStates* second = Counter(second_index)) second->position = first_start;
  }
  return SaveObjectPositions(*this);
}

bool CSwapCounters::LoadState(const char* text) { return LoadObjectPositions(*this, text); }
