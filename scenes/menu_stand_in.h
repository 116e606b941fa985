// The main menu until its own scene exists: page 1 of the GUI over the
// menu's background ("spt_default_back" of the main resources), with the
// menu's particle layers and the menu music.
#pragma once

#include "scenes/base_scene.h"

class CMenuStandInScene : public CBaseScene {
 public:
  static constexpr int kMenuPage = 1;
  static constexpr const char* kBackground = "spt_default_back";

  // The base load, then page 1 and the menu music.
  bool Load(const char* path) override;
  // The background, then the base's lower layers.
  void RenderLowerLayer() override;
};
