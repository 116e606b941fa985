// The match-three game's help: the hint after a quiet spell (a swap that
// completes a run, or a large enough group), the restart offer when no move
// is left, the tutorial page of each play mode and the inventory's tutorial
// text.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/helpers/screen_transform.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/multi_element.h"
#include "gui/xdialog.h"
#include "match3/match3.h"
#include "play/tutorial_dialog.h"
#include "profiles/profile.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/world_registry.h"

namespace {

constexpr int kPlayPage = 2;

CBaseGui* Control(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

float RandomFloat(float a, float b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

bool OnScreen(const engVector& p) { return p.x >= 0.0f && p.x <= 1024.0f && p.y >= 0.0f && p.y <= 768.0f; }

// Cells whose type stops a hint window or a hinted group.
bool StopsHint(int type) {
  return type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD || type == M3_CELL_WALL ||
         type == M3_CELL_PASSIVE;
}

}  // namespace

// ---- Border ----

CEngSprite* CMatch3::BorderSprite() const {
  return description.border_spt.empty() ? nullptr
                                        : gWorldObjectRegistry.GetSprite(description.border_spt.c_str());
}

bool CMatch3::HitsBorder(const engVector& point) const {
  CEngSprite* border = BorderSprite();
  if (!border) return false;
  const engVector local = point - description.border_local_position;
  return SpritePixelHit(border, &local, 1.0f, 0.5f, false);
}

bool CMatch3::IsOverBorder() const {
  float x = 0.0f, y = 0.0f;
  GetGameMousePos(&x, &y);
  return HitsBorder(engVector(x, y));
}

// ---- Hint search ----

void CMatch3::ResetHint() {
  hintTimer = RandomFloat(description.prompt_time_min_limit, description.prompt_time_max_limit);
  std::fill(std::begin(hintCells), std::end(hintCells), -1);
  hintShown = false;
  hintList.clear();
}

void CMatch3::FindHint() {
  if (!Profile()) return;
  const int m = MinRunLength();
  std::fill(std::begin(hintCells), std::end(hintCells), -1);
  noMove = false;
  if (playMode == M3_MODE_GROUP || playMode == M3_MODE_SPEND) {
    FindGroupHint();
    return;
  }
  if (playMode == M3_MODE_STRETCH || playMode == M3_MODE_GUN) return;

  std::vector<Match3Candidate> candidates;
  CollectMoves(PieceGrid(), m, &candidates);
  if (candidates.empty()) {
    noMove = true;
    return;
  }
  std::erase_if(candidates, [&](const Match3Candidate& c) { return !IsSwapVisible(c); });
  if (candidates.empty()) return;
  const Match3Candidate& pick =
      candidates[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(candidates.size()) - 1))];
  std::copy(std::begin(pick.v), std::end(pick.v), std::begin(hintCells));
}

Match3KindGrid CMatch3::PieceGrid() const {
  Match3KindGrid grid;
  const size_t cells = static_cast<size_t>(board.CellCount());
  grid.kinds.assign(cells, Match3KindGrid::kNoPiece);
  grid.swappable.assign(cells, 0);
  for (size_t cell = 0; cell < cells; ++cell) {
    const CMatch3WorldObject* piece = board.GetPieceAt(static_cast<int>(cell));
    if (!piece) continue;
    grid.kinds[cell] = piece->pieceKind;
    grid.swappable[cell] = piece->desc && !piece->desc->artefact && piece->desc->mutex == 0;
  }
  return grid;
}

Match3KindGrid CMatch3::FillGrid(const std::vector<int>& kinds, const std::vector<int>& types) const {
  Match3KindGrid grid;
  const size_t cells = static_cast<size_t>(board.CellCount());
  grid.kinds.assign(cells, Match3KindGrid::kNoPiece);
  grid.swappable.assign(cells, 0);
  const auto& list = description.random_objects;
  for (size_t cell = 0; cell < cells && cell < kinds.size() && cell < types.size(); ++cell) {
    const int kind = kinds[cell], type = types[cell];
    // The cells the fill leaves empty.
    if (kind < 0 || static_cast<size_t>(kind) >= list.size() || type <= 0 || type == M3_CELL_DIVIDER)
      continue;
    if (!board.fill.empty() && board.fill[cell] == 0) continue;
    grid.kinds[cell] = kind;
    const THidingObjectDesc* d = gWorldObjectRegistry.FindDescByName(list[static_cast<size_t>(kind)].c_str());
    grid.swappable[cell] = d && !d->artefact && d->mutex == 0;
  }
  return grid;
}

void CMatch3::CollectMoves(const Match3KindGrid& grid, int m, std::vector<Match3Candidate>* list) const {
  // Counts the kinds of a window; a cell that stops hints ends its scan.
  auto window = [&](int x, int y, int dx, int dy) {
    std::vector<std::pair<int, int>> counts;  // kind, count
    for (int i = 0; i < m; ++i) {
      const int cell = board.IndexOf(x + i * dx, y + i * dy);
      if (StopsHint(board.GetCellType(cell))) return;
      const int kind = grid.kinds[static_cast<size_t>(cell)];
      if (kind == Match3KindGrid::kNoPiece) continue;
      auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == kind; });
      if (it == counts.end())
        counts.push_back({kind, 1});
      else
        ++it->second;
    }
    if (counts.size() != 2) return;
    for (const auto& [kind, count] : counts)
      if (count == m - 1) CollectSwapCandidates(grid, x, y, list, kind, m, dx == 1);
  };
  for (int y = 0; y < board.height; ++y)
    for (int x = 0; x + m <= board.width; ++x) window(x, y, 1, 0);
  for (int x = 0; x < board.width; ++x)
    for (int y = 0; y + m <= board.height; ++y) window(x, y, 0, 1);
}

void CMatch3::CollectSwapCandidates(const Match3KindGrid& grid, int x, int y,
                                    std::vector<Match3Candidate>* list, int kind, int length,
                                    bool horizontal) const {
  for (int i = 0; i < length; ++i) {
    const int cx = horizontal ? x + i : x;
    const int cy = horizontal ? y : y + i;
    const size_t cell = static_cast<size_t>(board.IndexOf(cx, cy));
    if (grid.kinds[cell] == Match3KindGrid::kNoPiece || grid.kinds[cell] == kind || !grid.swappable[cell])
      continue;
    const bool first = i == 0, last = i == length - 1;
    if (horizontal) {
      if (cy > 0) AddSwapCandidate(grid, cx, cy, cx, cy - 1, kind, list);
      if (cy + 1 < board.height) AddSwapCandidate(grid, cx, cy, cx, cy + 1, kind, list);
      if (first) AddSwapCandidate(grid, cx, cy, cx - 1, cy, kind, list);
      if (last) AddSwapCandidate(grid, cx, cy, cx + 1, cy, kind, list);
    } else {
      if (cx > 0) AddSwapCandidate(grid, cx, cy, cx - 1, cy, kind, list);
      if (cx + 1 < board.width) AddSwapCandidate(grid, cx, cy, cx + 1, cy, kind, list);
      if (first) AddSwapCandidate(grid, cx, cy, cx, cy - 1, kind, list);
      if (last) AddSwapCandidate(grid, cx, cy, cx, cy + 1, kind, list);
    }
  }
}

bool CMatch3::AddSwapCandidate(const Match3KindGrid& grid, int x, int y, int nx, int ny, int kind,
                               std::vector<Match3Candidate>* list) const {
  const int cell = board.IndexOf(nx, ny);
  if (cell < 0 || grid.kinds[static_cast<size_t>(cell)] != kind || !grid.swappable[static_cast<size_t>(cell)])
    return false;
  const int type = board.GetCellType(cell);
  if (type != M3_CELL_PLAIN && type != M3_CELL_COUNTER) return false;
  list->push_back({{x, y, nx, ny}});
  return true;
}

// ---- Dealing a move ----

bool CMatch3::HasReadyRun(const Match3KindGrid& grid, int m) const {
  auto line = [&](int length, auto cellAt) {
    int count = 0, last = Match3KindGrid::kNoPiece;
    for (int i = 0; i < length; ++i) {
      const int kind = grid.kinds[static_cast<size_t>(cellAt(i))];
      count = kind >= 0 && kind == last ? count + 1 : 1;
      last = kind;
      if (kind >= 0 && count >= m) return true;
    }
    return false;
  };
  for (int x = 0; x < board.width; ++x)
    if (line(board.height, [&](int y) { return board.IndexOf(x, y); })) return true;
  for (int y = 0; y < board.height; ++y)
    if (line(board.width, [&](int x) { return board.IndexOf(x, y); })) return true;
  return false;
}

std::vector<Match3Plant> CMatch3::PlantPlaces(const CMatch3Board& board, const std::vector<char>& fixed,
                                              int m) {
  // A cell of the run: drawn by the fill, holding a piece that matches.
  auto runCell = [&](int cell) {
    const size_t at = static_cast<size_t>(cell);
    if (cell < 0 || (at < fixed.size() && fixed[at])) return false;
    const int raw = board.cellTypes[at], type = board.GetCellType(cell);
    if (raw <= 0 || type <= 0 || type == M3_CELL_DIVIDER || StopsHint(type)) return false;
    if (board.locks[at] != 0 || board.IsBonusCellActive(cell)) return false;
    return board.fill.empty() || board.fill[at] != 0;
  };
  // The neighbour's piece is swapped in: its cell must let it go.
  auto swapCell = [&](int cell) {
    const int type = board.GetCellType(cell);
    return runCell(cell) && (type == M3_CELL_PLAIN || type == M3_CELL_COUNTER);
  };
  std::vector<Match3Plant> places;
  for (const bool horizontal : {true, false}) {
    const int along = horizontal ? board.width : board.height,
              across = horizontal ? board.height : board.width;
    auto at = [&](int a, int c) { return horizontal ? board.IndexOf(a, c) : board.IndexOf(c, a); };
    for (int c = 0; c < across; ++c)
      for (int start = 0; start + m <= along; ++start) {
        bool usable = true;
        for (int i = 0; i < m && usable; ++i) usable = runCell(at(start + i, c));
        if (!usable) continue;
        for (int i = 0; i < m; ++i) {
          // The neighbours the hint search offers: across the line, and
          // along it past the window's ends.
          std::vector<int> neighbours = {at(start + i, c - 1), at(start + i, c + 1)};
          if (i == 0) neighbours.push_back(at(start - 1, c));
          if (i == m - 1) neighbours.push_back(at(start + m, c));
          for (int neighbour : neighbours)
            if (neighbour >= 0 && swapCell(neighbour))
              places.push_back({at(start, c), horizontal ? 1 : board.width, i, neighbour});
        }
      }
  }
  return places;
}

bool CMatch3::PlantMove(std::vector<int>* kinds, const std::vector<int>& types,
                        const std::vector<char>& fixed, const std::vector<int>& allowed, int m) const {
  if (allowed.size() < 2) return false;
  std::vector<Match3Plant> places = PlantPlaces(board, fixed, m);
  const int n = static_cast<int>(allowed.size());
  while (!places.empty()) {
    const size_t pick = static_cast<size_t>(BoardRandomInt(0, static_cast<int>(places.size()) - 1));
    const Match3Plant place = places[pick];
    places[pick] = places.back();
    places.pop_back();
    // The run's kind at random, and the odd cell's among the others, each
    // tried from a random one on.
    const int k = BoardRandomInt(0, n - 1);
    const int offset = BoardRandomInt(0, n - 2);
    for (int t = 0; t < n - 1; ++t) {
      const int other = (k + 1 + (offset + t) % (n - 1)) % n;
      std::vector<int> trial = *kinds;
      for (int i = 0; i < m; ++i)
        trial[static_cast<size_t>(place.first + i * place.step)] =
            allowed[static_cast<size_t>(i == place.odd ? other : k)];
      trial[static_cast<size_t>(place.neighbour)] = allowed[static_cast<size_t>(k)];
      if (HasReadyRun(FillGrid(trial, types), m)) continue;
      *kinds = std::move(trial);
      return true;
    }
  }
  return false;
}

bool CMatch3::LayoutHoldsMove(const TWordsDesc& layout, int m) {
  CMatch3Board cells;
  cells.width = layout.width;
  cells.height = layout.height;
  // The fill is left out: cells it leaves empty take pieces as they fall.
  const std::string noFill;
  cells.ReadMatrices({layout.words, layout.iterations_matrix, layout.alpha_matrix, layout.spec_obj_matrix,
                      noFill, layout.bonus_matrix},
                     false, Match3ShortFill::kNoFill);
  return !PlantPlaces(cells, {}, m).empty();
}

bool CMatch3::IsSwapVisible(const Match3Candidate& c) const {
  const CScreenTransform& transform = GetScreenTransform();
  for (int half = 0; half < 2; ++half) {
    engVector corner;
    if (!board.GetCellPosition(board.IndexOf(c.v[half * 2], c.v[half * 2 + 1]), false, &corner))
      corner = engVector();
    engVector at;
    transform.ToScreen(&at, corner);
    at = at + engVector(board.cellWidth * 0.5f, board.cellHeight * 0.5f);
    if (!OnScreen(at) || HitsBorder(at)) return false;
  }
  return true;
}

void CMatch3::FindGroupHint() {
  if (!Profile()) return;
  const int m = MinRunLength();
  hintList.clear();
  std::vector<std::pair<int, CMatch3WorldObject*>> candidates;
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    const int type = board.GetCellType(cell);
    if (piece && (type == M3_CELL_PLAIN || type == M3_CELL_COUNTER || type == M3_CELL_FROZEN_HARD))
      candidates.push_back({cell, piece});
  }
  if (candidates.empty()) {
    noMove = true;
    return;
  }
  bool large = false;
  while (!candidates.empty()) {
    const size_t pick = static_cast<size_t>(BoardRandomInt(0, static_cast<int>(candidates.size()) - 1));
    std::set<CMatch3WorldObject*> group;
    board.FloodFillGroup(candidates[pick].second, &group, false);
    std::erase_if(group, [&](CMatch3WorldObject* piece) {
      const int cell = board.GetPieceCell(piece);
      return cell < 0 || StopsHint(board.GetCellType(cell));
    });
    if (static_cast<int>(group.size()) >= m) {
      large = true;
      if (IsGroupVisible(group)) {
        for (CMatch3WorldObject* piece : group) {
          int x = 0, y = 0;
          if (board.GetPieceCellXY(piece, &x, &y)) hintList.push_back({{x, y, -1, -1}});
        }
        return;
      }
    }
    candidates.erase(candidates.begin() + static_cast<long>(pick));
  }
  if (!large) noMove = true;
}

bool CMatch3::IsGroupVisible(const std::set<CMatch3WorldObject*>& group) const {
  const CScreenTransform& transform = GetScreenTransform();
  int seen = 0;
  for (const CMatch3WorldObject* piece : group) {
    engVector at;
    transform.ToScreen(&at, piece->position);
    if (OnScreen(at) && !HitsBorder(at)) ++seen;
  }
  return seen > 1;
}

bool CMatch3::IsHintCell(int x, int y) const {
  if (!hintShown) return false;
  if ((hintCells[0] == x && hintCells[1] == y) || (hintCells[2] == x && hintCells[3] == y)) return true;
  return std::any_of(hintList.begin(), hintList.end(),
                     [&](const Match3Candidate& c) { return c.v[0] == x && c.v[1] == y; });
}

// ---- Prompts ----

void CMatch3::UpdateRestartSplash() {
  if (inputState != 0 || clickLimit > 0) return;
  ENG* eng = GetEngine();
  restartSplashTimer -= eng ? eng->Timer_GetDelta(0) : 0.0f;
  if (!noMove || restartSplashTimer > 0.0f) return;
  auto* splash = dynamic_cast<CXDialog*>(Control("restart_splash"));
  if (!splash) return;
  // Closed with 0 the controller applies the play mode again: a new board.
  splash->Show();
  restartSplashTimer = 15.0f;
  noMove = false;
}

void CMatch3::ShowModeTutorial() {
  if (CBaseGui* hint = Control("hint_splash"); hint && hint->IsEnabled()) return;
  CProfile* profile = Profile();
  if (!profile || !profile->options.tutorialEnabled) return;
  std::vector<int>& shown = profile->progress.match3Numbers;
  if (std::find(shown.begin(), shown.end(), playMode) != shown.end()) return;
  shown.push_back(playMode);
  auto* dialog = dynamic_cast<CTutorialDialog*>(Control("tutorial_splash"));
  if (!dialog) return;
  // A mode without a page shows nothing rather than an empty dialog.
  if (dialog->ShowTutorialRecord(playMode)) dialog->Show();
}

void CMatch3::ShowTutorialHint() {
  auto* inventory = dynamic_cast<CMultiElement*>(Control("inventory"));
  if (!inventory) return;
  for (const char* name : {"hint_splash", "laboratory_dialog"})
    if (CBaseGui* control = Control(name); control && control->IsEnabled()) return;
  CProfile* profile = Profile();
  const std::string text = PendingInventoryTutorial ? PendingInventoryTutorial(inventory) : std::string();
  if (!profile || text.empty()) return;
  std::vector<std::string>& shown = profile->progress.match3Names;
  if (std::find(shown.begin(), shown.end(), text) != shown.end()) return;
  shown.push_back(text);
  auto* dialog = dynamic_cast<CTutorialDialog*>(Control("tutorial_hint_splash"));
  if (!dialog) return;
  if (dialog->ShowTutorialByName(text)) dialog->Show();
}

std::string (*CMatch3::PendingInventoryTutorial)(CMultiElement* inventory) = nullptr;
