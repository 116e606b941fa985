// Flashing lights: named light descriptions ("data/Scripts/Lighting/
// Descritpion.xml" and one file per light) and the light instances placed by
// the menu and by scene objects. An instance waits dark for a random delay,
// then flares in a burst of one to three fast flashes, like distant
// lightning. The manager advances every instance once a frame and keeps the
// brightest level of the frame, with which the screen background lights up.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "schema/media_records.h"

class CEngResourceManager;
class CEngSprite;
class CLightsManager;

class CLightInstance {
 public:
  enum Phase : int { kRising = 0, kFalling = 1, kHolding = 2 };

  CLightInstance(CLightsManager* manager, const TLightDesc* desc, CEngSprite* sprite, float x, float y,
                 float delay);

  // UpdateFlicker when the light has a description whose "Ability" is 0.
  void Update(float dt);
  // One step of the flash cycle; t is the frame time in seconds.
  void UpdateFlicker(float t);
  // The sprite at the light's place in its colour, with "Emission" additive
  // passes while the level is above 15.
  void Render();

  float GetLevel() const { return level_; }
  uint32_t GetColour() const { return colour_; }
  int GetFlashesLeft() const { return flashesLeft_; }
  int GetPhase() const { return phase_; }
  const TLightDesc* GetDescription() const { return desc_; }
  CEngSprite* GetSprite() const { return sprite_; }

 private:
  friend class CLightsManager;

  CLightsManager* manager_;
  const TLightDesc* desc_;
  float x_, y_;
  uint32_t colour_ = 0xFFFFFFFFu;
  CEngSprite* sprite_;
  float delay_;
  float level_ = 0.0f;
  int flashesLeft_ = 0;
  float riseSpeed_ = 100.0f;  // until the first burst
  float fallSpeed_ = 50.0f;
  int phase_ = kRising;
  float hold_ = 0.0f;
};

class CLightsManager {
 public:
  // Additive passes drawn at most per light, whatever "Emission" says.
  static constexpr int kMaxEmission = 16;

  CLightsManager();
  ~CLightsManager();
  CLightsManager(const CLightsManager&) = delete;
  CLightsManager& operator=(const CLightsManager&) = delete;

  // LoadDescriptions of "data/Scripts/Lighting/Descritpion.xml".
  bool Load();
  // Reads the declared lights and makes the lights' resource manager from the
  // declaration's "Resources". Instances made before stay, but go dark.
  bool LoadDescriptions(const char* path);
  // A new light of the named description at (x, y), or null.
  CLightInstance* CreateLight(const char* name, float x, float y);
  // Deletes the light when it is one of the manager's and nulls the pointer.
  void ReleaseLight(CLightInstance*& light);
  // Resets the frame's brightest level and largest emission, then advances
  // every light whose "Ability" is 0.
  void Update(float dt);
  // Deletes the lights' resource manager (the lights lose their sprites).
  void Unload();

  // What the lights reached in this frame.
  float GetBrightestLevel() const { return brightestLevel_; }
  int GetLargestEmission() const { return largestEmission_; }
  bool HasDescription(const std::string& name) const { return descriptions_.count(name) != 0; }
  size_t LightCount() const { return instances_.size(); }

 private:
  friend class CLightInstance;
  void Report(float level, int emission);
  void DetachLights();

  std::unique_ptr<CEngResourceManager> resources_;
  std::map<std::string, TLightDesc> descriptions_;
  std::map<CLightInstance*, std::unique_ptr<CLightInstance>> instances_;
  float brightestLevel_ = 0.0f;
  int largestEmission_ = 0;
};

// The one lights manager of the game.
extern CLightsManager& gLightsManager;
