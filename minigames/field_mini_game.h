// The field mini-game: the base of every mini-game. It is an object-action
// game (a small scene of world objects) with up to three phases kept in the
// profile (0 top scene, 1 the puzzle itself, 2 only the inside scene after
// the solve), the window's close and skip buttons, a field of picture pieces
// in cells, pieces flying to their new cells with a particle trail, and the
// "Serialize" state document of the field. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/helpers/vector.h"
#include "world/object_action_game.h"

class CEngSprite;
struct TMiniGameField;

// A cell of the field: (column, row), ordered by column, then row.
using TFieldCellKey = std::pair<int, int>;

// Piece looks: cut from the active (home), inactive (away) and over
// (hovered or selected) pictures.
enum : int { PIECE_LOOK_HOME = 0, PIECE_LOOK_AWAY = 1, PIECE_LOOK_OVER = 2 };

struct TFieldCell {
  TFieldCell() = default;
  ~TFieldCell();
  TFieldCell(TFieldCell&& other) noexcept;
  TFieldCell& operator=(TFieldCell&& other) noexcept;
  TFieldCell(const TFieldCell&) = delete;
  TFieldCell& operator=(const TFieldCell&) = delete;
  // Deletes the cell's sprites.
  void ClearSprites();

  int piece = -1;                        // the piece now lying in the cell
  std::map<int, CEngSprite*> sprites;    // look to sprite, owned
};

// One piece on its way to its new cell.
struct TFieldFlyEffect {
  CEngSprite* sprite = nullptr;  // the piece's home look, not owned
  int piece = -1;
  engVector start, current, target;
  int emitter = -1;  // the trail, -1 for none
};

class CFieldMiniGame : public CObjectActionGame {
 public:
  CFieldMiniGame() = default;
  ~CFieldMiniGame() override;

  // ---- The base slots it replaces ----
  bool Init() override;                                      // 1
  bool InitField() override;                                 // 3
  void Update(float dt) override;                            // 4
  void UpdateAsBackground(float dt) override;                // 7
  void Render() override;                                    // 8
  void RenderAsBackground() override;                        // 9
  bool IsGoalReached() override { return solved; }           // 15
  bool CanFinish() override;                                 // 16
  bool LoadScene(const TGame* description) override;         // 19
  bool LoadSolvedScene(int which) override;                  // 20
  bool CheckGoal() override;                                 // 28
  bool LoadStartScene(int which) override;                   // 29
  bool SaveStateToRecord(TLocationProgress* record) override;  // 37
  bool LoadStateFromRecord(TLocationProgress* record, int flag) override;  // 40
  void SetSolved(bool value) override { solved = value; }    // 47
  void SetMiniFlag(bool on) override { mini_flag = on; }     // 53
  bool IsMiniGame() override { return true; }                // 54
  bool IsMiniFlagClear() override { return !mini_flag; }     // 59
  void RaiseMiniFlag() override { mini_flag = true; }        // 61

  // ---- Its own slots, after those of the hidden-object game ----
  virtual void BuildField() {}
  // Exchanges the pieces a and b and starts their flights; how many of the
  // two now lie in their own cell (0 when either lies in no cell).
  virtual int SwapPieces(int a, int b, const TMiniGameField& field);
  // The field as a "Serialize" text; never empty.
  virtual std::string SaveState();
  // Reads a "Serialize" text into restored_layout; false (nothing changed)
  // for no text, a damaged or foreign one.
  virtual bool LoadState(const char* text);
  virtual void ClearEffects();
  virtual bool ShufflesPieces() { return true; }
  virtual std::string GetFieldText() { return {}; }
  // Called in every frame in which every flight has arrived.
  virtual void OnEffectsArrived() {}
  // Where the helper picture (GetHelperSprite) is drawn, game space.
  virtual engVector GetHelperPoint() { return {}; }
  // Whether the window offers its skip for this game; one with nothing to
  // solve offers its close button instead.
  virtual bool OffersSkip() { return true; }

  // ---- Helpers of the derived games ----
  // Draws the flying pieces and their trails.
  void RenderEffects();
  // The trail's alpha, 2.55 x flight_progress: 0 at the start, 255 on arrival.
  int TrailAlpha() const;
  // Deletes every cell sprite and empties the field.
  void ClearField();
  // Gives the profile the description's pre-activated, pre-iterated and
  // pre-accepted objects.
  void RecordPreObjects();
  // Loads the object scene of the description with its path replaced.
  bool LoadSceneFrom(const TGame* description, const std::string& path);
  // The phase the progress keeps for this game.
  int GameState();
  // The window's sprite colour: white with the window's fade alpha.
  static uint32_t FadeColour();

  // ---- Members, in declaration order ----
  // The mini-game's own solved flag (the hidden-object game's is
  // CFindObject::solved, which this one hides).
  bool solved = false;
  float flight_speed = 500.0f;
  float flight_progress = 0.0f;  // percent of the first flight's way
  std::map<TFieldCellKey, TFieldCell> cells;
  std::map<TFieldCellKey, int> restored_layout;
  bool mini_flag = true;
  bool flights_arrived = false;
  std::string flight_particle;
  // The flying pieces (the game-mode base's item flights are another list).
  std::vector<TFieldFlyEffect> flights;
  engVector flight_offset;
};

// The home cell of a piece in a grid of that many columns: (p mod columns,
// p div columns); (-1, -1) for no columns.
TFieldCellKey HomeCellOf(int piece, int columns);
