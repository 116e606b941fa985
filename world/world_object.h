// The objects that stand in a scene: the base class with its members, its
// virtual operations in slot order and the properties scene documents set,
// and the four kinds the registry makes. An object is built from its
// description and walks through the description's states.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/helpers/vector.h"
#include "schema/scene_registry.h"

class CBaseGame;
class CBaseGui;
class CEngSprite;
class CMovieInstance;
class CScaleEffect;
class CScaleFadeEffect;
class IHeldVideo;
struct THidingObjectDesc;
struct TStateHidingObjDesc;

struct TObjectParticles;

// The wait and fire times of a state's extra particle, kept in its run-time
// words.
float ParticleWaitLeft(const TObjectParticles& entry);
float ParticleFireLeft(const TObjectParticles& entry);
void SetParticleWaitLeft(TObjectParticles& entry, float value);
void SetParticleFireLeft(TObjectParticles& entry, float value);

class CWorldObject : public ISceneObject {
 public:
  CWorldObject();
  CWorldObject(const CWorldObject&) = delete;
  CWorldObject& operator=(const CWorldObject&) = delete;

  // ---- Virtual operations, in slot order ----
  // 0: releases the resources; the registry forgets the object.
  ~CWorldObject() override;
  // 1: takes the object out of play at once.
  virtual void BeginRemove();
  // 2: only movie objects are made from a name.
  virtual bool InitFromName(const char* name);
  // 3: takes the description; false without one.
  virtual bool InitFromDesc(THidingObjectDesc* description);
  virtual void PlayActivationEffect() {}                            // 4
  virtual bool IsSpriteObject() const { return false; }            // 5
  virtual engVector GetPosition() const { return position; }        // 6
  virtual THidingObjectDesc* GetDesc() const { return desc; }       // 7
  virtual bool GetActiveFlag() const { return activeFlag != 0; }    // 8
  float GetStartDelay() const override { return 0.0f; }            // 9
  float GetDelayLeft() const override { return 0.0f; }             // 10
  virtual void GetMovieName(std::string* /*out*/) const {}          // 11
  virtual void DetachFromRegistry();                                // 12
  // 13: subscribes the current state's event.
  void PrepareStates() override;
  // 14: forgets the object's event subscriptions.
  virtual void ReleaseResources();
  virtual void Render() {}                                          // 15
  virtual void Update(float dt);                                    // 16
  void SetPosition(float x, float y) override;                      // 17
  virtual void AttachEmitter(const char* name);                     // 18
  virtual void RestartEmitter();                                    // 19
  void SetDelayLeft(float /*delay*/) override {}                    // 20
  void SetStartDelay(float /*delay*/) override {}                   // 21
  virtual void SwapSprite() {}                                      // 22
  virtual void SetActiveFlag(bool active) { activeFlag = active ? 1 : 0; }  // 23
  virtual void ScheduleEffect() {}                                  // 24
  virtual void AdvanceState();                                      // 25
  virtual bool IsSwapping() const { return false; }                 // 26
  virtual bool HitTest(const engVector& /*point*/) { return false; }  // 27
  virtual void StopSwapping() {}                                    // 28

  // Draws the current state's effects at the design position with the
  // object's alpha (0..255), when given.
  void RenderStateEffects(float x, float y, const int* alpha);
  // The state's movie named by its mode parameter, played over and over.
  void PlayModeMovie();
  // The state's click animation, unless one plays.
  void PlayClickAnim();
  // Shows the skip buttons a transition movie asks for (1 skip, 2 skip to
  // continue, 3 both).
  void SetSkipButtons(int mode);
  // The state's particle is to go: a mini-window game hides it, the second
  // picture of a swap shows, or its effect is gone.
  bool IsParticleSuppressed(const TStateHidingObjDesc& state) const;
  // An object of the mini-window game has this object's name.
  bool BelongsToMiniWindowGame() const;
  void StopEmitter();
  // A mode movie of the current state plays and hides the other effects.
  bool IsModeMoviePlaying() const;

  // Ends the running transition movie: the skip buttons hide, the inventory
  // unlocks and a waiting state stops waiting.
  void EndTransitionMovie();
  // Whether transitionEmitter is still the emitter of one of the states.
  bool HoldsLiveTransitionEmitter() const;

  // The current state, mutable: its run-time members are made lazily.
  TStateHidingObjDesc* CurrentState();

  // The current state (stateIndex clamped to the last state), or null.
  const TStateHidingObjDesc* GetCurrentStateDesc() const;
  // Sets the current state, remembering the one before; the index may
  // pass the last state.
  void SetState(int index);

  // The sprite drawn, the one hit-tested and the one dragged; null without
  // a description or while its pictures load.
  CEngSprite* GetRenderSprite() const;
  CEngSprite* GetHitSprite() const;
  CEngSprite* GetDragSprite() const;

  // The current state's action kind; -1 without a state.
  int GetActionKind() const;
  bool IsAutoPlay() const;
  bool IsClickPlay() const;
  bool IsActiveObj() const;
  bool IsIterateObj() const;
  bool IsAcceptObj() const;
  bool IsScaleTranslate() const;
  std::string GetModeParam() const;
  std::string GetModeParam2() const;
  std::string GetInventoryCastObj() const;
  std::string GetFalseInventoryClickDialog() const;
  // False without a state.
  bool GetCursorName(std::string* out) const;
  std::string GetName() const;
  std::string GetType() const;
  std::string GetDragSpriteName() const;
  bool AcceptsInventoryItem(const std::string& name) const;
  // Whether the object is found only by an item used on it (its placed
  // inventoryObj) in its state or a later one. One that has gone past every
  // state taking an item (saves made before the side games' rewards were
  // checked hold such objects) asks for none.
  bool AsksForItem() const;
  // The first action name of the table that occurs in the text; -1 when
  // none does.
  static int FindActionKind(const std::string& text);
  // The caller keeps the index in range.
  static TStateHidingObjDesc* GetStateDesc(THidingObjectDesc* description, int index);

  // ---- What scene documents set and read ----
  int GetKind() const override { return kind; }
  std::string GetDescName() const override;
  std::string GetMovieName() const override;
  void GetPosition(float* x, float* y) const override;
  void SetRotation(float value) override { rotation = value; }
  float GetRotation() const override { return rotation; }
  void SetHidden(bool hidden) override { hide = hidden ? 1 : 0; }
  bool IsHidden() const override { return hide != 0; }
  void SetHideType(int type) override { hideType = type; }
  int GetHideType() const override { return hideType; }
  void SetReceiverMutex(int id) override { receiverMutex = id; }
  int GetReceiverMutex() const override { return receiverMutex; }
  void SetActive(bool active) override { SetActiveFlag(active); }
  bool IsActive() const override { return GetActiveFlag(); }
  void SetCurrentState(int index) override { SetState(index); }
  int GetCurrentState() const override { return stateIndex; }
  void StartLoopSound() override;
  void SetCombiMutex(int id) override { combiMutex = id; }
  int GetCombiMutex() const override { return combiMutex; }
  void SetSceneLayer(int value) override { sceneLayer = value; }
  int GetSceneLayer() const override { return sceneLayer; }
  void SetSubObject(int id) override { subObject = id; }
  int GetSubObject() const override { return subObject; }
  void SetLoop(bool value) override { loop = value ? 1 : 0; }
  bool GetLoop() const override { return loop != 0; }
  void SetHideMutexSecret(int id) override { hideMutexSecret = id; }
  int GetHideMutexSecret() const override { return hideMutexSecret; }
  void SetHideObjectMutex(int id) override { hideObjectMutex = id; }
  int GetHideObjectMutex() const override { return hideObjectMutex; }
  void SetTimeSecretLast(float time) override { timeSecretLast = time; }
  float GetTimeSecretLast() const override { return timeSecretLast; }
  void SetBonusScore(int score) override { bonusScore = score; }
  int GetBonusScore() const override { return bonusScore; }
  void SetManualRender(bool manual) override { manualRender = manual ? 1 : 0; }
  bool GetManualRender() const override { return manualRender != 0; }
  void SetClickType(int type) override { clickType = type; }
  int GetClickType() const override { return clickType; }
  void SetInventoryObjectName(const std::string& name) override { inventoryObj = name; }
  std::string GetInventoryObjectName() const override { return inventoryObj; }

  // The order of making, which orders the registry's sets of objects.
  const uint64_t creationSerial;

  // ---- Members ----
  int transitionEmitter = -1;
  engVector transitionEmitterOffset;
  float transitionTimeLeft = 0.0f;
  CBaseGui* skipButton = nullptr;
  CBaseGui* skipToContinueButton = nullptr;
  CMovieInstance* transitionMovie = nullptr;
  uint8_t hovered = 0;
  float highlightAlpha = 0.0f;
  float clickAnimAlpha = -1.0f;
  int clickAnimFade = 1;
  uint8_t showFirstSprite = 1;
  IHeldVideo* transitionVideo = nullptr;
  float sceneScale = 1.0f;
  uint8_t activeFlag = 1;
  float drawScale = 1.0f;
  float baseScale = 1.0f;
  engVector position;
  int emitter = -1;
  uint8_t showSilhouette = 0;
  uint8_t manualRender = 0;
  uint8_t match3Flag = 0;
  CWorldObject* linkedObject = nullptr;
  uint8_t enabled = 1;
  int stateIndex = 0;
  float waitTimeLeft = 0.0f;
  int previousStateIndex = -1;
  int match3Value = 0;
  std::string inventoryObj;
  int clickType = 0;
  engVector drawOffset;
  int subObject = 0;
  float rotation = 0.0f;
  int kind = -1;
  THidingObjectDesc* desc = nullptr;
  uint8_t hide = 0;
  int layer = 0;
  int descLayer = 0;
  uint8_t combiHighlighted = 0;
  CEngSprite* combiHighlightSprite = nullptr;
  int baseLayer = -1;
  std::unique_ptr<CScaleFadeEffect> removeEffect;  // made when a removal starts
  std::unique_ptr<CScaleEffect> activationEffect;  // made when a pulse starts
  int removalMode = 0;
  int hideType = 0;
  uint8_t loop = 0;
  int receiverMutex = 0;
  int combiMutex = 0;
  int hideMutexSecret = 0;
  int hideObjectMutex = 0;
  float timeSecretLast = 0.0f;
  float alpha = 255.0f;
  int bonusScore = 0;
  int sceneLayer = 0;
  CBaseGame* drawingGame = nullptr;
  float particleWaitLeft = 0.0f;
  float particleFireLeft = 0.0f;
  int loopSoundChannel = -1;
};

// Kind 0: drawn from its state's sprites; lights up under the pointer,
// cross-fades to the next state's picture and leaves by fading or flying.
class CSpriteWorldObject : public CWorldObject {
 public:
  CSpriteWorldObject() = default;
  ~CSpriteWorldObject() override;
  void BeginRemove() override;
  bool InitFromDesc(THidingObjectDesc* description) override;
  void PlayActivationEffect() override;
  bool IsSpriteObject() const override { return true; }
  engVector GetPosition() const override { return displayPosition; }
  void Render() override;
  void Update(float dt) override;
  void SetPosition(float x, float y) override;
  void SwapSprite() override;
  void AdvanceState() override;
  bool IsSwapping() const override { return swapFrom != nullptr || swapTo != nullptr; }
  // Only the visible pixels of the picture answer, from its hot spot; scale
  // and rotation do not enter.
  bool HitTest(const engVector& point) override;
  void StopSwapping() override {
    swapFrom = nullptr;
    swapTo = nullptr;
  }

  // Draws the running cross-fade at the design position.
  void RenderSwap(const engVector& at, bool inWindow);
  // Some object of a field takes this one's combination and is listed.
  bool HasListedCombinationPartner() const;
  // The state answers a click now.
  bool IsClickableNow() const;

  engVector displayPosition;
  float overAlpha = 0.0f;
  float swapDelayLeft = 0.0f;
  int toImageAnim = -1;
  int toShirtAnim = -1;
  int cardAnim = -1;
  uint8_t effectScreenFlag = 1;
  CEngSprite* swapFrom = nullptr;
  CEngSprite* swapTo = nullptr;
  float swapAlpha = 255.0f;
  uint8_t faceUpShown = 1;
  uint8_t faceUp = 1;
};

// Kinds 1 and 2 (animations, match-three cells) are in anim_world_object.h,
// kind 3 (movies) in movie_world_object.h.
