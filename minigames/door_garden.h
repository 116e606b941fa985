// The garden beds (game type 35): visible parts ("mutex" 0-99, the kind)
// are dragged onto hidden drop zones ("mutex" 100 and up, for kind
// "mutex" - 100). Over a zone the dragged picture turns into that kind's;
// a drop on a zone of another kind uses the part up and reveals the first
// hidden part of the zone's kind; elsewhere the part flies back home.
// Solved when the visible parts of each kind number the "points" entry's y.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "minigames/template_mini_game.h"

class CDoorGarden : public CTemplatePuzzle {
 public:
  static constexpr int kIdle = 0;
  static constexpr int kDragging = 1;
  static constexpr int kReturning = 6;

  CDoorGarden() = default;
  ~CDoorGarden() override = default;

  void Update(float dt) override;
  void Render() override;
  // Every object's drawn flag ("int_array").
  std::string SaveState() override;
  // The drawn flags back (positions are not kept); false (nothing changed)
  // for a missing, damaged or foreign text.
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;

  // The kind of the first zone (drawn or not) opaque under the point; -1.
  int ZoneKindAt(const engVector& point);
  // Reveals the first hidden part of the kind and sends the grabbed part,
  // hidden, home.
  void PlaceKind(int kind);
  bool KindCountsMatch();

  engVector grab_offset;
  TSpriteStates* grabbed = nullptr;
  std::vector<TSpriteStates*> kind_models;
  int drag_kind = -1;
  int mode = kIdle;
  float return_speed = 1.0f;
  bool dragging = false;
};
