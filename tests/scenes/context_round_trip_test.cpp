// The game context's round trip: every field of the context and of every
// part registered with it is dirtied, the context is reset, and each part
// equals a fresh one again; the globals' names stay references into it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "media/black_blender.h"
#include "media/media_context.h"
#include "media/movie_instance.h"
#include "media/particle_effects.h"
#include "play/play_context.h"
#include "profiles/profile.h"
#include "scenes/authorize_scene.h"
#include "scenes/hiding_objects_scene.h"
#include "scenes/scene_editor.h"
#include "scenes/shell_drawing.h"
#include "services/command_switches.h"
#include "services/game_context.h"
#include "services/loading_progress.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/translate_table.h"
#include "world/score_counter.h"
#include "world/world_context.h"
#include "world/world_registry.h"

namespace {

// Dirties process-wide state through one helper for each of the three contexts that are compared
// whole, and by direct assignment for the rest. A single Reset() on the game context must then
// bring all of it back. The fixture resets before and after each test, so the helpers start from
// default values. The first test holds references to the play and media contexts across the reset,
// so the reset has to refill those objects in place. The second test compares addresses, which
// ties the global names to the contexts' own fields.
int gToken = 0;

// The callback is empty because the tests need only a real address to store in the world's
// listener list.
class Listener final : public IObjectDeletionListener {
 public:
  void OnObjectDeleted(CWorldObject*) override {}
};
// Lives at namespace scope, so the raw pointer pushed into the listener list stays valid until a
// reset drops it, even when a test ends early.
Listener gListener;

// Expects a freshly reset context. Each field is changed relative to its present value, so the
// result differs whatever the default is: a flag that starts true becomes false, and a counter at
// 0 becomes 7. A fixed value could match the default and hide a field that the reset missed. A new
// comparable field needs its own line here.
void DirtyServices(TGameContext& c) {
  c.controllerState += 7;
  c.toolbarDisabled = !c.toolbarDisabled;
  c.gameFadeAlpha += 7;
  c.standaloneInventory = !c.standaloneInventory;
  c.mouseButtonReleased = !c.mouseButtonReleased;
  c.profileScreenshotRequest = !c.profileScreenshotRequest;
  c.profileScreenshotUnderDialogs = !c.profileScreenshotUnderDialogs;
  c.tutorialEventFlags[0] += 7;
  // The address of gToken stands for a non-null object, so no real game has to be built. It points
  // at an int, so nothing may follow or delete it while it is stored, and that includes Reset().
  c.currentGame = reinterpret_cast<CBaseGame*>(&gToken);
  c.currentGameDesc = reinterpret_cast<TGame*>(&gToken);
  c.miniWindowGame = reinterpret_cast<CBaseGame*>(&gToken);
  c.playStartRequest += 7;
  c.extrasReturnRequest += 7;
  c.miniGamesGroupIndex += 7;
  c.miniGamesLevel += 7;
  c.endOfStandardEditionFlag = !c.endOfStandardEditionFlag;
  c.noSaveFlag = !c.noSaveFlag;
  c.currentPlayer += 7;
  c.currentSubLocation += 7;
  c.firstLocationCopyFlag += 7;
  c.secondLocationCopyFlag += 7;
  c.currentGameNumber += 7;
  c.hintRechargeTime += 7;
  c.hintGiven = !c.hintGiven;
  c.levelScore += 7;
  c.timeBonusTotal += 7;
  c.fadeAction += 7;
  c.gamePaused = !c.gamePaused;
  c.sceneInputEnabled = !c.sceneInputEnabled;
  c.miniWindowActive = !c.miniWindowActive;
  c.playerSwitchPending = !c.playerSwitchPending;
  c.extrasReplayMode += 7;
  // Appending changes the string whatever its default is, where assigning would need a value known
  // to differ.
  c.replayLocation += "x";
  c.replaySubLocation += 7;
  c.replayGame += 7;
  c.replayParentGame += 7;
  c.switchGameRequest = !c.switchGameRequest;
  c.locationLoadDone = !c.locationLoadDone;
  c.cursorShown = !c.cursorShown;
  c.requestedCursor += 7;
  c.darkenAlpha += 7;
  c.windowHasFocus = !c.windowHasFocus;
  c.sceneClickFree = !c.sceneClickFree;
  c.mouseOverButton = !c.mouseOverButton;
  c.musicResumeRequest = !c.musicResumeRequest;
  c.sceneBlackoutAlpha += 7;
  c.sceneBlackoutFlag = !c.sceneBlackoutFlag;
  c.cheatsOn = !c.cheatsOn;
  c.devKeyF4 = !c.devKeyF4;
  c.devKeyF5 = !c.devKeyF5;
  c.devKeyF2 = !c.devKeyF2;
  c.devKeyL = !c.devKeyL;
  c.devKeyM = !c.devKeyM;
  c.devScreenshotRequest = !c.devScreenshotRequest;
  c.devToggleTab = !c.devToggleTab;
  c.devToggleF7 = !c.devToggleF7;
  c.devToggleF8 = !c.devToggleF8;
  c.devToggleF = !c.devToggleF;
  c.devToggleA = !c.devToggleA;
  c.fpsVisible = !c.fpsVisible;
  // CTranslateTable translateTable: no setter; compared only
  c.loadingProgress[0] += 7;
  c.playSceneLoaded = !c.playSceneLoaded;
  c.logAdvFlag = !c.logAdvFlag;
  c.fastHintFlag = !c.fastHintFlag;
  c.sceneExtent[0] += 7;

}

// The strings are assigned here, not appended to, so the check relies on no default being "dirty".
void DirtyWorld(TWorldContext& w) {
  // Indexing inserts an entry. The null key is enough to make the map differ, with no object or
  // emitter behind it.
  w.objectEmitterMap[nullptr] = 1;
  w.handoverSourceGame = reinterpret_cast<CBaseGame*>(&gToken);
  w.handoverTargetGame = reinterpret_cast<CBaseGame*>(&gToken);
  w.draggedObject = reinterpret_cast<CWorldObject*>(&gToken);
  w.useWindowFadeAlpha = !w.useWindowFadeAlpha;
  w.lastFoundType = "dirty";
  w.lastInventoryItemAdded = "dirty";
  w.hintRouteGame += 7;
  w.heldItemType = "dirty";
  w.voidClickPending = !w.voidClickPending;
  w.falseClickEffect += 7;
  w.falseClickEffectPos[0] += 7;
  w.hintWithoutArrow = !w.hintWithoutArrow;
  w.lastPressedObjectType = "dirty";
  w.tutorialClickedType = "dirty";
  w.tutorialDragType = "dirty";
  w.tutorialDroppedType = "dirty";
  w.deletionListeners.push_back(&gListener);

}

void DirtyGui(TGuiContext& g) {
  g.lastTakenItem = "dirty";
  // One null entry makes the list differ without a dialog. Code that walks the list must not run
  // before the reset.
  g.modalDialogList.push_back(nullptr);
  g.clickedControlSet.insert("dirty");
  g.selectedBackground = reinterpret_cast<CBackGround*>(&gToken);
  g.hintButton = reinterpret_cast<CButton*>(&gToken);
  g.hintLock += 7;
  g.hintReadyParticle += 7;
  g.dialogJustClosed = !g.dialogJustClosed;

}

class ContextRoundTrip : public ::testing::Test {
 protected:
  // Clears whatever an earlier test in the same process left, so the helpers work from the
  // defaults.
  void SetUp() override { GameContext().Reset(); }
  // Runs even when a fatal ASSERT leaves the test body before its own reset, so the pointers to
  // gToken don't reach the next test.
  void TearDown() override { GameContext().Reset(); }
};

TEST_F(ContextRoundTrip, EveryFieldAndEveryPartGoesBackToAFreshOne) {
  // The comparable parts: dirtied field by field, then compared whole.
  DirtyServices(GameContext());
  DirtyWorld(WorldContext());
  DirtyGui(GuiContext());
  // Without these three checks, equality after the reset could pass simply because nothing had
  // been changed. They are fatal, since the rest would then prove nothing.
  ASSERT_FALSE(GameContext() == TGameContext{});
  ASSERT_FALSE(WorldContext() == TWorldContext{});
  ASSERT_FALSE(GuiContext() == TGuiContext{});

  // Play's part.
  TPlayContext& p = PlayContext();
  // From here on, plain values are assigned, so each has to differ from the default to count. A
  // field added here needs its own check after the reset, as this context is not compared whole.
  p.levelList.Records().emplace_back();
  p.pendingLocationName = "next";
  p.releasingScene = true;
  p.currentSubLocationRecord = reinterpret_cast<TSubLocation*>(&gToken);
  p.stepGameRecord = reinterpret_cast<TGame*>(&gToken);
  p.miniWindowTimer = 4.0f;
  p.miniGamesScore = 9;
  p.tutorialEvents.foundObject = "vase";
  p.scrollSpeed = 9.0f;
  p.sceneScrollAllowed = false;
  p.screenShaking = true;
  // The indexing creates the entries for 1 and 2 on the way. The later check wants the outer table
  // empty, so clearing just the innermost list would fail it.
  p.subLocationConditionTable[1][2].emplace_back();
  p.currentLocation.Location.emplace_back();
  p.sceneSize = engVector(3.0f, 4.0f);
  p.circlesDesc.Circles1_pos.emplace_back();
  p.firstLights.emplace_back();
  p.secondLights.emplace_back();
  p.openCircles.emplace_back();
  p.circlesOpenDelay = 0.5f;
  p.screenShake.strength = 2.0f;
  p.backgroundSounds.playing = 4;
  p.backgroundSoundCountdown = 1.0f;
  p.previousGame = reinterpret_cast<CBaseGame*>(&gToken);
  p.previousGameScroll = engVector(1.0f, 1.0f);
  p.timeDrops.emplace_back();
  p.hintAnimationOff = true;

  // The media's part.
  TMediaContext& m = MediaContext();
  m.topMovie = reinterpret_cast<CMovieInstance*>(&gToken);
  m.movieHidesCloseButton = true;
  m.maxOverlayAlpha = 200;
  m.currentEffectFolder = "fx/";

  // The world's managers, the profiles' and the scenes' flags.
  gScoreCounter.AddPoints(30, true);
  FirstStartFlag = true;
  LostProfilesFlag = true;
  SceneSaveRequestMode2 = true;
  SceneSaveRequestMode3 = true;
  gBlackSprite = reinterpret_cast<CEngSprite*>(&gToken);
  FirstRunMoviePlayed = true;

  // The only reset between dirtying and checking; the world, GUI, play and media contexts get no
  // call of their own.
  GameContext().Reset();

  EXPECT_TRUE(GameContext() == TGameContext{});
  EXPECT_TRUE(WorldContext() == TWorldContext{});
  EXPECT_TRUE(GuiContext() == TGuiContext{});

  // Supplies the expected values, so a changed default in TPlayContext needs no edit to the
  // comparisons with it.
  const TPlayContext fresh;
  // Containers are checked for emptiness, which needs no equality operator on their elements.
  EXPECT_TRUE(p.levelList.Records().empty());
  EXPECT_EQ(p.pendingLocationName, fresh.pendingLocationName);
  EXPECT_EQ(p.releasingScene, fresh.releasingScene);
  EXPECT_EQ(p.currentSubLocationRecord, fresh.currentSubLocationRecord);
  EXPECT_EQ(p.stepGameRecord, fresh.stepGameRecord);
  EXPECT_EQ(p.miniWindowTimer, fresh.miniWindowTimer);
  EXPECT_EQ(p.miniGamesScore, fresh.miniGamesScore);
  EXPECT_TRUE(p.tutorialEvents.foundObject.empty());
  EXPECT_EQ(p.scrollSpeed, fresh.scrollSpeed);
  EXPECT_EQ(p.sceneScrollAllowed, fresh.sceneScrollAllowed);
  EXPECT_EQ(p.screenShaking, fresh.screenShaking);
  EXPECT_TRUE(p.subLocationConditionTable.empty());
  EXPECT_TRUE(p.currentLocation == fresh.currentLocation);
  EXPECT_TRUE(p.sceneSize == fresh.sceneSize);
  EXPECT_TRUE(p.circlesDesc == fresh.circlesDesc);
  EXPECT_TRUE(p.firstLights.empty() && p.secondLights.empty() && p.openCircles.empty());
  EXPECT_EQ(p.circlesOpenDelay, fresh.circlesOpenDelay);
  EXPECT_EQ(p.screenShake.strength, fresh.screenShake.strength);
  EXPECT_EQ(p.backgroundSounds.playing, fresh.backgroundSounds.playing);
  EXPECT_EQ(p.backgroundSoundCountdown, fresh.backgroundSoundCountdown);
  EXPECT_EQ(p.previousGame, fresh.previousGame);
  EXPECT_TRUE(p.previousGameScroll == fresh.previousGameScroll);
  EXPECT_TRUE(p.timeDrops.empty());
  EXPECT_EQ(p.hintAnimationOff, fresh.hintAnimationOff);

  // Expected values are written out from here on, so a changed default must be changed here as
  // well.
  EXPECT_EQ(m.topMovie, nullptr);
  EXPECT_FALSE(m.movieHidesCloseButton);
  EXPECT_EQ(m.maxOverlayAlpha, 0);
  // The lights and the wind take data to dirty; they come back fresh.
  EXPECT_EQ(m.lightsManager.LightCount(), 0u);
  EXPECT_EQ(m.windManager.GetSceneWind(), nullptr);
  EXPECT_TRUE(m.currentEffectFolder.empty());

  EXPECT_EQ(gScoreCounter.Points(), 0);
  EXPECT_FALSE(FirstStartFlag || LostProfilesFlag);
  EXPECT_FALSE(SceneSaveRequestMode2 || SceneSaveRequestMode3 || FirstRunMoviePlayed);
  EXPECT_EQ(gBlackSprite, nullptr);
  // Not set above, so this checks only that no loading thread is left after the reset.
  EXPECT_EQ(LoadingThread, nullptr);
}

// The names are references into the parts, so a reset never leaves one
// pointing at an old value.
TEST_F(ContextRoundTrip, TheNamesReferToTheContextsFields) {
  // Addresses are compared because a copy holding an equal value would pass a value check, then go
  // stale at the next change. SetUp has already reset the context, so the names are shown to hold
  // after a reset.
  EXPECT_EQ(&gLevelList, &PlayContext().levelList);
  EXPECT_EQ(&gHintBehavior, &PlayContext().hintBehavior);
  EXPECT_EQ(&CurrentLocation, &PlayContext().currentLocation);
  EXPECT_EQ(&HintAnimationOff, &PlayContext().hintAnimationOff);
  EXPECT_EQ(&gLightsManager, &MediaContext().lightsManager);
  EXPECT_EQ(&MaxOverlayAlpha, &MediaContext().maxOverlayAlpha);
  EXPECT_EQ(&ModalDialogList, &GuiContext().modalDialogList);
  EXPECT_EQ(&HintButton, &GuiContext().hintButton);
  EXPECT_EQ(&gTranslateTable, &GameContext().translateTable);
  EXPECT_EQ(&LoadingProgress, &GameContext().loadingProgress);
  EXPECT_EQ(&NoSaveFlag, &GameContext().noSaveFlag);
}

}  // namespace
