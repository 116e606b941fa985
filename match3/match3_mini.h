// The small match-three game (game type 51): a board of typed, sometimes
// layered cells played inside the mini window. It runs on the board core the
// large engine uses (match3_board.h) with its own members: classic swaps,
// group clicks, spend chains, row and column stretches and a gun; nine goals;
// bonus items from the inventory; a saved board. Its pieces sweep in from
// the screen's corners. Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "match3/match3_board.h"
#include "match3/match3_deal.h"
#include "minigames/puzzle_game.h"
#include "schema/minigame_desc.h"
#include "schema/minigame_states.h"
#include "world/match3_world_object.h"

class CBaseGui;
class CEngSprite;
class CProfile;
struct SceneField;

// The goal names of the small engine, index = goal.
extern const char* const Match3MiniGoalTable[9];

// One run: (piece kind, cell) pairs; kind -1 marks a cell that breaks it.
using Match3MiniRun = std::vector<Match3KindCell>;

// The start sequence after a mode change: the old pieces leave, the new come
// in, then settle.
enum Match3StartState : int {
  M3S_PLAYING = 0,
  M3S_LEAVING = 1,
  M3S_ARRIVING = 2,
  M3S_SETTLING = 3,
};

// What the board is doing.
enum Match3BoardState : int {
  M3B_IDLE = 0,
  M3B_SWAP = 1,
  M3B_SWAP_BACK = 2,
  M3B_PLAN_FALLS = 3,
  M3B_FALLING = 4,
};

class CMatch3Mini : public CPuzzleGame {
 public:
  CMatch3Mini();
  ~CMatch3Mini() override;

  // ---- Game interface ----
  bool Init() override;
  // A match-three game takes the inventory's items itself: an item carried
  // from its slot of the strip is let go on the board by the release, and
  // the game uses it (UseBonus).
  bool IgnoresSceneScroll() override { return true; }
  void Update(float dt) override;
  void RenderBoard() override;
  void RenderOverlay() override;
  void RenderCursorMarks() override;
  bool LoadScene(const TGame* record) override;
  bool LoadDescription(const char* text) override;
  bool GetModeFlag() override { return clickLimitReached; }
  bool IsGoalReached() override { return solved; }
  bool IsNotBusy() override { return boardState == M3B_IDLE; }
  // The window's picture, the board's cells, and what the board shows beside
  // them for the player (its counters' slots): a click there is the game's,
  // not one outside the window that closes it.
  bool IsMouseOverGameArea() override;
  void RotateField(int direction) override { RotateField(direction != 0); }
  void ApplyPlayMode() override { ChangeGameType(nullptr); }
  int GetTargetCount(const THidingObjectDesc* desc, int* need) override;
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;
  void RefreshFindList() override;
  void CollectCellIds(std::vector<int>* ids) override;
  std::string SaveState() override;
  bool LoadState(const char* text) override;

  bool RotateField(bool counterClockwise);
  // Switches to the mode of the clicked mode button (null: the same mode)
  // and starts a new board.
  void ChangeGameType(CBaseGui* control);
  // A click on a mode button: a new board in that mode, once the start
  // sequence has ended; the current mode's button does nothing.
  void OnModeButton(CBaseGui* control);

  // ---- Start (match3_mini.cpp) ----
  void ParseBoardMatrices();
  static int GoalKindFromName(const std::string& name);
  static CProfile* Profile();
  // The difficulty the board in play was dealt for (the profile's until a
  // board is dealt): the board keeps its run length until the next new
  // board, whatever the profile says meanwhile.
  int BoardDifficulty() const;
  // The current profile's difficulty (0 easy to 3 custom; 0 without one).
  static int ProfileDifficulty();
  // 3 plus the board's difficulty, capped at 2.
  int MinRunLength() const;
  int GetKindIndex(const std::string& name) const;
  bool IsSpecialCounterType(const THidingObjectDesc* desc) const;
  bool GetSpecialCounterName(int cell, std::string* name) const;
  bool GetSpecialObjectName(int cell, std::string* name) const;

  // ---- Board rules (match3_mini_board.cpp) ----
  int CellIndexChecked(int column, int row, bool unchecked) const;
  int GetCellIterationsOrMax(int column, int row) const;
  bool CanHoldPiece(int column, int row) const;
  void BuildBoard();
  // The kinds of a new board per cell (-1: none): special cells draw among
  // the kinds of their flag, fixed counters keep theirs, the others are
  // dealt without a run of the run length (match3_deal.h).
  Match3Deal DealKinds();
  std::vector<int> OrdinaryKinds() const;
  CMatch3WorldObject* SpawnPiece(int cell, const char* name);
  void Refill();
  bool PlanFalls() { return board.ComputeFalls(); }
  void ApplyFalls();
  bool FindMatches();
  void ResolveMatches();
  void DestroyPieceAt(int cell, bool force);
  void SetPieceState(int cell, CMatch3WorldObject* piece, int state, int layers);
  void SetNormalState(int cell, CMatch3WorldObject* piece);
  void WearHardCells();
  void MatchPairs();
  void CollectArtefactCells();
  void UpdateFallingOut();
  // The hidden bonus of a cleared cell, collected at once.
  void RevealBonus(int cell);
  bool CollectWaitingBonus(int cell);
  void AddScore(int points);
  static bool IsPlaced(const CMatch3WorldObject* piece);
  static bool IsProtectedPiece(const THidingObjectDesc* desc);

  // ---- Modes and pointer (match3_mini_input.cpp) ----
  void HandlePointer(bool plan);
  void StartSwap(CMatch3WorldObject* first, CMatch3WorldObject* second);
  void UpdateSwap(float dt);
  void ClearHighlight(std::set<CMatch3WorldObject*>* set);
  void CancelChain();
  void ResolveGroupSet();
  void UpdateStretch(bool held, bool released, const engVector& pointer);
  void UpdateGun(float dt);
  void UpdateGunShot();
  void LoadGunPiece();
  void SettleGunPieces();
  bool IsGunEntryFree() const;
  // The cell under the game-space pointer (scroll taken in), -1 for none.
  int PointerCell(float x, float y) const;

  // ---- Goals and hints (match3_mini_goals.cpp) ----
  void TestGoal();
  bool AreCellsCleared(bool bonus) const;
  bool AnyPairPieceLeft() const;
  bool AnyFallenPieceLeft() const;
  bool AreFindCountersComplete() const;
  void FindHint();
  void FindGroupHint();
  void UpdateHints(float dt);
  void UpdateArrow(float dt);

  // ---- Bonuses (match3_mini_bonus.cpp) ----
  bool UseBonus();
  // The pieces an item would hit with the pointer over the cell.
  std::map<int, CMatch3WorldObject*> BonusPreview(const THidingObjectDesc* item, int cell) const;
  // Sets the item off on its targets; without targets the item stays (false).
  bool ApplyBonusItem(const THidingObjectDesc* item, const std::map<int, CMatch3WorldObject*>& targets);
  // One unit of the item leaves the profile and the inventory widget
  // ("inventory" alone or inside "toolbar_panel").
  void ConsumeBonusItem(const std::string& name);
  void ApplyCellBonus(int cell, int type, int parameter);
  void StartCellBonusAnim(int cell);
  // The first special bonus record for the item's type and the piece's type
  // whose inactive-cell picture is not loaded; null when none.
  const TBonusesSpecArray* FindSpecialBonus(const THidingObjectDesc* item, const std::string& pieceType) const;
  // A removed piece of a record's type sends its icon from `point` to each
  // inventory item the records name, in the inventory's order, until an
  // item has reached its record's maximum (its count and pending count);
  // the flight itself counts the item.
  void AwardSpecialBonus(const std::string& pieceType, const engVector& point);

  // ---- Frame and motions (match3_mini_frame.cpp) ----
  void ScatterPieces();
  bool MovePiecesToCells();
  bool FlyPiecesOff(float distance, bool previousBoard, bool fade);
  bool StepFalls();
  bool IntroStep(float dt);
  void DropPreviousBoard();
  void UpdateOverlays();
  void UpdatePieceAlpha(float dt);
  // The current mode's tutorial page, once per profile; the page of the
  // bonus items once, when one is in the inventory.
  void ShowModeTutorial();
  void ShowInventoryTutorial();
  // With no move left and no click limit, "restart_splash" shows, at most
  // every 15 seconds.
  void UpdateRestartOffer(float dt);

  // ---- Description and board ----
  TWordsDesc description;
  CMatch3Board board;
  std::set<std::string> fixedCounterNames;
  SceneField* pieceField = nullptr;
  std::map<int, CMatch3WorldObject*> overlays;
  std::map<int, CMatch3WorldObject*> previousPieces;
  std::set<int> wearCells;
  std::vector<Match3MiniRun> matches;
  std::set<CMatch3WorldObject*> fallingOut;
  std::vector<std::pair<int, int>> bonusAnimations;  // cell, instance
  std::map<std::string, std::pair<int, int>> findCounters;  // found, required
  TMatch3Serialize savedState;
  bool hasSavedState = false;
  bool restoring = false;
  int dealtDifficulty = -1;     // the board's difficulty; -1: none dealt yet
  bool holeFillLogged = false;  // a deal that left cells empty was logged
  bool deadFillLogged = false;  // a deal without room for a move was logged

  // ---- Parameters ----
  std::string bonusArtefact;
  bool artefactGiven = false;
  int noSpawn = 0;
  int clickLimit = -1;
  int bonusScoreCoeff = 5;
  int oneCounterScore = 50;
  int retryScoreCoeff = 15;
  bool disableRotate = false;
  int playMode = 0;
  int goalKind = -1;
  int goalParam = 0;
  int currentClicks = 0;
  int acceptedCounters = 0;
  bool clickLimitReached = false;

  // ---- States and timers ----
  int startState = M3S_PLAYING;
  int boardState = M3B_IDLE;
  float swapSpeedScale = 1.0f;
  float rowPushTimer = 1000.0f;
  float pieceSpeed = 1.0f;
  float artefactDelay = 1.5f;
  float tutorialDelay = 1.8f;
  float levelEndTimer = 0.0f;
  float levelEndWait = 0.0f;
  bool levelEndingSeen = false;
  bool boardLeaving = false;
  bool introRunning = true;
  int introStage = 0;
  float introDelay = 0.0f;
  float boardAlpha = 0.0f;
  float pieceAlphaValue = 0.0f;
  float effectAlpha = 0.0f;
  bool piecesMoving = false;
  bool groupBusy = false;
  bool shuffling = false;
  int gunRowsLeft = 0;
  int cascadeCount = 0;
  int destroyedCount = 0;

  // ---- Pointer and modes ----
  CMatch3WorldObject* hoverPiece = nullptr;
  CMatch3WorldObject* selectedPiece = nullptr;
  bool buttonWasDown = false;
  CMatch3WorldObject* swapPieces[2] = {};
  engVector swapTargets[2];
  float swapSpeed = 0.7f;
  float swapSpeedFactor = 0.0f;
  std::set<CMatch3WorldObject*> groupSet;
  std::vector<CMatch3WorldObject*> chain;
  int stretchState = 0;
  int stretchAxis = 0;
  int stretchLine = -1;
  engVector pressPosition;
  engVector lastPointer;
  engVector stretchOffset;
  std::set<int> draggedCells;
  CMatch3WorldObject* gunPiece = nullptr;
  bool shotFlying = false;
  bool gunLoaded = false;
  float gunReloadTimer = 0.0f;
  bool gunPiecesMoving = false;
  const THidingObjectDesc* draggedBonus = nullptr;
  std::map<int, CMatch3WorldObject*> highlighted;

  // ---- Hints ----
  float hintTimer = 0.0f;
  float hintLife = 0.0f;
  bool hintShown = false;
  int hintMove[4] = {-1, -1, -1, -1};
  std::vector<std::pair<int, int>> hintCells;
  bool noMoves = false;
  float restartTimer = 0.0f;
  // The divide arrow: shown for a while at random intervals; while it shows
  // the pieces on both sides of a divider are neighbours.
  bool arrowShown = false;
  float arrowTimer = 10.0f;
  float arrowLife = 0.0f;

  // ---- Presentation ----
  CEngSprite* backCounterSprite = nullptr;
  CEngSprite* wallSprite = nullptr;
  CEngSprite* promptSprite = nullptr;
  CEngSprite* layerSprites[5] = {};
  CEngSprite* borderSprite = nullptr;
  CEngSprite* dynamicBorderSprite = nullptr;
  float promptAlpha = 0.0f;
  float promptStep = 300.0f;  // alpha per second, its sign the direction
  int hintAnim = -1;
  int arrowAnim = -1;
  int gunAnim = -1;
  int trapAnim = -1;
  int arrowSpendAnim = -1;
  CBaseGui* modeButtons[5] = {};

 private:
  void ReleaseAnimations();
};

// The width of a counter's fill: the full width times count / needed, at
// most the full width (none for nothing needed).
float CounterFillWidth(float fullWidth, int count, int needed);
// Draws the fill sprite cut to that width at the point; its texture
// rectangle is as it was afterwards.
void DrawCounterFill(CEngSprite* fill, const engVector& at, int count, int needed);

// Registers the small match-three game (type 51) with the game-mode factory.
void RegisterMatch3MiniGameMode();
