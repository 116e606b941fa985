// Scene dressing the controller runs for the current level: the circles
// (two sets of lights that blink at random and a set of "open" animations
// that play once for the counters the game has not collected), the screen
// shake a world object asks for, a game's background sounds, the previous
// game fading out under the current one, and the time display's drops.
// Main thread only.
#pragma once

#include <vector>

#include "engine/helpers/vector.h"
#include "schema/play_desc.h"

class CBaseGame;
struct TSoundArray;

// One placed animation of the circles.
struct CircleRecord {
  int instance = -1;
  int state = 1;  // 0 shown, 1 hidden
  float alpha = 255.0f;
  bool active = true;
  bool done = false;
  engVector position;
  float timer = 0.0f;
};

extern TCirclesDesc& CirclesDesc;
extern std::vector<CircleRecord>& FirstLights;
extern std::vector<CircleRecord>& SecondLights;
extern std::vector<CircleRecord>& OpenCircles;
// Seconds before the open circles play.
extern float& CirclesOpenDelay;

// Reads the description (root "Circles_desc") and places the three sets.
// False for an empty path, an unreadable file or another root; the circles
// in place then stay.
bool LoadCircles(const char* path);
void UpdateCircles(float dt);
// Draws the lights with their alpha and the open circles still to play.
void RenderCircles();
void ReleaseCircles();
// Every open circle plays unless its index is among the game's collected
// cell ids.
void ArmOpenCircles(CBaseGame* game);
// The open circle's place plus "counters_delta"; false for no such circle.
bool GetCirclePosition(int index, engVector* out);

// ---- Screen shake ----
struct TScreenShake {
  float strength = 0.0f;
  engVector savedScroll;
  engVector offset;
  engVector target;
  bool moving[2] = {false, false};
  bool direction[2] = {false, false};
  bool zoomBack = false;
};
extern TScreenShake& ScreenShake;
// Ignored while the screen shakes.
void StartScreenShake(float strength);
void UpdateScreenShake(float dt);

// ---- Background sounds ----
struct TBackgroundSounds {
  TSoundArray* record = nullptr;
  int playing = -1;
  bool playingFlag = false;
};
extern TBackgroundSounds& BackgroundSounds;
extern float& BackgroundSoundCountdown;
// Starts the record's sounds from the next update (null: none).
void UseBackgroundSounds(TSoundArray* record);
void UpdateBackgroundSounds(float dt);
void StopBackgroundSounds();

// ---- Cross-fade ----
// The game fading out under the current one (not owned) and its scroll; the
// current game is drawn with GameFadeAlpha.
extern CBaseGame*& PreviousGame;
extern engVector& PreviousGameScroll;
void RenderGamesCrossFaded(CBaseGame* current);

// ---- Time drops ----
struct TimeDrop {
  engVector position;
  engVector target;
  float speed = 1.0f;
  float alpha = 0.0f;
  int state = 0;  // 0 shown, 1 fading
  bool done = false;
};
extern std::vector<TimeDrop>& TimeDrops;
// The time left in percent: 100 without a game or a limit, or in relax mode.
float TimeLevelPercent(CBaseGame* game, bool relax);
void UpdateTimeDrops(CBaseGame* game, bool relax, float spriteHeight, float dt);
