// The hexagon capture game (game type 76): the player (side 1) against the
// computer (side 2) on a board of cells read from "random_objects". A move
// takes one of the mover's pieces to an empty cell of the first ring around
// it (a copy: the source keeps its piece) or of the second ring (a jump: the
// source empties); every opposing piece around the arrival then changes
// side. The computer takes the move that captures most (one more for a
// copy), ties drawn at random, after half a second. The game ends when no
// cell is empty, a side has no piece left, or neither side can move: more
// pieces than the computer wins ("MinigameHexagonWinDialog", whose closing
// solves the puzzle); otherwise "MinigameHexagonLoseDialog", whose closing
// lays the board out again. The template objects only hold the looks
// ("mutex" 1 player, 2 computer, 10 far target, 11 near target); neither the
// template's frame nor its drawing runs. Main thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"

class CEngFont;
class CMovieInstance;
class CXDialog;

enum HexCellLook : int {
  HEX_LOOK_NORMAL = 1,
  HEX_LOOK_OVER = 2,      // a player piece under the pointer
  HEX_LOOK_SELECTED = 3,  // the piece about to move
  HEX_LOOK_NEAR = 4,      // an empty cell the selected piece reaches by a copy
  HEX_LOOK_FAR = 5,       // ... by a jump
};

enum HexPhase : int {
  HEX_PHASE_NONE = -1,  // no board laid out
  HEX_PHASE_PLAYER = 0,
  HEX_PHASE_FLIGHT = 1,
  HEX_PHASE_CAPTURE = 2,
  HEX_PHASE_EFFECTS = 3,
  HEX_PHASE_PLAN = 4,
  HEX_PHASE_DELAY = 5,
  HEX_PHASE_OVER = 6,
};

// One cell; the rings hold board indices in board order.
struct HexCell {
  int owner = 0;  // 0 empty, 1 player, 2 computer, any other blocks the cell
  float x = 0.0f, y = 0.0f;
  int look = HEX_LOOK_NORMAL;
  std::set<int> nearSet;
  std::set<int> farSet;
};

// A particle trail from the arrival to a captured piece, in game space.
struct HexCaptureFlight {
  int emitter = -1;
  engVector from;
  engVector to;
};

struct HexMove {
  int score = 0;
  int side = 0;
  int source = -1;
  int target = -1;
};

class CHexagonPuzzle : public CTemplatePuzzle {
 public:
  static constexpr int kPlayer = 1;
  static constexpr int kComputer = 2;
  static constexpr float kComputerDelay = 0.5f;
  static constexpr float kFlightSpeed = 5.0f;

  CHexagonPuzzle() = default;
  // The movies and flights given back, the hint button back to 0.
  ~CHexagonPuzzle() override;

  // The word-search start, then the two dialogs' closings.
  bool Init() override;
  // The template's load, the board laid out and the counters' font taken.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  // The board's owners and the turn as a "TCirclesDesc" record; a move in
  // flight resumes arrived, the effects' end resumes handed over, the
  // computer's wait resumes planning again.
  std::string SaveState() override;
  bool LoadState(const char* text) override;

  static void OnWinDialogClosed(void* source, void* owner);
  static void OnLoseDialogClosed(void* source, void* owner);

  // ---- The board ----
  void BuildBoard();
  bool IsCell(int i) const { return i >= 0 && static_cast<size_t>(i) < cells.size(); }
  // The last cell whose rectangle holds the game-space point; -1.
  int CellAtPoint(const engVector& point) const;
  // 1 for a copy, 2 for a jump, 0 for no move.
  int MoveDistance(int from, int to) const;
  // The side's candidate moves, piece by piece: the copies with one point
  // more than the pieces they would capture, then the jumps.
  std::vector<HexMove> CollectMoves(int side) const;
  bool HasMove(int side) const { return !CollectMoves(side).empty(); }
  int CountPieces(int side) const;
  bool HasEmptyCell() const;
  // Where a cell's centre lies on screen.
  engVector CellPoint(int i) const;

  // ---- The turn ----
  void StartMove(int side, int source, int target, int distance);
  void UpdatePlayerTurn();
  void ApplyCaptures();
  void UpdateCaptureEffects(float dt);
  void PlanComputerMove();
  // Counts the pieces and shows the win or the lose dialog.
  void EndGame();
  void ClearHighlights();
  void ClearFlights();
  CMovieInstance* MovieOf(int side) const { return side == kPlayer ? player_movie : computer_movie; }

  int phase = HEX_PHASE_NONE;
  int side_to_move = 0;
  int mover = 0;
  int move_source = -1;
  int move_target = -1;
  engVector flight_position;  // relative to the origin
  std::vector<HexCell> cells;
  float cell_width = 0.0f, cell_height = 0.0f;
  float tolerance_x = 0.0f, tolerance_y = 0.0f;
  TSpriteStates* player_look = nullptr;
  TSpriteStates* computer_look = nullptr;
  int hovered = -1;
  int selected = -1;
  HexMove planned;
  float delay_timer = 0.0f;
  TSpriteStates* far_highlight = nullptr;
  TSpriteStates* near_highlight = nullptr;
  std::vector<engVector> captured_positions;  // cell centres, relative to the origin
  CMovieInstance* player_movie = nullptr;
  CMovieInstance* computer_movie = nullptr;
  std::vector<HexCaptureFlight> flights;
  CEngFont* counter_font = nullptr;
  CXDialog* lose_dialog = nullptr;
  CXDialog* win_dialog = nullptr;

 private:
  // A look's picture placed centred on the cell's centre (relative to the
  // origin).
  void DrawPiece(CEngSprite* sprite, const engVector& centre, uint32_t colour);
};
