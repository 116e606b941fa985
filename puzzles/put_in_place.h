// The places (game type 71): items ("mutex" 1000) stand on places ("mutex"
// 1 to 999, the place's id; "neighbors" the ids of linked places between
// "|"). A click on an item takes it up and lights every free place reached
// from its own through free places; a click on a lit place sets it there,
// and any other click lets it go. Solved when every item stands exactly on
// its "need_position", judged after each click that lets an item go.
// Places are drawn only while lit. Input waits 700 ms after the load.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"

class CGamePutInPlace : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  static constexpr int kIdle = 0;
  static constexpr int kCarrying = 5;
  static constexpr int kItem = 1000;

  CGamePutInPlace() = default;
  ~CGamePutInPlace() override;

  // The template's load, the place map and links; every place dark and its
  // occupancy read from where the items stand.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  // The active objects' first pictures.
  void Render() override;
  std::string SaveState() override { return SaveObjectPositions(*this); }
  // The saved positions; the occupancy is read again either way.
  bool LoadState(const char* text) override;

  static bool IsItem(const TSpriteStates& object) { return object.mutex == kItem; }
  static bool IsPlace(const TSpriteStates& object) { return object.mutex >= 1 && object.mutex <= 999; }
  bool IsActive(const TSpriteStates& object) { return Extra(Index(object)).active; }
  void SetActive(TSpriteStates& object, bool on) { Extra(Index(object)).active = on; }
  size_t Index(const TSpriteStates& object) const {
    return static_cast<size_t>(&object - desc.Sprites_Desc_States.data());
  }
  // The topmost item (idle) or place (carrying) under the point.
  TSpriteStates* FindCandidateAt(const engVector& point);
  void RefreshOccupancy();
  bool AllInPlace();
  void ActivateReachable(int id, std::set<int>& visited);

  int play_state = kIdle;
  uint32_t load_time = 0;
  TSpriteStates* carried = nullptr;
  std::map<int, TSpriteStates*> places;
  std::map<int, std::vector<int>> links;  // by place id
  TSpriteStates* hovered = nullptr;
};
