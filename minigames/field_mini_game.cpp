// The field mini-game's phases, two-part update, piece flights and state
// document.
#include "minigames/field_mini_game.h"

#include <cmath>
#include <cstdlib>

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/grid_vector.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/motion.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "media/particle_effects.h"
#include "minigames/mini_window_link.h"
#include "minigames/template_puzzle_input.h"
#include "profiles/profile.h"
#include "schema/minigame_desc.h"
#include "schema/minigame_states.h"
#include "services/dev_flags.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "world/item_flights.h"
#include "world/world_context.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

// Runs the phases around a puzzle and the flights of swapped pieces. UpdateAsBackground steps the
// object scenes before and after the puzzle and advances the phase when the top scene is complete,
// while Update runs the solve, the skip button and the flights. SwapPieces exchanges two cells at
// once and adds two flights, which Update moves and RenderEffects draws until their trails have
// died. The cells own the sprites and the flights only borrow them, so flights must not be drawn
// after their cells are cleared.
constexpr int kPlayPage = 2;
// The developer solve steps every object at most this often; a state list
// that never ends (an object whose state does not take) cannot hang a frame.
constexpr int kMaxSolveRounds = 256;

// Callers must expect null, both without a live GUI manager and when the control is not found.
CBaseGui* PlayControl(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

// A parameter read as a decimal number; a missing one is 0.
float ParamFloat(const std::string& text) { return static_cast<float>(std::atof(text.c_str())); }

bool SkipOffered() {
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  return profile && profile->options.skipPuzzleEnabled;
}

// The panel's "place_desc" shows once it has a text.
void ShowPlaceDescWithText(CBaseGui* panel) {
  if (!panel) return;
  if (auto* text = dynamic_cast<CText*>(panel->FindChild("place_desc")))
    if (!text->GetTextString().empty()) text->SetVisible(true);
}

}  // namespace

// ---- Cells ----

TFieldCell::~TFieldCell() { ClearSprites(); }

TFieldCell::TFieldCell(TFieldCell&& other) noexcept : piece(other.piece), sprites(std::move(other.sprites)) {
  // The sprites are owned, so the source must end up empty or both cells would delete them; a
  // moved-from map is not guaranteed to be empty.
  other.sprites.clear();
}

TFieldCell& TFieldCell::operator=(TFieldCell&& other) noexcept {
  // Without this test a self-move would delete the very sprites it should keep.
  if (this != &other) {
    ClearSprites();
    piece = other.piece;
    sprites = std::move(other.sprites);
    other.sprites.clear();
  }
  return *this;
}

void TFieldCell::ClearSprites() {
  for (auto& [look, sprite] : sprites) delete sprite;
  // Emptying the map lets the destructor call this again without deleting a sprite twice.
  sprites.clear();
}

TFieldCellKey HomeCellOf(int piece, int columns) {
  // (-1, -1) also answers a negative piece, so an empty cell's -1 has no home in the grid.
  if (columns <= 0 || piece < 0) return {-1, -1};
  // Piece 7 in a grid of 3 columns belongs in column 1, row 2.
  return {piece % columns, piece / columns};
}

// ---- Life cycle ----

CFieldMiniGame::~CFieldMiniGame() {
  ClearField();
  // A window closed while pieces fly would otherwise leave their trails
  // running in the particle manager.
  ClearEffects();
  flights.clear();
}

uint32_t CFieldMiniGame::FadeColour() {
  float a = GameFadeAlpha;
  // Clamped before the cast, since converting a float outside the target type's range is
  // undefined. An alpha of 128 gives 0x80FFFFFF.
  if (a < 0.0f) a = 0.0f;
  if (a > 255.0f) a = 255.0f;
  return static_cast<uint32_t>(a) << 24 | 0x00FFFFFFu;
}

int CFieldMiniGame::GameState() { return MiniWindowLink().GetGameState(GetGameNumber()); }

bool CFieldMiniGame::Init() {
  CObjectActionGame::Init();
  flight_particle = GetParam("particle");
  // This replaces the member's default speed, and an empty parameter gives 0.
  flight_speed = ParamFloat(GetParam("effect_coeff"));
  flight_offset = engVector(ParamFloat(GetParam("effect_dx")), ParamFloat(GetParam("effect_dy")));
  if (CBaseGui* skip = PlayControl("SkipMiniWindowBtn")) {
    skip->SetEnabled(OffersSkip() && SkipOffered());
    skip->SetVisible(OffersSkip());
    SetHintButtonActive(false);
  }
  if (!OffersSkip()) OfferCloseButton();
  if (rightMenu) {
    if (auto* place = dynamic_cast<CText*>(rightMenu->FindChild("place_desc"))) {
      const std::wstring text = descText.empty() ? std::wstring() : gLocalization.GetText(descText.c_str());
      place->SetText(text.c_str());
      if (!text.empty()) place->SetVisible(true);
    }
  }
  return true;
}

// The qualified call runs this class's Init even when a derived game overrides it.
bool CFieldMiniGame::InitField() { return CFieldMiniGame::Init(); }

void CFieldMiniGame::UpdateAsBackground(float dt) {
  // The developer solve: every object of the game stepped to its last state.
  if (DevKeyF4) {
    for (int round = 0; round < kMaxSolveRounds && !AllObjectsInFinalState(); ++round) {
      // The objects are gathered first, so no registry list is being walked while the states
      // change.
      std::vector<CWorldObject*> objects;
      for (const auto& [number, field] : gWorldObjectRegistry.Fields())
        if (field.owner == this) objects.insert(objects.end(), field.objects.begin(), field.objects.end());
      for (CWorldObject* object : objects) {
        if (!object->desc) continue;
        if (object->stateIndex >= static_cast<int>(object->desc->states.size()) - 1) continue;
        ShowGetObjectDialog(object);
        object->SetState(object->stateIndex + 1);
      }
      // Pending states are applied before the loop condition looks at the objects again.
      ApplyPendingObjectStates();
    }
  }
  ShowPlaceDescWithText(rightMenu);
  CBaseGame::Update(dt);
  int state = GameState();
  const bool hasTop = desc && !desc->path_top.empty();
  const bool hasInside = desc && !desc->path_inside.empty();
  // Only the top scene in phase 0 and the inside scene in phase 2 are stepped here, each only if
  // it has a file.
  if (!((state == 0 && hasTop) || (state == 2 && hasInside))) return;
  CObjectActionGame::Update(dt);
  if (objectsSolved && state != 2) {
    MiniWindowLink().AdvanceGameState(GetGameNumber());
    CObjectActionGame::Update(dt);
    Init();
    // The phase is read again because it was just advanced; the event and the close button below
    // depend on the new value.
    state = GameState();
    if (state == 1) gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_MINIGAME_OPENED, kNoSenderObject});
  }
  OfferCloseButton(state != 1);
}

void CFieldMiniGame::Update(float dt) {
  if (!desc) return;
  ShowPlaceDescWithText(rightMenu);

  // The solve: the inside scene takes over until it is complete.
  if (!MiniWindowLink().IsWindowGameFinished() && (IsSolved() || !mini_flag)) {
    if (!objectsSolved) {
      OfferCloseButton();
      SetHintButtonActive(true);
      // On the first frame of the solve mini_flag is still set, so the profile gets the objects
      // once; clearing it below keeps later frames in this branch without recording again.
      if (mini_flag) RecordPreObjects();
      CObjectActionGame::Update(dt);
      mini_flag = false;
      // Until the inside scene is complete the rest of the update is skipped, the skip button and
      // flights included.
      if (!objectsSolved) return;
    }
    solved = true;
    mini_flag = true;
    return;
  }

  // The skip offer, once the window's charge is full.
  const int state = GameState();
  const bool hasInside = !desc->path_inside.empty();
  if (OffersSkip() && state < 3 && !(state == 2 && hasInside))
    if (CBaseGui* skip = PlayControl("SkipMiniWindowBtn")) {
      if (MiniWindowLink().GetSkipCharge() >= 100.0f) {
        // The particle restarts only while the button is still disabled, so this test has to come
        // before SetEnabled.
        if (!skip->IsEnabled()) MiniWindowLink().RestartSkipParticle(skip);
        skip->SetEnabled(SkipOffered());
      }
      skip->SetVisible(true);
    }

  // The flights.
  if (!flights.empty()) {
    // moving means a piece is still under way; busy also covers trails that are dying out after
    // arrival.
    bool moving = false, busy = false;
    for (size_t i = 0; i < flights.size(); ++i) {
      TFieldFlyEffect& flight = flights[i];
      if (flight.emitter != -1) gParticleEffectManager.Update(flight.emitter, dt);
      if (MoveTowards(&flight.current, &flight.target, flight_speed)) {
        moving = busy = true;
      } else if (flight.emitter != -1 && gParticleEffectManager.IsAlive(flight.emitter)) {
        busy = true;
        gParticleEffectManager.Stop(flight.emitter, false);
      }
      if (i == 0) {
        const float whole = VectorLength(flight.target - flight.start);
        // The first flight stands for all. From (0, 0) to (200, 0), a piece at (50, 0) gives 25; a
        // flight of no length counts as 100, which avoids dividing by zero.
        flight_progress = whole > 0.0f ? 100.0f * VectorLength(flight.current - flight.start) / whole : 100.0f;
      }
    }
    // The flag is false while OnEffectsArrived runs and set only afterwards, when RenderEffects
    // stops drawing the flying sprites.
    flights_arrived = false;
    if (!moving) {
      OnEffectsArrived();
      flights_arrived = true;
    }
    if (!busy) {
      // The emitters go first, because their ids are stored only in the flights.
      ClearEffects();
      flights.clear();
      flights_arrived = false;
    }
  }

  // An item carried in from the strip goes back to it.
  if (!HeldItemType.empty())
    if (CMultiElement* strip = CMultiElement::GetInventoryWidget()) {
      strip->SetDraggable(true);
      HeldItemType.clear();
    }
}

void CFieldMiniGame::Render() {
  CObjectActionGame::Render();
  if (CEngSprite* helper = GetHelperSprite(0, 0)) {
    const uint32_t colour = FadeColour();
    const engVector at = GetHelperPoint();
    RenderSpriteScreen(helper, at.x, at.y, 0.0f, 1.0f, 0.0f, &colour);
  }
}

void CFieldMiniGame::RenderAsBackground() { CObjectActionGame::Render(); }

void CFieldMiniGame::RenderEffects() {
  const uint32_t colour = FadeColour();
  const int trail = TrailAlpha();
  for (TFieldFlyEffect& flight : flights) {
    // After arrival only the trail is still drawn.
    if (!flights_arrived && flight.sprite)
      RenderSprite(flight.sprite, flight.current.x, flight.current.y, 0.0f, 1.0f, 0.0f, &colour);
    if (flight.emitter != -1) {
      gParticleEffectManager.Move(flight.emitter, flight.current + flight_offset, false);
      gParticleEffectManager.Render(flight.emitter, &trail, false);
    }
  }
}

int CFieldMiniGame::TrailAlpha() const {
  // 2.55 x percent, kept exact at the ends: 0 at the start, 255 on arrival.
  const float percent = flight_progress < 0.0f ? 0.0f : (flight_progress > 100.0f ? 100.0f : flight_progress);
  // The fraction is cut off, so 50 percent gives 127.
  return static_cast<int>(percent * 255.0f / 100.0f);
}

// ---- Goal and scenes ----

bool CFieldMiniGame::CanFinish() { return AllObjectsInFinalState() && CFindObject::IsGoalReached(); }

bool CFieldMiniGame::CheckGoal() {
  // A game already complete is judged by its own solved flag; otherwise its objects and the
  // hidden-object goal decide.
  return MiniWindowLink().IsGameComplete(this) ? IsGoalReached() : CanFinish();
}

bool CFieldMiniGame::LoadSceneFrom(const TGame* description, const std::string& path) {
  // A game without a top or inside scene file has no object scene in that
  // phase: there is nothing to read.
  if (!description || path.empty()) return false;
  // The copy leaves the caller's description with its own path.
  TGame copy = *description;
  copy.path = path;
  return CFindObject::LoadScene(&copy);
}

bool CFieldMiniGame::LoadScene(const TGame* description) {
  if (!description) return false;
  switch (GameState()) {
    case 0:
      return LoadSceneFrom(description, description->path_top);
    case 1:
      return LoadSceneFrom(description, description->path_inside);
    default:
      return true;
  }
}

bool CFieldMiniGame::LoadStartScene(int /*which*/) { return desc && LoadSceneFrom(desc, desc->path_top); }

bool CFieldMiniGame::LoadSolvedScene(int /*which*/) { return desc && LoadSceneFrom(desc, desc->path_inside); }

bool CFieldMiniGame::LoadStateFromRecord(TLocationProgress* record, int /*flag*/) {
  if (!record) return false;
  const bool restored = CFindObject::LoadFromRecord(record, false);
  if (restored && GameState() != 0) SetSolved(true);
  // With the flag down, Update goes straight to the inside scene and does not record the
  // pre-activated objects a second time.
  if (IsSolved() && !objectsSolved) mini_flag = false;
  return restored;
}

bool CFieldMiniGame::SaveStateToRecord(TLocationProgress* record) {
  // From phase 1 on, an unsolved puzzle writes no record, which fits LoadStateFromRecord marking
  // the game solved when a record is restored in those phases.
  if (IsSolved() || GameState() < 1) return CFindObject::SaveToRecord(record);
  return false;
}

void CFieldMiniGame::RecordPreObjects() {
  if (!desc) return;
  const int n = desc->n;
  for (const TActivateObj& entry : desc->pre_activated_objects) ProfileAddActivatedObject(n, entry.type);
  for (const TActivateObj& entry : desc->pre_iterated_objects) ProfileAddIteratedObject(n, entry.type, entry.special_iter);
  for (const TActivateObj& entry : desc->pre_accepted_objects) ProfileAddAcceptedObject(n, entry.type);
}

// ---- The field ----

void CFieldMiniGame::ClearField() {
  for (auto& [key, cell] : cells) cell.ClearSprites();
  cells.clear();
}

void CFieldMiniGame::ClearEffects() {
  // The flights keep their old emitter ids, so callers empty the list right after this.
  for (TFieldFlyEffect& flight : flights)
    if (flight.emitter != -1) gParticleEffectManager.Destroy(flight.emitter);
}

int CFieldMiniGame::SwapPieces(int a, int b, const TMiniGameField& field) {
  ClearEffects();
  puzzle_input::PlayNamed("mini_games_operations");
  flights.clear();
  if (field.segments <= 0 || field.width <= 0 || field.height <= 0) return 0;
  // The product is widened to avoid int overflow. A 600 by 400 field with 24 segments has 10000
  // pixels per piece, so the side is 100 and there are 6 columns.
  const long long area = static_cast<long long>(field.width) * field.height / field.segments;
  const int side = static_cast<int>(std::sqrt(static_cast<double>(area)));
  // More segments than pixels give a side of 0, which would divide by zero below.
  if (side <= 0) return 0;
  const int columns = field.width / side;

  TFieldCell* cellA = nullptr;
  TFieldCell* cellB = nullptr;
  TFieldCellKey keyA, keyB;
  for (auto& [key, cell] : cells) {
    if (!cellA && cell.piece == a) {
      cellA = &cell;
      keyA = key;
    }
    if (!cellB && cell.piece == b) {
      cellB = &cell;
      keyB = key;
    }
  }
  // Nothing has been exchanged yet, but earlier flights are already gone and the sound has been
  // played.
  if (!cellA || !cellB) return 0;
  std::swap(cellA->piece, cellB->piece);
  // The sprites move along with the piece number, so each cell keeps showing the piece it holds.
  std::swap(cellA->sprites, cellB->sprites);
  // The keys are still those of the cells, so this counts how many of the two pieces came home, 0
  // to 2.
  const int result = (HomeCellOf(cellA->piece, columns) == keyA ? 1 : 0) + (HomeCellOf(cellB->piece, columns) == keyB ? 1 : 0);

  const float s = static_cast<float>(side);
  const engVector pA = field.position + engVector(s * keyA.first, s * keyA.second);
  const engVector pB = field.position + engVector(s * keyB.first, s * keyB.second);
  auto lookOf = [](TFieldCell* cell) -> CEngSprite* {
    const auto found = cell->sprites.find(PIECE_LOOK_HOME);
    // A cell without a home look gives null, and RenderEffects then draws only the trail.
    return found == cell->sprites.end() ? nullptr : found->second;
  };
  const auto addFlight = [&](CEngSprite* sprite, int piece, const engVector& from, const engVector& to) {
    TFieldFlyEffect flight;
    flight.sprite = sprite;
    flight.piece = piece;
    flight.start = flight.current = from;
    flight.target = to;
    flight.emitter = flight_particle.empty() ? -1 : gParticleEffectManager.Create(flight_particle.c_str());
    if (flight.emitter != -1) gParticleEffectManager.Start(flight.emitter);
    flights.push_back(flight);
  };
  // Piece a now lies in B, piece b in A.
  addFlight(lookOf(cellB), b, pA, pB);
  addFlight(lookOf(cellA), a, pB, pA);
  // The trail alpha starts again from 0 with the new pair.
  flight_progress = 0.0f;
  return result;
}

std::string CFieldMiniGame::SaveState() {
  std::vector<TMiniGameFieldSerialize> list;
  list.reserve(cells.size());
  for (const auto& [key, cell] : cells) list.push_back({key.first, key.second, cell.piece});
  return WriteMiniGameState(list);
}

bool CFieldMiniGame::LoadState(const char* text) {
  std::vector<TMiniGameFieldSerialize> list;
  if (!ReadMiniGameState(text, &list)) return false;
  // The cells are left alone. An entry replaces an earlier one for the same cell, and other
  // earlier entries stay.
  for (const TMiniGameFieldSerialize& entry : list) restored_layout[{entry.x, entry.y}] = entry.i;
  return true;
}
