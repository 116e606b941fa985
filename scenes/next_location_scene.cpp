// The pause between two locations.
#include "scenes/next_location_scene.h"

#include "scenes/play_seams.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_timer.h"
#include "scenes/shell_seams.h"
#include "services/world_hooks.h"

// Load zeroes the timer and starts the black, then Update counts up to the pause and asks for the
// play scene.
bool CNextLocationScene::Load(const char* /*path*/) {
  timer_ = 0.0f;
  WorldHooks().ClearWorldObjects();
  ShellProfiles().ResetProgressForNextLocation();
  Cancel();
  Start(true, false, false, nullptr);
  return true;
}

void CNextLocationScene::Update(float dt) {
  CBlackBlender::Update(dt);
  const bool wasWaiting = timer_ < kPause;
  // The timer is sampled before counting, so only a frame that began below the pause can ask.
  if (CountTowards(&timer_, kPause, 1.0f, dt) && wasWaiting) GetSceneManager().ChangeScene(SCENE_PLAY, false);
}

void CNextLocationScene::RenderMiddleLayer() { CBlackBlender::Render(); }
