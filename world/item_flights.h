// Items the player gains: written into the current profile's inventory list
// and flown from the scene to their cell of the inventory strip, and the
// profile's records of the scene objects a game activated, iterated or
// accepted. The flights belong to the game mode that keeps them
// (CBaseGame::flights). Main thread only.
#pragma once

#include <string>

#include "engine/helpers/vector.h"

class CBaseGame;
class CEngSprite;

// Adds the item (found by type, else by name) to the current player's
// inventory list and, with a game, a sprite and an inventory strip, starts
// its flight into the strip. `sprite` replaces the sprite chosen from the
// description; `unused` is not read. With `pending` a sprite-borne unit of a
// known item waits in pendingCount until its flight lands; `countIt` counts
// a known item and lets the strip take the item on arrival. A flight asked
// for by the mini-window's game flies in CurrentGame's list.
void AddObjectToInventory(const std::string& name, CBaseGame* game, const engVector* start, int stateIndex,
                          bool useStateSprite, CEngSprite* sprite, int unused, bool pending, bool countIt);

// The profile's per-game object sets; nothing without a current profile.
void ProfileAddActivatedObject(int gameNumber, const std::string& type);
void ProfileAddAcceptedObject(int gameNumber, const std::string& type);
// A new entry is {1, 0} for an iteration of 0 or less, else {0, iteration};
// a known one counts one more, or takes the iteration.
void ProfileAddIteratedObject(int gameNumber, const std::string& type, int iteration);
