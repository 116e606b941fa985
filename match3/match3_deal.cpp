// The deal of a match-three board and the move search on its pieces.
#include "match3/match3_deal.h"

#include <algorithm>
#include <string>
#include <utility>

#include "world/match3_world_object.h"

bool StopsHint(int type) {
  return type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD || type == M3_CELL_WALL ||
         type == M3_CELL_PASSIVE;
}

namespace {

// A bound on the cells tried, per cell to deal: the deal backs up only where
// a cell finds no kind at all, which few boards ever make it do.
constexpr long kTriesPerCell = 200;

bool IsKind(const std::vector<int>& kinds, int cell, int kind) {
  return cell >= 0 && kinds[static_cast<size_t>(cell)] == kind;
}

// The kind stands twice or more among the four cells within two of the cell
// along the line (dx, dy): it would make, or be one short of, three in a row.
bool Twice(const CMatch3Board& board, const std::vector<int>& kinds, int cell, int kind, int dx, int dy) {
  const int x = cell % board.width, y = cell / board.width;
  int seen = 0;
  for (int d : {-2, -1, 1, 2})
    if (IsKind(kinds, board.IndexOf(x + d * dx, y + d * dy), kind)) ++seen;
  return seen >= 2;
}

// The run the kind would make through the cell along the line (dx, dy).
int RunThrough(const CMatch3Board& board, const std::vector<int>& kinds, int cell, int kind, int dx, int dy) {
  const int x = cell % board.width, y = cell / board.width;
  int run = 1;
  for (int s = 1; IsKind(kinds, board.IndexOf(x + s * dx, y + s * dy), kind); ++s) ++run;
  for (int s = 1; IsKind(kinds, board.IndexOf(x - s * dx, y - s * dy), kind); ++s) ++run;
  return run;
}

// The kinds a cell may take, in the order they are tried: those the
// three-in-a-row rule allows, the first drawn at random; then those that
// make no run of m, the first of them drawn at random when the rule allowed
// none.
std::vector<int> Options(const CMatch3Board& board, const Match3Deal& deal, int cell) {
  std::vector<int> plain, fitting;
  for (int kind : deal.allowed) {
    if (KindFitsAt(board, deal.kinds, cell, kind))
      plain.push_back(kind);
    else if (RunThrough(board, deal.kinds, cell, kind, 0, 1) < deal.runLength &&
             RunThrough(board, deal.kinds, cell, kind, 1, 0) < deal.runLength)
      fitting.push_back(kind);
  }
  std::vector<int>& first = plain.empty() ? fitting : plain;
  if (!first.empty())
    std::swap(first.front(), first[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(first.size()) - 1))]);
  if (&first != &fitting) plain.insert(plain.end(), fitting.begin(), fitting.end());
  return std::move(first);
}

}  // namespace

bool KindFitsAt(const CMatch3Board& board, const std::vector<int>& kinds, int cell, int kind) {
  return !Twice(board, kinds, cell, kind, 0, 1) && !Twice(board, kinds, cell, kind, 1, 0);
}

Match3KindGrid DealGrid(const Match3Deal& deal) {
  Match3KindGrid grid;
  const size_t cells = deal.kinds.size();
  grid.kinds.assign(cells, Match3KindGrid::kNoPiece);
  grid.swappable.assign(cells, 0);
  for (size_t cell = 0; cell < cells; ++cell) {
    const int kind = deal.kinds[cell];
    if (kind < 0 || cell >= deal.holds.size() || !deal.holds[cell]) continue;
    grid.kinds[cell] = kind;
    grid.swappable[cell] = static_cast<size_t>(kind) < deal.swappable.size() && deal.swappable[static_cast<size_t>(kind)];
  }
  return grid;
}

Match3KindGrid PieceKindGrid(const CMatch3Board& board, bool (*swappable)(const CMatch3WorldObject* piece)) {
  Match3KindGrid grid;
  const size_t cells = static_cast<size_t>(board.CellCount());
  grid.kinds.assign(cells, Match3KindGrid::kNoPiece);
  grid.swappable.assign(cells, 0);
  for (size_t cell = 0; cell < cells; ++cell) {
    const CMatch3WorldObject* piece = board.GetPieceAt(static_cast<int>(cell));
    if (!piece) continue;
    grid.kinds[cell] = piece->pieceKind;
    grid.swappable[cell] = swappable(piece);
  }
  return grid;
}

bool FillDeal(const CMatch3Board& board, Match3Deal* deal) {
  std::vector<int> open;
  for (size_t cell = 0; cell < deal->kinds.size(); ++cell)
    if (deal->kinds[cell] == -1 && cell < deal->holds.size() && deal->holds[cell] &&
        !(cell < deal->fixed.size() && deal->fixed[cell]))
      open.push_back(static_cast<int>(cell));
  // A stack of the cells dealt: each with the kinds it has left to try.
  std::vector<std::vector<int>> left(open.size());
  std::vector<size_t> next(open.size(), 0);
  long tries = kTriesPerCell * static_cast<long>(open.size());
  size_t at = 0;
  bool entering = true;
  while (at < open.size()) {
    const size_t cell = static_cast<size_t>(open[at]);
    if (entering) {
      left[at] = Options(board, *deal, open[at]);
      next[at] = 0;
    }
    if (next[at] < left[at].size() && --tries > 0) {
      deal->kinds[cell] = left[at][next[at]++];
      ++at;
      entering = true;
      continue;
    }
    deal->kinds[cell] = -1;
    if (at == 0 || tries <= 0) break;
    --at;
    entering = false;
  }
  if (at == open.size()) return true;
  // No deal within the bound: each cell takes what the rules leave it, and a
  // cell they leave nothing stays empty.
  for (int cell : open) deal->kinds[static_cast<size_t>(cell)] = -1;
  for (int cell : open) {
    const std::vector<int> options = Options(board, *deal, cell);
    if (!options.empty()) deal->kinds[static_cast<size_t>(cell)] = options.front();
  }
  return false;
}

CMatch3Board PlainMatch3Board(int width, int height) {
  CMatch3Board board;
  board.width = width;
  board.height = height;
  std::string words;
  for (int cell = 0; cell < width * height; ++cell) words += cell ? " 1" : "1";
  const std::string none;
  board.ReadMatrices({words, none, none, none, none, none}, false, Match3ShortFill::kNoFill);
  return board;
}

bool HasReadyRun(const CMatch3Board& board, const Match3KindGrid& grid, int m) {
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

namespace {

bool AddSwapCandidate(const CMatch3Board& board, const Match3KindGrid& grid, int x, int y, int nx, int ny, int kind,
                      std::vector<Match3Candidate>* list) {
  const int cell = board.IndexOf(nx, ny);
  if (cell < 0 || grid.kinds[static_cast<size_t>(cell)] != kind || !grid.swappable[static_cast<size_t>(cell)])
    return false;
  const int type = board.GetCellType(cell);
  if (type != M3_CELL_PLAIN && type != M3_CELL_COUNTER) return false;
  list->push_back({{x, y, nx, ny}});
  return true;
}

void CollectSwapCandidates(const CMatch3Board& board, const Match3KindGrid& grid, int x, int y,
                           std::vector<Match3Candidate>* list, int kind, int length, bool horizontal) {
  for (int i = 0; i < length; ++i) {
    const int cx = horizontal ? x + i : x;
    const int cy = horizontal ? y : y + i;
    const size_t cell = static_cast<size_t>(board.IndexOf(cx, cy));
    if (grid.kinds[cell] == Match3KindGrid::kNoPiece || grid.kinds[cell] == kind || !grid.swappable[cell])
      continue;
    const bool first = i == 0, last = i == length - 1;
    if (horizontal) {
      if (cy > 0) AddSwapCandidate(board, grid, cx, cy, cx, cy - 1, kind, list);
      if (cy + 1 < board.height) AddSwapCandidate(board, grid, cx, cy, cx, cy + 1, kind, list);
      if (first) AddSwapCandidate(board, grid, cx, cy, cx - 1, cy, kind, list);
      if (last) AddSwapCandidate(board, grid, cx, cy, cx + 1, cy, kind, list);
    } else {
      if (cx > 0) AddSwapCandidate(board, grid, cx, cy, cx - 1, cy, kind, list);
      if (cx + 1 < board.width) AddSwapCandidate(board, grid, cx, cy, cx + 1, cy, kind, list);
      if (first) AddSwapCandidate(board, grid, cx, cy, cx, cy - 1, kind, list);
      if (last) AddSwapCandidate(board, grid, cx, cy, cx, cy + 1, kind, list);
    }
  }
}

}  // namespace

void CollectMoves(const CMatch3Board& board, const Match3KindGrid& grid, int m, std::vector<Match3Candidate>* list) {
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
      if (count == m - 1) CollectSwapCandidates(board, grid, x, y, list, kind, m, dx == 1);
  };
  for (int y = 0; y < board.height; ++y)
    for (int x = 0; x + m <= board.width; ++x) window(x, y, 1, 0);
  for (int x = 0; x < board.width; ++x)
    for (int y = 0; y + m <= board.height; ++y) window(x, y, 0, 1);
}

std::vector<Match3Plant> PlantPlaces(const CMatch3Board& board, const std::vector<char>& fixed, int m) {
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

bool PlantMove(const CMatch3Board& board, Match3Deal* deal, const std::vector<char>& keep) {
  const std::vector<int>& allowed = deal->allowed;
  const int m = deal->runLength;
  if (allowed.size() < 2) return false;
  std::vector<Match3Plant> places = PlantPlaces(board, keep, m);
  const int n = static_cast<int>(allowed.size());
  Match3Deal trial = *deal;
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
      trial.kinds = deal->kinds;
      for (int i = 0; i < m; ++i)
        trial.kinds[static_cast<size_t>(place.first + i * place.step)] =
            allowed[static_cast<size_t>(i == place.odd ? other : k)];
      trial.kinds[static_cast<size_t>(place.neighbour)] = allowed[static_cast<size_t>(k)];
      if (HasReadyRun(board, DealGrid(trial), m)) continue;
      deal->kinds = std::move(trial.kinds);
      return true;
    }
  }
  return false;
}

bool DealMoveIfNone(const CMatch3Board& board, Match3Deal* deal) {
  std::vector<Match3Candidate> moves;
  CollectMoves(board, DealGrid(*deal), deal->runLength, &moves);
  return !moves.empty() || PlantMove(board, deal, deal->fixed);
}
