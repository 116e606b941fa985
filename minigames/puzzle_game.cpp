// The picture-swap puzzle: its description, field, clicks, score and drawing.
#include "minigames/puzzle_game.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/grid_vector.h"
#include "engine/helpers/localization.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/text.h"
#include "schema/play_desc.h"
#include "schema/progress_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"
#include "world/score_counter.h"
#include "world/world_registry.h"

namespace {

constexpr int kPlayPage = 2;

// Missing or non-numeric text reads as 0, so a parameter left out of the description switches its
// score or time off.
int ParamNumber(const std::string& text) { return std::atoi(text.c_str()); }

void Log(const std::string& line) {
  // The text is passed as an argument, not as the format, so a percent sign in a path is printed
  // as it stands. Without an engine nothing is logged.
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

// The side of the exchange's grid: floor(sqrt(width x height / segments)),
// the division made first in integers; 0 without a grid.
int SizeGridCell(const TMiniGameField& field) {
  if (field.segments <= 0 || field.width <= 0 || field.height <= 0) return 0;
  // A 600 by 600 picture in 36 segments gives 360000 / 36 = 10000 and a side of 100. The wide type
  // keeps the product of the two sides from overflowing.
  const long long area = static_cast<long long>(field.width) * field.height / field.segments;
  return static_cast<int>(std::sqrt(static_cast<double>(area)));
}

}  // namespace

// The largest whole number whose square does not exceed the segments: 36 gives 6, and so does 40.
// A caller that needs a true square must compare side * side with the segments itself.
int PuzzleGridSide(const TMiniGameField& field) {
  if (field.segments <= 0) return 0;
  int side = static_cast<int>(std::sqrt(static_cast<double>(field.segments)));
  // The root of a large square may land a hair below the integer.
  while ((side + 1) * (side + 1) <= field.segments) ++side;
  while (side * side > field.segments) --side;
  return side;
}

CPuzzleGame::CPuzzleGame() { searchVariant = 5; }

CPuzzleGame::~CPuzzleGame() { SetHintButtonState(0); }

// ---- Description and field ----

bool CPuzzleGame::LoadDescription(const char* path) {
  if (!path || !*path) return false;
  TPuzzleDesc read;
  // Reading goes into a local description, so a file that cannot be read leaves the present puzzle
  // untouched. A refused grid, by contrast, empties it below.
  if (!LoadPuzzleDesc(path, &read)) return false;
  const TMiniGameField& field = read.field_data;
  const int side = PuzzleGridSide(field);
  // Only a square picture cut into a square number of pieces gives the
  // layout and the exchange the same grid.
  if (side <= 0 || side * side != field.segments || field.width <= 0 || field.width != field.height) {
    Log(std::string("Puzzle ") + path + ": the picture and its pieces must form a square grid (width " +
        std::to_string(field.width) + ", height " + std::to_string(field.height) + ", segments " +
        std::to_string(field.segments) + ")");
    puzzle = TPuzzleDesc();
    top_sprite = nullptr;
    return false;
  }
  puzzle = std::move(read);
  top_sprite = gWorldObjectRegistry.GetSprite(puzzle.over_back_image.c_str());
  return true;
}

// Maps each cell, keyed column first and then row, to the number of the piece lying on it. Pieces
// are numbered row by row, so with side 6 the piece at home in column 2, row 1 is 8.
std::map<TFieldCellKey, int> CPuzzleGame::LayOutPieces(const TMiniGameField& field) {
  std::map<TFieldCellKey, int> layout;
  const int side = PuzzleGridSide(field);
  if (side <= 0) return layout;
  const bool shuffle = ShufflesPieces();
  std::vector<int> pool;
  for (int p = 0; p < field.segments; ++p) pool.push_back(p);
  ENG* eng = GetEngine();
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const int own = r * side + c;
      if (!shuffle) {
        layout[{c, r}] = own;
        continue;
      }
      bool tookOwn = false;
      // The cell's own piece is taken out of the pool while the cell draws, so it cannot get that
      // piece. It goes back afterwards for the later cells; if an earlier cell has used it, there
      // is nothing to remove.
      for (auto it = pool.begin(); it != pool.end(); ++it)
        if (*it == own) {
          pool.erase(it);
          tookOwn = true;
          break;
        }
      // In a 2 by 2 field the first three cells may have drawn 1, 2, 0, which leaves only 3 for
      // the last. The trade turns this into 3, 2, 0, 1.
      if (pool.empty()) {
        // Only the last cell: it trades with the first, so none is home.
        layout[{c, r}] = layout[{0, 0}];
        layout[{0, 0}] = own;
        return layout;
      }
      const int last = static_cast<int>(pool.size()) - 1;
      int pick = eng ? eng->Random_Int(0, last) : 0;
      // Without an engine, or with a number outside the pool, the first remaining piece is taken,
      // so the layout is still complete.
      if (pick < 0 || pick > last) pick = 0;
      layout[{c, r}] = pool[static_cast<size_t>(pick)];
      // The drawn piece must go before the own one returns, so that each piece is laid once.
      pool.erase(pool.begin() + pick);
      if (tookOwn) pool.push_back(own);
    }
  return layout;
}

// Cuts one look for the cells of the layout. The cells own the new sprites, while the source stays
// with the registry. A missing source changes nothing, so the other looks can still be cut.
void CPuzzleGame::CutPieceSprites(const TMiniGameField& field, const std::map<TFieldCellKey, int>& layout, int look,
                                  CEngSprite* source) {
  const int side = PuzzleGridSide(field);
  if (!source || side <= 0) return;
  const float w = static_cast<float>(field.width) / static_cast<float>(side);
  const float h = static_cast<float>(field.height) / static_cast<float>(side);
  for (const auto& [key, piece] : layout) {
    // The first look creates the cell and the later ones find it again, so all looks of a cell
    // share one entry.
    TFieldCell& cell = cells[key];
    cell.piece = piece;
    // The cut follows the piece's home, not the cell it lies on: piece 8 with side 6 and a width
    // of 100 is taken 200 to the right and 100 down in the source, wherever it lies.
    const TGridCell home = GridCellFromIndex(piece, side, side);
    auto* sprite = new CEngSprite(source->quad.tex, source->texX + static_cast<float>(home.column) * w,
                                  source->texY + static_cast<float>(home.row) * h, w, h);
    auto found = cell.sprites.find(look);
    if (found != cell.sprites.end()) {
      // The cell holds one sprite per look, so the old one is freed before its pointer is
      // overwritten.
      delete found->second;
      found->second = sprite;
    } else {
      cell.sprites[look] = sprite;
    }
  }
}

// The three looks come from three pictures cut alike. Render picks one per cell and skips the cell
// if that look has no sprite.
void CPuzzleGame::CutAllLooks(const std::map<TFieldCellKey, int>& layout) {
  const TMiniGameField& field = puzzle.field_data;
  CutPieceSprites(field, layout, PIECE_LOOK_HOME, gWorldObjectRegistry.GetSprite(puzzle.active_image.c_str()));
  CutPieceSprites(field, layout, PIECE_LOOK_AWAY, gWorldObjectRegistry.GetSprite(puzzle.inactive_image.c_str()));
  CutPieceSprites(field, layout, PIECE_LOOK_OVER, gWorldObjectRegistry.GetSprite(puzzle.over_image.c_str()));
}

void CPuzzleGame::BuildField() {
  // The old field must go first, because the cutting only adds or replaces entries and would leave
  // cells of a larger grid behind.
  ClearField();
  CutAllLooks(LayOutPieces(puzzle.field_data));
}

// The key is {-1, -1} for a point outside the field, and callers test for it.
TFieldCellKey CPuzzleGame::CellFromPoint(const engVector& point, const TMiniGameField& field) const {
  const int side = PuzzleGridSide(field);
  if (side <= 0) return {-1, -1};
  const float dx = point.x - field.position.x, dy = point.y - field.position.y;
  if (dx < 0.0f || dy < 0.0f) return {-1, -1};
  const float w = static_cast<float>(field.width) / static_cast<float>(side);
  const float h = static_cast<float>(field.height) / static_cast<float>(side);
  if (w <= 0.0f || h <= 0.0f) return {-1, -1};
  const int c = static_cast<int>(std::floor(dx / w)), r = static_cast<int>(std::floor(dy / h));
  // The right and lower edges lie outside: with cells 100 wide and side 6, an offset of 599 gives
  // column 5, but 600 gives 6 and is refused.
  if (c >= side || r >= side) return {-1, -1};
  return {c, r};
}

int CPuzzleGame::SizeGridColumns() const {
  const int cell = SizeGridCell(puzzle.field_data);
  // A cell side of 0 means that there is no grid; the test also prevents a division by zero.
  return cell > 0 ? puzzle.field_data.width / cell : 0;
}

int CPuzzleGame::CountPlacedPieces() const {
  const int columns = SizeGridColumns();
  // A piece still listed in a flight is not counted, even if its cell is the right one, so the
  // counter moves on only after the flight. AllPiecesHome takes no account of flights.
  std::set<int> flying;
  for (const TFieldFlyEffect& flight : flights) flying.insert(flight.piece);
  int count = 0;
  for (const auto& [key, cell] : cells)
    if (!flying.count(cell.piece) && HomeCellOf(cell.piece, columns) == key) ++count;
  return count;
}

bool CPuzzleGame::AllPiecesHome() const {
  // A field without cells (no description, a refused grid) is no picture
  // to finish: it is never solved by itself.
  if (cells.empty()) return false;
  const int columns = SizeGridColumns();
  for (const auto& [key, cell] : cells)
    if (HomeCellOf(cell.piece, columns) != key) return false;
  return true;
}

bool CPuzzleGame::IsGoalReached() { return AllPiecesHome(); }

// ---- Life cycle ----

bool CPuzzleGame::Init() {
  // The base goes first; the score parameters and the menu text are read afterwards.
  CFieldMiniGame::Init();
  CGuiManager* gui = LiveGuiManager();
  rightMenu = gui ? gui->FindControl(kPlayPage, "right_menu") : nullptr;
  time_per_click = ParamNumber(GetParam("time_per_click"));
  click_score = ParamNumber(GetParam("click_score"));
  best_time = ParamNumber(GetParam("best_time"));
  best_bonus = ParamNumber(GetParam("best_bonus"));
  second_best_time = ParamNumber(GetParam("second_best_time"));
  second_best_bonus = ParamNumber(GetParam("second_best_bonus"));
  no_bonus = ParamNumber(GetParam("no_bonus"));
  double_swap_bonus = ParamNumber(GetParam("double_swap_bonus"));
  if (rightMenu) {
    place_desc_text = rightMenu->FindChild("place_desc");
    if (auto* text = dynamic_cast<CText*>(place_desc_text)) {
      // An empty description is written too, so that the text of an earlier game does not stay in
      // the menu.
      const std::wstring shown = descText.empty() ? std::wstring() : gLocalization.GetText(descText.c_str());
      text->SetText(shown.c_str());
    }
  }
  return true;
}

bool CPuzzleGame::LoadScene(const TGame* description) {
  if (!description) return false;
  CFieldMiniGame::LoadScene(description);
  // The field is rebuilt whatever the load answers, and the cells come before the zones. The
  // caller learns of a failed load only from the result.
  const bool loaded = LoadDescription(description->path.c_str());
  BuildField();
  BuildCellZones();
  return loaded;
}

bool CPuzzleGame::LoadFromRecord(TLocationProgress* record, bool inside) {
  if (!record) return false;
  // The record's saved-state text is this puzzle's own state, not an object
  // scene: the scene restore reads only the record's other scene texts.
  const std::string& scene = RecordSceneText(*record, inside);
  // The comparison is by address: it asks whether the chosen text is the record's sceneState
  // itself, not whether the two read alike.
  if (&scene != &record->sceneState && !scene.empty()) CFindObject::LoadFromRecord(record, inside);
  if (!LoadDescription(record->gameDescription.c_str())) return false;
  // LoadState replaces restored_layout before its content can be checked, so the old layout is
  // kept for the case that the new one is refused.
  const std::map<TFieldCellKey, int> before = restored_layout;
  if (!LoadState(record->sceneState.c_str())) return false;
  // A saved field must be this picture's grid holding every piece once;
  // anything else would leave a puzzle that cannot be finished.
  const int side = PuzzleGridSide(puzzle.field_data);
  std::set<int> pieces;
  bool whole = static_cast<int>(restored_layout.size()) == side * side;
  for (const auto& [key, piece] : restored_layout) {
    // The right number of entries, each in range and none repeated, means that every piece occurs
    // exactly once. With side 2, the pieces 0, 1, 1, 3 fail at the second 1, where insert reports
    // a duplicate.
    whole = whole && key.first >= 0 && key.first < side && key.second >= 0 && key.second < side && piece >= 0 &&
            piece < side * side && pieces.insert(piece).second;
  }
  if (!whole) {
    Log("Puzzle " + record->gameDescription + ": the saved field does not fit the picture; it starts afresh");
    restored_layout = before;
    return false;
  }
  // The present cells are given up only now, after the checks, so a refused state leaves the field
  // on the screen as it was.
  ClearField();
  CutAllLooks(restored_layout);
  BuildCellZones();
  return true;
}

bool CPuzzleGame::SaveToRecord(TLocationProgress* record) {
  const std::string text = SaveState();
  // An empty state leaves the record's earlier text in place. The answer is false in either case.
  if (record && !text.empty()) record->sceneState = text;
  return false;
}

std::string CPuzzleGame::GetProgressText() {
  // A game with no pieces (a board on this base) has no counter.
  if (puzzle.field_data.segments <= 0) return {};
  // With 12 of 36 pieces at home the text is "(12/36)"; pieces in flight are not yet included.
  return "(" + std::to_string(CountPlacedPieces()) + "/" + std::to_string(puzzle.field_data.segments) + ")";
}

CEngSprite* CPuzzleGame::GetHelperSprite(int /*a*/, int /*b*/) {
  return gWorldObjectRegistry.GetSprite(puzzle.back_image.c_str());
}

engVector CPuzzleGame::GetHelperPoint() { return puzzle.field_data.position + puzzle.back_position; }

// ---- The frame ----

void CPuzzleGame::Update(float dt) {
  CFieldMiniGame::Update(dt);
  const bool pressed = IsGameMouseButtonHeld();
  if (place_desc_text) place_desc_text->SetVisible(true);

  const TMiniGameField& field = puzzle.field_data;
  const bool wasSolved = solved;
  // A skipped puzzle is solved with its pieces where they lie: it stays so.
  solved = wasSolved || AllPiecesHome();
  if (solved) {
    ClearEffects();
    // The pieces already belong to their cells, so dropping the flights shows the finished picture
    // at once.
    flights.clear();
    // The achievements are checked when solved was still false at the start of the frame, not
    // again while it stays true.
    if (!wasSolved) {
      CheckAchievement(ACHIEVEMENT_END);
      CheckAchievement(ACHIEVEMENT_SPEED);
    }
    solved = !GamePaused;
  }

  // Found anew each frame, so the over look goes when the mouse leaves the piece; -1 stands for
  // none.
  hovered_piece = -1;
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  const TFieldCellKey key = CellFromPoint(mouse, field);
  const auto cell = cells.find(key);
  if (key.first != -1 && cell != cells.end()) {
    const int t = cell->second.piece;
    // This is the number of the cell under the mouse, while t is the piece lying on it; the two
    // are equal only for a piece at home.
    const int v = GridCellIndex(key.first, key.second, PuzzleGridSide(field), PuzzleGridSide(field));
    if (CanSelectPiece(v, t)) {
      hovered_piece = t;
      // A click counts on release: the button was down in the last frame and is up now.
      if (button_down_before && !pressed) {
        if (CanSwapWith(t)) {
          if (!puzzle.user_sound1.empty()) GetSoundManager().PlaySound(puzzle.user_sound1.c_str(), false);
          const int n = SwapPieces(selected_piece, t, field);
          if (n > 0) {
            // With a combo of 1, a click_score of 10 and a double_swap_bonus of 50, a result of 2
            // raises the combo to 2, gives 50 + 2 * 10 = 70 points and leaves the combo at 3. A
            // result of 1 gives 10 points and leaves it at 2.
            if (n > 1) ++combo;
            if (AwardsSwapScore()) gScoreCounter.AddPoints((n >= 2 ? double_swap_bonus : 0) + combo * click_score, false);
            // The next successful swap must come before this time runs out, or the combo falls
            // back to 1 below.
            combo_timer = static_cast<float>(time_per_click);
            ++combo;
          }
          if (IsGoalReached()) {
            const int seconds = static_cast<int>(playTime);
            // The limits are exclusive and the seconds are cut to whole ones. With limits of 60
            // and 120, 59.9 seconds earns the best bonus, 60 the second and 120 no_bonus.
            const int bonus = seconds < best_time ? best_bonus : (seconds < second_best_time ? second_best_bonus : no_bonus);
            gScoreCounter.AddPoints(bonus, false);
            CheckAchievement(ACHIEVEMENT_END);
            CheckAchievement(ACHIEVEMENT_SPEED);
          }
          selected_piece = -1;
        } else {
          // A click on the chosen piece lets it go; on another piece that cannot be swapped, it
          // moves the choice there.
          selected_piece = t == selected_piece ? -1 : t;
        }
      }
    }
  }

  if (place_desc_text) place_desc_text->SetVisible(true);
  combo_timer -= dt;
  if (combo_timer <= 0.0f) combo = 1;
  // Kept for the next frame's release test, so it must be stored after this frame's click has been
  // handled.
  button_down_before = pressed;

  if (remainingWidget && listWidget)
    if (auto* text = dynamic_cast<CText*>(remainingWidget))
      text->SetTextA(std::to_string(field.segments - CountPlacedPieces()).c_str());
  SetHintButtonState(solved ? 0 : 4);
}

void CPuzzleGame::Render() {
  CFieldMiniGame::Render();
  const TMiniGameField& field = puzzle.field_data;
  const int size = SizeGridCell(field);
  const int columns = SizeGridColumns();
  std::set<int> flying;
  // Pieces under way are left out of the cell drawing, so they do not also appear at their
  // destination. Once the flights have arrived, the cells draw them again.
  if (!flights_arrived)
    for (const TFieldFlyEffect& flight : flights) flying.insert(flight.piece);
  const uint32_t colour = FadeColour();
  for (const auto& [key, cell] : cells) {
    if (flying.count(cell.piece)) continue;
    // The pointed or chosen look outranks the home look, and a piece that is neither stays with
    // the away look.
    int look = PIECE_LOOK_AWAY;
    if (cell.piece == hovered_piece || cell.piece == selected_piece)
      look = PIECE_LOOK_OVER;
    else if (HomeCellOf(cell.piece, columns) == key)
      look = PIECE_LOOK_HOME;
    const auto sprite = cell.sprites.find(look);
    if (sprite == cell.sprites.end() || !sprite->second) continue;
    RenderSprite(sprite->second, field.position.x + static_cast<float>(key.first * size),
                 field.position.y + static_cast<float>(key.second * size), 0.0f, 1.0f, 0.0f, &colour);
  }
  // Effects are drawn after the cells and so lie over them; the top picture comes last and covers
  // both.
  RenderEffects();
  if (top_sprite)
    RenderSprite(top_sprite, field.position.x + puzzle.over_back_position.x,
                 field.position.y + puzzle.over_back_position.y, 0.0f, 1.0f, 0.0f, &colour);
}
