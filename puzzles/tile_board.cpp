// The board of the sliding tiles and the picture swap.
#include "puzzles/tile_board.h"

#include <utility>
#include <vector>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "world/world_registry.h"

namespace {

// Used when the description's step is 0; StepGlide divides it by 60, which gives 2.5 per update.
constexpr float kDefaultSpeed = 150.0f;

// The line goes in as an argument, not as the format, so a percent sign in a path or picture name
// is printed as it is.
void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

CEngSprite* RegistrySprite(const std::string& name) {
  return name.empty() ? nullptr : gWorldObjectRegistry.GetSprite(name.c_str());
}

}  // namespace

// An index without a picture leaves the present look in place, so a board with fewer looks still
// shows something.
void TTileCell::SetImage(int i) {
  if (i < 0 || static_cast<size_t>(i) >= images.size()) return;
  imageIndex = i;
  currentImage = images[static_cast<size_t>(i)].get();
}

// ---- Description and board ----

bool CTileBoardGame::LoadDescription(const char* path) {
  // Kept for the messages of BuildBoard and of a saved board that is turned down later.
  description_path = path ? path : "";
  const bool loaded = LoadDescriptionTimed(path);
  // Cells are not scene objects, so this object carries the description's cursor to
  // SetObjectCursor.
  cursor_object = TSpriteStates();
  cursor_object.cursor = desc.cursor;
  const TPuzzleDesc& picture = desc.Puzzle;
  const std::array<CEngSprite*, 3> looks = {RegistrySprite(picture.inactive_image),
                                            RegistrySprite(picture.active_image),
                                            RegistrySprite(picture.over_image)};
  if (!looks[0])
    Log("Tile puzzle " + description_path + ": no picture \"" + picture.inactive_image +
        "\" (inactive_image); the puzzle has no board");
  else if (cells.empty())
    BuildBoard(looks);
  return loaded;
}

// Cuts the picture into cells in row order, each starting at home. It relies on the caller for a
// first look, which sets the size of the grid and ensures that each cell has at least one image.
void CTileBoardGame::BuildBoard(const std::array<CEngSprite*, 3>& looks) {
  const TMiniGameField& field = desc.Puzzle.field_data;
  const int w = static_cast<int>(looks[0]->width), h = static_cast<int>(looks[0]->height);
  // Every cell at least one texel: a grid finer than the picture has none.
  if (field.width <= 0 || field.height <= 0 || field.width > w || field.height > h) {
    Log("Tile puzzle " + description_path + ": a grid of " + std::to_string(field.width) + " x " +
        std::to_string(field.height) + " does not cut a picture of " + std::to_string(w) + " x " +
        std::to_string(h) + "; the puzzle has no board");
    return;
  }
  columns = field.width;
  rows = field.height;
  // Whole-number division: a picture 800 wide in 3 columns gives cells of 266, and the last 2
  // texels are not shown.
  cell_width = static_cast<uint32_t>(w / columns);
  cell_height = static_cast<uint32_t>(h / rows);
  const float cw = static_cast<float>(cell_width), ch = static_cast<float>(cell_height);
  const engVector origin = BoardOrigin();
  cells.reserve(static_cast<size_t>(columns * rows));
  for (int row = 0, n = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column, ++n) {
      TTileCell cell;
      // The slot is the place on the board and equals the index in cells; the number names the
      // piece and travels with it. The puzzle is solved when the two agree everywhere.
      cell.slot = cell.number = n;
      cell.position = origin + engVector(static_cast<float>(column) * cw, static_cast<float>(row) * ch);
      // A look missing from the description is left out.
      for (CEngSprite* look : looks)
        if (look)
          cell.images.push_back(
              std::make_unique<CEngSprite>(look->quad.tex, look->texX + static_cast<float>(column) * cw,
                                           look->texY + static_cast<float>(row) * ch, cw, ch));
      cell.currentImage = cell.images.front().get();
      cells.push_back(std::move(cell));
    }
}

engVector CTileBoardGame::BoardOrigin() const {
  return desc.Puzzle.field_data.position + desc.Puzzle.back_position;
}

bool CTileBoardGame::LoadScene(const TGame* description) {
  const bool loaded = CTemplateMiniGame::LoadScene(description);
  Shuffle();
  return loaded;
}

// ---- Saved state ----

std::string CTileBoardGame::SaveState() {
  // Entry i is the piece in slot i. The pieces change slots only when a glide ends, so a save
  // during one records the board as it was before.
  TSerializeIntArray record;
  for (const TTileCell& cell : cells) record.int_array.push_back(cell.number);
  return WriteMiniGameState(record);
}

// Returns true only when the saved board was taken over. In the other cases the board is shuffled,
// so a refused save still leaves a playable one.
bool CTileBoardGame::LoadState(const char* text) {
  if (!text || !*text) {
    Shuffle();
    return false;
  }
  TSerializeIntArray record;
  if (!ReadMiniGameState(text, &record)) {
    RestartShuffled("does not read");
    return false;
  }
  // The first entries must name each slot's piece once (surplus entries are
  // ignored); anything else would lose or double a piece.
  const size_t count = cells.size();
  // The record turned round: for 2, 0, 1 it says that piece 2 goes to slot 0, piece 0 to slot 1
  // and piece 1 to slot 2. The -1 also shows which pieces have not been seen, so 0, 0, 1 fails at
  // the second entry.
  std::vector<int> recordOf(count, -1);
  bool whole = record.int_array.size() >= count;
  for (size_t i = 0; whole && i < count; ++i) {
    const int piece = record.int_array[i];
    whole = piece >= 0 && static_cast<size_t>(piece) < count && recordOf[static_cast<size_t>(piece)] == -1;
    if (whole) recordOf[static_cast<size_t>(piece)] = static_cast<int>(i);
  }
  if (!whole) {
    RestartShuffled("is not every piece of the board once");
    return false;
  }
  // Piece p's record goes to the slot that saved it and takes that slot's
  // place on the board.
  std::vector<engVector> places;
  // Taken before the cells are moved, since each cell carries its position along.
  for (const TTileCell& cell : cells) places.push_back(cell.position);
  std::vector<TTileCell> kept = std::move(cells);
  cells.clear();
  cells.resize(count);
  for (TTileCell& cell : kept)
    cells[static_cast<size_t>(recordOf[static_cast<size_t>(cell.number)])] = std::move(cell);
  for (size_t i = 0; i < count; ++i) {
    cells[i].slot = static_cast<int>(i);
    cells[i].position = places[i];
    RefreshCellImage(static_cast<int>(i));
  }
  // These are slot numbers, and the slots now hold other pieces, so no choice or glide may carry
  // over.
  first = second = hovered = -1;
  move_state = kIdle;
  return true;
}

void CTileBoardGame::RestartShuffled(const char* why) {
  Log("Tile puzzle " + description_path + ": the saved board " + why + "; the puzzle starts afresh");
  Shuffle();
}

// ---- Board helpers ----

void CTileBoardGame::RefreshCellImage(int slot) {
  if (!IsSlot(slot)) return;
  TTileCell& cell = CellAt(slot);
  cell.SetImage(cell.number == slot ? TILE_LOOK_HOME : TILE_LOOK_AWAY);
}

int CTileBoardGame::CellIndexAt(const engVector& point) const {
  if (cell_width == 0 || cell_height == 0) return -1;
  const engVector d = point - BoardOrigin();
  // Must come before the casts, which cut toward zero and would turn a point just left of or above
  // the board into column or row 0.
  if (d.x < 0.0f || d.y < 0.0f) return -1;
  const int column = static_cast<int>(d.x / static_cast<float>(cell_width));
  const int row = static_cast<int>(d.y / static_cast<float>(cell_height));
  if (column >= columns || row >= rows) return -1;
  // With 3 columns and cells of 100 x 80, a point 250 right and 90 below the origin is in column
  // 2, row 1, which is slot 5.
  return column + columns * row;
}

bool CTileBoardGame::AllInPlace() const {
  for (const TTileCell& cell : cells)
    if (cell.number != cell.slot) return false;
  return true;
}

// Exchanges the cells whole, then gives slot and position back, so numbers and images change
// places while cells[i].slot stays i. The looks are refreshed because either piece may just have
// come home or left it.
void CTileBoardGame::SwapCellContents(int a, int b) {
  if (a == b || !IsSlot(a) || !IsSlot(b)) return;
  TTileCell& x = CellAt(a);
  TTileCell& y = CellAt(b);
  std::swap(x, y);
  std::swap(x.slot, y.slot);
  std::swap(x.position, y.position);
  RefreshCellImage(a);
  RefreshCellImage(b);
}

// Only sets the goals; StepGlide does the moving, and the cells are exchanged once both have
// arrived.
void CTileBoardGame::StartGlide() {
  if (!IsSlot(first) || !IsSlot(second)) return;
  CellAt(first).target = CellAt(second).position;
  CellAt(second).target = CellAt(first).position;
  move_state = kMoving;
}

// ---- The frame ----

void CTileBoardGame::Update(float /*dt*/) {
  if (!puzzle_input::ModalDialogOpen()) {
    // The hint button keeps its state while input waits.
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    const bool pressed = puzzle_input::LeftPressed();
    const engVector mouse = puzzle_input::Mouse();
    // Takes back the highlight of the previous frame before a new one is set. The two chosen cells
    // are left out so that they keep their look.
    if (IsSlot(hovered) && hovered != first && hovered != second) RefreshCellImage(hovered);
    if (move_state == kIdle) {
      const int d = CellIndexAt(mouse);
      if (d != -1) {
        CellAt(d).SetImage(TILE_LOOK_HIGHLIGHT);
        SetObjectCursor(&cursor_object);
      }
      hovered = d;
      if (pressed && d != -1) OnCellPressed(d);
    } else if (move_state == kMoving) {
      StepGlide();
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

// Moves both cells one step. The slots are tested first because they index cells; a pair that
// cannot glide is dropped and the board becomes idle.
void CTileBoardGame::StepGlide() {
  if (first == second || !IsSlot(first) || !IsSlot(second)) {
    RefreshCellImage(first);
    first = second = -1;
    move_state = kIdle;
    return;
  }
  // The speed is per update at 60 updates a second.
  const float speed = desc.step == 0.0f ? kDefaultSpeed : desc.step;
  TTileCell& a = CellAt(first);
  TTileCell& b = CellAt(second);
  // Two separate calls, so the second piece moves even while the first is still on its way.
  const bool aMoving = MoveTowards(&a.position, &a.target, speed / 60.0f);
  const bool bMoving = MoveTowards(&b.position, &b.target, speed / 60.0f);
  OnGlideFrame();
  if (aMoving || bMoving) return;
  a.position = a.target;
  b.position = b.target;
  // After the glide each cell stands at the other's place. This puts the positions back to their
  // own slots, and SwapCellContents then exchanges the pieces without moving the slots. Without
  // it, both positions would stay crossed.
  std::swap(a.position, b.position);
  SwapCellContents(first, second);
  first = second = -1;
  move_state = kIdle;
  // Judged after the exchange and before OnGlideEnded, so that call finds the board settled, idle
  // and with its result known.
  solved = AllInPlace();
  OnGlideEnded();
}

// The chosen cells are drawn in the first loop and again at the end, which puts them on top
// without sorting.
void CTileBoardGame::Render() {
  const uint32_t colour = FadeColour();
  const auto draw = [&colour](const TTileCell& cell) {
    if (cell.currentImage)
      RenderSprite(cell.currentImage, cell.position.x, cell.position.y, 0.0f, 1.0f, 0.0f, &colour);
  };
  for (const TTileCell& cell : cells)
    if (!IsHidden(cell)) draw(cell);
  // The gliding pieces pass over the others.
  for (const int slot : {first, second})
    if (IsSlot(slot) && !IsHidden(CellAt(slot))) draw(CellAt(slot));
}
