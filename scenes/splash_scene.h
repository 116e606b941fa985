// CSplashScene: the logos at start. Every picture of the branding folder
// (names sorted) fades in over half a second, stays four seconds and fades
// out again over black; a left click cuts a logo short. After the last logo,
// or at once without any, the main menu is asked for after the scene
// manager's wait.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/eng_types.h"
#include "scenes/base_scene.h"

class CBaseGui;
class CEngSprite;

class CSplashScene : public CBaseScene {
 public:
  // States: 0 start, 1 logos, 6 done (the video phase of 2-5 is never
  // entered). Phases of a logo: 0 fading in, 2 holding, 1 fading out.
  enum State : int { kStart = 0, kLogos = 1, kDone = 6 };
  enum Phase : int { kFadeIn = 0, kFadeOut = 1, kHold = 2 };
  static constexpr float kFadeSpeed = 500.0f;  // alpha per second
  static constexpr float kHoldSeconds = 4.0f;
  static constexpr const char* kDefaultFolder = "branding";
  static constexpr const char* kSkipButton = "ButtonSkip";
  // More pictures than this in the folder are not shown (logged).
  static constexpr size_t kMaxLogos = 32;

  CSplashScene();
  ~CSplashScene() override;

  // The base load, page 3 and its skip button, then the logos. False when
  // the base load fails or the main resources are missing.
  bool Load(const char* path) override;
  void Update(float dt) override;
  // The current logo stretched over the game space with the fade's alpha.
  void RenderMiddleLayer() override;
  // Black over everything but what the fade shows.
  void RenderUpperLayer() override;
  // The base release, then the logos and their textures.
  void Release() override;

  // The logo files of a folder on the disk: regular files only, "." and
  // ".." skipped by name, names sorted, at most kMaxLogos. The folder is
  // relative to the game's folder; absolute paths and ".." are refused.
  static std::vector<std::string> ListLogoFiles(const std::string& folder);

  int GetState() const { return state_; }
  int GetPhase() const { return phase_; }
  float GetAlpha() const { return alpha_; }
  float GetHoldTimer() const { return holdTimer_; }
  int GetLogoIndex() const { return logoIndex_; }
  size_t LogoCount() const { return logos_.size(); }
  CEngSprite* GetLogo(size_t index) const { return index < logos_.size() ? logos_[index].get() : nullptr; }

 private:
  static void OnSkipClicked(void* source, void* owner);

  int state_ = kStart;
  float alpha_ = 0.0f;
  float holdTimer_ = 0.0f;
  CBaseGui* skipButton_ = nullptr;
  std::vector<std::unique_ptr<CEngSprite>> logos_;
  std::vector<TextureHandle> textures_;  // one per logo, freed on release
  int logoIndex_ = 0;
  int phase_ = kFadeIn;
};
