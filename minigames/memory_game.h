// The memory pairs (game type 16): the description's "Memory_Desc" names
// object descriptions and pair counts; that many pairs of world objects are
// placed at random cells of a grid, and two clicked objects of the same
// description type leave for 100 points. Solved when no object is left; the
// count widget shows the pairs left. Main thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "minigames/find_words.h"

class CWorldObject;
struct TMemoryCellSave;

class CMemoryGame : public CFindWords {
 public:
  static constexpr int kPairScore = 100;

  CMemoryGame() = default;
  ~CMemoryGame() override;

  bool Init() override;
  void Update(float dt) override;
  void Render() override;
  // The description of the game's path and a new board.
  bool LoadScene(const TGame* description) override;
  // The description, then the board of the saved cells; false (no board)
  // without a saved state.
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;
  // One item per occupied cell: the object's description type and the cell.
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  void OnObjectDeleted(CWorldObject* object) override;

  // A new board: the saved cells, or every pair at random free cells. Saved
  // cells out of range or taken twice are skipped (logged).
  void BuildBoard(const std::vector<TMemoryCellSave>* saved);
  void ClearSelection();
  void RemoveFromCells(CWorldObject* object);
  int OccupiedCells() const;
  // The opened flag; the object shows its silhouette picture (its face)
  // while it is set.
  bool IsOpen(CWorldObject* object) const { return open_objects.count(object) != 0; }
  void SetOpen(CWorldObject* object, bool open);

  std::vector<CWorldObject*> cells;
  std::set<CWorldObject*> open_objects;
  CWorldObject* selected = nullptr;
  bool last_button = false;

 private:
  CWorldObject* PlaceObject(const std::string& name, int cell, struct SceneField* field);
};
