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
class CMultiElement;
struct THOScene;

// What one frame of the scene knows of the pointer and the press, handed
// from the frame update to the clicks, the held items and the finding.
struct TSceneFrame {
  float dt = 0.0f;
  engVector mouse;                  // the pointer, game space
  bool held = false;                // the left button is down now
  bool fresh = false;               // ... and the press is not used yet
  bool counts = true;               // the press may still count as a false click
  bool doorTaken = false;           // the press entered a door
  bool itemUsed = false;            // a carried item found its object
  bool foundByItem = false;
  bool foundByPair = false;
  CWorldObject* hovered = nullptr;  // the object under the pointer
  // The acting object of the clicks, its automatic kind (7, 11 or 0) and
  // the sub-game the press or the object leads to.
  CWorldObject* acting = nullptr;
  int automaticKind = 0;
  int subGame = -1;
  bool triggersAllowed = true;
  bool waitFired = false;
  // The inventory item in an AutoPlayGame state, remembered this frame.
  std::string autoItemType;
  int autoItemState = -1;
};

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
  void Update(float dt) override;                            // 4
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
  void ApplySubGameResult(int gameNumber) override;          // 56
  void ShowGetObjectDialog(CWorldObject* object) override;   // 57
  bool SaveToRecord(TLocationProgress* record) override;     // 36
  bool SaveInsideToRecord(TLocationProgress* record) override;  // 38
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;  // 39
  // The text of the record that LoadFromRecord reads as the object scene.
  const std::string& RecordSceneText(const TLocationProgress& record, bool inside) const;
  bool RendersWorldObjects() override { return true; }       // 41
  void UseHint() override;                                   // 44
  bool IsOnFindList(const THidingObjectDesc* description) override;  // 46
  void SetSolved(bool value) override { solved = value ? 1 : 0; }  // 47
  void ReleaseSceneField() override;                         // 49
  std::string GetProgressText() override;                    // 50
  bool CanClickScene(int button) override;                   // 67
  bool IsInteractionLocked() override;                       // 68
  void RenderFlyingEffects() override;                       // 63
  void ShowMoveLocationArrows() override;                    // 65
  bool FindAllRemaining() override;                          // 66
  float GetWinDisplayTime() override { return winDisplayTime; }  // 69

  // ---- Its own slots ----
  virtual void ResetToolbarSearchList();                     // 76
  virtual void OnSceneLoaded() {}                            // 77
  virtual bool SetsUpOwnScene() { return true; }             // 78
  virtual void CountFoundObject(CWorldObject* object);       // 79
  virtual void PointAtObject(CWorldObject* /*object*/) {}    // 80
  virtual bool AllowsHintArrow() { return true; }            // 81
  virtual void MarkFoundPosition(CWorldObject* /*object*/) {}  // 82
  // 83: kept for the search variants; the scene itself answers none.
  virtual CWorldObject* GetListHintTarget(CWorldObject** /*second*/) { return nullptr; }
  // 84: the object a hint points at (and a second one shown with it);
  // gameNumber -1 means this game's own number.
  virtual CWorldObject* GetActiveHintTarget(CWorldObject** second, int gameNumber);
  virtual int GetOverlayAlpha() { return 255; }              // 85

  // ---- Finding ----
  // Takes the object as found: scores it, takes it out of the scene and
  // records it; false, changing nothing, when it does not count.
  bool OnObjectFound(CWorldObject* object, bool force, bool composite, bool automatic);
  // Whether OnObjectFound takes the object as found without force.
  bool CountsAsFind(const CWorldObject* object);
  // Whether the search finished by a find counts in the story: the level's
  // finished event, the sub-location's record complete, the level won and
  // the awards of a level's end. A room of the mini-games mode answers no.
  virtual bool CountsForStory() const { return true; }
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

  // ---- Hints ----
  // A door in this scene towards a location game of the sub-location that
  // still has something to do; null when none.
  CWorldObject* FindHintRouteObject();
  // Whether the game, or a game reached from it through the graph of the
  // location games, has something to do. The visited set is the caller's
  // copy: no game is searched twice along one path.
  bool GameHasHintContent(int gameNumber, std::set<int> visited, const std::map<int, std::set<int>>& graph);
  // The scene objects named by a ";" list (and by the lists their own
  // states name); the first name without an object goes to hintItemName.
  void ResolveLinkedObjects(const std::string& names, CWorldObject** first, CWorldObject** second);

  // ---- Developer panels ("cheats_on") ----
  // The item panel: every map description with an icon; a press gives the
  // item.
  void RenderDeveloperItemPanel();
  void CollectDeveloperItems();
  // The game list: the sub-location's scene games and mini-games; a press
  // enters one afresh.
  void RenderDeveloperGameList();
  void CollectDeveloperGames(std::set<int>* sceneGames, std::set<int>* miniGames);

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

  // ---- Inventory use and combining ----
  // Shows "Get_Object" for pendingPickupDesc; false when it cannot.
  bool FillGetObjectDialog(CWorldObject* object);
  // Takes pendingPickup into the inventory.
  void TakePendingPickup();
  // Ends a pick-up when its dialog closes.
  void FinishPickup();
  // The effects of the description's state on other games, the inventory
  // and the notepad.
  void ApplyStateEffects(THidingObjectDesc* description, int stateIndex);
  // Whether the item carried from the strip combines with the one in the
  // cell under the pointer; the cells and the result.
  bool CombineInventoryItems(CMultiElement* widget, int* selectedCell, int* targetCell, std::string* result);
  // What other games queued in the profile for this game: object states,
  // enables and removals; run every frame.
  void ApplyPendingObjectStates();
  void ApplyPendingEnables();
  void ApplyPendingRemovals();
  // The object the carried item is dropped on; false when none.
  bool FindItemDropTarget(CWorldObject** out);
  // The selected half's partner under the point, or null (the half then
  // flies back when both have their state pictures).
  CWorldObject* FindPairPartnerAtPoint(const engVector& point);

  // The inventory's drag end, the "Get_Object" dialog's close and a click
  // on its picture.
  void OnInventoryDragEnd();
  void OnGetObjectClosed();
  void OnPickupImageClicked();

  // ---- The frame's parts ----
  // The automatic actions, the press by action kind and the sub-game
  // triggers; false when the frame ends there.
  bool RunSceneActions(TSceneFrame* frame);
  // A fresh press while an object is dragged: its drop on its target.
  void DropDraggedObject(TSceneFrame* frame);
  // Click animation, pair halves and the carried item's drop.
  void HandleHeldItemsAndPairs(TSceneFrame* frame);
  // The carried item used on the target.
  void UseHeldItem(TSceneFrame* frame, CWorldObject* target);
  // The wrong use of a carried item: its dialogs, the item sent back.
  void RefuseHeldItem(TSceneFrame* frame);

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
  // A quick click presses and releases in one frame: the press that gave
  // the hint then must not dismiss it as a press on the scene does.
  uint8_t hintGivenByPress = 0;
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
  // The developer panel shows the hovered object in full.
  uint8_t devVerbosePanel = 0;

 private:
  // Whether the description is a location played outside free play: such a
  // game is never solved by itself.
  bool IsLocationOutsideFreePlay() const;
  void CreateFindOpenEmitters();
  // Stores the scene's text; false when the scene gives none.
  bool SaveSceneText(std::string* first, std::string* second);
  // CheckSubGameBlockDone by the sub-object number (the object may be gone).
  void CheckSubGameBlockDoneFor(int subObject);
  // Parts of the frame update.
  void UpdateGoalAndWin(float dt);
  CWorldObject* FilterHovered(TSceneFrame* frame, CWorldObject* hovered);
  void RunDeveloperTools(CWorldObject* hovered);
  bool BookPress(TSceneFrame* frame);
  bool EnterDoor(TSceneFrame* frame);
  void SelectObjectCursor(CWorldObject* object, bool withNextText);
  void RunInventoryItemStates(TSceneFrame* frame);
  void CountFalseClick();
  void EndFrame(const TSceneFrame& frame);
  void DispatchAction(TSceneFrame* frame, CWorldObject* object);
  bool RunSubGameTriggers(TSceneFrame* frame);
};
