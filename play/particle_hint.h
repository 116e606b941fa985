// The hint's flight: "Get_Hint_Move" flies from a start point (the hint
// button or a given place) to the hinted object, and "Get_Hint" plays on the
// object once the first flying particles arrive. Every game mode gets two
// through the world's play services; the game starts, updates, draws and
// releases them. Main thread only.
#pragma once

#include <functional>

#include "engine/helpers/call_site.h"
#include "engine/helpers/vector.h"
#include "world/particle_hint.h"

class CBaseGame;
class CWorldObject;

// What the flight asks of the particle effects; tests record it.
class IHintEffects {
 public:
  virtual ~IHintEffects() = default;
  virtual int Create(const char* name);
  virtual void Destroy(int& handle);
  virtual void Start(int handle);
  // Lets the live particles die out.
  virtual void StopSoftly(int handle);
  virtual bool IsAlive(int handle);
  virtual void Update(int handle, float seconds);
  // The emitter and its live particles jump there.
  virtual void Move(int handle, const engVector& point);
  virtual void SetScale(int handle, float scale);
  virtual void SetDirection(int handle, float degrees);
  virtual void Render(int handle, int alpha);
  virtual int MoveLiveParticles(int handle, const std::function<bool(const engVector& at, engVector* by)>& visit);
};
// Installs the effects the flights use (null: the particle-effect manager;
// a second, different provider is refused).
void SetHintEffects(IHintEffects* effects);
// The installed effects, or the particle-effect manager's while none is.
IHintEffects& HintEffects(TCallSite where = TCallSite::Here());
// The particle-effect manager's effects, which start-up installs.
IHintEffects& ParticleHintEffects();

// HintParticleState.
enum : int {
  HINT_IDLE = 0,
  HINT_FLYING = 1,
  HINT_AT_TARGET = 2,
  HINT_ARRIVING = 3,
};

class CParticleHintFlight final : public CParticleHint {
 public:
  static constexpr const char* kHintEffect = "Get_Hint";
  static constexpr const char* kMoveEffect = "Get_Hint_Move";
  // Where arrived particles go: out of sight.
  static constexpr float kGone = 100000.0f;

  explicit CParticleHintFlight(CBaseGame* owner);
  ~CParticleHintFlight() override;

  // Creates both emitters and listens for the window losing focus.
  virtual void Init();
  void Release() override;
  void Update(float dt) override;
  void Render() override;
  // Aims at the target from start plus the scroll (null: the previous
  // start); the caller then sets state 1.
  virtual void StartFlight(const engVector& target, const engVector* start);
  // Aims at the object's sprite centre plus its state's "hint_delta".
  virtual void StartAtObject(CWorldObject* object, const engVector* start);
  virtual CWorldObject* GetTargetObject() { return targetObject_; }
  virtual void SetOwnerFlag(bool flag) { ownerFlag_ = flag; }
  virtual bool GetOwnerFlag() { return ownerFlag_; }
  virtual void SetState(int state);
  virtual int GetState() { return state_; }
  virtual engVector GetTargetPoint() { return targetPoint_; }
  // Fades both effects out over the seconds (0: 3000 alpha a second);
  // nothing while idle or already fading.
  void FadeOut(float seconds) override;
  virtual void UpdateMove(float dt);
  virtual void UpdateHint(float dt);

  // The world's names for the same operations.
  void Start() override { Init(); }
  void FlyFromTo(const engVector& target, const engVector* start) override { StartFlight(target, start); }
  void FlyToObject(CWorldObject* object, const engVector* start) override { StartAtObject(object, start); }
  void SetMode(int mode) override { SetState(mode); }
  int GetMode() override { return state_; }
  void SetFlag(int value) override { SetOwnerFlag(value != 0); }

  float GetAlpha() const { return alpha_; }
  bool IsFading() const { return fading_; }
  float GetFadeRate() const { return fadeRate_; }
  float GetAngle() const { return angle_; }
  engVector GetStartPoint() const { return startPoint_; }
  int GetHintEmitter() const { return hintEmitter_; }
  int GetMoveEmitter() const { return moveEmitter_; }

 private:
  static void OnFocusLost(void* source, void* owner);
  float Zoom() const;
  void Finish();

  CBaseGame* game_;
  int hintEmitter_ = -1;
  int moveEmitter_ = -1;
  float spareSpeed_ = 300.0f;
  int state_ = HINT_IDLE;
  float alpha_ = 255.0f;
  CWorldObject* targetObject_ = nullptr;
  engVector startPoint_;
  engVector targetPoint_;
  float angle_ = 0.0f;
  bool ownerFlag_ = false;
  float speed_ = 0.0f;
  bool spareFlags_[2] = {true, true};
  bool fading_ = false;
  float fadeRate_ = 100.0f;
  bool subscribed_ = false;
};
