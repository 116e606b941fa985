// Items flying into the inventory strip: their start, their landing in the
// strip and the profile, and the profile's per-game object records.
#include "world/item_flights.h"

#include <algorithm>
#include <utility>

#include "engine/gfx/sprite.h"
#include "gui/inventory.h"
#include "gui/multi_element.h"
#include "gui/toolbar_panel.h"
#include "media/curve_fly_effect.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "world/base_game.h"
#include "world/detail/game_helpers.h"
#include "world/world_context.h"
#include "world/world_registry.h"

using namespace gamedetail;

TItemFlight::TItemFlight() = default;
// Defined where the curve effect's header is included, because destroying an owned effect needs
// its complete type.
TItemFlight::~TItemFlight() = default;

namespace {

TInventoryList* CurrentInventory() {
  CProfile* profile = CurrentProfile();
  return profile ? &profile->progress.GetGameProgress(CurrentPlayer).items : nullptr;
}

CEngSprite* SpriteNamed(const std::string& name) {
  return name.empty() ? nullptr : gWorldObjectRegistry.GetSprite(name.c_str());
}

// The sprite that flies: a state's picture, the description's own, or its
// inventory icon.
CEngSprite* FlyingSprite(const THidingObjectDesc& desc, int stateIndex, bool useStateSprite) {
  if (!useStateSprite) return SpriteNamed(desc.sprite_icon);
  if (!desc.states.empty()) {
    const size_t last = desc.states.size() - 1;
    // The index is clamped to the states there are: with three states, -1 gives 0 and 7 gives 2.
    // If that state has no picture, the description's own is used.
    const size_t index = stateIndex < 0 ? 0 : std::min(static_cast<size_t>(stateIndex), last);
    if (CEngSprite* sprite = SpriteNamed(desc.states[index].sprite)) return sprite;
  }
  return SpriteNamed(desc.sprite);
}

// The screen point the item flies to in the strip, with the cell index and
// whether that cell lies out of view.
engVector StripTarget(CMultiElement& strip, const std::string& name, int* index, bool* offScreen) {
  const int cells = strip.GetCellCount();
  const int at = strip.IndexOfItem(name);
  const int first = strip.GetFirstVisible();
  const int visible = strip.GetMaxVisible();
  engVector target;
  *offScreen = false;
  // A new item with room in view gets the next cell, reserved at once: with four cells in use it
  // takes index 4.
  if (at == -1 && cells < visible) {
    target = strip.GetItemPosition(name, true);
    strip.Reserve(name, cells);
    *index = cells;
  } else if (at == -1 || at - first < 0 || at - first >= visible) {
    // The item is out of view or has no cell yet in a full strip, so it flies to the cell just
    // past the last visible one: with first 2 and 5 visible, cell 7.
    target = strip.GetCellPosition(first + visible, true);
    *offScreen = true;
    *index = at;
  } else {
    target = strip.GetCellPosition(at, true);
    *index = at;
  }
  // Moves the target from the cell's corner to its middle.
  target += engVector(strip.GetSegmentWidth() * 0.5f, strip.GetSegmentHeight() * 0.5f);
  // Page 2's own strip places its cells relative to itself.
  if (StandaloneInventory) target = strip.GetItemPosition(name, true) - strip.GetBasePosition();
  return target;
}

}  // namespace

// Updates the profile first and then starts the flight that brings the item to the strip. An
// unknown name is logged and changes nothing.
void AddObjectToInventory(const std::string& name, CBaseGame* game, const engVector* start, int stateIndex,
                          bool useStateSprite, CEngSprite* sprite, int /*unused*/, bool pending, bool countIt) {
  if (name.empty()) return;
  const THidingObjectDesc* desc = gWorldObjectRegistry.FindDescByType(name.c_str());
  if (!desc) desc = gWorldObjectRegistry.FindDescByName(name.c_str());
  if (!desc) {
    LogWorldProblem("No object description for the inventory item \"" + name + "\"");
    return;
  }
  // The name passed in may be a type or a description name; from here on the type is the one key
  // for the profile, the strip and the flight, so LandFlight finds the same item.
  const std::string& item = desc->type;
  CMultiElement* strip = CMultiElement::GetInventoryWidget();
  // A closed inventory opens for the item on its way.
  if (auto* inventory = dynamic_cast<CInventory*>(strip); inventory && inventory->GetOpenState() == INVENTORY_CLOSED)
    inventory->SetOpenState(INVENTORY_OPENING_FOR_ITEM);

  bool newItem = false;
  if (TInventoryList* list = CurrentInventory()) {
    // For an item already owned, a unit flying with its own sprite waits in pendingCount until
    // LandFlight moves it to count; otherwise it is counted immediately. An item not yet owned
    // gets its entry now, before it lands.
    if (TInventoryItem* known = FindInventoryItem(*list, item)) {
      if (countIt) {
        if (sprite && pending)
          ++known->pendingCount;
        else
          ++known->count;
      }
    } else {
      AddInventoryItem(*list, item, -1, -1, game ? game->GetSpecialTypeKind() : 0, -1);
      newItem = true;
    }
  }

  CEngSprite* flying = sprite ? sprite : FlyingSprite(*desc, stateIndex, useStateSprite);
  // The profile is already updated here, so the item is owned even when there is no picture, strip
  // or game to show a flight with.
  if (flying && strip && game) {
    int index = -1;
    bool offScreen = false;
    engVector target = StripTarget(*strip, item, &index, &offScreen);
    // Shifts the target so that the picture's middle lands there, allowing for its hot spot: a
    // width of 60 with hotX 10 moves it left by 30 - 10 = 20.
    if (SpriteNamed(desc->sprite_icon))
      target -= engVector(flying->width * 0.5f - flying->hotX, flying->height * 0.5f - flying->hotY);

    // The very first item may fly to the button that opens the inventory.
    CProfile* profile = CurrentProfile();
    CBaseGui* button = GetInventoryButton2();
    if (profile && !profile->options.firstInventoryKillDone && !profile->progress.inventoryIntroDone &&
        GetGameParams().first_inventory_kill && button) {
      const engVector corner = button->GetScreenPosition(true);
      target = corner + engVector(button->size.width * 0.5f, button->size.height * 0.5f) -
               engVector(flying->width * 0.5f, 0.0f);
    }

    const std::string trail = desc->accept_particle.empty() ? "get_object" : desc->accept_particle;
    auto flight = std::make_unique<TItemFlight>();
    auto effect = std::make_unique<CSpriteEffectCurveFly>(flying, start ? *start : engVector(), target, 100.0f,
                                                          trail.c_str());
    effect->SetFlightOptions(index, offScreen);
    flight->effect = std::move(effect);
    flight->addOnArrival = countIt;
    // The name is kept for every flight: landing finds the cell and the
    // pending unit by it.
    flight->itemName = item;
    if (start) {
      flight->start = *start;
      flight->newItem = newItem;
    }
    // An item taken in the mini window flies in the current game's list, so its flight is updated
    // and drawn by that game.
    CBaseGame* keeper = game == MiniWindowGame && CurrentGame ? CurrentGame : game;
    keeper->flights.push_back(std::move(flight));
  }

  if (auto* panel = dynamic_cast<CToolbarPanel*>(CMultiElement::GetToolbarPanel())) panel->OnItemAdded();
}

// Returns whether flights remain. All of them move first, then the finished ones land.
bool CBaseGame::UpdateFlights(float dt) {
  if (!CMultiElement::GetInventoryWidget()) return false;
  for (const auto& flight : flights)
    if (flight->effect) flight->effect->Update(dt);
  // Landing erases from the list and would invalidate a running iterator, so the search starts
  // again after each landing. A refused landing ends the loop, as the same flight would be found
  // forever.
  for (;;) {
    TItemFlight* finished = nullptr;
    for (const auto& flight : flights)
      if (!flight->effect || flight->effect->IsFinished()) {
        finished = flight.get();
        break;
      }
    if (!finished || !LandFlight(finished)) break;
  }
  return !flights.empty();
}

bool CBaseGame::LandFlight(TItemFlight* flight) {
  CMultiElement* strip = CMultiElement::GetInventoryWidget();
  if (!strip || !flight) return false;
  // The flight must belong to this game's list; otherwise nothing is changed.
  const auto own = std::find_if(flights.begin(), flights.end(),
                                [flight](const std::unique_ptr<TItemFlight>& f) { return f.get() == flight; });
  if (own == flights.end()) return false;
  // Copied because the erase below destroys the flight, while the name is needed throughout the
  // landing.
  const std::string name = flight->itemName;
  // Units of the same item still in the air are passed to the strip: when the first of three
  // lands, others is 2.
  int others = 0;
  for (const auto& other : flights)
    if (other.get() != flight && other->itemName == name) ++others;

  if (flight->addOnArrival) {
    if (flight->newItem) {
      const int slot = GetGameParams().inventory_type == 2 ? GetInventorySlot(name) : -1;
      strip->AddItem(name, 0, slot, others, true, GetGameNumber());
      LastInventoryItemAdded = name;
    } else {
      strip->ReloadItem(name, 0, others, true);
    }
    // The unit set aside at the start of the flight becomes a real one. The check for a positive
    // pendingCount leaves units counted at the start alone, so they are not counted twice.
    if (TInventoryList* list = CurrentInventory())
      if (TInventoryItem* item = FindInventoryItem(*list, name); item && item->pendingCount > 0) {
        --item->pendingCount;
        ++item->count;
      }
  }
  flights.erase(own);
  // The strip is restored only after the last flight, not between landings.
  if (flights.empty()) strip->RestoreItems();
  gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_LISTED_OBJECT_REMOVED, this});
  return true;
}

void CBaseGame::RenderFlyingEffects() {
  for (const auto& flight : flights)
    if (flight->effect) flight->effect->Render(flight->start.x, flight->start.y, 0.0f, nullptr, 1.0f, 255.0f);
}

int CBaseGame::GetInventorySlot(const std::string& type) const {
  const THidingObjectDesc* desc = gWorldObjectRegistry.FindDescByType(type.c_str());
  return desc ? desc->inventory_slot : -1;
}

// Queued under the number of the game to change, which enables the matching objects in
// ApplyPendingEnables. Without a profile the request is dropped.
void ProfileAddActivatedObject(int gameNumber, const std::string& type) {
  if (CProfile* profile = CurrentProfile()) profile->progress.activatedObjects[gameNumber].insert(type);
}

void ProfileAddAcceptedObject(int gameNumber, const std::string& type) {
  if (CProfile* profile = CurrentProfile()) profile->progress.acceptedObjects[gameNumber].insert(type);
}

// Each entry is a pair: how many single steps were asked for, and a fixed iteration, where 0 means
// none. An iteration of 0 or less adds a step; a positive one is stored as fixed.
void ProfileAddIteratedObject(int gameNumber, const std::string& type, int iteration) {
  CProfile* profile = CurrentProfile();
  if (!profile) return;
  auto& types = profile->progress.iteratedObjects[gameNumber];
  const auto known = types.find(type);
  if (known == types.end()) {
    types[type] = iteration <= 0 ? std::make_pair(1, 0) : std::make_pair(0, iteration);
  } else if (iteration <= 0) {
    known->second.first = SaturatingAdd(known->second.first, 1);
  } else {
    // The latest fixed iteration replaces an earlier one but keeps the steps: calls with 0, 0 and
    // 3 leave (2, 3), for which ApplyPendingObjectStates sets state 2 + 3 - 1 = 4 before
    // advancing.
    known->second.second = iteration;
  }
}
