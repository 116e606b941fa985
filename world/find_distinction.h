// Spot the differences: two pictures side by side, each a scene field of the
// game. The player works in the right one (the field holding (700, 10)); the
// pointer is held out of the left one, a copy of the cursor is drawn at the
// matching point there, and a click finds the object at the matching point
// of either picture. Found differences leave signs that fade in. The menu
// button over the left picture stays reachable: when the pointer's mirror
// point comes onto it, the pointer jumps there. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "world/find_object.h"

class CEngSprite;

struct TFoundSign {
  float x = 0.0f, y = 0.0f;  // game space
  float alpha = 0.0f;        // 0 to 255
};

class CFindDistinction : public CFindObject {
 public:
  // A point of the right picture in the normal layout.
  static constexpr float kRightPictureX = 700.0f;
  static constexpr float kRightPictureY = 10.0f;
  static constexpr int kMirrorCursor = 4;  // "spt_cursor_shot"
  static constexpr int kMaxEntries = 10000;
  enum : int32_t { kPointerRight = 0, kPointerOnButton = 1 };

  CFindDistinction();
  ~CFindDistinction() override;
  bool Init() override;                                                                // 1
  void Update(float dt) override;                                                      // 4
  void RenderCursorMarks() override;                                                   // 25
  bool SaveToRecord(TLocationProgress* record) override;                               // 36
  bool SaveInsideToRecord(TLocationProgress* /*record*/) override { return false; }    // 38
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;                // 39
  bool RendersWorldObjects() override { return false; }                                // 41
  CWorldObject* FindObjectAtEx(float x, float y, CBaseGame* game, int mode) override;  // 42
  int GetMaxListEntries() override { return kMaxEntries; }                             // 75
  void MarkFoundPosition(CWorldObject* object) override;                               // 82

  int32_t cursorState = kPointerRight;
  std::vector<TFoundSign> foundSigns;
  CEngSprite* signSprite = nullptr;  // the location resources'
  float signFadeSpeed = 100.0f;      // alpha per second
};
