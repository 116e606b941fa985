// The match-three game's effects that are not piece moves: special pieces
// going off with their areas and score, the "accepted" effect a used bonus
// item leaves at the pointer, and the layer animation of a hit cell.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/helpers/screen_transform.h"
#include "match3/match3.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "schema/object_records.h"

namespace {

// (dx, dy) offsets of the 3 x 3 square, then the ring at distance 2, in the
// order the areas go off.
constexpr int kSquare5[25][2] = {
    {0, 0},   {1, 1},   {-1, -1}, {1, 0},  {-1, 0}, {1, -1}, {-1, 1}, {0, 1},  {0, -1},
    {2, 0},   {2, 1},   {2, 2},   {1, 2},  {0, 2},  {-1, 2}, {-2, 2}, {-2, 1}, {-2, 0},
    {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {2, -1},
};

}  // namespace

// The entry is found through its piece's present cell, so TriggerSpecialPiece calls this before it
// destroys anything. Returning right after the erase matters, since the iterator is no longer
// valid.
void CMatch3::EraseSpecialPieceAt(int cell) {
  for (auto it = board.specials.begin(); it != board.specials.end(); ++it)
    if (board.GetPieceCell(it->first) == cell) {
      board.specials.erase(it);
      return;
    }
}

void CMatch3::TriggerSpecialPiece(int cell, int type, int lineArgument) {
  EraseSpecialPieceAt(cell);
  destroyedCounter = 0;
  if (type == 4)
    ExplodeSquare3(cell);
  else if (type == 5)
    ExplodeSquare5(cell);
  else if (type == 6)
    ClearLine(cell, lineArgument);
  else if (type > 6)
    DestroyKind(cell);
  // Only what was counted since the reset above is scored, so one effect's pieces never add to the
  // next one's.
  const int n = destroyedCounter;
  // Pieces beyond the third earn a bonus each. Five pieces at 10 points with a coefficient of 5
  // give 50 + 2 * 5 = 60.
  const int points = n * oneCounterScore + (n > 3 ? (n - 3) * bonusScoreCoeff : 0);
  if (points != 0) AddScore(points);
}

// Takes a prefix of the offset table, so the table's order matters: 9 entries are the 3 x 3 square
// and 25 add the ring around it.
void CMatch3::DestroyOffsets(int cell, int count) {
  if (!board.IsCell(cell) || board.width <= 0) return;
  const int x = cell % board.width, y = cell / board.width;
  for (int i = 0; i < count && i < 25; ++i) {
    // A target off the board comes back negative and is skipped, so an effect near the edge is
    // simply cut off.
    const int target = board.IndexOf(x + kSquare5[i][0], y + kSquare5[i][1]);
    if (target >= 0) DestroyPieceAt(target, false);
  }
}

void CMatch3::ExplodeSquare3(int cell) { DestroyOffsets(cell, 9); }

void CMatch3::ExplodeSquare5(int cell) { DestroyOffsets(cell, 25); }

// 0 clears the row and 1 the column through the cell; any other argument destroys only the piece
// in the cell itself.
void CMatch3::ClearLine(int cell, int lineArgument) {
  if (!board.IsCell(cell) || board.width <= 0) return;
  const int x = cell % board.width, y = cell / board.width;
  if (lineArgument == 0) {
    for (int column = 0; column < board.width; ++column) DestroyPieceAt(board.IndexOf(column, y), false);
  } else if (lineArgument == 1) {
    for (int row = 0; row < board.height; ++row) DestroyPieceAt(board.IndexOf(x, row), false);
  } else {
    DestroyPieceAt(cell, false);
  }
}

void CMatch3::DestroyKind(int cell) {
  if (board.IsCell(cell)) DestroyPieceAt(cell, false);
  const int n = static_cast<int>(description.random_objects.size());
  if (n <= 0) return;
  // The kind is drawn at random from the description's list, not taken from the piece in this
  // cell, so it may match nothing on the board.
  const int kind = BoardRandomInt(0, n - 1);
  // Matching cells are gathered before the first is destroyed, so changes made by DestroyPieceAt
  // cannot disturb the scan.
  std::vector<int> cells;
  for (int at = 0; at < board.CellCount(); ++at)
    if (const CMatch3WorldObject* piece = board.GetPieceAt(at); piece && piece->pieceKind == kind)
      cells.push_back(at);
  for (int at : cells) DestroyPieceAt(at, false);
}

// ---- Special-cell effects ----

void CMatch3::AttachSpecialCellEffect(CMatch3WorldObject* piece) {
  if (!piece || !piece->desc) return;
  for (const TBonusesSpecArray& record : description.bonus_special_array) {
    if (record.type_init != piece->desc->type) continue;
    // The first record for the piece's type decides: if it is marked this way the search ends and
    // later records are not tried.
    if (record.no_active_collect) return;
    // A piece that already has an emitter keeps it, so repeated calls create no second one; the
    // offset is still refreshed.
    if (piece->cellEmitter == -1 && !record.special_bonus_cell_fx.empty())
      piece->cellEmitter = gParticleEffectManager.Create(record.special_bonus_cell_fx.c_str());
    piece->cellEmitterOffset = record.special_bonus_cell_fx_delta;
    return;
  }
}

void CMatch3::ScheduleSpecialCellEffect(CMatch3WorldObject* piece) {
  if (!piece || !piece->desc) return;
  ENG* eng = GetEngine();
  // Here every matching record gets its own roll, unlike in AttachSpecialCellEffect, so a piece
  // may be scheduled more than once.
  for (const TBonusesSpecArray& record : description.bonus_special_array) {
    if (record.type_init != piece->desc->type) continue;
    const float roll = eng ? eng->Random_Float(0.0f, 100.0f) : 0.0f;
    // A percent of 25 passes rolls from 0 to 25. Without an engine the roll is 0, which passes for
    // any percent that is not negative.
    if (roll > record.percent) continue;
    piece->ScheduleEffect(eng ? eng->Random_Float(record.min_limit_start, record.max_limit_start)
                              : record.min_limit_start);
  }
}

// ---- Accepted effects ----

int CMatch3::PlayAcceptedEffect(const THidingObjectDesc* desc, const engVector& point) {
  if (!desc) return 0;
  CAnimationManager& animations = GetAnimationManager();
  engVector at;
  // The point is kept in game space and turned back to screen space at each draw, so the animation
  // stays with the scene when the transform changes.
  GetScreenTransform().FromScreen(&at, point);
  int played = 0;
  for (const TWorldAnimBind& bind : desc->animation_descs) {
    if (bind.name != "accepted" || bind.states.empty()) continue;
    const int id = animations.CreateInstance(bind.states.front().c_str());
    if (id != -1) {
      animations.Play(id, true, false);
      animations.SetLooping(id, false);
      acceptedAnims.push_back({at, id});
      ++played;
    }
    // The particle effect comes from the description's first state, not from the bind, and starts
    // once for each "accepted" bind that has states. It does not count towards the result, which
    // is the number of animations.
    if (desc->states.empty() || desc->states.front().particle.empty()) continue;
    int fx = gParticleEffectManager.Create(desc->states.front().particle.c_str());
    if (fx == -1) continue;
    // Placed before it starts, so that it does not begin at its creation point.
    gParticleEffectManager.Move(fx, at, true);
    gParticleEffectManager.Start(fx);
    effects.push_back(fx);
  }
  return played;
}

void CMatch3::UpdateAcceptedEffects(float dt) {
  CAnimationManager& animations = GetAnimationManager();
  for (auto it = acceptedAnims.begin(); it != acceptedAnims.end();) {
    animations.Update(it->second, dt);
    // The flag belongs to the manager, not to the instance, so it has to be read before the next
    // Update overwrites it.
    if (animations.LastUpdateEnded) {
      // Released here: the list is the instance's only owner.
      animations.ReleaseInstance(it->second);
      it = acceptedAnims.erase(it);
    } else {
      ++it;
    }
  }
}

void CMatch3::RenderAcceptedEffects() {
  CAnimationManager& animations = GetAnimationManager();
  for (const auto& [point, id] : acceptedAnims) {
    engVector at;
    GetScreenTransform().ToScreen(&at, point);
    animations.Render(id, at.x, at.y);
  }
}

void CMatch3::UpdateEffectList(float dt) {
  for (auto it = effects.begin(); it != effects.end();) {
    gParticleEffectManager.Update(*it, dt);
    if (!gParticleEffectManager.IsAlive(*it)) {
      gParticleEffectManager.Destroy(*it);
      // erase returns the next element, so the iterator is advanced only when the effect stays.
      it = effects.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- Layer animations ----

int CMatch3::PeelAnimationIndex(int layersAfterHit) {
  // The 4th and 5th animations are read but never played.
  if (layersAfterHit == 0) return 1;
  if (layersAfterHit == 1) return 2;
  if (layersAfterHit >= 2 && layersAfterHit <= 4) return 3;
  // 0 means no animation. It covers negative counts and five or more layers, and PlayPeelAnimation
  // returns on it.
  return 0;
}

void CMatch3::PlayPeelAnimation(int cell) {
  const int which = PeelAnimationIndex(board.GetLayersAfterHit(cell, false));
  if (which < 1) return;
  const std::string* names[3] = {&description.back_translate_1, &description.back_translate_2,
                                 &description.back_translate_3};
  // The index counts from 1, so 1 to 3 map to names 0 to 2; a wider range in PeelAnimationIndex
  // would need more names here.
  const std::string& name = *names[which - 1];
  if (name.empty()) return;
  CAnimationManager& animations = GetAnimationManager();
  const int id = animations.CreateInstance(name.c_str());
  if (id == -1) return;
  animations.Play(id, true, false);
  animations.SetLooping(id, true);
  // Stored by cell rather than by position, so RenderBoard places it afresh in each frame and it
  // follows a moving board.
  cellAnims.push_back({cell, id});
}

void CMatch3::UpdateCellAnimations(float dt) {
  CAnimationManager& animations = GetAnimationManager();
  for (auto it = cellAnims.begin(); it != cellAnims.end();) {
    animations.Update(it->second, dt);
    // Looping, so the end of a round is the end report, not a stop.
    if (animations.LastUpdateEnded) {
      animations.ReleaseInstance(it->second);
      it = cellAnims.erase(it);
    } else {
      ++it;
    }
  }
}

// Each list is emptied once its ids are given back, so a later update or draw cannot use a
// released id and a second call does nothing.
void CMatch3::ReleaseEffects() {
  CAnimationManager& animations = GetAnimationManager();
  for (auto& [point, id] : acceptedAnims) animations.ReleaseInstance(id);
  acceptedAnims.clear();
  for (auto& [cell, id] : cellAnims) animations.ReleaseInstance(id);
  cellAnims.clear();
  for (int& fx : effects) gParticleEffectManager.Destroy(fx);
  effects.clear();
}
