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

// Finds a move to point out to the player and offers a new board when there is none. FindHint
// resets the hint cells and noMove, then either picks a random visible swap into hintCells or lets
// FindGroupHint fill hintList; IsHintCell answers from both once hintShown is set.
// UpdateRestartSplash acts on noMove, which therefore stays false when moves exist but are merely
// out of sight. The tutorial methods stand apart from the search and note in the profile what has
// had its turn.
constexpr int kPlayPage = 2;

// Gives null when there is no live GUI, so callers test the result or pass it through
// dynamic_cast, which keeps a null pointer null.
CBaseGui* Control(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

// Without an engine the lower bound is returned, so the hint timer still gets a valid time.
float RandomFloat(float a, float b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

bool OnScreen(const engVector& p) { return p.x >= 0.0f && p.x <= 1024.0f && p.y >= 0.0f && p.y <= 768.0f; }

}  // namespace

// ---- Border ----

CEngSprite* CMatch3::BorderSprite() const {
  return description.border_spt.empty() ? nullptr
                                        : gWorldObjectRegistry.GetSprite(description.border_spt.c_str());
}

bool CMatch3::HitsBorder(const engVector& point) const {
  CEngSprite* border = BorderSprite();
  if (!border) return false;
  // The hit test wants the point relative to the border picture, hence the subtraction of the
  // border's own position.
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

// Expects to run on settled pieces, as it reads them from the board's cells. Leaving without a
// candidate has two meanings: noMove set when no swap exists, and noMove clear when swaps exist
// but none can be seen.
void CMatch3::FindHint() {
  if (!Profile()) return;
  const int m = MinRunLength();
  std::fill(std::begin(hintCells), std::end(hintCells), -1);
  noMove = false;
  if (playMode == M3_MODE_GROUP || playMode == M3_MODE_SPEND) {
    FindGroupHint();
    return;
  }
  // These two modes have no hint search, and noMove was cleared above, so the restart offer does
  // not come up in them.
  if (playMode == M3_MODE_STRETCH || playMode == M3_MODE_GUN) return;

  std::vector<Match3Candidate> candidates;
  CollectMoves(board, PieceGrid(), m, &candidates);
  if (candidates.empty()) {
    noMove = true;
    return;
  }
  // Visibility is tested only after the check for an empty list; the other way round, a move
  // hidden by the border would count as no move and bring up the restart offer.
  std::erase_if(candidates, [&](const Match3Candidate& c) { return !IsSwapVisible(c); });
  if (candidates.empty()) return;
  const Match3Candidate& pick =
      candidates[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(candidates.size()) - 1))];
  std::copy(std::begin(pick.v), std::end(pick.v), std::begin(hintCells));
}

// Artefacts and pieces with a mutex are marked as not swappable, so a move that needs to shift one
// is not counted.
Match3KindGrid CMatch3::PieceGrid() const {
  return PieceKindGrid(board, [](const CMatch3WorldObject* piece) {
    return piece->desc && !piece->desc->artefact && piece->desc->mutex == 0;
  });
}

// Tests a layout before any piece exists: the cells are read into a temporary board, and one place
// where a move could be dealt is enough. The empty second argument of PlantPlaces means that no
// cell is fixed.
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

// Both cells of the swap must be on screen and clear of the border. For the candidate (2, 3, 3, 3)
// the first round tests cell (2, 3) and the second (3, 3).
bool CMatch3::IsSwapVisible(const Match3Candidate& c) const {
  const CScreenTransform& transform = GetScreenTransform();
  for (int half = 0; half < 2; ++half) {
    engVector corner;
    if (!board.GetCellPosition(board.IndexOf(c.v[half * 2], c.v[half * 2 + 1]), false, &corner))
      corner = engVector();
    engVector at;
    transform.ToScreen(&at, corner);
    // Half a cell is added so that the middle of the cell is tested rather than its corner.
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
    // Only pieces on these cell types may start a group; the fill can still reach others, and
    // those on cells that stop a hint are taken out below before counting.
    if (piece && (type == M3_CELL_PLAIN || type == M3_CELL_COUNTER || type == M3_CELL_FROZEN_HARD))
      candidates.push_back({cell, piece});
  }
  if (candidates.empty()) {
    noMove = true;
    return;
  }
  // Remembers that a large enough group exists even if it cannot be seen, so that noMove is not
  // set for it at the end.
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
    // A start that led to nothing is struck off, so each is tried at most once and the loop ends.
    // Drawing them at random varies which group is shown.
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
  // Two visible pieces are enough, even when the rest of the group is hidden.
  return seen > 1;
}

bool CMatch3::IsHintCell(int x, int y) const {
  if (!hintShown) return false;
  // Cleared hint cells hold -1, which matches no cell on the board, so an empty hint marks
  // nothing.
  if ((hintCells[0] == x && hintCells[1] == y) || (hintCells[2] == x && hintCells[3] == y)) return true;
  return std::any_of(hintList.begin(), hintList.end(),
                     [&](const Match3Candidate& c) { return c.v[0] == x && c.v[1] == y; });
}

// ---- Prompts ----

void CMatch3::UpdateRestartSplash() {
  if (inputState != 0 || clickLimit > 0) return;
  ENG* eng = GetEngine();
  // The timer runs down while moves are still available, so the offer can appear as soon as noMove
  // is set, yet not within 15 seconds of the last one.
  restartSplashTimer -= eng ? eng->Timer_GetDelta(0) : 0.0f;
  if (!noMove || restartSplashTimer > 0.0f) return;
  auto* splash = dynamic_cast<CXDialog*>(Control("restart_splash"));
  if (!splash) return;
  // Closed with 0 the controller applies the play mode again: a new board.
  splash->Show();
  restartSplashTimer = 15.0f;
  // Cleared so that the offer waits for the next search to find the board stuck again.
  noMove = false;
}

void CMatch3::ShowModeTutorial() {
  if (CBaseGui* hint = Control("hint_splash"); hint && hint->IsEnabled()) return;
  CProfile* profile = Profile();
  if (!profile || !profile->options.tutorialEnabled) return;
  std::vector<int>& shown = profile->progress.match3Numbers;
  if (std::find(shown.begin(), shown.end(), playMode) != shown.end()) return;
  // The mode is noted before the dialog is looked up, so a mode without a dialog or page is not
  // tried again. With tutorials turned off the method returns earlier and notes nothing.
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
  // Without the hook the text is empty, and an empty text ends the method before anything is
  // noted.
  const std::string text = PendingInventoryTutorial ? PendingInventoryTutorial(inventory) : std::string();
  if (!profile || text.empty()) return;
  std::vector<std::string>& shown = profile->progress.match3Names;
  if (std::find(shown.begin(), shown.end(), text) != shown.end()) return;
  // As with the modes, the text is noted before it is shown and thus gets one turn per profile.
  shown.push_back(text);
  auto* dialog = dynamic_cast<CTutorialDialog*>(Control("tutorial_hint_splash"));
  if (!dialog) return;
  if (dialog->ShowTutorialByName(text)) dialog->Show();
}

// Null until it is assigned elsewhere; ShowTutorialHint treats that as having no text.
std::string (*CMatch3::PendingInventoryTutorial)(CMultiElement* inventory) = nullptr;
