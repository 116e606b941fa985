// The crucible: a tool the player earns once and keeps. Its button sits in
// the HUD's "right_menu"; a press on it picks the crucible up, the next press
// of the left button drops it on a scene object whose state takes it (the
// object is used and advances, the crucible rests a while), else it flies
// back. At most one exists. Main thread only.
#pragma once

#include <string>

#include "engine/helpers/vector.h"

class CBaseGame;
class CBaseGui;
class CEngSprite;
class CWorldObject;
class TiXmlElement;

class TiegelTool {
 public:
  // The tool, made when absent; false (and no tool) when the button or the
  // description is missing.
  static bool Create();
  // Deletes the tool.
  static void Destroy();
  ~TiegelTool();

  void SetButtonShown(bool shown);
  void SetActive(bool on);
  // Picks the crucible up, only while it rests at full alpha.
  void BeginDrag();
  engVector GetButtonCenter() const;
  void Update(float dt);
  void Render();
  void RenderDrag();
  // The drop on the game's objects: the object that takes the crucible, or
  // false (the crucible then flies back).
  bool DropOnObject(CWorldObject** out, CBaseGame* game);

  CBaseGui* button = nullptr;
  CEngSprite* backSprite = nullptr;
  engVector backOffset;
  CEngSprite* beforeSprite = nullptr;
  engVector beforeOffset;
  CEngSprite* dragSprite = nullptr;
  engVector buttonPos;
  bool active = false;
  engVector dragPos;
  int state = 0;  // 0 resting, 1 dragging, 2 flying back
  float restTime = 0.0f;
  float alpha = 255.0f;

 private:
  bool Init();
};

// The tool, or null.
TiegelTool* GetTiegelTool();
