// The energy chain: links by touch and connector, rebuilt from the source
// every update.
#include "minigames/energy_chain.h"

#include <algorithm>

#include "minigames/sprite_overlap.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"

namespace {

// Rebuilds the set of powered objects on each unpaused update and solves the puzzle when a target
// is among them. UpdateChain clears the old marks and starts Propagate at the source, which walks
// from object to object wherever FindConnector finds a link. All contact tests use the picture of
// an object's current state, so changing a state can make or break a link.
CEngSprite* CurrentPicture(const TSpriteStates* object) {
  if (!object || object->currentState < 0 ||
      static_cast<size_t>(object->currentState) >= object->statesImages.size())
    return nullptr;
  return object->statesImages[static_cast<size_t>(object->currentState)];
}

}  // namespace

bool CEnergyChain::Touches(const TSpriteStates* a, const TSpriteStates* b) {
  CEngSprite* pa = CurrentPicture(a);
  CEngSprite* pb = CurrentPicture(b);
  if (!pa || !pb) return false;
  return PlacedSpritesOverlap(pa, a->position, pb, b->position);
}

TSpriteStates* CEnergyChain::FindConnector(const TSpriteStates* a, const TSpriteStates* b) {
  for (TSpriteStates& c : Objects())
    if (c.mutex == kConnector && Touches(&c, a) && Touches(&c, b)) return &c;
  return nullptr;
}

void CEnergyChain::Propagate(TSpriteStates* from) {
  reached.insert(from);
  for (TSpriteStates& p : Objects()) {
    // Skipping reached objects ends the recursion when links form a loop.
    if ((p.mutex != kElement && p.mutex != kTarget) || reached.count(&p) || !Touches(from, &p)) continue;
    TSpriteStates* connector = FindConnector(from, &p);
    if (!connector) continue;
    // Later contact tests in this pass use the lit connector's picture for state 1.
    connector->currentState = 1;
    p.runtimeFlag = true;
    Propagate(&p);
  }
}

void CEnergyChain::UpdateChain() {
  auto source = std::find_if(Objects().begin(), Objects().end(), [](const TSpriteStates& o) { return o.mutex == kSource; });
  if (source == Objects().end()) return;
  for (TSpriteStates& o : Objects()) {
    o.runtimeFlag = false;
    if (o.mutex == kConnector) o.currentState = 0;
  }
  reached.clear();
  Propagate(&*source);
}

void CEnergyChain::Update(float dt) {
  if (GamePaused) return;
  // The base update runs first, so the chain is built from the states it leaves.
  COpenSafeGame::Update(dt);
  UpdateChain();
  if (std::any_of(Objects().begin(), Objects().end(),
                  [](const TSpriteStates& o) { return o.mutex == kTarget && o.runtimeFlag; }))
    solved = true;
}
