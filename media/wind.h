// Wind: small sprites (leaves, snow, ice crystals) that drift down or up over
// the screen, sway sideways, fade in, turn slowly and come back in at the
// other edge once they leave the area. Each wind is declared in its own file
// ("Data/Scripts/Wind/Declaration.xml" lists them); an owner makes an
// instance by name and updates and draws it every frame. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/scene_draw_list.h"
#include "schema/media_records.h"

class CEngSprite;

// One drifting sprite.
struct WindDrifter {
  float x = 0.0f, y = 0.0f;  // game space
  CEngSprite* sprite = nullptr;
  float angle = 0.0f;  // radians, kept within [0, 2 pi]
  bool turnsUp = false;
  float alpha = 0.0f;
};

// The screen background holds an instance as its wind (IBackgroundWind).
class CWindInstance : public IBackgroundWind {
 public:
  // Sprites made from more images, and drifters made of each, are left out.
  static constexpr size_t kMaxSprites = 64;
  static constexpr int kMaxDensity = 1000;

  CWindInstance();
  // Frees what Clear frees, should the owner not have called it.
  ~CWindInstance() override;
  CWindInstance(const CWindInstance&) = delete;
  CWindInstance& operator=(const CWindInstance&) = delete;

  // One step of every drifter (its motion takes engine timer 0's frame time).
  void Update(float dt) override;
  void Render() override;
  // Frees every sprite's texture, deletes the sprites, removes the drifters.
  void Clear();

  const std::vector<WindDrifter>& GetDrifters() const { return drifters_; }
  size_t SpriteCount() const { return sprites_.size(); }

 private:
  friend class CWindManager;

  struct Area {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  };
  // The screen transform's scene, or the declaration's rect with "nostandart".
  Area GetArea() const;
  void PlaceDrifters(const TWindStruct& declaration);

  std::vector<std::unique_ptr<CEngSprite>> sprites_;
  std::vector<WindDrifter> drifters_;
  float speedFactor_ = 0.0f;  // from coeff_speed; the motion does not use it
  float gravityX_ = 0.0f, gravityY_ = 0.0f;
  TWindStruct declaration_;
};

class CWindManager {
 public:
  // LoadDeclarations of "Data/Scripts/Wind/Declaration.xml".
  bool Load();
  // True when the list was read; winds whose file is missing or incomplete
  // are left out.
  bool LoadDeclarations(const char* path);
  // A new instance of the named wind (sprites loaded, drifters placed), or
  // null for a name without a declaration.
  std::unique_ptr<CWindInstance> CreateInstance(const char* name);

  bool HasWind(const std::string& name) const { return winds_.count(name) != 0; }

  // The scene's wind, as a game names it ("wind_name"): a new instance of
  // that wind becomes the screen background's wind, and the one there before
  // is cleared and deleted. An empty or undeclared name leaves no wind. The
  // manager owns the instance; the background only draws it.
  void SetSceneWind(const std::string& name);
  // Takes the scene's wind off the background and frees it.
  void ReleaseSceneWind() { SetSceneWind(std::string()); }
  CWindInstance* GetSceneWind() const { return sceneWind_.get(); }

 private:
  std::map<std::string, TWindStruct> winds_;
  std::unique_ptr<CWindInstance> sceneWind_;
};

// The one wind manager of the game.
extern CWindManager& gWindManager;
