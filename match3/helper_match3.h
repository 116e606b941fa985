// The helper match-three (game type 65): a small swap-two-neighbours board
// played in the mini window beside a hidden-object scene. Some cells carry
// layers; a layer goes once its cell has been matched often enough, every
// cleared layer lights a lamp and every fourth cleared cell makes the scene
// find its next listed object (or, beside an inventory-reverting scene, use
// its first item). When it opens, the board is brought in line with what the
// scene has found already. Solved when no cell has a layer left.
//
// Its template objects are the piece kinds ("mutex" 1), the layer object (2,
// the last one) and the lamps (3). It draws and updates everything itself.
// The cells own their animation instances; the kept hidden-object game is
// the controller's. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"

class CFindObject;
struct TGame;
struct TSpriteStates;

enum HelperMatchState : int32_t {
  HELPER_MATCH_INPUT = 0,
  HELPER_MATCH_CLEARING = 4,
  HELPER_MATCH_FALLING = 5,
  HELPER_MATCH_SWAPPING = 7,
  HELPER_MATCH_SETTLED = 10,
};

// Keys of a piece's animations.
enum : int { HELPER_ANIM_IDLE = 0, HELPER_ANIM_CLEARED = 1, HELPER_ANIM_LANDED = 2, HELPER_ANIM_SELECTED = 3 };

struct THelperMatchPiece {
  bool moving = false;
  engVector drawn;
  engVector target;
  int32_t kindIndex = -1;  // index in the kind list; -1 for an empty cell
  std::array<int, 4> animations{-1, -1, -1, -1};
  float idleDelay = 0.0f;
  float idleTimer = 0.0f;
};

struct THelperMatchCell {
  engVector position;  // top-left corner, game space
  int32_t layers = 0;
  THelperMatchPiece piece;
  int32_t hits = 0;  // matches here since the last layer went
  int32_t hitsNeeded = 0;
  int layerClearAnim = -1;
};

struct THelperMatchHint {
  int first = -1;
  int second = -1;
  bool shown = false;
  int32_t repeats = 0;
  int32_t allowed = 5;
  int animation = -1;
};

class CGameMatch3FromHidden : public CTemplateMiniGame {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  static constexpr float kDragDistance = 10.0f;
  static constexpr float kAllLampsSeconds = 0.5f;
  static constexpr int kLayersPerFind = 4;
  // The layered cells a fresh board is reckoned to hold against the scene's
  // finds.
  static constexpr int kFullBoardLayers = 48;
  // Rerolls of a board that keeps making lines (one or two kinds) stop here.
  static constexpr int kMaxRerolls = 1000;
  // Bounds on what a description or a saved board may ask for.
  static constexpr int kMaxSide = 64;
  static constexpr int kMaxCount = 1000000;

  CGameMatch3FromHidden() = default;
  ~CGameMatch3FromHidden() override;

  bool Init() override;
  void Update(float dt) override;
  void Render() override;
  bool SetsUpOwnScene() override { return false; }
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;
  // A first opening has no saved text; the board is still brought in line
  // with the scene.
  bool LoadScene(const TGame* description) override;
  bool CheckSolved() override { return solved != 0; }
  // The board is the game's picture: a press on it is a press on the game.
  bool IsMouseOverGameArea() override;

  // ---- Board ----
  int Width() const { return desc.width; }
  int Height() const { return desc.height; }
  int CellCount() const { return static_cast<int>(cells.size()); }
  // The kind object of a cell's piece, null for none.
  TSpriteStates* KindOf(int cell) const;
  // The cell under a game-space point, -1 outside the board.
  int CellAtPoint(const engVector& point) const;
  engVector BoardOrigin() const;
  // The cells match the description's size (a later description may not).
  bool BoardReady() const;
  int CountLayered() const;
  bool AllLayersCleared() const { return CountLayered() == 0; }
  // A random kind for the cell (none without kinds), drawn where it lies.
  void GiveRandomKind(int cell);
  void GiveKind(int cell, int kindIndex);
  // The piece's animations released and the cell emptied.
  void ClearPiece(int cell);
  // Runs of three or more of one kind into the match set; counted matches
  // add a hit and start the cleared animation.
  bool FindMatches(bool count = true);
  bool FallAndFill();
  bool FindHintMove();
  void LightNextLamp();
  void RewardHiddenGame();
  void ClearHint();
  void ShowHelp();
  // The kept hidden-object game while it is still the current game.
  CFindObject* HiddenGame() const;

  // ---- Members ----
  int32_t play_state = HELPER_MATCH_INPUT;
  uint32_t load_time = 0;
  std::vector<THelperMatchCell> cells;
  std::vector<TSpriteStates*> kinds;
  TSpriteStates* layer_object = nullptr;
  int selected = -1;
  int second = -1;
  std::set<int> match_set;
  float speed = 50.0f;
  CEngSprite* frame_sprite = nullptr;
  THelperMatchHint hint;
  float hint_delay = 5.0f;
  float idle_time = 0.0f;
  std::vector<TSpriteStates*> lamps;
  std::vector<bool> lamp_lit;
  bool all_lamps = false;
  float all_lamps_timer = 0.0f;
  int32_t layered = 0;
  std::set<int> landed;
  engVector press_position;
  CFindObject* hidden_game = nullptr;  // not owned
  bool sound_flag = false;
  // Kept per game, not per class, so two boards never share them.
  int last_under = -1;
  bool turning_back = false;

 private:
  static uint32_t NowMs();
  static void OnHelpClicked(void* source, void* owner);
  void SortTemplateObjects();
  void BuildBoard();
  // The kinds of a new board, one a cell: no line of three, a swap that
  // makes one (match3_deal.h); -1 for every cell without kinds.
  std::vector<int> DealKinds() const;
  void UpdatePointer(int under, const engVector& mouse);
  void UpdateCellAnimations(float dt);
  void UpdateInput(float dt, int under, const engVector& mouse);
  void UpdateSwap(float dt);
  void UpdateClearing(float dt);
  void UpdateFalling(float dt);
  void Select(int cell, bool withSound);
  void ReleaseAnimation(int cell, int key);
  // Moves the piece towards its target at the game's speed; whether it is
  // still on its way.
  bool MovePiece(THelperMatchPiece& piece, float dt) const;
  void PlayDescSwapSound();
  void ReconcileWithScene();
  void RenderPiece(int cell, bool hovered, uint32_t colour);
};
