// The word search (game type 11): a grid of letter cells and a list of words
// to find. A press on a word's first letter and a second press on its last
// letter, along a row, a column or a diagonal, select the letters between; a
// listed word read forwards or backwards (case ignored) is found, leaves the
// list and scores its letters. Solved once the list is empty.
//
// It also loads the template description ("TWordsDesc") that every template
// mini-game shares. Its letters are the pieces of the picture-puzzle field,
// never shuffled: piece p lies in cell p and shows byte p of "words".
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/helpers/polygon.h"
#include "engine/helpers/vector.h"
#include "minigames/puzzle_game.h"
#include "schema/minigame_desc.h"

class CBaseGui;
class CEngSprite;

// The hit area of one letter cell.
struct TWordZone {
  int piece = -1;
  VMPolygon polygon;
};

class CFindWords : public CPuzzleGame {
 public:
  CFindWords();
  ~CFindWords() override;

  // ---- The slots it replaces ----
  bool Init() override;
  void Update(float dt) override;
  void Render() override;
  bool IsGoalReached() override { return solved; }
  std::string GetProgressText() override;
  std::string GetFieldText() override { return {}; }
  // Letters never move.
  int SwapPieces(int, int, const TMiniGameField&) override { return 0; }
  bool ShufflesPieces() override { return false; }
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  void RefreshFindList() override;
  void BuildCellZones() override;
  // Loads the "TWordsDesc" description; false (desc unchanged) for no path,
  // a document missing or damaged, or another root.
  bool LoadDescription(const char* path) override;
  // The picture puzzle's restore; a refused record leaves the found words
  // as they were.
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;

  // ---- Helpers ----
  // Whether a line in that direction runs along a row, a column or a cell
  // diagonal of cells w x h (a small tolerance each way).
  static bool DirectionPasses(const engVector& direction, float w, float h);
  // The centre of the cell at that grid index, game space.
  engVector CellCentre(int gridIndex) const;
  // The letter of a piece; 0 for a cell past the end of "words".
  char LetterOf(int piece) const;
  // Matches the selection against the list, scores and refreshes it; the
  // selection is emptied either way.
  void EvaluateSelection();
  int GridSide() const { return PuzzleGridSide(puzzle.field_data); }

  // ---- Members, in declaration order ----
  TWordsDesc desc;
  CEngSprite* line_sprite = nullptr;  // resources'
  int char_score = 0;
  int drag_state = 0;  // 0 idle, 1 a first letter chosen, 2 just evaluated
  int anchor_cell = -1;
  engVector anchor_point;
  std::vector<int> selection;
  std::map<std::string, std::set<int>> found_words;
  std::vector<TWordZone> zones;
  VMPolygon line_polygon;
  engVector end_point;
  uint32_t drag_line_colour = 0;
  uint32_t found_line_colour = 0;
  // Where the play controller places the game in its window: the picture
  // position the window sets before the description is loaded.
  engVector game_origin;
  CBaseGui* help_button = nullptr;

 private:
  static void OnHelpClicked(void* source, void* owner);
};

// A colour text read as hexadecimal ("0x" accepted); 0 when unreadable.
uint32_t ParseHexColour(const std::string& text);
