// The hexagon capture game: the board, the player's turn, the flight, the
// captures with their trails and movies, the computer's choice, the end and
// the saved turn.
#include "puzzles/hexagon_puzzle.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/grid_vector.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/text_format.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/xdialog.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "media/particle_effects.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/play_desc.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"

namespace {

constexpr int kPlayPage = 2;
// The "mutex" values by which BuildBoard finds the objects that lend their pictures to the board.
constexpr int kLookPlayer = 1, kLookComputer = 2, kLookFar = 10, kLookNear = 11;
constexpr float kRadiansToDegrees = 57.295776f;
constexpr float kOutOfSight = 100000.0f;

void Log(const std::string& line) {
  // The line goes in as an argument, not as the format, so a percent sign in it is printed as it
  // stands.
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

CXDialog* PlayDialog(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  // Null when there is no live GUI, and also when the control is not a CXDialog.
  return gui ? dynamic_cast<CXDialog*>(gui->FindControl(kPlayPage, name)) : nullptr;
}

// Whether the particle, going from `from` to `to`, is past `to` on one axis.
bool PassedOnAxis(float from, float to, float at) {
  if (to > from) return at >= to;
  if (to < from) return at <= to;
  // No travel on this axis means nothing left to pass, so a level flight is decided by x alone.
  return true;
}

}  // namespace

CHexagonPuzzle::~CHexagonPuzzle() {
  gMovieManager.Release(player_movie);
  gMovieManager.Release(computer_movie);
  ClearFlights();
  SetHintButtonState(0);
}

// ---- Description and board ----

bool CHexagonPuzzle::Init() {
  InitPuzzle();
  lose_dialog = PlayDialog("MinigameHexagonLoseDialog");
  win_dialog = PlayDialog("MinigameHexagonWinDialog");
  // `this` is handed over as the owner that the static handlers cast back. A missing dialog gets
  // no subscription, and EndGame then shows nothing.
  if (lose_dialog)
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, lose_dialog, this, &OnLoseDialogClosed, true);
  if (win_dialog)
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, win_dialog, this, &OnWinDialogClosed, true);
  return true;
}

bool CHexagonPuzzle::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  // Built even when the load reports failure, so the indices and the phase are reset either way.
  BuildBoard();
  // Taken here rather than with a saved record: the window opens a new game
  // from its description alone.
  counter_font = gResources && !desc.steam_def_anim.empty() ? gResources->GetFont(desc.steam_def_anim.c_str())
                                                            : nullptr;
  return loaded;
}

void CHexagonPuzzle::BuildBoard() {
  // These point into Objects(), so they are looked up again with every build; of several objects
  // with the same "mutex" the last one is used.
  player_look = computer_look = far_highlight = near_highlight = nullptr;
  for (TSpriteStates& object : Objects()) {
    if (object.mutex == kLookPlayer) player_look = &object;
    if (object.mutex == kLookComputer) computer_look = &object;
    if (object.mutex == kLookFar) far_highlight = &object;
    if (object.mutex == kLookNear) near_highlight = &object;
  }
  // BuildBoard runs again after a lost game. The movies are fetched once only, to match the single
  // Release of each in the destructor.
  if (!player_movie) player_movie = gMovieManager.GetInstance(desc.gun_anim);
  if (!computer_movie) computer_movie = gMovieManager.GetInstance(desc.trap_anim);

  cells.clear();
  hovered = selected = move_source = move_target = -1;
  cell_width = static_cast<float>(desc.width_segment);
  cell_height = static_cast<float>(desc.height_segment);
  // A quarter of a cell forgives uneven placing, yet is less than the half cell by which a regular
  // board's neighbours miss the probes meant for the other kind of offset. That is why all twelve
  // probes can be tried on either board.
  tolerance_x = cell_width * 0.25f;
  tolerance_y = cell_height * 0.25f;
  for (const std::string& text : desc.random_objects) {
    HexCell cell;
    ReadIdPoint(text, &cell.owner, &cell.x, &cell.y);
    cells.push_back(cell);
  }

  // The first six probes find the ring of boards whose rows are offset by
  // half a cell, the last six that of boards whose columns are.
  const float w = cell_width * 0.5f, h = cell_height * 0.5f;
  const float W = cell_width, H = cell_height;
  for (HexCell& cell : cells) {
    // For a cell of 80 by 60 at (200, 200), the first probe is (240, 140), up and half a cell
    // right, and the eighth is (280, 170), right and half a cell up.
    const float px = cell.x, py = cell.y;
    const engVector probes[12] = {{px + w, py - H}, {px + W, py},     {px + w, py + H}, {px - w, py + H},
                                  {px - W, py},     {px - w, py - H}, {px, py - H},     {px + W, py - h},
                                  {px + W, py + h}, {px, py + H},     {px - W, py + h}, {px - W, py - h}};
    for (const engVector& probe : probes)
      for (size_t j = 0; j < cells.size(); ++j)
        if (std::fabs(cells[j].x - probe.x) < tolerance_x && std::fabs(cells[j].y - probe.y) < tolerance_y) {
          // A set, so a cell found by two probes is still one neighbour.
          cell.nearSet.insert(static_cast<int>(j));
          break;
        }
  }
  // A second pass, because the near sets of all cells must be complete first. The far set holds
  // the neighbours' neighbours without the cell itself and its own neighbours: in a row A, B, C,
  // cell C is far from A.
  for (size_t i = 0; i < cells.size(); ++i) {
    HexCell& cell = cells[i];
    for (const int n : cell.nearSet)
      for (const int m : cells[static_cast<size_t>(n)].nearSet)
        if (m != static_cast<int>(i) && !cell.nearSet.count(m)) cell.farSet.insert(m);
  }
  phase = HEX_PHASE_PLAYER;
  side_to_move = kPlayer;
}

int CHexagonPuzzle::CellAtPoint(const engVector& point) const {
  const engVector origin = desc.Puzzle.field_data.position;
  // The search does not stop at the first hit: where two cells' rectangles overlap, the later cell
  // is taken. Left and top edges belong to a cell, right and bottom ones do not; -1 means no cell.
  int found = -1;
  for (size_t i = 0; i < cells.size(); ++i) {
    const float left = origin.x + cells[i].x - cell_width * 0.5f;
    const float top = origin.y + cells[i].y - cell_height * 0.5f;
    if (point.x >= left && point.x < left + cell_width && point.y >= top && point.y < top + cell_height)
      found = static_cast<int>(i);
  }
  return found;
}

int CHexagonPuzzle::MoveDistance(int from, int to) const {
  // 0 stands for "no move"; 1 is a step to a touching cell and 2 a jump over one.
  if (!IsCell(from) || !IsCell(to) || from == to) return 0;
  const HexCell& source = cells[static_cast<size_t>(from)];
  if (source.nearSet.count(to)) return 1;
  return source.farSet.count(to) ? 2 : 0;
}

std::vector<HexMove> CHexagonPuzzle::CollectMoves(int side) const {
  const int other = side == kPlayer ? kComputer : kPlayer;
  // The number of opposing pieces touching cell t, which are the ones ApplyCaptures would turn
  // over.
  const auto capturable = [&](int t) {
    int n = 0;
    for (const int u : cells[static_cast<size_t>(t)].nearSet) n += cells[static_cast<size_t>(u)].owner == other;
    return n;
  };
  std::vector<HexMove> moves;
  for (size_t s = 0; s < cells.size(); ++s) {
    if (cells[s].owner != side) continue;
    // A step keeps the piece at its source and so gains one more: with two captures it scores 3,
    // while a jump to the same cell scores 2. Each source reaching a target gives its own entry.
    for (const int t : cells[s].nearSet)
      if (cells[static_cast<size_t>(t)].owner == 0) moves.push_back({capturable(t) + 1, side, static_cast<int>(s), t});
    for (const int t : cells[s].farSet)
      if (cells[static_cast<size_t>(t)].owner == 0) moves.push_back({capturable(t), side, static_cast<int>(s), t});
  }
  return moves;
}

int CHexagonPuzzle::CountPieces(int side) const {
  return static_cast<int>(std::count_if(cells.begin(), cells.end(), [side](const HexCell& c) { return c.owner == side; }));
}

bool CHexagonPuzzle::HasEmptyCell() const {
  return std::any_of(cells.begin(), cells.end(), [](const HexCell& c) { return c.owner == 0; });
}

engVector CHexagonPuzzle::CellPoint(int i) const {
  return desc.Puzzle.field_data.position + engVector(cells[static_cast<size_t>(i)].x, cells[static_cast<size_t>(i)].y);
}

// ---- The turn ----

void CHexagonPuzzle::StartMove(int side, int source, int target, int distance) {
  mover = side;
  move_source = source;
  move_target = target;
  // In board coordinates, like the cells; DrawPiece adds the board's origin.
  flight_position = engVector(cells[static_cast<size_t>(source)].x, cells[static_cast<size_t>(source)].y);
  // A jump moves the piece, while a step leaves it standing and adds a second one at the target.
  if (distance == 2) cells[static_cast<size_t>(source)].owner = 0;
  // The target is taken at once; it is not drawn while the piece flies.
  cells[static_cast<size_t>(target)].owner = side;
  phase = HEX_PHASE_FLIGHT;
  puzzle_input::PlayNamed(desc.back_translate_2);
}

void CHexagonPuzzle::ClearHighlights() {
  for (HexCell& cell : cells)
    if (cell.look == HEX_LOOK_NEAR || cell.look == HEX_LOOK_FAR) cell.look = HEX_LOOK_NORMAL;
}

void CHexagonPuzzle::UpdatePlayerTurn() {
  // The rest of this update still runs, but it cannot start a move, as there is none.
  // PlanComputerMove ends the game if the computer is stuck too.
  if (!HasMove(kPlayer)) {
    phase = HEX_PHASE_PLAN;
    side_to_move = kComputer;
  }
  const int c = CellAtPoint(puzzle_input::Mouse());
  // Only the hover look is taken back, so the selected piece and the highlighted targets keep
  // theirs when the pointer leaves.
  if (IsCell(hovered) && hovered != c && cells[static_cast<size_t>(hovered)].look == HEX_LOOK_OVER)
    cells[static_cast<size_t>(hovered)].look = HEX_LOOK_NORMAL;
  // Off the board nothing changes, and a click there keeps the selection.
  if (c == -1) return;
  hovered = c;
  HexCell& cell = cells[static_cast<size_t>(c)];
  if (cell.owner == kPlayer && cell.look != HEX_LOOK_SELECTED) cell.look = HEX_LOOK_OVER;
  if (!puzzle_input::LeftPressed()) return;

  if (cell.owner == kPlayer) {
    // Highlights belong to the selection before this click, so they go first, whether the click
    // selects another piece or lets the same one go.
    ClearHighlights();
    if (IsCell(selected) && selected != c) cells[static_cast<size_t>(selected)].look = HEX_LOOK_NORMAL;
    puzzle_input::PlayNamed(desc.back_translate_1);
    // The hover step above never overwrites the selected look, so this still tells a first click
    // from a second one, which deselects.
    if (cell.look != HEX_LOOK_SELECTED) {
      cell.look = HEX_LOOK_SELECTED;
      selected = c;
      for (const int t : cell.nearSet)
        if (cells[static_cast<size_t>(t)].owner == 0) cells[static_cast<size_t>(t)].look = HEX_LOOK_NEAR;
      for (const int t : cell.farSet)
        if (cells[static_cast<size_t>(t)].owner == 0) cells[static_cast<size_t>(t)].look = HEX_LOOK_FAR;
    } else {
      cell.look = HEX_LOOK_NORMAL;
      selected = -1;
    }
  } else if (cell.owner == 0 && IsCell(selected)) {
    const int d = MoveDistance(selected, c);
    // A cell out of reach leaves the selection and its highlights as they are.
    if (d != 0) {
      // Must come before the flight ends: the target still has a highlight look, and Render uses a
      // piece's look as the index of its picture.
      ClearHighlights();
      StartMove(kPlayer, selected, c, d);
      cells[static_cast<size_t>(selected)].look = HEX_LOOK_NORMAL;
      selected = -1;
    }
  }
}

void CHexagonPuzzle::ApplyCaptures() {
  // A restored mover can be neither side; -1 then captures nothing, and the turn still goes on to
  // the effects phase.
  const int other = mover == kPlayer ? kComputer : mover == kComputer ? kPlayer : -1;
  const engVector from = CellPoint(move_target);
  bool captured = false;
  // Only the pieces touching the target change hands; a captured piece captures nothing further.
  for (const int t : cells[static_cast<size_t>(move_target)].nearSet) {
    HexCell& cell = cells[static_cast<size_t>(t)];
    if (other == -1 || cell.owner != other) continue;
    cell.owner = mover;
    captured = true;
    // Kept in board coordinates, since Render adds the origin for the movie; the trails below use
    // screen points from CellPoint.
    captured_positions.emplace_back(cell.x, cell.y);
    // The piece already belongs to the mover here, so a missing effect costs only the trail, not
    // the capture.
    if (desc.accept_particle.empty() || !gParticleEffectManager.HasEffect(desc.accept_particle.c_str())) continue;
    int emitter = gParticleEffectManager.Create(desc.accept_particle.c_str());
    if (emitter == -1) continue;
    // The trail runs in the board's own place on screen.
    const engVector to = CellPoint(t);
    gParticleEffectManager.Move(emitter, from, true);
    engVector direction = to - from;
    VectorNormalizeChecked(direction);
    const engVector right(1.0f, 0.0f);
    // The emitter is turned by the angle between the rightward axis and the line from the target
    // to the captured piece, converted from radians to degrees.
    gParticleEffectManager.SetDirection(emitter, AngleBetweenVectors(&right, &direction) * kRadiansToDegrees);
    gParticleEffectManager.Start(emitter);
    flights.push_back({emitter, from, to});
  }
  phase = HEX_PHASE_EFFECTS;
  // Without a capture there is neither sound nor movie, and with no positions to wait for, the
  // next update passes the turn on.
  if (!captured) return;
  puzzle_input::PlayNamed(desc.back_translate_3);
  if (CMovieInstance* movie = MovieOf(side_to_move)) movie->Start(false);
}

void CHexagonPuzzle::UpdateCaptureEffects(float dt) {
  // `i` advances only past a flight that stays; erasing one brings the next into the same place.
  for (size_t i = 0; i < flights.size();) {
    HexCaptureFlight& flight = flights[i];
    gParticleEffectManager.Update(flight.emitter, dt);
    if (!gParticleEffectManager.IsAlive(flight.emitter)) {
      gParticleEffectManager.Destroy(flight.emitter);
      flights.erase(flights.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // A particle past the captured piece goes out of sight.
    const engVector from = flight.from, to = flight.to;
    gParticleEffectManager.MoveLiveParticles(flight.emitter, [&](const engVector& at, engVector* by) {
      // Both axes must be passed. On a flight from (0, 0) to (40, 60), a particle at (45, 50) is
      // still short in y and stays visible.
      if (!PassedOnAxis(from.x, to.x, at.x) || !PassedOnAxis(from.y, to.y, at.y)) return false;
      *by = engVector(kOutOfSight, kOutOfSight);
      return true;
    });
    ++i;
  }
  // The movie sets the length of this phase: the turn waits until it has finished, and trails
  // still alive then are cut off by ClearFlights. Without a movie or a capture the turn passes at
  // once.
  if (CMovieInstance* movie = MovieOf(side_to_move); movie && !captured_positions.empty()) {
    if (!movie->finished) {
      movie->Update(dt);
      return;
    }
    captured_positions.clear();
  }
  ClearFlights();
  if (side_to_move == kPlayer) {
    phase = HEX_PHASE_PLAN;
    side_to_move = kComputer;
  } else {
    phase = HEX_PHASE_PLAYER;
    side_to_move = kPlayer;
  }
  // Tested after the turn has been passed on, because EndGame has to overwrite the phase just set.
  if (!HasEmptyCell() || CountPieces(kPlayer) == 0 || CountPieces(kComputer) == 0) EndGame();
}

void CHexagonPuzzle::EndGame() {
  phase = HEX_PHASE_OVER;
  // The player needs strictly more pieces: 19 to 18 wins, and a tie of 18 to 18 counts as lost.
  // `solved` is not set here but when the win dialog closes.
  if (CountPieces(kComputer) < CountPieces(kPlayer)) {
    puzzle_input::PlayNamed(desc.back_translate_5);
    if (win_dialog) win_dialog->Show();
  } else {
    puzzle_input::PlayNamed(desc.back_translate_4);
    if (lose_dialog) lose_dialog->Show();
  }
}

void CHexagonPuzzle::PlanComputerMove() {
  std::vector<HexMove> moves = CollectMoves(kComputer);
  if (moves.empty()) {
    // Neither side can move: the board as it stands decides.
    if (!HasMove(kPlayer)) {
      EndGame();
      return;
    }
    // Only the computer is stuck: it passes, and the player moves again.
    phase = HEX_PHASE_PLAYER;
    side_to_move = kPlayer;
    return;
  }
  // Ascending order puts the best score last. With scores 1, 3 and 3, `top` receives the two moves
  // worth 3 and one of them is drawn at random; it is never empty, as `moves` is not.
  std::stable_sort(moves.begin(), moves.end(), [](const HexMove& a, const HexMove& b) { return a.score < b.score; });
  const int best = moves.back().score;
  std::vector<HexMove> top;
  for (const HexMove& move : moves)
    if (move.score == best) top.push_back(move);
  planned = top[static_cast<size_t>(puzzle_input::RandomBelow(static_cast<int>(top.size())))];
  // Marks the piece about to move for as long as the delay lasts.
  cells[static_cast<size_t>(planned.source)].look = HEX_LOOK_SELECTED;
  delay_timer = 0.0f;
  phase = HEX_PHASE_DELAY;
}

void CHexagonPuzzle::Update(float dt) {
  // One phase is handled in each update, so a phase set in here starts its work in the next one.
  switch (phase) {
    case HEX_PHASE_PLAYER:
      UpdatePlayerTurn();
      break;
    case HEX_PHASE_FLIGHT: {
      const engVector target(cells[static_cast<size_t>(move_target)].x, cells[static_cast<size_t>(move_target)].y);
      // A false result is taken as the arrival, and the captures follow in the next update.
      if (!MoveTowards(&flight_position, &target, kFlightSpeed)) phase = HEX_PHASE_CAPTURE;
      break;
    }
    case HEX_PHASE_CAPTURE:
      ApplyCaptures();
      break;
    case HEX_PHASE_EFFECTS:
      UpdateCaptureEffects(dt);
      break;
    case HEX_PHASE_PLAN:
      PlanComputerMove();
      break;
    case HEX_PHASE_DELAY:
      delay_timer += dt;
      if (delay_timer >= kComputerDelay) {
        // Taken back before the move, or the source cell would keep the selected look for whatever
        // piece stands there next.
        cells[static_cast<size_t>(planned.source)].look = HEX_LOOK_NORMAL;
        // A planned target comes from the near or the far set, so anything other than 1 is a jump.
        StartMove(kComputer, planned.source, planned.target, MoveDistance(planned.source, planned.target) == 1 ? 1 : 2);
      }
      break;
    default:
      break;
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CHexagonPuzzle::OnWinDialogClosed(void* /*source*/, void* owner) {
  // `owner` is the puzzle that subscribed in Init. The game counts as solved only once the player
  // has closed the dialog.
  static_cast<CHexagonPuzzle*>(owner)->solved = true;
}

void CHexagonPuzzle::OnLoseDialogClosed(void* /*source*/, void* owner) {
  auto* game = static_cast<CHexagonPuzzle*>(owner);
  // Trails go before the board is rebuilt; BuildBoard then sets the cells as described and gives
  // the first turn to the player.
  game->ClearFlights();
  game->BuildBoard();
}

void CHexagonPuzzle::ClearFlights() {
  // Each emitter was created in ApplyCaptures and belongs to its flight, so it is destroyed before
  // the list forgets it.
  for (HexCaptureFlight& flight : flights) gParticleEffectManager.Destroy(flight.emitter);
  flights.clear();
}

// ---- Drawing ----

void CHexagonPuzzle::DrawPiece(CEngSprite* sprite, const engVector& centre, uint32_t colour) {
  if (!sprite) return;
  // Places the picture's middle on the cell: with the origin at (0, 0), a centre of (200, 200), a
  // size of 80 by 60 and a hot spot of (5, 0), it is drawn at (155, 170).
  const engVector at = desc.Puzzle.field_data.position + centre -
                       engVector(sprite->width * 0.5f, sprite->height * 0.5f) - engVector(sprite->hotX, sprite->hotY);
  RenderSprite(sprite, at.x, at.y, 0.0f, 1.0f, 0.0f, &colour);
}

void CHexagonPuzzle::Render() {
  const uint32_t colour = FadeColour();
  const auto lookSprite = [](const TSpriteStates* object, int look) -> CEngSprite* {
    // An object with too few pictures, or a look out of range, gives null, and DrawPiece then
    // draws nothing.
    if (!object || look < 0 || object->statesImages.size() <= static_cast<size_t>(look)) return nullptr;
    return object->statesImages[static_cast<size_t>(look)];
  };
  for (size_t i = 0; i < cells.size(); ++i) {
    const HexCell& cell = cells[i];
    // StartMove has already given this cell to the mover, so drawing it would show the piece
    // twice.
    if (phase == HEX_PHASE_FLIGHT && static_cast<int>(i) == move_target) continue;
    CEngSprite* sprite = nullptr;
    if (cell.owner == kPlayer || cell.owner == kComputer)
      sprite = lookSprite(cell.owner == kPlayer ? player_look : computer_look, cell.look);
    else if (cell.owner == 0 && cell.look == HEX_LOOK_NEAR)
      sprite = lookSprite(near_highlight, 0);
    else if (cell.owner == 0 && cell.look == HEX_LOOK_FAR)
      sprite = lookSprite(far_highlight, 0);
    DrawPiece(sprite, engVector(cell.x, cell.y), colour);
  }
  if (phase == HEX_PHASE_FLIGHT)
    DrawPiece(lookSprite(mover == kPlayer ? player_look : mover == kComputer ? computer_look : nullptr, 1),
              flight_position, colour);
  if (phase == HEX_PHASE_EFFECTS) {
    if (CMovieInstance* movie = MovieOf(side_to_move); movie && !movie->finished)
      for (const engVector& at : captured_positions) {
        // The one movie is drawn once at every captured piece, so all of them show the same frame.
        const engVector offset = desc.Puzzle.field_data.position + at;
        movie->Render(&offset, nullptr);
      }
    for (const HexCaptureFlight& flight : flights) gParticleEffectManager.Render(flight.emitter, nullptr, false);
  }
  if (counter_font) {
    const engVector player = desc.fire_position, computer = desc.steam_position;
    // Counted from the cells in every frame, so a step's new piece is included while it is still
    // flying.
    counter_font->Render(player.x, player.y, 2, FormatTextW(L"%d", CountPieces(kPlayer)));
    counter_font->Render(computer.x, computer.y, 2, FormatTextW(L"%d", CountPieces(kComputer)));
  }
}

// ---- Saved turn ----

std::string CHexagonPuzzle::SaveState() {
  // Flights, trails and the computer's delay are not saved; each such phase is written as the
  // nearest one that can start from the board alone.
  int resumePhase = phase, resumeSide = side_to_move;
  if (phase == HEX_PHASE_FLIGHT) {
    // StartMove has already changed the owners, so only the captures are left to do after a
    // restore.
    resumePhase = HEX_PHASE_CAPTURE;
  } else if (phase == HEX_PHASE_EFFECTS) {
    // The captures are already on the board, so the save goes straight to the other side's turn,
    // as UpdateCaptureEffects would.
    resumePhase = side_to_move == kPlayer ? HEX_PHASE_PLAN : HEX_PHASE_PLAYER;
    resumeSide = side_to_move == kPlayer ? kComputer : kPlayer;
  } else if (phase == HEX_PHASE_DELAY) {
    // The planned move is not kept; the computer chooses again after a restore.
    resumePhase = HEX_PHASE_PLAN;
  }
  // The record's field names do not fit their use here: the light holds the mover, the point list
  // pairs of cell index and owner, the wait limits the side and the phase, and the play limits the
  // move's source and target. LoadState must read the same fields.
  TCirclesDesc record;
  record.Circle_Light1 = std::to_string(mover);
  record.Circle_Light2 = "0";
  record.Circle_Open = "0";
  for (size_t i = 0; i < cells.size(); ++i)
    record.Circles1_pos.emplace_back(static_cast<float>(i), static_cast<float>(cells[i].owner));
  record.min_random_limit_wait = static_cast<float>(resumeSide);
  record.max_random_limit_wait = static_cast<float>(resumePhase);
  record.min_random_limit_play = static_cast<float>(move_source);
  record.max_random_limit_play = static_cast<float>(move_target);
  return WriteMiniGameState(record);
}

bool CHexagonPuzzle::LoadState(const char* text) {
  TCirclesDesc record;
  if (!ReadMiniGameState(text, &record)) return false;
  // Cut toward zero; a number no int holds reads as none of the values used.
  const auto truncated = [](float value) {
    // Converting NaN or a float outside the range of int is undefined in C++, so such values are
    // caught before the cast.
    return std::isfinite(value) && std::fabs(value) < 1e9f ? static_cast<int>(value) : INT_MIN;
  };
  const auto cell = [&](float value) {
    const int i = truncated(value);
    return IsCell(i) ? i : -1;
  };
  mover = DecimalValue(record.Circle_Light1);
  // -1 is what a save holds when no move has been made; the current value then stays.
  if (record.min_random_limit_play != -1.0f) move_source = cell(record.min_random_limit_play);
  if (record.max_random_limit_play != -1.0f) move_target = cell(record.max_random_limit_play);
  phase = truncated(record.max_random_limit_wait);
  side_to_move = truncated(record.min_random_limit_wait);
  // Owners are written onto the cells BuildBoard has made. A pair with an unknown index is
  // skipped, and a cell the text does not name keeps its owner.
  for (const engVector& pair : record.Circles1_pos) {
    const int i = cell(pair.x);
    if (i != -1) cells[static_cast<size_t>(i)].owner = truncated(pair.y);
  }
  // A save holds the player's turn, the computer's, or a move arrived; any
  // other turn starts the player's.
  const bool resumable = phase == HEX_PHASE_PLAYER || phase == HEX_PHASE_PLAN ||
                         (phase == HEX_PHASE_CAPTURE && IsCell(move_target));
  // A capture phase without a valid target must not get through, because ApplyCaptures uses it as
  // an index. The restored owners stay even when the turn is reset.
  if (!resumable) {
    Log("Hexagon puzzle: a saved turn in phase " + std::to_string(phase) + " cannot resume; the player moves");
    phase = HEX_PHASE_PLAYER;
    side_to_move = kPlayer;
  }
  return true;
}
