// Play's part of the game context and the names of its fields.
#include "play/play_context.h"

#include <memory>

#include "services/game_context.h"

namespace {

// The storage behind the global names below; its address must stay the same for the whole run,
// because they are bound to its fields.
TPlayContext gPlay;

// A fresh part in the same place, so that the names keep referring to it.
void ResetPlayContext() {
  // Rebuilding in place runs every default initialiser again, also tying miniGameLevelList to
  // levelList anew. References to the fields stay good, but pointers to elements of the old lists
  // do not.
  std::destroy_at(&gPlay);
  std::construct_at(&gPlay);
}

// Registers the reset during static initialisation; the comma expression only supplies a value for
// the constant.
[[maybe_unused]] const bool kPlayContextRegistered = (AddGameContextReset(&ResetPlayContext), true);

}  // namespace

TPlayContext& PlayContext() { return gPlay; }

CLevelList& gLevelList = gPlay.levelList;
CMiniGameLevelList& MiniGameLevelList = gPlay.miniGameLevelList;
std::string& PendingLocationName = gPlay.pendingLocationName;
bool& ReleasingScene = gPlay.releasingScene;
bool& AdvancingLevel = gPlay.advancingLevel;
// A reference to the pointer itself, so assigning the name changes the field, and a reset makes it
// null.
TSubLocation*& CurrentSubLocationRecord = gPlay.currentSubLocationRecord;
TGame*& StepGameRecord = gPlay.stepGameRecord;
float& MiniWindowTimer = gPlay.miniWindowTimer;
int& MiniGamesScore = gPlay.miniGamesScore;
TTutorialEvents& TutorialEvents = gPlay.tutorialEvents;
CHintBehavior& gHintBehavior = gPlay.hintBehavior;
float& ScrollSpeed = gPlay.scrollSpeed;
bool& SceneScrollAllowed = gPlay.sceneScrollAllowed;
bool& ScreenShaking = gPlay.screenShaking;
SubLocationConditionMap& SubLocationConditionTable = gPlay.subLocationConditionTable;
TLocation& CurrentLocation = gPlay.currentLocation;
engVector& SceneSize = gPlay.sceneSize;
TCirclesDesc& CirclesDesc = gPlay.circlesDesc;
std::vector<CircleRecord>& FirstLights = gPlay.firstLights;
std::vector<CircleRecord>& SecondLights = gPlay.secondLights;
std::vector<CircleRecord>& OpenCircles = gPlay.openCircles;
float& CirclesOpenDelay = gPlay.circlesOpenDelay;
TScreenShake& ScreenShake = gPlay.screenShake;
TBackgroundSounds& BackgroundSounds = gPlay.backgroundSounds;
float& BackgroundSoundCountdown = gPlay.backgroundSoundCountdown;
CBaseGame*& PreviousGame = gPlay.previousGame;
engVector& PreviousGameScroll = gPlay.previousGameScroll;
std::vector<TimeDrop>& TimeDrops = gPlay.timeDrops;
bool& HintAnimationOff = gPlay.hintAnimationOff;
