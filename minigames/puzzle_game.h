// The picture-swap puzzle (game type 5): a square picture cut into a square
// grid of pieces laid out so that none starts home; the player exchanges two
// pieces at a time (the first release over a piece selects it, a release over
// another exchanges them) until every piece lies in its own cell. A move that
// brings pieces home scores, quick good moves in a row raise a multiplier,
// both pieces landing home earn a bonus, and finishing fast a time bonus. It
// is also the base of the games that reuse its field of pieces. Main thread.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/helpers/vector.h"
#include "minigames/field_mini_game.h"
#include "schema/minigame_desc.h"

class CBaseGui;
class CEngSprite;

class CPuzzleGame : public CFieldMiniGame {
 public:
  CPuzzleGame();
  ~CPuzzleGame() override;

  // ---- The slots it replaces ----
  bool Init() override;
  void Update(float dt) override;
  void Render() override;
  bool IsGoalReached() override;
  bool IsSolved() override { return solved; }
  bool LoadScene(const TGame* description) override;
  CEngSprite* GetHelperSprite(int a, int b) override;
  engVector GetHelperPoint() override;
  bool SaveToRecord(TLocationProgress* record) override;
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;
  std::string GetProgressText() override;
  void BuildField() override;

  // ---- Its own slots ----
  // Loads the "Puzzle" description; false for no path, a document that is
  // missing or damaged, another root, or a grid that is not square (the
  // description then keeps its defaults: a field without cells).
  virtual bool LoadDescription(const char* path);
  // A piece may be selected while it is away from its own cell.
  virtual bool CanSelectPiece(int cellIndex, int piece) { return cellIndex != piece; }
  virtual bool CanSwapWith(int piece) { return selected_piece != -1 && piece != selected_piece; }
  virtual bool AwardsSwapScore() { return true; }
  virtual void BuildCellZones() {}

  // ---- Helpers ----
  // Cell to piece: with shuffling no piece starts in its own cell, without
  // every piece does. Only the side x side cells of the grid are filled.
  std::map<TFieldCellKey, int> LayOutPieces(const TMiniGameField& field);
  // Cuts the look's piece sprites from the source for every cell of the
  // layout (cells made as needed); nothing without a source or a grid.
  void CutPieceSprites(const TMiniGameField& field, const std::map<TFieldCellKey, int>& layout, int look,
                       CEngSprite* source);
  // The grid cell under a game-space point, (-1, -1) outside the grid.
  TFieldCellKey CellFromPoint(const engVector& point, const TMiniGameField& field) const;
  // Pieces in their own cell, leaving out those a running flight names.
  int CountPlacedPieces() const;
  // Every cell holds its own piece (true for an empty field).
  bool AllPiecesHome() const;

  // ---- Members, in declaration order ----
  CBaseGui* place_desc_text = nullptr;
  TPuzzleDesc puzzle;
  int hovered_piece = -1;
  bool button_down_before = false;
  int selected_piece = -1;
  int double_swap_bonus = 0;
  int best_time = 0;
  int second_best_time = 0;
  int best_bonus = 0;
  int second_best_bonus = 0;
  int no_bonus = 0;
  int time_per_click = 0;
  float combo_timer = 0.0f;
  int click_score = 0;
  int combo = 1;
  CEngSprite* top_sprite = nullptr;  // registry's

 private:
  // The columns of the exchange's cell-size grid (0 without a grid).
  int SizeGridColumns() const;
  // Looks 0, 1 and 2 cut from the description's pictures.
  void CutAllLooks(const std::map<TFieldCellKey, int>& layout);
};

// The grid side of a description: floor(sqrt(segments)), 0 for none.
int PuzzleGridSide(const TMiniGameField& field);
