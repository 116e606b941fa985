// The match-three game (game type 14): a field whose board of typed,
// sometimes layered cells holds pieces that fall into the gaps below them.
// This part holds the game's fields with their defaults, the reading of its
// description into the board, and the board's own answers to the game
// interface. Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "match3/match3_board.h"
#include "match3/match3_deal.h"
#include "match3/match3_modes.h"
#include "minigames/puzzle_game.h"
#include "schema/minigame_desc.h"
#include "schema/minigame_states.h"
#include "world/match3_world_object.h"

class CBaseGui;
class CEngSprite;
class CMultiElement;
class CProfile;
struct SceneField;

// One run of a match: (piece kind, cell) pairs; kind -1 marks a cell that
// cannot match.
using Match3Run = std::vector<Match3KindCell>;

// The phases of the play loop.
enum Match3Phase : int {
  M3_PHASE_PLAY = 0,
  M3_PHASE_FLY_OUT = 1,
  M3_PHASE_TAKE_OVER = 2,
  M3_PHASE_SETTLE = 3,
  M3_PHASE_INTRO = 4,
};

// The goal names, index = goal.
extern const char* const Match3GoalTable[9];

using Match3Base = CPuzzleGame;

// The play modes.
enum Match3Mode : int {
  M3_MODE_CLASSIC = 0,
  M3_MODE_GROUP = 1,
  M3_MODE_SPEND = 2,
  M3_MODE_STRETCH = 3,
  M3_MODE_GUN = 4,
};

class CMatch3 : public Match3Base, public IMatch3BoardSide {
 public:
  CMatch3();
  ~CMatch3() override;

  bool IgnoresSceneScroll() override { return true; }                        // 2
  bool LoadScene(const TGame* record) override;                              // 19
  void RotateField(int direction) override { RotateField(direction != 0); }  // 33
  bool Init() override;                                                      // 1
  void Update(float dt) override;                                            // 4
  bool IsGoalReached() override { return IsSolved(); }                       // 15
  bool IsSolved() override { return solved != 0; }                           // 17
  bool GetModeFlag() override { return clickLimitReached; }                  // 18
  // Busy too while its pieces come in at the start.
  bool IsNotBusy() override { return inputState == 0 && !introRunning && phase == M3_PHASE_PLAY; }  // 52
  bool GetScrollCorrection(engVector* offset) override;                      // 64
  // The board is the game's picture: a press on it is a press on the game.
  bool IsMouseOverGameArea() override;  // 48

  // A quarter turn: plays "rotate_field" and turns the board's target angle
  // (clockwise unless counterClockwise). Returns the argument.
  bool RotateField(bool counterClockwise);

  // Reads a description: the text itself when it parses as XML, else the
  // file it names (through the virtual file system). False, with one log
  // line and the board as it was, for neither, another root, a size that is
  // not positive or a size other than the cells of "words".
  bool LoadDescription(const char* text) override;
  // LoadDescription; for the level's board (levelBoard) a layout on which no
  // move can exist is refused too, with a log line.
  bool ReadDescription(const char* text, bool levelBoard);
  // Builds the per-cell lists from the description's matrices; the peel
  // counts and bonus states stay while the restored flag is set.
  void ParseBoardMatrices();
  // Whether the description's type names a fixed special counter.
  bool IsSpecialCounterType(const THidingObjectDesc* description) const;
  // The piece under a screen point (the scroll offset taken into account);
  // its cell goes to *index when one is found.
  CMatch3WorldObject* GetPieceAtPoint(float x, float y, int* index);

  // ---- Play (match3_play.cpp) ----
  // The goal of a name, -1 for none.
  static int FindGoalIndex(const std::string& name);
  // The current profile, null without one; its difficulty (0 easy to 3
  // custom; 0 without a profile).
  static CProfile* Profile();
  static int Difficulty();
  // The difficulty the board in play was dealt for (the profile's until a
  // board is dealt): a board keeps its run length and the kinds of its new
  // pieces until the next new board, whatever the profile says meanwhile,
  // since a board dealt for long runs holds shorter ones that would clear
  // themselves.
  int BoardDifficulty() const;
  // 3 plus the board's difficulty: 3 to 6.
  int MinRunLength() const;
  // The kinds the fill (or, with forSpawn, a new piece) draws from: plain
  // kinds from the board difficulty's index of random_objects on, but never fewer
  // than the last two there are (one kind alone would match without end).
  std::vector<int> DrawableKinds(bool forSpawn) const;
  // The index of the name in random_objects, -1 for none.
  int GetKindIndex(const std::string& name) const;
  bool GetSpecialCounterName(int index, std::string* name) const;
  bool GetSpecialObjectName(int index, std::string* name) const;
  bool FindMatches();
  void ResolveMatches();
  void DestroyPieceAt(int cell, bool force);
  bool SetPieceState(int cell, CMatch3WorldObject* piece, int state, int layer);
  void UpdateCascade(float dt);
  void CommitFalls();
  void SpawnPass();
  bool TrySpawnAt(int x, int y);
  CMatch3WorldObject* SpawnPiece(int cell, const char* name);
  void FillBoard();
  // The kinds the description fixes, per cell (-1: the random fill picks).
  void AssignKinds(std::vector<int>* kinds, std::vector<int>* types);
  // A classic fill that holds no move of the run length gets one dealt over
  // cells it does not fix; when the description's fixed pieces leave no room,
  // over those of them the fill may draw as well (logged once).
  void DealAMove(Match3Deal* deal);
  // Whether the fill brings a saved board's pieces back.
  bool RestoresPieces() const;
  // Whether a fill deals a new board of its own (the classic mode, no saved
  // board coming back), which must hold a move.
  bool DealsNewBoard() const;
  // The move dealt with a board may be lost while the holes its description
  // leaves fill and new pieces fall: a new board that comes to rest without
  // a move, before the player has swapped, is dealt again (at most
  // kMaxDeadDeals times in a row, then the restart offer is left to find it).
  void DealAgainIfDeadAtRest();
  static constexpr int kMaxDeadDeals = 8;
  void CollectArtefacts();
  void RemoveAdjacentPairs();
  void PeelSurroundedCells();
  // Adds points to the game's score and to the score counter.
  void AddScore(int points);
  // The base state of a cell's type with its layer index.
  void SetBaseState(int cell, CMatch3WorldObject* piece);
  // Whether the registry still holds the piece placed.
  static bool IsPlaced(const CMatch3WorldObject* piece);

  // ---- Motions (match3_motion.cpp) ----
  bool MovePiecesToCells();
  bool StepFalls();
  bool FlyPiecesOff(float distance, bool fromOldMap, bool fade);
  // The board's pieces (and what lies over them) drawn cut to the board's
  // cells as they are now: at the level's end they fall out of it.
  void ClipPiecesToBoard();
  bool SlideInPieces();
  void SyncOverlayPieces();
  void RemoveShadowedObjects();
  void RemoveStrayObjects();

  // ---- Special pieces and effects (match3_specials.cpp) ----
  // Sets off a special piece: its area goes, and the pieces really removed
  // score one-counter points each plus the bonus coefficient past three.
  void TriggerSpecialPiece(int cell, int type, int lineArgument);
  void EraseSpecialPieceAt(int cell);
  void ExplodeSquare3(int cell);
  void ExplodeSquare5(int cell);
  void ClearLine(int cell, int lineArgument);
  void DestroyKind(int cell);
  // The special-cell emitter of the first bonus_special_array record of the
  // piece's type (none when that record does not collect).
  void AttachSpecialCellEffect(CMatch3WorldObject* piece);
  // Each record of the piece's type may restart that emitter after a while.
  void ScheduleSpecialCellEffect(CMatch3WorldObject* piece);
  // The "accepted" animations (and the first state's particle) of the
  // description at a screen point; returns how many animations started.
  int PlayAcceptedEffect(const THidingObjectDesc* desc, const engVector& point);
  void UpdateAcceptedEffects(float dt);
  void RenderAcceptedEffects();
  // Advances the effect list's emitters and drops the dead ones.
  void UpdateEffectList(float dt);
  // Which back_translate animation (1..3) a cell with that many layers left
  // after a hit plays; 0 for none.
  static int PeelAnimationIndex(int layersAfterHit);
  void PlayPeelAnimation(int cell);
  // Advances the layer animations and releases those whose round ended.
  void UpdateCellAnimations(float dt);
  void ReleaseEffects();

  std::vector<std::pair<int, int>> cellAnims;  // cell, animation
  std::vector<int> effects;                    // particle emitters

  // ---- Bonus items (match3_bonus.cpp) ----
  // Every frame: while an inventory item is dragged its targets show
  // "over" (true); at the release the item acts and is used up when it has
  // targets. False when nothing is dragged.
  bool UseBonus();
  // "bomb" and any item with a radius_effect hit a square.
  static bool IsAreaBonus(const THidingObjectDesc* item);
  // The targets of the item at a (scrolled) game point.
  void TargetBonus(const THidingObjectDesc* item, const engVector& point);
  // The item released at a screen point; whether it was used.
  bool ReleaseBonus(const THidingObjectDesc* item, const engVector& screenPoint);
  // The targets exchange their cells in random pairs.
  void ShuffleTargets();
  void StartPieceEffect(CMatch3WorldObject* piece);
  // The targets return to their look; the item is forgotten.
  void ForgetBonusTargets();
  // Destroys the released item's targets and peels its empty cells, once no
  // accepted animation runs.
  void RunBonusDestruction();
  // While the mixed pieces move to their new cells (true: the frame ends).
  bool UpdateShuffle();
  void ShowBonusTarget(int cell, CMatch3WorldObject* piece);

  // The item being dragged (read by ConsumeBonusItem), null when none.
  const THidingObjectDesc* bonusItem = nullptr;
  std::map<CMatch3WorldObject*, int> bonusTargets;
  std::set<int> bonusEmptyCells;
  std::map<CMatch3WorldObject*, int> destructionList;
  std::set<int> peelList;
  bool shuffleRunning = false;

  // ---- Hints and prompts (match3_hints.cpp) ----
  // A new hint delay; no hint shown.
  void ResetHint();
  // Stores a swap (classic) or a group (group and spend modes) that would
  // clear a run; sets the no-move flag when no move is left.
  void FindHint();
  void FindGroupHint();
  // The board's pieces for the move search.
  Match3KindGrid PieceGrid() const;
  // Whether the description's cells can hold a move of m at all, whatever
  // pieces stand on them.
  static bool LayoutHoldsMove(const TWordsDesc& layout, int m);
  bool IsSwapVisible(const Match3Candidate& candidate) const;
  bool IsGroupVisible(const std::set<CMatch3WorldObject*>& group) const;
  // Whether the shown hint marks the cell.
  bool IsHintCell(int x, int y) const;
  // Offers "restart_splash" at once when no move is left, then at most every
  // 15 seconds.
  void UpdateRestartSplash();
  // The play mode's tutorial page, once per profile.
  void ShowModeTutorial();
  // The inventory's pending tutorial text, once per profile.
  void ShowTutorialHint();
  // The border sprite, null without one; whether a game point hits it.
  CEngSprite* BorderSprite() const;
  bool HitsBorder(const engVector& point) const;
  bool IsOverBorder() const;
  // The tutorial text the inventory strip holds for its last item (set by
  // the strip's side; null: none).
  static std::string (*PendingInventoryTutorial)(CMultiElement* inventory);

  std::vector<Match3Candidate> hintList;
  bool noMove = false;
  float restartSplashTimer = 0.0f;

  // ---- Drawing (match3_render.cpp) ----
  void Render() override;             // 8
  void RenderBoard() override;        // 10
  void RenderOverlay() override;      // 11
  bool ConsumesClick() override;      // 22
  void RenderCursorMarks() override;  // 25
  // The alpha of the board and overlay passes.
  int PassAlpha() const;
  // The cell's centre on screen, scaled and turned with the board.
  engVector CellCentre(int cell) const;
  // Traps, spend arrows, the divide arrow and the gun, over the pieces.
  void RenderBoardExtras();
  void RenderSpendArrow(int cell, const engVector& centre);
  // The two parts of the stretched pieces that cross the board's edge.
  void RenderStretchSplit();
  // Draws the part of a piece that lies in the cell under it, clipped.
  void ShiftPieceInCell(CMatch3WorldObject* piece, const engVector& direction, const engVector& point,
                        bool secondPart);
  // Follows the pointer in whole columns and carries the loaded piece.
  void RenderGun();
  bool IsOverHud() const;
  // The spend mode's chain, by position (null past the end).
  CMatch3WorldObject* ChainPieceAt(int position) const;

  engVector gunPoint;
  int cursorIndex = -1;

  // ---- Loop and pointer (match3_loop.cpp) ----
  bool UpdateIntro(float dt);
  void UpdateBackEffects(float dt);
  // The hint delay and life: a hint after a quiet spell, gone after its life.
  void UpdateHintTimers(float dt);
  // The bonus cells', divide arrow's and hint's animations; the divide
  // arrow's shown and hidden spells.
  void UpdateBoardAnimations(float dt);
  // Pieces taken off the bottom drop out of sight and go.
  void UpdateFallenPieces();
  void HandlePointer(bool withMovingTest);
  void StartSwap(CMatch3WorldObject* a, CMatch3WorldObject* b);
  void UpdateSwap();
  // The peek: Ctrl fades the pieces out, its release brings them back.
  void UpdatePeek(float dt);
  // Whether the play controller waits at the end of a solved level.
  static bool IsLevelEndPhase();

  // ---- Play modes and mode change (match3_input_modes.cpp) ----
  // The mode parts of one pointer step, run before its common part.
  void GroupHover(CMatch3WorldObject* under);
  // The group's click: in every frame in which the button was held.
  void GroupClick(CMatch3WorldObject* under, bool held);
  void SpendPointer(CMatch3WorldObject* under, int cell, bool held);
  // The release of a chain: in frames the button is neither held nor was.
  void SpendRelease();
  void StretchPointer(CMatch3WorldObject* under, int cell, bool held, const engVector& pointer);
  // Members of the group set back to their base state; the set empties.
  void ClearGroupHighlight();
  void ClearChain();
  // Cuts the chain back to end at position last.
  void TrimChain(size_t last);
  // Same column or row, at most one cell apart.
  bool AreOrthogonalNeighbours(const CMatch3WorldObject* a, const CMatch3WorldObject* b) const;
  // The pieces as one run (in cell order), resolved at once.
  void ResolveAsRun(const std::set<CMatch3WorldObject*>& pieces);
  // Moves the piece of cell (x, y) with the drag (or the offset given),
  // wrapping at the board's edges. False when the cell holds no draggable
  // piece.
  bool DragStretchLine(int x, int y, std::set<CMatch3WorldObject*>* moved, engVector* deltaOut,
                       const engVector* offset);
  // Every piece of the dragged line moved; the delta of the drag.
  engVector DragLine(const engVector* offset);
  void UpdateGun(float dt);
  void MoveShot(float dt);
  CMatch3WorldObject* CreateLoadedPiece();
  bool IsGunCellFree();
  // Pieces rise into empty plain cells above them; whether any rose.
  bool RaisePieces();
  // Another mode from its button (clicks, hits, finds and points start
  // again), or without one the board dealt anew in its mode, keeping them.
  void ChangeGameType(CBaseGui* button);
  void ApplyPlayMode() override { ChangeGameType(nullptr); }  // 30
  static void OnMatch3ModeButton(void* button, void* owner);
  // The phases of a mode change (1 to 3); false in any other phase.
  bool UpdateModeChange();
  void TakeOverOldPositions();
  bool CrossFadePieces();
  void RemoveOldPieces();
  // Init's mode buttons: subscribed, shown, enabled by "skip_types", the
  // mode replaced by an enabled one, its button checked.
  void SetUpModeButtons();

  // ---- Goals and counters (match3_goals.cpp) ----
  void TestGoal();
  bool IsBoardCleared(bool bonusMode, bool casual) const;
  bool HasFallenPieces() const;
  bool HasPairPieces() const;
  static bool IsProtectedPiece(const THidingObjectDesc* description);
  void RefreshFindList() override;  // 70
  // One more found object of the type (the removed piece's description
  // type); the scene's own count of a found object stays beside it.
  using Match3Base::CountFoundObject;
  void CountFoundObject(const std::string& type);
  bool AreCountersComplete() const;
  void BindCounterIcons();
  void StopCounterIcons();
  void RenderCounters();
  void CollectCellIds(std::vector<int>* ids) override;  // 55
  void UncoverBonusCell(int index);
  bool CollectBonusCell(int index);
  const TBonusesSpecArray* FindSpecialBonus(const THidingObjectDesc* item, const std::string& pieceType) const;
  bool AwardSpecialBonus(const std::string& pieceType, const engVector& point);
  int GetTargetCount(const THidingObjectDesc* item, int* need) override;  // 24
  void ConsumeBonusItem();

  // ---- Save and restore (match3_save.cpp) ----
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;
  // The kind a restored board names for the cell: false when the cell stays
  // empty; *kind is left alone when nothing is saved for it.
  bool RestoredKindAt(int cell, int* kind) const;

  // IMatch3BoardSide
  bool IsBoardSettled() const override { return boardSettled != 0; }
  void ForgetSelectedPiece(const CMatch3WorldObject* piece) override;
  void EmptyCellOf(const CMatch3WorldObject* piece) override;
  bool HoldsPiece(const CMatch3WorldObject* piece) const override { return board.GetPieceCell(piece) >= 0; }

  // ---- Description and board ----
  TWordsDesc description;
  std::string descriptionName;  // the file (or text) it was read from, for log lines
  bool deadFillLogged = false;  // a fill without room for a move was logged
  bool holeFillLogged = false;  // a fill that left cells empty was logged
  bool newBoardUnchecked = false;  // dealt, not yet seen at rest
  int deadDealsInARow = 0;         // new boards that came to rest without a move
  CMatch3Board board;
  std::set<std::string> specialCounterTypes;
  CEngSprite* activeImageSprite = nullptr;
  CEngSprite* backCounterSprite = nullptr;
  CEngSprite* counterCheckSprites[5] = {};

  // ---- Play settings ----
  int playMode = M3_MODE_CLASSIC;
  int goal = -1;
  int goalParam = 0;
  int noSpawn = 0;
  int clickLimit = -1;  // -1: none
  bool disableRotate = false;
  int bonusScoreCoeff = 5;
  int oneCounterScore = 50;
  int retryScoreCoeff = 15;
  std::string bonusArtefact;
  bool artefactGiven = false;
  int currentClicks = 0;
  int acceptedCounters = 0;

  // ---- Phases ----
  int phase = 4;  // the intro
  int inputState = 0;
  int cascadeState = 0;
  uint8_t boardSettled = 1;
  bool introRunning = true;
  int introStage = 0;
  float boardAlpha = 0.0f;
  float endDelay = 0.0f;
  float shrinkDelay = 0.0f;
  bool shrinking = false;
  bool levelEndPhase = false;
  float finishTimer = 0.0f;
  float tutorialDelay = 1.8f;
  float pieceSpeed = 1.0f;
  float speedFactor = 1.0f;
  float piecesAlpha = 255.0f;
  float piecesAlphaDrawn = 255.0f;
  bool clickLimitReached = false;

  // ---- Board run-time ----
  int spawnPasses = 0;
  float spawnTimer = 1000.0f;
  int destroyedCounter = 0;
  bool piecesMoving = false;
  bool snapPieces = true;  // the first placement is instant
  bool restored = false;
  bool restoredPieces = false;
  int dealtDifficulty = -1;  // the board's difficulty; -1: none dealt yet

  // ---- Pointer and modes ----
  CMatch3WorldObject* hoveredPiece = nullptr;
  CMatch3WorldObject* selectedPiece = nullptr;
  bool buttonWasDown = false;
  CMatch3WorldObject* swapPieces[2] = {};
  engVector swapStarts[2];
  float swapSpeed = 0.7f;
  float swapEase = 1.0f;
  int swapResolutions = 0;
  int stretchState = 0;
  int stretchAxis = 0;
  int stretchLine = -1;
  engVector pressPoint;
  engVector lineOffset;
  int stretchCell = -1;
  CMatch3WorldObject* gunPiece = nullptr;
  float gunReload = 0.0f;

  // ---- Presentation ----
  float hintTimer = 0.0f;
  float hintLife = 0.0f;
  bool hintShown = false;
  int hintCells[4] = {-1, -1, -1, -1};
  bool arrowShown = false;
  float arrowHiddenTimer = 10.0f;
  float arrowShownTimer = 0.0f;
  int hintAnim = -1;
  int arrowAnim = -1;
  int gunAnim = -1;
  int trapAnim = -1;

  // ---- Play run-time ----
  std::vector<Match3Run> matches;
  std::set<Match3KindCell> claimed;
  std::map<int, CMatch3WorldObject*> overlays;   // cell -> piece over it
  std::map<int, CMatch3WorldObject*> oldPieces;  // before a mode change
  std::set<int> type3Cells;
  std::vector<engVector> introPoints;                        // per piece, board order
  std::map<std::string, std::pair<int, int>> foundCounters;  // found, needed
  std::vector<std::pair<engVector, int>> acceptedAnims;
  SceneField* pieceField = nullptr;
  bool recheck = false;
  bool buttonHeld = false;
  int arrowSpendAnim = -1;
  int backFx = -1;
  int backFxUp = -1;
  float backFxTime = 0.0f;
  float backFxUpTime = 0.0f;

  // ---- Play modes (match3_input_modes.cpp) ----
  std::set<CMatch3WorldObject*> groupSet;
  std::vector<CMatch3WorldObject*> spendChain;
  std::set<CMatch3WorldObject*> movedPieces;
  std::set<int> draggedCells;  // the cells of a stretched line
  bool shotInFlight = false;
  bool gunLoaded = false;
  bool gunAnimFinished = false;
  bool piecesRose = false;
  CBaseGui* modeButtons[5] = {};  // classic, group, spend, stretch, gun
  bool rotateAllowed = false;
  CEngSprite* borderSprite = nullptr;
  CEngSprite* dynamicBorderSprite = nullptr;

  // ---- Counters (match3_goals.cpp) ----
  struct TCounterIcon {
    int animation = -1;
    CEngSprite* back = nullptr;
    CEngSprite* fill = nullptr;
    const std::pair<int, int>* counter = nullptr;  // found, needed
    engVector position;
    bool bound = false;  // a description of its type was found
  };
  std::vector<TCounterIcon> counterIcons;  // per find_counters_interface_pos entry
  std::vector<CEngSprite*> specialBonusSprites;  // per bonus_special_array entry

  // ---- Saved record (match3_save.cpp) ----
  TMatch3Serialize saved;

 private:
  // Destroys the offsets of the 5 x 5 table from the cell, the first count.
  void DestroyOffsets(int cell, int count);
  // Releases the animations the last description made.
  void ReleaseDescriptionAnimations();
};
