// The scene manager and the file table of the scene types.
#include "scenes/scene_manager.h"

#include "engine/core/eng.h"
#include "platform/os/system.h"
#include "play/game_controller.h"
#include "scenes/hiding_objects_scene.h"
#include "scenes/scene_timer.h"
#include "scenes/shell_seams.h"
#include "services/event_dispatcher.h"
#include "services/sound_manager.h"

namespace {

// FilesOf indexes this by type minus SCENE_MAIN_MENU, so the rows must stay in the order of
// SceneType: SCENE_PLAY (4) reads index 3, the row with HidingAnim.xml. A new type needs both a
// row here and a wider range check in FilesOf.
constexpr TSceneFiles kSceneFiles[] = {
    {"Data/Scripts/Scenes/AuthorizeAnim.xml", "Data/Scripts/Scenes/AuthorizeParticles.xml",
     "Data/Scripts/Scenes/AuthorizeMovies.xml", "Data/Scripts/Scenes/AuthorizeScene.res"},
    {"", "", "", "Data/Scripts/Scenes/BaseGameScene.res"},
    {"", "", "", "Data/Scripts/Scenes/SplashScene.res"},
    {"Data/Scripts/Scenes/HidingAnim.xml", "", "", "Data/Scripts/Scenes/HidingObjectsScene.res"},
    {"", "", "", "Data/Scripts/Scenes/SplashScene.res"},
};

// The format must hold exactly one conversion for an int, since value is the only argument passed
// on.
void Log(const char* format, int value) {
  if (ENG* eng = GetEngine()) eng->System_Log(format, value);
}

}  // namespace

CSceneManager& GetSceneManager() {
  static CSceneManager manager;
  return manager;
}

namespace {
CGameController* CurrentGameController() { return GetSceneManager().GetGameController(); }
}  // namespace

// The folders below the scenes find the controller through play/.
CSceneManager::CSceneManager() { SetGameControllerAccessor(&CurrentGameController); }

// Takes the accessor back so that the lower folders do not reach for a manager that is gone.
CSceneManager::~CSceneManager() { SetGameControllerAccessor(nullptr); }

// The cast gives null both for no scene and for a scene of another class, so callers must expect
// null outside play.
CGameController* CSceneManager::GetGameController() const {
  auto* play = dynamic_cast<CHidingObjectsScene*>(scene_.get());
  return play ? play->Controller().GameController() : nullptr;
}

const TSceneFiles* CSceneManager::FilesOf(SceneType type) {
  if (type < SCENE_MAIN_MENU || type > SCENE_NEXT_LOCATION) return nullptr;
  return &kSceneFiles[type - SCENE_MAIN_MENU];
}

void CSceneManager::SetFactory(SceneType type, Factory factory) {
  if (factory)
    factories_[type] = std::move(factory);
  else
    factories_.erase(type);
}

CBaseScene* CSceneManager::ChangeScene(SceneType type, bool immediate) {
  ShellDevTools().ForgetSelectedControl();
  requestedType_ = type;
  if (immediate) {
    // Leaving kWaiting or kCreate here is what drops a deferred change; otherwise Update would
    // create the scene a second time.
    state_ = kRunning;
    CreateScene();
    return scene_.get();
  }
  state_ = kWaiting;
  // A further request during the wait starts the half second over, and the type asked for last is
  // the one created.
  waitTimer_ = 0.0f;
  return nullptr;
}

void CSceneManager::CreateScene() {
  const TSceneFiles* files = FilesOf(requestedType_);
  if (!files) return;
  auto factory = factories_.find(requestedType_);
  if (factory == factories_.end() || !factory->second) {
    Log("Scenes: there is no scene of type %d yet", requestedType_);
    return;
  }
  // The new object is made while the old scene is still held, so a factory that returns null
  // leaves the current scene untouched.
  std::unique_ptr<CBaseScene> next = factory->second();
  if (!next) return;
  if (scene_) {
    scene_->Release();
    scene_.reset();
  }
  // From here until Load succeeds there is no current scene: GetCurrentScene and GetGameController
  // answer null to code that the new scene's loading calls.
  currentType_ = SCENE_NONE;
  gEventDispatcher.Sweep();
  next->LoadAnimationsFile(files->animations);
  next->LoadParticlesFile(files->particles);
  next->LoadMoviesFile(files->movies);
  if (!next->Load(files->script)) {
    Log("Scenes: the scene of type %d did not load", requestedType_);
    next->Release();
    return;
  }
  scene_ = std::move(next);
  currentType_ = requestedType_;
  // The old scene and the new one's loading leave freed pages behind.
  plat::ReturnFreedMemory();
}

void CSceneManager::Update(float dt) {
  switch (state_) {
    case kRunning:
      if (scene_) scene_->Update(dt);
      return;
    case kWaiting:
      // CountTowards stops exactly on the target. With frames of 0.2 s the timer goes 0.2, 0.4,
      // 0.5, so the third frame sets kCreate and the fourth makes the scene.
      if (CountTowards(&waitTimer_, kChangeWait, 1.0f, dt)) state_ = kCreate;
      return;
    case kCreate:
      // Repeated from ChangeScene, because the old scene was still drawn during the wait and a
      // control may have been selected since.
      ShellDevTools().ForgetSelectedControl();
      // Set before CreateScene so that a ChangeScene called while the new scene loads keeps the
      // state it sets.
      state_ = kRunning;
      CreateScene();
      return;
    default:
      return;
  }
}

void CSceneManager::Tick(float dt) {
  if (scene_) scene_->UpdateEveryFrame(dt);
  // Outside the scene test, so the music goes on fading when no scene is held.
  GetSoundManager().UpdateMusicFade(dt);
}

void CSceneManager::RenderBeforeLower() {
  if (scene_) scene_->RenderBeforeLower();
}
void CSceneManager::RenderLowerLayer() {
  if (scene_) scene_->RenderLowerLayer();
}
void CSceneManager::RenderMiddleLayer() {
  if (scene_) scene_->RenderMiddleLayer();
}
void CSceneManager::RenderAfterMiddle() {
  if (scene_) scene_->RenderAfterMiddle();
}
void CSceneManager::RenderUpperLayer() {
  if (scene_) scene_->RenderUpperLayer();
}
void CSceneManager::RenderAfterUpper() {
  if (scene_) scene_->RenderAfterUpper();
}
void CSceneManager::RenderLast() {
  if (scene_) scene_->RenderLast();
}
void CSceneManager::OnGraphicsLost() {
  if (scene_) scene_->OnGraphicsLost();
}
void CSceneManager::OnGraphicsRestored() {
  if (scene_) scene_->OnGraphicsRestored();
}
bool CSceneManager::IsBlackoutRequested() { return scene_ && scene_->IsBlackoutRequested(); }

void CSceneManager::ReleaseScene() {
  if (!scene_) return;
  scene_->Release();
  scene_.reset();
  currentType_ = SCENE_NONE;
  // Also drops a change still waiting, so a later Update does not create a scene after this
  // release.
  state_ = kRunning;
}
