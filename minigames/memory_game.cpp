// The memory pairs: the board of world objects, pairing clicks, saves.
#include "minigames/memory_game.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/text.h"
#include "schema/location_records.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "schema/scene_records.h"
#include "schema/scene_registry.h"
#include "services/screen_layout.h"
#include "world/score_counter.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

void Log(const char* format, int a, int b) {
  if (ENG* eng = GetEngine()) eng->System_Log(format, a, b);
}

}  // namespace

CMemoryGame::~CMemoryGame() { SetHintButtonState(0); }

bool CMemoryGame::Init() {
  CFindWords::Init();
  return true;
}

// Null is accepted because Update closes the previous selection even when there is none.
void CMemoryGame::SetOpen(CWorldObject* object, bool open) {
  if (!object) return;
  if (open)
    open_objects.insert(object);
  else
    open_objects.erase(object);
}

int CMemoryGame::OccupiedCells() const {
  return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const CWorldObject* o) { return o != nullptr; }));
}

// The cell must be a valid index into cells, as BuildBoard ensures. The array keeps a plain
// pointer, which RemoveFromCells and OnObjectDeleted clear when the object goes.
CWorldObject* CMemoryGame::PlaceObject(const std::string& name, int cell, SceneField* field) {
  const THidingObjectDesc* description = gWorldObjectRegistry.FindDescByName(name.c_str());
  CWorldObject* object =
      gWorldObjectRegistry.CreateObject(name.c_str(), WORLD_OBJECT_SPRITE, field, description ? description->layer : 1, false);
  if (!object) return nullptr;
  // Guards the division and remainder below against a width of zero.
  const int width = desc.width > 0 ? desc.width : 1;
  // Cells run row by row: with a width of 4, cell 6 is column 2, row 1, and segments of 100 x 120
  // place it at (200, 120) from the field's position.
  const engVector at = desc.Puzzle.field_data.position +
                       engVector(static_cast<float>((cell % width) * desc.width_segment),
                                 static_cast<float>((cell / width) * desc.height_segment));
  object->SetPosition(at.x, at.y);
  cells[static_cast<size_t>(cell)] = object;
  return object;
}

void CMemoryGame::BuildBoard(const std::vector<TMemoryCellSave>* saved) {
  // A board built again replaces the one before (the game's only field).
  gWorldObjectRegistry.DeleteGameObjects(this);
  selected = nullptr;
  open_objects.clear();
  int pairs = 0;
  // A negative count adds no pairs. Counts of 3 and 2 make 5 pairs and so 10 cells.
  for (const TMemoryDesc& entry : desc.Memory_Desc) pairs += std::max(entry.cnt, 0);
  const int n = 2 * pairs;
  cells.assign(static_cast<size_t>(n), nullptr);
  TWorldField board;
  board.rect = {0, 0, 1024, 768};
  int number = 0;
  gWorldObjectRegistry.AddField(board, this, &number);
  // Fetches the field just added: the point (10, 10) lies inside its rectangle.
  SceneField* field = gWorldObjectRegistry.FindFieldAtPoint(10.0f, 10.0f, this);
  if (!field) return;
  if (saved) {
    for (const TMemoryCellSave& item : *saved) {
      if (item.index < 0 || item.index >= n || cells[static_cast<size_t>(item.index)]) {
        Log("Memory pairs: saved cell %d is outside the %d cells or taken twice; skipped", item.index, n);
        continue;
      }
      PlaceObject(item.type_obj, item.index, field);
    }
    return;
  }
  // Holds the cells not yet used. Each pick is erased after placing, so no cell is drawn twice.
  std::vector<int> free(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) free[static_cast<size_t>(i)] = i;
  ENG* eng = GetEngine();
  for (const TMemoryDesc& entry : desc.Memory_Desc)
    for (int k = 0; k < 2 * entry.cnt && !free.empty(); ++k) {
      const int last = static_cast<int>(free.size()) - 1;
      // Without an engine the first free cell is taken each time, which lays the objects out in
      // description order.
      int pick = eng ? eng->Random_Int(0, last) : 0;
      if (pick < 0 || pick > last) pick = 0;
      PlaceObject(entry.name, free[static_cast<size_t>(pick)], field);
      free.erase(free.begin() + pick);
    }
}

// Only the open faces are dropped; selected is reset by BuildBoard.
void CMemoryGame::ClearSelection() { open_objects.clear(); }

// Every reference held here is cleared before the registry removes the object, so none is left
// pointing at it.
void CMemoryGame::RemoveFromCells(CWorldObject* object) {
  if (!object) return;
  std::replace(cells.begin(), cells.end(), object, static_cast<CWorldObject*>(nullptr));
  if (selected == object) selected = nullptr;
  open_objects.erase(object);
  gWorldObjectRegistry.RemoveObject(object, false);
}

// The same clearing for an object deleted from elsewhere, without asking the registry to remove it
// again.
void CMemoryGame::OnObjectDeleted(CWorldObject* object) {
  std::replace(cells.begin(), cells.end(), object, static_cast<CWorldObject*>(nullptr));
  if (selected == object) selected = nullptr;
  open_objects.erase(object);
  CFindWords::OnObjectDeleted(object);
}

bool CMemoryGame::LoadScene(const TGame* description) {
  if (!description) return false;
  const bool loaded = LoadDescription(description->path.c_str());
  BuildBoard(nullptr);
  ClearSelection();
  return loaded;
}

bool CMemoryGame::LoadFromRecord(TLocationProgress* record, bool /*inside*/) {
  if (!record) return false;
  // The description must come first, because BuildBoard takes the cell count and the grid measures
  // from desc.
  if (!LoadDescription(record->gameDescription.c_str())) return false;
  const bool restored = LoadState(record->sceneState.c_str());
  ClearSelection();
  return restored;
}

std::string CMemoryGame::SaveState() {
  std::vector<TMemoryCellSave> items;
  for (size_t i = 0; i < cells.size(); ++i)
    if (CWorldObject* object = cells[i])
      items.push_back({object->desc ? object->desc->type : std::string(), static_cast<int>(i)});
  return WriteMiniGameState(items);
}

bool CMemoryGame::LoadState(const char* text) {
  std::vector<TMemoryCellSave> items;
  if (!ReadMiniGameState(text, &items)) return false;
  BuildBoard(&items);
  return true;
}

void CMemoryGame::Update(float dt) {
  if (!ModalDialogList.empty()) return;
  // The base update also writes solved and the count widget from the word list, so the values
  // computed from the board below must be set after it.
  CFindWords::Update(dt);
  const bool held = IsGameMouseButtonHeld();
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  CWorldObject* q = FindObjectAt(mouse.x, mouse.y, this);
  // Only a new press on an object that still occupies a cell counts.
  if (q && held && !last_button && std::find(cells.begin(), cells.end(), q) != cells.end()) {
    if (q == selected) {
      SetOpen(q, !IsOpen(q));
    } else {
      SetOpen(q, true);
      // With A selected, pressing B of another type closes A and leaves B open as the new
      // selection. Pressing one of A's type removes both for kPairScore. The first press of all
      // only opens and selects.
      if (selected && selected->desc && q->desc && selected->desc->type == q->desc->type) {
        RemoveFromCells(selected);
        RemoveFromCells(q);
        gameScore += kPairScore;
        gScoreCounter.AddPoints(kPairScore, false);
        selected = nullptr;
      } else {
        SetOpen(selected, false);
        selected = q;
      }
    }
  }
  // Counted after the click, so the last pair solves the game in the same update. Ten occupied
  // cells show 5 pairs.
  const int occupied = OccupiedCells();
  solved = occupied == 0;
  if (auto* text = dynamic_cast<CText*>(remainingWidget)) text->SetTextA(std::to_string(occupied / 2).c_str());
  last_button = held;
  // The face is drawn while the flag is set; the object clears it each draw.
  for (CWorldObject* object : open_objects) object->showSilhouette = 1;
  SetHintButtonState(solved ? 0 : 4);
}

// Goes straight to CBaseGame, passing over the letters and lines that CFindWords draws.
void CMemoryGame::Render() { CBaseGame::Render(); }
