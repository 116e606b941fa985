// The hidden-object game: the game mode of a scene whose objects the player
// searches for, and the base of the object-action game and of the search
// variants. It adds to the game-mode base the score and combo of found
// objects, the pick-up of items, the pair half on the pointer, the hint
// arrows, the scroll of a wide scene, the scene texts kept in a
// sub-location's progress record and ten slots of its own (76 to 85).
//
// Pointers to world objects are not owned: the registry owns the objects
// and tells the game when one goes, and the game forgets it then. Main
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "world/base_game.h"
#include "world/world_context.h"

class CEngSprite;
struct THOScene;

// A sprite that fades in and out over the scene.
struct TFadingMark {
  CEngSprite* sprite = nullptr;  // not owned
  uint8_t rising = 0;
  float alpha = 0.0f;
  float elapsed = 0.0f;
  float duration = 0.0f;
  float speed = 0.0f;  // alpha per second
  float x = 0.0f, y = 0.0f;
};

// One arrow drawn with the "hint_arrow" animation.
struct THintArrow {
  float x = 0.0f, y = 0.0f;
  float rotation = 0.0f;  // radians
  float alpha = 0.0f;
  uint8_t active = 0;
  float timeLeft = 0.0f;
};

class CFindObject : public CBaseGame, public IObjectDeletionListener {
 public:
  CFindObject();
  ~CFindObject() override;  // 0

  // ---- The base slots it replaces ----
  bool Init() override;                                      // 1
  void UpdateEffects(float dt) override;                     // 5
  void Render() override;                                    // 8
  void RenderOverlay() override;                             // 11
  void RenderNextLocationText() override;                    // 14
  bool IsGoalReached() override;                             // 15
  bool IsSolved() override;                                  // 17
  bool GetModeFlag() override { return false; }              // 18
  bool LoadScene(const TGame* record) override;              // 19
  bool CheckGoal() override { return IsGoalReached(); }      // 28
  void SetTimeLeft(int seconds) override;                    // 35
  bool SaveToRecord(TLocationProgress* record) override;     // 36
  bool SaveInsideToRecord(TLocationProgress* record) override;  // 38
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;  // 39
  bool RendersWorldObjects() override { return true; }       // 41
  bool IsOnFindList(const THidingObjectDesc* description) override;  // 46
  void SetSolved(bool value) override { solved = value ? 1 : 0; }  // 47
  void ReleaseSceneField() override;                         // 49
  std::string GetProgressText() override;                    // 50
  bool CanClickScene(int button) override;                   // 67
  bool IsInteractionLocked() override;                       // 68
  void RenderFlyingEffects() override;                       // 63
  void ShowMoveLocationArrows() override;                    // 65
  float GetWinDisplayTime() override { return winDisplayTime; }  // 69

  // ---- Its own slots ----
  virtual void ResetToolbarSearchList();                     // 76
  virtual void OnSceneLoaded() {}                            // 77
  virtual bool SetsUpOwnScene() { return true; }             // 78
  virtual void CountFoundObject(CWorldObject* object);       // 79
  virtual void PointAtObject(CWorldObject* /*object*/) {}    // 80
  virtual bool AllowsHintArrow() { return true; }            // 81
  virtual void MarkFoundPosition(CWorldObject* /*object*/) {}  // 82
  // 83, 84: the hints choose their targets; none until they do.
  virtual CWorldObject* GetListHintTarget() { return nullptr; }
  virtual CWorldObject* GetActiveHintTarget(CWorldObject** /*second*/, int /*gameNumber*/) { return nullptr; }
  virtual int GetOverlayAlpha() { return 255; }              // 85

  // ---- Finding ----
  // Takes the object as found: scores it, takes it out of the scene and
  // records it; false, changing nothing, when it does not count.
  bool OnObjectFound(CWorldObject* object, bool force, bool composite, bool automatic);
  // One more find of the type, and the list rewritten.
  void CountFoundType(const std::string& type);
  // Closes the sub-game block of the object's sub-object once none of its
  // objects is left.
  void CheckSubGameBlockDone(CWorldObject* object);
  // Remembers a found part of a global object in the profile.
  void RecordGlobalPart(CWorldObject* object);
  // The goal test: no list line still asks for objects (with the scene
  // check: for objects this game still has).
  bool IsNothingLeftToFind(bool sceneCheck);
  // The combo closes once its window has passed: called every frame.
  void UpdateCombo(float dt);
  // The wrong-click marks of the touch-test mode.
  void AddWrongClickMark(const engVector& point, bool touchOffset);
  void UpdateFadingMarks(float seconds);
  void RenderFadingMarks();
  // Whether the running tutorial lets the object be clicked.
  bool IsClickAllowedByTutorial(CWorldObject* object);

  // ---- Drawing and effects ----
  // The next-location text follows the pointer over an object that leads on.
  void ShowNextLocationText(CWorldObject* object);
  // Scrolls a wide scene between its left edge and its middle.
  void StartScrollToBackScreen();
  void UpdateSceneScroll();
  // An arrow drawn with "hint_arrow"; with clearOthers the others fade.
  void AddHintArrow(const engVector& point, float rotation, bool clearOthers);
  void AddSubGameHintArrow();

  // ---- Scene queries ----
  // Whether the object of that description and record offers an action
  // now; *leadsOn tells whether it leads on into an open sub-game.
  bool EvaluateObject(const THidingObjectDesc* description, const std::string& name, int stateIndex,
                      const std::vector<TSubGameDesc>& subGameList, int gameNumber, uint8_t* leadsOn);
  bool LeadsToOpenSubGame(CWorldObject* object);
  // The scene's doors to open sub-locations and sub-games.
  bool CollectOpenSubGameObjects(std::set<CWorldObject*>* out);
  bool HasHintWork(const TGame* description) const;
  // Every object a hint may point at, appended; one of them at random.
  CWorldObject* CollectHintCandidates(std::vector<CWorldObject*>* out);
  bool FindCombinableItems();
  void FindDragHintPair(CWorldObject** dragged, CWorldObject** target);
  static bool IsGameReachable(int target, int from, const std::map<int, std::set<int>>& links,
                              std::set<int>* visited);
  void ReturnItemIfUnneeded(CWorldObject* object, const std::string& item);
  std::string GetFindOpenText(CWorldObject* object, uint8_t* find, uint8_t* empty, engVector* position);

  // ---- Scene texts and helpers ----
  // Reads the game's stored scene records of the current sub-location into
  // the list: the latest text, else the one taken after the game's state.
  bool LoadStoredSceneRecords(const TGame* description, std::vector<THOScene>* records);
  // Whether any placed object of any game is swapping its picture.
  bool AnyObjectSwapping();
  // The first object of this game whose description has that name.
  CWorldObject* FindObjectByName(const std::string& name);
  // Another object of this game with the same combination mutex.
  CWorldObject* FindGroupPartner(CWorldObject* object);
  bool HasObjectsOfType(const std::string& type);
  // Appends every placed object (all games) with that combination mutex.
  bool CollectObjectsByCombiMutex(std::vector<CWorldObject*>* out, int mutex);

  // The inventory's drag end, the "Get_Object" dialog's close and a click
  // on its picture; item use and pick-up act on them.
  void OnInventoryDragEnd() {}
  void OnGetObjectClosed() {}
  void OnPickupImageClicked() {}

  // The registry's notice: every kept pointer to the object is cleared.
  void OnObjectDeleted(CWorldObject* object) override;

  // ---- Members, in declaration order ----
  uint8_t forceFindList = 0;
  int devPanelScroll = 0;
  std::vector<THidingObjectDesc*> devPanelItems;  // not owned
  CWorldObject* pendingPickup = nullptr;
  THidingObjectDesc* pendingPickupDesc = nullptr;
  engVector pickupImagePos;
  int scrollState = 0;
  engVector scrollTarget;
  float scrollSpeed = 0.0f;
  int inventoryHintShown = -1;
  uint8_t devItemPanelShown = 0;
  uint8_t devGameListShown = 0;
  uint8_t devButtonWasDown = 0;
  uint8_t pairMarkerShown = 0;
  int pairMarkerAnim = -1;
  float pairMarkerRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  uint8_t hintRunning = 0;
  std::string hintItemName;
  uint8_t hintFlightAllowed = 0;
  int hintEmitter = -1;
  uint8_t crucibleHint = 0;
  std::vector<TFadingMark> fadingMarks;
  std::vector<THintArrow> hintArrows;
  int hintArrowAnim = -1;
  uint8_t hintArrowShown = 0;
  uint8_t arrowShown = 0;
  float hintArrowTime = 0.0f;
  uint8_t plusKeyHeld = 0, minusKeyHeld = 0;
  uint8_t pairReturning = 0;
  engVector pairPos;
  uint8_t dropAttempted = 0;
  engVector dragPos;
  uint8_t clickPlayFired = 1;
  CWorldObject* clickPlayObject = nullptr;
  uint8_t solved = 0;
  int cursorIndex = 0;
  uint8_t goalReached = 0;
  engVector dragGrabOffset;
  uint8_t buttonWasDown = 0, clickConsumed = 0;
  float timePerClick = 0.0f;
  float comboTimeLeft = 0.0f;
  int clickScore = 1;
  int comboCount = 0;
  int findCountTotal = 0;
  CWorldObject* hintTarget = nullptr;
  CWorldObject* hintSecondTarget = nullptr;
  CWorldObject* selectedPairObject = nullptr;
  std::set<CWorldObject*> fadingObjects;
  float playClock = 0.0f;
  std::map<CWorldObject*, int> objectEmitters;  // sparkles of the find-and-open objects
  float clickBlockTime = 0.0f;

 private:
  // Whether the description is a location played outside free play: such a
  // game is never solved by itself.
  bool IsLocationOutsideFreePlay() const;
  void CreateFindOpenEmitters();
  // Stores the scene's text; false when the scene gives none.
  bool SaveSceneText(std::string* first, std::string* second);
  // CheckSubGameBlockDone by the sub-object number (the object may be gone).
  void CheckSubGameBlockDoneFor(int subObject);
};
