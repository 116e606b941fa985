// The main menu until its own scene exists: page 1 of the GUI over its
// background ("back-main", which the menu draws itself; "spt_default_back"
// of the main resources without it), the menu's scene files, and the menu
// music. "Play" asks for the play scene; "Exit" opens the page's
// "exit_dialog", or ends the game when the page has none.
#pragma once

#include "scenes/base_scene.h"

class CBaseGui;

class CMenuStandInScene : public CBaseScene {
 public:
  static constexpr int kMenuPage = 1;
  static constexpr const char* kBackground = "spt_default_back";

  // The base load, then page 1, its buttons and the menu music.
  bool Load(const char* path) override;
  // The background, then the base's lower layers.
  void RenderLowerLayer() override;
  void Release() override;

 private:
  static void OnPlay(void* source, void* owner);
  static void OnExit(void* source, void* owner);

  CBaseGui* back_ = nullptr;
};
