// A world-object registry for scene-document tests: it keeps fields and
// objects like the real one and writes every call it receives, in order,
// into a log the test compares.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "schema/scene_records.h"
#include "schema/scene_registry.h"

namespace scenetest {

std::string Num(double v);

// Setters store the value and then log the call, while getters are silent, so a test can inspect
// an object without disturbing the log it compares.
class FakeSceneObject : public ISceneObject {
 public:
  FakeSceneObject(std::vector<std::string>* log, int kind, std::string name)
      : log_(log), kind_(kind), name_(std::move(name)) {}

  int GetKind() const override { return kind_; }
  // One stored name serves both getters: the kind decides which of them returns it, and the other
  // returns an empty string.
  std::string GetDescName() const override { return kind_ == WORLD_OBJECT_MOVIE ? "" : name_; }
  std::string GetMovieName() const override { return kind_ == WORLD_OBJECT_MOVIE ? name_ : ""; }

  void SetPosition(float x, float y) override {
    // Both coordinates are stored before the single log line is written, so one move gives one
    // entry.
    x_ = x, y_ = y;
    Log("SetPosition " + Num(x) + " " + Num(y));
  }
  void GetPosition(float* x, float* y) const override { *x = x_, *y = y_; }
  void SetRotation(float v) override { rotation_ = v, Log("SetRotation " + Num(v)); }
  float GetRotation() const override { return rotation_; }
  void SetHidden(bool v) override { hidden_ = v, Log("SetHidden " + Num(v)); }
  bool IsHidden() const override { return hidden_; }
  void SetHideType(int v) override { hideType_ = v, Log("SetHideType " + Num(v)); }
  int GetHideType() const override { return hideType_; }
  void SetStartDelay(float v) override { startDelay_ = v, Log("SetStartDelay " + Num(v)); }
  float GetStartDelay() const override { return startDelay_; }
  void SetDelayLeft(float v) override { delayLeft_ = v, Log("SetDelayLeft " + Num(v)); }
  float GetDelayLeft() const override { return delayLeft_; }
  void SetReceiverMutex(int v) override { receiver_ = v, Log("SetReceiverMutex " + Num(v)); }
  int GetReceiverMutex() const override { return receiver_; }
  void SetActive(bool v) override { active_ = v, Log("SetActive " + Num(v)); }
  bool IsActive() const override { return active_; }
  void SetCurrentState(int v) override { state_ = v, Log("SetCurrentState " + Num(v)); }
  int GetCurrentState() const override { return state_; }
  // Leaves no state behind; the log line is the only trace that the sound was started.
  // PrepareStates works the same way.
  void StartLoopSound() override { Log("StartLoopSound"); }
  void SetCombiMutex(int v) override { combi_ = v, Log("SetCombiMutex " + Num(v)); }
  int GetCombiMutex() const override { return combi_; }
  void SetSceneLayer(int v) override { layer_ = v, Log("SetSceneLayer " + Num(v)); }
  int GetSceneLayer() const override { return layer_; }
  void SetSubObject(int v) override { sub_ = v, Log("SetSubObject " + Num(v)); }
  int GetSubObject() const override { return sub_; }
  void SetLoop(bool v) override { loop_ = v, Log("SetLoop " + Num(v)); }
  bool GetLoop() const override { return loop_; }
  void SetHideMutexSecret(int v) override { secret_ = v, Log("SetHideMutexSecret " + Num(v)); }
  int GetHideMutexSecret() const override { return secret_; }
  void SetHideObjectMutex(int v) override { hideObj_ = v, Log("SetHideObjectMutex " + Num(v)); }
  int GetHideObjectMutex() const override { return hideObj_; }
  void SetTimeSecretLast(float v) override { time_ = v, Log("SetTimeSecretLast " + Num(v)); }
  float GetTimeSecretLast() const override { return time_; }
  void SetBonusScore(int v) override { bonus_ = v, Log("SetBonusScore " + Num(v)); }
  int GetBonusScore() const override { return bonus_; }
  void SetManualRender(bool v) override { manual_ = v, Log("SetManualRender " + Num(v)); }
  bool GetManualRender() const override { return manual_; }
  void SetClickType(int v) override { click_ = v, Log("SetClickType " + Num(v)); }
  int GetClickType() const override { return click_; }
  void SetInventoryObjectName(const std::string& v) override {
    inventory_ = v, Log("SetInventoryObjectName " + v);
  }
  std::string GetInventoryObjectName() const override { return inventory_; }
  void PrepareStates() override { Log("PrepareStates"); }

 private:
  // The two leading spaces set an object's lines apart from the registry's own, and expected logs
  // must include them.
  void Log(const std::string& line) { log_->push_back("  " + line); }

  // Borrowed from the registry that made the object. Moving that registry would leave this pointer
  // aimed at the old log, so keep the registry in place once it has objects.
  std::vector<std::string>* log_;
  int kind_;
  std::string name_;
  float x_ = 0, y_ = 0, rotation_ = 0, startDelay_ = 0, delayLeft_ = 0, time_ = 0;
  // Objects start active; the other flags start false and the numbers at 0, so a getter can return
  // these values without any setter line in the log.
  bool hidden_ = false, active_ = true, loop_ = false, manual_ = false;
  int hideType_ = 0, receiver_ = 0, state_ = 0, combi_ = 0, layer_ = 0, sub_ = 0;
  int secret_ = 0, hideObj_ = 0, bonus_ = 0, click_ = 0;
  std::string inventory_;
};

class FakeSceneRegistry : public ISceneRegistry {
 public:
  // Object descriptions the registry knows (kinds 0 to 2 need one).
  std::set<std::string> descriptions;
  // Shared by address with the objects created, which append to it directly. Clearing it between
  // steps is fine, since the vector itself stays where it is.
  std::vector<std::string> log;

  int AddField(const TWorldField& record, CBaseGame* owner) override;
  bool ChangeFieldOwner(CBaseGame* from, CBaseGame* to) override;
  ISceneObject* CreateObject(const char* name, int kind, int field, int layer,
                             bool loop) override;
  std::vector<SceneFieldInfo> GetSceneFields() const override;
  // The handover is stored without a log line, so tests check it through the public member or the
  // getter.
  void SetHandover(const SceneHandover& h) override { handover = h; }
  SceneHandover GetHandover() const override { return handover; }

  SceneHandover handover;

  // Owner names for the log.
  std::map<const CBaseGame*, std::string> gameNames;

 private:
  struct Field {
    TRECT rect;
    CBaseGame* owner = nullptr;
    // Held by pointer so that addresses given to callers and listed in SceneFieldInfo survive when
    // the vector reallocates.
    std::vector<std::unique_ptr<FakeSceneObject>> objects;
  };
  std::string GameName(const CBaseGame* game) const;
  // Ordered by number, which makes the field listing and the search for an owner follow the order
  // in which fields were added.
  std::map<int, Field> fields_;
  // The last number given out; AddField raises it before use.
  int counter_ = 0;
};

// Installs a registry for the lifetime of the object.
class ScopedSceneRegistry {
 public:
  // The old registry is fetched in the initializer, before the body replaces it. In the reverse
  // order the guard would remember the new registry and restore nothing.
  explicit ScopedSceneRegistry(ISceneRegistry* registry) : previous_(GetSceneRegistry()) {
    SetSceneRegistry(registry);
  }
  // Nested guards must end in reverse order of creation, as scopes do, or an older registry would
  // come back too early.
  ~ScopedSceneRegistry() { SetSceneRegistry(previous_); }

 private:
  // Not owned, like the installed registry, which must outlive this guard.
  ISceneRegistry* previous_;
};

}  // namespace scenetest
