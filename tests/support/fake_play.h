// Fakes of the play seams: a play controller whose load runs what the test
// gives it (wait for the loading screen, write progress, fail) and that
// records what the scene asks of it, a scene editor and a mini-games session
// that record their calls. While a FakePlay lives, the play scene and the
// mini-games mode are made with its fakes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/black_blender.h"
#include "scenes/play_seams.h"

namespace test {

using CallLog = std::vector<std::string>;

class FakePlayController : public IPlayController {
 public:
  explicit FakePlayController(CallLog* log) : log_(log) {}
  bool Load() override {
    log_->push_back("controller load");
    return onLoad ? onLoad() : true;
  }
  void Update(float) override { log_->push_back("controller update"); }
  CBlackBlender& Fader() override { return fader; }
  void ReleaseGames() override { log_->push_back("release games"); }
  void LeaveLocation() override { log_->push_back("leave location"); }
  void BindHintSplashButtons() override { log_->push_back("bind hint buttons"); }
  void ClearTutorial() override { log_->push_back("clear tutorial"); }

  std::function<bool()> onLoad;
  CBlackBlender fader;

 private:
  CallLog* log_;
};

class FakeSceneEditor : public ISceneEditor {
 public:
  explicit FakeSceneEditor(CallLog* log) : log_(log) {}
  void Init() override { log_->push_back("editor init"); }
  void ReleaseResources() override { log_->push_back("editor release"); }

 private:
  CallLog* log_;
};

class FakeMiniGamesSession : public IMiniGamesSession {
 public:
  explicit FakeMiniGamesSession(CallLog* log, const bool* dimmed) : log_(log), dimmed_(dimmed) {}
  void SetResourceManager(CEngResourceManager* resources) override {
    log_->push_back(resources ? "session resources" : "session no resources");
  }
  void RegisterButtons() override { log_->push_back("session buttons"); }
  void Start() override { log_->push_back("session start"); }
  void Update(float) override { log_->push_back("session update"); }
  void Release() override { log_->push_back("session release"); }
  bool IsDimmed() override { return *dimmed_; }
  void ResetSelection() override { log_->push_back("session selection reset"); }

 private:
  CallLog* log_;
  const bool* dimmed_;
};

// Installs the factories of the fakes while it lives; the controller made
// last runs `onLoad`.
class FakePlay {
 public:
  FakePlay() {
    SetPlayControllerFactory([this] {
      auto made = std::make_unique<FakePlayController>(&calls);
      made->onLoad = onLoad;
      controller = made.get();
      return made;
    });
    SetSceneEditorFactory([this] { return std::make_unique<FakeSceneEditor>(&calls); });
    SetMiniGamesSessionFactory([this] { return std::make_unique<FakeMiniGamesSession>(&calls, &dimmed); });
  }
  ~FakePlay() {
    SetPlayControllerFactory(nullptr);
    SetSceneEditorFactory(nullptr);
    SetMiniGamesSessionFactory(nullptr);
  }
  FakePlay(const FakePlay&) = delete;
  FakePlay& operator=(const FakePlay&) = delete;

  CallLog calls;
  std::function<bool()> onLoad;
  FakePlayController* controller = nullptr;
  bool dimmed = false;
};

}  // namespace test
