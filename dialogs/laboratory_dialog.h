// The laboratory ("laboratory_dialog"): a scene in which the player buys its
// elements with the money of the objects found. The list "shoping" offers
// what is not bought yet (artefacts always) once the elements it depends on
// are bought; a bought element grows into its place in the scene and stays
// drawn there with its lasting particles, an artefact flies off and goes to
// the current inventory instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/xdialog.h"
#include "media/black_blender.h"
#include "schema/conversation_records.h"

class CEngParticleSystem;
class CEngResourceManager;
class CEngSprite;
class CMultiElement;

class CLaboratoryDialog : public CXDialog, public CBlackBlender {
 public:
  static constexpr const char* kFile = "Data/Scripts/Game/Laboratory/Laboratory.xml";

  CLaboratoryDialog();
  ~CLaboratoryDialog() override;

  // Reads the file, subscribes "button_buy" and takes "spt_back_lab" of the
  // main resources.
  bool Init() override;
  // Shows and rebuilds the list.
  int Show() override;
  void Update(float dt) override;
  void Render() override;

  // Reads the description and looks its names up in the resource script it
  // names; true once a document was read.
  bool LoadDesc(const std::string& path);
  void RebuildShopList();
  // Nothing without a selected element.
  void Buy();

  TLabDesc* FindLabDesc(const std::string& name);
  bool CanBuy(const std::string& name);
  bool DependenciesMet(const TLabDesc& element) const;

  TLaboratoryDesc& Desc() { return desc_; }
  const TLabDesc* GetSelected() const { return selected_; }
  static bool IsBought(const TLabDesc& element) { return element.runtimeFlags[0]; }
  static bool IsEffectRunning(const TLabDesc& element) { return element.runtimeFlags[1]; }
  // The lasting particle systems made for an element.
  const std::vector<std::unique_ptr<CEngParticleSystem>>& ConstParticles(const TLabDesc& element) const;

 private:
  static void OnBuy(void* source, void* owner);
  CMultiElement* ShopList();
  size_t IndexOf(const TLabDesc& element) const;
  void ReleaseEffects();

  TLaboratoryDesc desc_;
  std::unique_ptr<CEngResourceManager> resources_;
  TLabDesc* selected_ = nullptr;
  CEngSprite* background_ = nullptr;
  // By element index: its lasting particle systems.
  std::vector<std::vector<std::unique_ptr<CEngParticleSystem>>> constParticles_;
};
