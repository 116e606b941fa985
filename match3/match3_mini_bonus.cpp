// The small match-three game's bonuses: items dragged from the inventory
// onto the board (bomb, rocket, tri, destroyer, colour shuffle) and the
// pieces that carry an area effect.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/screen_transform.h"
#include "gui/base_gui.h"
#include "gui/multi_element.h"
#include "match3/match3_mini.h"
#include "media/animation_manager.h"
#include "profiles/profile.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/item_flights.h"
#include "world/world_registry.h"

namespace {

void PlaySound(const char* name) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

bool KeyHeld(int key) {
  ENG* eng = GetEngine();
  return eng && eng->Input_GetKeyState(key);
}

// BonusPreview leaves out pieces standing on any other cell type, so a dropped item cannot hit
// them.
bool IsOrdinaryCell(int type) { return type == M3_CELL_PLAIN || type == M3_CELL_COUNTER; }

}  // namespace

// Works out which pieces the item would hit if let go over this cell, keyed by cell. UseBonus
// highlights the result while the item is carried and passes the last one to ApplyBonusItem on
// release, so what is lit is what gets hit. No item, a negative cell or an item type without a
// rule here gives an empty map.
std::map<int, CMatch3WorldObject*> CMatch3Mini::BonusPreview(const THidingObjectDesc* item, int cell) const {
  std::map<int, CMatch3WorldObject*> preview;
  if (!item || cell < 0) return preview;
  const CMatch3WorldObject* under = board.GetPieceAt(cell);
  const int x = cell % board.width, y = cell / board.width;
  if (item->radius_effect != 0 || item->type == "bomb") {
    // A negative radius counts as 0, which leaves just the cell under the pointer; radius 1 covers
    // a 3 by 3 square and radius 2 a 5 by 5 one.
    const int r = std::max(0, static_cast<int>(item->radius_effect));
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int at = board.IndexOf(x + dx, y + dy);
        CMatch3WorldObject* piece = board.GetPieceAt(at);
        if (piece && IsOrdinaryCell(board.GetCellType(at)) && !IsProtectedPiece(piece->desc)) preview[at] = piece;
      }
    return preview;
  }
  // The square above can be centred on an empty cell, but the items below need a piece under the
  // pointer.
  if (!under) return preview;
  for (int at = 0; at < board.CellCount(); ++at) {
    CMatch3WorldObject* piece = board.GetPieceAt(at);
    if (!piece || !IsOrdinaryCell(board.GetCellType(at))) continue;
    const int ax = at % board.width, ay = at / board.width;
    // With a board 8 wide, cell 19 is column 3, row 2. A rocket there takes column 3 when the
    // direction is 1 or 3, and otherwise row 2, cells 16 to 23.
    if (item->type == "color_destroy" ||
        (item->type == "tri" && piece->pieceKind == under->pieceKind) ||
        (item->type == "rocket" && ((board.direction == 1 || board.direction == 3) ? ax == x : ay == y)))
      preview[at] = piece;
  }
  return preview;
}

// Called from Update each frame that gets that far. Returns true while an item is carried and
// false otherwise, including on the frame where the item is let go and applied.
bool CMatch3Mini::UseBonus() {
  CMultiElement* inventory = CMultiElement::GetInventoryWidget();
  if (!inventory) return false;
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  if (inventory->GetDragState() == DRAG_CARRIED) {
    if (!draggedBonus) {
      const std::string name = inventory->GetSelectedItemName();
      // Looked up once per drag and kept, because the release is handled after the inventory has
      // stopped reporting a carried item. An unknown name is looked up again on the next frame.
      draggedBonus = name.empty() ? nullptr : gWorldObjectRegistry.FindDescByName(name.c_str());
      if (!draggedBonus) return true;
    }
    // Over the toolbar the preview is empty, so letting go there reaches ApplyBonusItem without
    // targets and the item is not used up.
    const bool overToolbar = IsPointOverHud(mx, my);
    const std::map<int, CMatch3WorldObject*> preview =
        overToolbar ? std::map<int, CMatch3WorldObject*>{} : BonusPreview(draggedBonus, PointerCell(mx, my));
    // Just the difference from the last frame changes state: newly covered pieces light up, those
    // no longer covered go back to normal. The second loop tests IsPlaced because its pieces were
    // remembered from an earlier frame.
    for (const auto& [cell, piece] : preview)
      if (!highlighted.count(cell)) SetPieceState(cell, piece, CELL_OVER, 0);
    for (const auto& [cell, piece] : highlighted)
      if (!preview.count(cell) && IsPlaced(piece)) SetNormalState(cell, piece);
    highlighted = preview;
    return true;
  }
  // From here on the item is no longer carried. It is applied once the button is up, with the
  // targets remembered from the last carried frame.
  if (KeyHeld(ENG_MOUSE_LEFT) || !draggedBonus) return false;
  ApplyBonusItem(draggedBonus, highlighted);
  draggedBonus = nullptr;
  highlighted.clear();
  return false;
}

// Returns true when the item did something and was taken from the inventory. Without targets, or
// with a type not handled here, it returns false and the item is kept.
bool CMatch3Mini::ApplyBonusItem(const THidingObjectDesc* item, const std::map<int, CMatch3WorldObject*>& targets) {
  if (!item) return false;
  const std::string& type = item->type;
  std::vector<int> cells;
  for (const auto& [cell, piece] : targets) cells.push_back(cell);
  if (cells.empty()) {
    PlaySound("give_artefact");
    return false;
  }
  if (type == "bomb" || type == "rocket" || type == "tri") {
    PlaySound(type == "bomb" ? "bomb_explode" : type == "rocket" ? "rocket_explode" : "tri_explode");
    for (int cell : cells) {
      DestroyPieceAt(cell, false);
      AddScore(oneCounterScore);
    }
  } else if (type == "destroyer") {
    PlaySound("dynamit_explode");
    const double n = static_cast<double>(cells.size());
    // About 70 percent of the targets are spared at random, rounded down, so at least one is still
    // hit: of 10 cells 7 are dropped and 3 destroyed, of 5 cells 3 are dropped and 2 destroyed,
    // and a single cell stays a target.
    const int drop = static_cast<int>(n - n * 30.0 / 100.0);
    for (int i = 0; i < drop && !cells.empty(); ++i)
      cells.erase(cells.begin() + BoardRandomInt(0, static_cast<int>(cells.size()) - 1));
    // Spared pieces are still highlighted from the drag, so the whole board is set back to normal
    // before the chosen ones go.
    for (int at = 0; at < board.CellCount(); ++at)
      if (CMatch3WorldObject* piece = board.GetPieceAt(at)) SetNormalState(at, piece);
    for (int cell : cells) {
      DestroyPieceAt(cell, false);
      AddScore(oneCounterScore);
    }
  } else if (type == "color_destroy") {
    PlaySound("color_random");
    for (const auto& [cell, piece] : targets) SetNormalState(cell, piece);
    // Pairs drawn at random exchange their cells; a last single piece stays.
    std::vector<int> left = cells;
    std::vector<std::pair<int, CMatch3WorldObject*>> moved;
    while (left.size() >= 2) {
      // The first pick is erased before the second is drawn, so a cell cannot be paired with
      // itself. From cells 4, 9 and 12, drawing 12 and then 4 sends each piece to the other's cell
      // and leaves 9 alone.
      const int a = left[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(left.size()) - 1))];
      left.erase(std::find(left.begin(), left.end(), a));
      const int b = left[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(left.size()) - 1))];
      left.erase(std::find(left.begin(), left.end(), b));
      moved.push_back({b, board.GetPieceAt(a)});
      moved.push_back({a, board.GetPieceAt(b)});
    }
    // All the cells involved are emptied before any piece is put back, so no piece stands in two
    // cells at once.
    for (const auto& [cell, piece] : moved) board.SetPiece(cell, nullptr);
    for (const auto& [cell, piece] : moved) board.SetPiece(cell, piece);
    // The pieces have new cells but still their old positions. This flag makes Update slide them
    // over with MovePiecesToCells and hold back the rest of play until they arrive.
    shuffling = true;
  } else {
    return false;
  }
  ConsumeBonusItem(item->name);
  return true;
}

// Takes one use of the item from the profile, then rebuilds the inventory widget. A true result
// from TakeCurrentGameItem is what removes the item's entry from the widget.
void CMatch3Mini::ConsumeBonusItem(const std::string& name) {
  CProfile* profile = Profile();
  const bool gone = profile && profile->TakeCurrentGameItem(name);
  CMultiElement* inventory = CMultiElement::GetInventoryWidget();
  if (!inventory) return;
  const int selected = inventory->GetSelectedIndex();
  if (gone) inventory->RemoveItem(name);
  inventory->RestoreItems();
  // The list may have become shorter, so the old selection is held to the last cell: with index 5
  // and 5 cells left, index 4 is selected.
  inventory->SetSelectedIndex(std::min(selected, inventory->GetCellCount() - 1));
}

// Carries out a piece's area effect around its cell and scores it. Type 4 clears a 3 by 3 square,
// type 5 a 5 by 5 one, type 6 a line, and 7 or more all pieces of one random kind; lower types
// destroy nothing.
void CMatch3Mini::ApplyCellBonus(int cell, int type, int parameter) {
  CMatch3WorldObject* piece = board.GetPieceAt(cell);
  // The area includes this cell, so the piece stops being special before DestroyPieceAt reaches
  // it.
  if (piece) board.specials.erase(piece);
  destroyedCount = 0;
  if (!board.IsCell(cell) || board.width <= 0) return;
  const int x = cell % board.width, y = cell / board.width;
  std::vector<int> area;
  if (type == 4 || type == 5) {
    const int r = type == 4 ? 1 : 2;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (const int at = board.IndexOf(x + dx, y + dy); at >= 0) area.push_back(at);
  } else if (type == 6) {
    // Parameter 0 takes the whole row and 1 the whole column; any other value takes just the cell
    // itself.
    if (parameter == 0)
      for (int i = 0; i < board.width; ++i) area.push_back(board.IndexOf(i, y));
    else if (parameter == 1)
      for (int i = 0; i < board.height; ++i) area.push_back(board.IndexOf(x, i));
    else
      area.push_back(cell);
  } else if (type >= 7) {
    area.push_back(cell);
    if (!description.random_objects.empty()) {
      // A piece's kind is compared with an index into random_objects, so the draw must stay within
      // that list.
      const int kind = BoardRandomInt(0, static_cast<int>(description.random_objects.size()) - 1);
      for (int at = 0; at < board.CellCount(); ++at)
        if (const CMatch3WorldObject* p = board.GetPieceAt(at); p && p->pieceKind == kind) area.push_back(at);
    }
  }
  for (int at : area) DestroyPieceAt(at, false);
  const int n = destroyedCount;
  // Pieces beyond the third earn extra. With 10 per piece and a coefficient of 5, three pieces
  // give 30 and five give 50 + 2 * 5 = 60.
  if (n > 0) AddScore(n * oneCounterScore + (n > 3 ? (n - 3) * bonusScoreCoeff : 0));
}

// Picks the animation by the layers left after one is taken: a cell with 1 layer gets the first, 2
// the second, 3 to 5 the third, and 6 or more none. Update advances and releases the instance, and
// RenderBoard draws it on the cell.
void CMatch3Mini::StartCellBonusAnim(int cell) {
  const int left = std::max(0, board.GetLayers(cell) - 1);
  const std::string* name = left == 0   ? &description.back_translate_1
                            : left == 1 ? &description.back_translate_2
                            : left <= 4 ? &description.back_translate_3
                                        : nullptr;
  if (!name || name->empty()) return;
  CAnimationManager& animations = GetAnimationManager();
  const int id = animations.CreateInstance(name->c_str());
  if (id == -1) return;
  animations.Play(id, true, false);
  bonusAnimations.push_back({cell, id});
}

// ---- Items the board earns ----

const TBonusesSpecArray* CMatch3Mini::FindSpecialBonus(const THidingObjectDesc* item,
                                                       const std::string& pieceType) const {
  if (!item) return nullptr;
  for (const TBonusesSpecArray& record : description.bonus_special_array) {
    // Both the item's type and the type of the piece that earns it must match; the first record
    // that passes the checks wins.
    if (record.type_bonus != item->type || record.type_init != pieceType) continue;
    // A record shown as an inactive cell in the inventory earns nothing here.
    if (!record.no_active_cell_spt.empty() && gWorldObjectRegistry.GetSprite(record.no_active_cell_spt.c_str()))
      continue;
    return &record;
  }
  return nullptr;
}

// Starts a flight from the given point for each held item that has a bonus record for this piece
// type. Items on their way count towards the maximum: with a maximum of 5, 3 held and 2 pending
// end the loop. A maximum of 0 sets no limit.
void CMatch3Mini::AwardSpecialBonus(const std::string& pieceType, const engVector& point) {
  if (pieceType.empty() || description.bonus_special_array.empty()) return;
  const THidingObjectDesc* piece = gWorldObjectRegistry.FindDescByType(pieceType.c_str());
  CProfile* profile = Profile();
  if (!piece || !profile) return;
  TInventoryList& items = profile->progress.GetGameProgress(CurrentPlayer).items;
  // The names first: a flight may add to the list walked.
  std::vector<std::string> names;
  for (const TInventoryItem& item : items) names.push_back(item.name);
  CEngSprite* icon = piece->sprite_icon.empty() ? nullptr : gWorldObjectRegistry.GetSprite(piece->sprite_icon.c_str());
  for (const std::string& name : names) {
    const THidingObjectDesc* itemDesc = gWorldObjectRegistry.FindDescByName(name.c_str());
    // The inventory entry may hold a type instead of a name, so both are tried.
    if (!itemDesc) itemDesc = gWorldObjectRegistry.FindDescByType(name.c_str());
    const TBonusesSpecArray* record = FindSpecialBonus(itemDesc, pieceType);
    if (!record) continue;
    // An item at its maximum takes no more, nor do the items after it.
    if (const TInventoryItem* item = FindInventoryItem(items, name);
        item && record->max > 0 && item->count + item->pendingCount >= record->max)
      break;
    engVector start = point;
    AddObjectToInventory(itemDesc->type, this, &start, 0, false, icon, 0, false, true);
  }
}
