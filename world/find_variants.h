// Small variants of the hidden-object game that change how finds are
// counted, which types the list offers and how its lines look, when the
// game counts as solved, or what is drawn over the scene: coincidences,
// pairs of a type, silhouettes, everything into the inventory, the reversed
// inventory and free search with medals. Everything else is the plain game.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "world/find_object.h"

class CBaseGui;
class CEngSprite;

// The game type 3: the plain search with the game's description shown in
// the toolbar's description panel.
class CCoincidenceObjects : public CFindObject {
 public:
  CCoincidenceObjects();
  bool Init() override;  // 1

  CBaseGui* placeDesc = nullptr;
};

// The game type 7: the list offers only types with two or more placed
// objects, and every found object counts.
class CFindPairObject : public CFindObject {
 public:
  CFindPairObject() = default;
  bool Init() override;                                            // 1
  void Update(float dt) override;                                  // 4
  bool HasObjectInProfileRange(const std::string& type) override;  // 71
  void CountFoundObject(CWorldObject* object) override;            // 79

  std::map<std::string, std::set<CWorldObject*>> pairsByType;  // not owned
  CBaseGui* placeDesc = nullptr;

  void OnObjectDeleted(CWorldObject* object) override;
};

// The game type 2: the list shows the silhouettes of the objects, four rows
// 75 high, counted by description name.
class CFindSilhouette : public CFindObject {
 public:
  static constexpr int kMaxLines = 4;
  static constexpr float kRowHeight = 75.0f;
  // Where a silhouette row's picture sits in the row.
  static constexpr float kPictureX = 70.0f;
  static constexpr float kPictureY = 10.0f;

  CFindSilhouette();
  ~CFindSilhouette() override;
  bool Init() override;                                                                    // 1
  void Update(float dt) override;                                                          // 4
  bool HasObjectInProfileRange(const std::string& name) override;                          // 71
  void FormatListLine(const THidingObjectDesc* desc, CBaseGui* list, int count) override;  // 72
  int GetFoundCount(const THidingObjectDesc* desc) override;                               // 74
  void CountFoundObject(CWorldObject* object) override;                                    // 79

  // The placed objects (all games) of exactly that description; false when
  // there is none.
  bool CountObjectsOfDesc(const THidingObjectDesc* description, int* count);

  float savedListHeightStep = 0.0f;
};

// The game type 25: solved only once nothing of the game still waits to go
// into the inventory and every flight to it has landed.
class CAllToInventoryGame : public CFindObject {
 public:
  CAllToInventoryGame() = default;
  void Update(float dt) override;  // 4
  bool AnyToInventoryLeft();
};

// The game type 43: the find list becomes inventory items, and the game is
// solved a second after the inventory was first seen empty.
class CRevertXO : public CFindObject {
 public:
  static constexpr uint32_t kEmptyDelayMs = 1000;
  static constexpr int kItemValue = 2;
  enum : int32_t { kWaitingForEmpty = 0, kInventoryEmpty = 10 };

  // The millisecond clock the wait reads; the engine's clock unless a test
  // installs another (null puts it back).
  using Clock = uint32_t (*)();
  static void SetClock(Clock clock);
  static uint32_t Now();

  CRevertXO() = default;
  bool Init() override;                                                                    // 1
  void Update(float dt) override;                                                          // 4
  void RefreshFindList() override;                                                         // 70
  void OnSceneLoaded() override { forceFindList = 1; }                                     // 77
  bool SetsUpOwnScene() override { return false; }                                         // 78
  CWorldObject* GetListHintTarget(CWorldObject** /*second*/) override { return nullptr; }  // 83

  int32_t revertState = kWaitingForEmpty;
  uint32_t emptySince = 0;
};

// Where a medal earned in a sub-game is drawn.
struct TMedalSpot {
  float x = 0.0f, y = 0.0f;
  int32_t medal = 0;  // 0 gold, 1 silver, 2 bronze
};

// The game type 78: the free search shows the medals earned in the games
// its objects lead to, their counts and the session's score.
class CFreePlayGame : public CFindObject {
 public:
  CFreePlayGame() = default;
  bool Init() override;           // 1
  void RenderOverlay() override;  // 11
  void RenderFrame() override;    // 12

  CEngSprite* medalSprites[3] = {nullptr, nullptr, nullptr};  // the main resources'
  std::vector<TMedalSpot> medalSpots;
  CBaseGui* medalCountTexts[3] = {nullptr, nullptr, nullptr};
  CBaseGui* scoreText = nullptr;
};
