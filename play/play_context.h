// Play's part of the game context: the level list, the location being
// played, the tutorial runner, the scroller, the circles and the
// controller's shared flags. The globals keep their names (gLevelList,
// CurrentLocation, gHintBehavior, ScrollSpeed, ...): each is a reference to
// its field here, declared in the header that documents it. The game
// context's reset puts it back to a fresh one. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "play/circles.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/menu_callbacks.h"
#include "play/scene_scroller.h"
#include "schema/location_records.h"

class CBaseGame;

struct TPlayContext {
  CLevelList levelList;
  CMiniGameLevelList miniGameLevelList{levelList};
  std::string pendingLocationName;
  bool releasingScene = false;
  bool advancingLevel = false;
  TSubLocation* currentSubLocationRecord = nullptr;
  TGame* stepGameRecord = nullptr;
  float miniWindowTimer = 0.0f;
  int miniGamesScore = 0;
  TTutorialEvents tutorialEvents;
  CHintBehavior hintBehavior;
  float scrollSpeed = 1.0f;
  bool sceneScrollAllowed = true;
  bool screenShaking = false;
  SubLocationConditionMap subLocationConditionTable;
  TLocation currentLocation;
  engVector sceneSize;
  TCirclesDesc circlesDesc;
  std::vector<CircleRecord> firstLights;
  std::vector<CircleRecord> secondLights;
  std::vector<CircleRecord> openCircles;
  float circlesOpenDelay = 3.0f;
  TScreenShake screenShake;
  TBackgroundSounds backgroundSounds;
  float backgroundSoundCountdown = 0.0f;
  CBaseGame* previousGame = nullptr;
  engVector previousGameScroll;
  std::vector<TimeDrop> timeDrops;
  bool hintAnimationOff = false;
};

// Play's part of the one context.
TPlayContext& PlayContext();
