// The board the sliding tiles and the picture swap share: a picture (three
// looks of it: home, away, highlighted) cut into a grid of cells, one record
// per slot; each record carries the piece lying in its slot with that
// piece's pictures. Two pieces glide into each other's slots and then change
// records; the piece numbers by slot are the saved state. Update and Render
// replace the template's: its objects take no part. A new game is shuffled
// by the game's own rule; a saved board that does not read, or is not every
// piece once, is refused and shuffled afresh. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"
#include "schema/object_records.h"

enum TileLook : int { TILE_LOOK_HOME = 0, TILE_LOOK_AWAY = 1, TILE_LOOK_HIGHLIGHT = 2 };

struct TTileCell {
  // Shows look i when the piece has it; otherwise nothing changes.
  void SetImage(int i);

  std::vector<std::unique_ptr<CEngSprite>> images;  // by TileLook, those the description has
  engVector position;                               // top-left of the slot; stays with the slot
  int slot = 0;                                     // its index in the board
  int number = 0;                                   // the piece's own slot
  int imageIndex = 0;
  CEngSprite* currentImage = nullptr;  // one of images
  engVector target;                    // where the piece glides to
};

class CTileBoardGame : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 300;
  enum MoveState : int { kIdle = 0, kMoving = 7 };

  CTileBoardGame() = default;

  // ---- The slots it replaces ----
  // The template's load, then the board cut from the three pictures (once:
  // a second load keeps it).
  bool LoadDescription(const char* path) override;
  // A new game opened from its description starts shuffled.
  bool LoadScene(const TGame* description) override;
  // The piece number of each slot ("int_array").
  std::string SaveState() override;
  // The pieces back by slot. No text: a fresh shuffle, false. A text that
  // does not read, or whose first entries are not each slot's piece once:
  // false, logged, and a fresh shuffle.
  bool LoadState(const char* text) override;
  void Update(float dt) override;
  void Render() override;

  // ---- The game's own rules ----
  virtual void Shuffle() = 0;
  // A press on slot d while no piece moves.
  virtual void OnCellPressed(int d) = 0;
  // Each frame of the glide, and its end.
  virtual void OnGlideFrame() {}
  virtual void OnGlideEnded() {}
  // Whether the slot's piece is left undrawn.
  virtual bool IsHidden(const TTileCell& /*cell*/) const { return false; }

  // ---- Board helpers ----
  // The record of a slot; the slot must be on the board.
  TTileCell& CellAt(int slot) { return cells[static_cast<size_t>(slot)]; }
  bool IsSlot(int slot) const { return slot >= 0 && static_cast<size_t>(slot) < cells.size(); }
  // Look 0 for a piece in its own slot, else look 1; nothing off the board.
  void RefreshCellImage(int slot);
  // The slot under a game-space point, -1 off the board.
  int CellIndexAt(const engVector& point) const;
  // Every piece in its own slot (true for an empty board).
  bool AllInPlace() const;
  // The two slots' pieces change records; slots and positions stay.
  void SwapCellContents(int a, int b);
  // Starts the glide of first and second into each other's slots.
  void StartGlide();
  // Where the board's top-left lies, game space.
  engVector BoardOrigin() const;

  // ---- Members ----
  std::vector<TTileCell> cells;
  int move_state = kIdle;
  int columns = 0;
  int rows = 0;
  uint32_t cell_width = 0;
  uint32_t cell_height = 0;
  int first = -1;
  int second = -1;
  int hovered = -1;

 private:
  void BuildBoard(const std::array<CEngSprite*, 3>& looks);
  void StepGlide();
  // A refused saved board: the log line, then a fresh shuffle.
  void RestartShuffled(const char* why);

  TSpriteStates cursor_object;  // carries only the description's cursor
  std::string description_path;
};
