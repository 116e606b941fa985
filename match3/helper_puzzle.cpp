// The picture helper: its strip of waiting pieces, the pieces earned by the
// scene's finds, the reward lamps and the find they pay for, and drawing.
#include "match3/helper_puzzle.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/xdialog.h"
#include "match3/match3_modes.h"
#include "media/particle_effects.h"
#include "play/game_mode_factory.h"
#include "profiles/profile.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"
#include "world/base_game.h"
#include "world/world_registry.h"

namespace {

constexpr int kPlayPage = 2;
constexpr float kFadeSpeed = 1000.0f;
constexpr float kFullAlpha = 255.0f;

CBaseGui* PlayControl(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

CBaseGui* RightMenuChild(const char* name) {
  CBaseGui* menu = PlayControl("right_menu");
  return menu ? menu->FindChild(name) : nullptr;
}

void Play(const std::string& name) {
  // Pieces without a sound name come here with an empty string, which plays nothing, so callers
  // need no test of their own.
  if (!name.empty()) GetSoundManager().PlaySound(name.c_str(), false);
}

void Show(CBaseGui* control, bool shown) {
  if (control) control->SetVisible(shown);
}

// Takes null and objects without an image, so RenderProgressObjects can pass a strip back or lamp
// that the description does not have.
void RenderFirstSprite(const TSpriteStates* object, const engVector& origin) {
  if (!object || object->statesImages.empty() || !object->statesImages[0]) return;
  const engVector at = origin + object->position;
  const uint32_t colour = CFieldMiniGame::FadeColour();
  RenderSprite(object->statesImages[0], at.x, at.y, 0.0f, 1.0f, 0.0f, &colour);
}

}  // namespace

CHelperPuzzle::~CHelperPuzzle() {
  // The click handlers get this object back as a raw owner pointer, so the subscriptions must end
  // before it is gone. The controls belong to the menu and outlive the game: they are hidden here,
  // not deleted.
  gEventDispatcher.RemoveOwner(this);
  Show(arrowUp, false);
  Show(arrowDown, false);
  Show(helpButton, false);
  Show(RightMenuChild("ButtonSwitchToHelperGame"), true);
  Show(RightMenuChild("ButtonSwitchToHiddenGame"), false);
  slots.clear();
}

// ---- Start ----

bool CHelperPuzzle::Init() {
  // The field's result is what Init returns. The steps below run whatever it is.
  const bool result = InitField();
  // The cell origins and sizes must be known before a strip is built, since every cell and piece
  // target is computed from them.
  ReadPoints();
  // This call builds a first strip itself when there is a scene, then takes the pieces it places
  // out of it, which leaves gaps. The BuildStrip after it recounts the placed pieces and deals the
  // loose ones into cells without gaps.
  PlacePiecesForFoundObjects();
  BuildStrip();
  arrowUp = RightMenuChild("ButtonHelperHiddenArrowUp");
  arrowDown = RightMenuChild("ButtonHelperHiddenArrowDown");
  for (CBaseGui* arrow : {arrowUp, arrowDown}) {
    if (!arrow) continue;
    arrow->SetVisible(true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, arrow, this,
                               arrow == arrowUp ? &CHelperPuzzle::OnArrowUp : &CHelperPuzzle::OnArrowDown, false);
  }
  borderSprite = desc.border_spt.empty() ? nullptr : gWorldObjectRegistry.GetSprite(desc.border_spt.c_str());
  helpButton = RightMenuChild("ButtonHelperGameHelp");
  if (helpButton) {
    // The seventh point is the help button's position. With a shorter list the button stays where
    // the menu has it.
    if (desc.points.size() >= 7) helpButton->MoveTo(desc.points[6].x, desc.points[6].y);
    helpButton->SetVisible(true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, helpButton, this, &CHelperPuzzle::OnHelp, false);
  }
  return result;
}

// Points 0 and 1 are the strip's corner and its size (not a second corner), 2 and 3 the left
// column's first cell and cell size, 4 and 5 the same for the right column. Each group is read
// only when complete: with four points the strip is set and both columns keep their defaults.
void CHelperPuzzle::ReadPoints() {
  const std::vector<engVector>& points = desc.points;
  if (points.size() >= 2) {
    stripLeft = static_cast<int>(points[0].x);
    stripTop = static_cast<int>(points[0].y);
    stripWidth = static_cast<int>(points[1].x);
    stripHeight = static_cast<int>(points[1].y);
  }
  if (points.size() >= 6) {
    leftOrigin = points[2];
    leftCellSize = points[3];
    rightOrigin = points[4];
    rightCellSize = points[5];
  }
}

engVector CHelperPuzzle::PieceSize(const TSpriteStates& piece) {
  if (piece.statesImages.empty() || !piece.statesImages[0]) return {};
  return {piece.statesImages[0]->width, piece.statesImages[0]->height};
}

// Counts the pieces already placed and deals the loose ones into slots in random order. Each draw
// removes its candidate, so no piece gets two slots. All slots are replaced, so pointers from
// SlotOf must not be kept across this call.
void CHelperPuzzle::BuildStrip() {
  placedCount = 0;
  std::vector<TSpriteStates*> candidates;
  for (TSpriteStates& piece : Objects()) {
    if (piece.mutex != kPieceId) continue;
    // The comparison is exact, without the min_length tolerance. It works for dropped pieces
    // because a good drop copies need_position into position.
    if (piece.position == piece.need_position) piece.interactionState = 3;
    if (piece.interactionState != 0)
      ++placedCount;
    else
      candidates.push_back(&piece);
  }
  slots.clear();
  ENG* eng = GetEngine();
  int rows[2] = {0, 0};
  while (!candidates.empty()) {
    const int last = static_cast<int>(candidates.size()) - 1;
    int pick = eng ? eng->Random_Int(0, last) : 0;
    // The index is used for both the read and the erase, so a number outside the list falls back
    // to the first candidate.
    if (pick < 0 || pick > last) pick = 0;
    TSpriteStates* piece = candidates[static_cast<size_t>(pick)];
    candidates.erase(candidates.begin() + pick);
    // The candidate is already erased at this point, so a piece without an image gets no slot and
    // the loop still ends.
    if (piece->statesImages.empty() || !piece->statesImages[0]) continue;
    // Slots fill left, right, left, right, and each column counts its own rows. With the default
    // points slot 5 is in the right column (5 % 2 = 1), row 2, and its cell starts at y = 125 + 2
    // * 150 = 425.
    const int column = static_cast<int>(slots.size() % 2);
    const engVector& origin = column == 0 ? leftOrigin : rightOrigin;
    const engVector& size = column == 0 ? leftCellSize : rightCellSize;
    const int row = rows[column]++;
    TStripSlot slot;
    slot.index = static_cast<int>(slots.size());
    slot.cellOrigin = engVector(origin.x, origin.y + static_cast<float>(row) * size.y);
    slot.cellSize = size;
    // Centres the piece in its cell: a piece 100 wide in a cell at x = 10 that is 150 wide goes to
    // 10 + 75 - 50 = 35.
    const engVector piece_size = PieceSize(*piece);
    slot.pieceTarget = engVector(origin.x + size.x / 2.0f - piece_size.x / 2.0f,
                                 slot.cellOrigin.y + size.y / 2.0f - piece_size.y / 2.0f);
    slot.scrollTarget = slot.cellOrigin;
    slot.piece = piece;
    piece->position = slot.pieceTarget;
    slots.push_back(slot);
  }
  topIndex = 0;
}

// Brings the picture level with the scene by moving random strip pieces to their places. Without
// another game as the current one there is nothing to match, and rewardProgress stays as it was.
void CHelperPuzzle::PlacePiecesForFoundObjects() {
  CBaseGame* scene = CurrentGame;
  if (!scene || scene == this) return;
  if (slots.empty()) BuildStrip();
  // The list's entries less those still to find: the objects found so far.
  long long listed = 0;
  // Negative counts add nothing. The sum is 64-bit, and the clamp below keeps the found count
  // between 0 and 1 << 20, so that four times it still fits an int.
  for (const TFindListEntry& entry : scene->findEntries) listed += std::max(entry.count, 0);
  const int found = static_cast<int>(std::clamp<long long>(listed - scene->remainingCount, 0, 1 << 20));
  // Whole groups of four already placed are taken off. With 3 objects found and 5 pieces placed, n
  // = 4 * (3 - 5 / 4) = 8, which makes 13 placed. A negative n places nothing, and the loop also
  // stops when the strip runs out.
  const int n = kPiecesPerFind * (found - placedCount / kPiecesPerFind);
  ENG* eng = GetEngine();
  for (int i = 0; i < n && !slots.empty(); ++i) {
    const int last = static_cast<int>(slots.size()) - 1;
    int pick = eng ? eng->Random_Int(0, last) : 0;
    if (pick < 0 || pick > last) pick = 0;
    if (TSpriteStates* piece = slots[static_cast<size_t>(pick)].piece) {
      piece->position = piece->need_position;
      piece->interactionState = 3;
      ++placedCount;
    }
    slots.erase(slots.begin() + pick);
  }
  // What is left over counts towards the next find: 13 placed for 3 objects gives 13 - 12 = 1, so
  // three more pieces pay.
  rewardProgress = placedCount - kPiecesPerFind * found;
}

// ---- Lookups ----

bool CHelperPuzzle::IsInStrip(const engVector& point) const {
  // The strip's numbers are relative to the field, while the point is in the same space as the
  // mouse. The left and top edges belong to the strip, the right and bottom edges do not.
  const engVector origin = desc.Puzzle.field_data.position;
  const float left = origin.x + static_cast<float>(stripLeft);
  const float top = origin.y + static_cast<float>(stripTop);
  return point.x >= left && point.x < left + static_cast<float>(stripWidth) && point.y >= top &&
         point.y < top + static_cast<float>(stripHeight);
}

// The result points into the slots vector, so it is good only until slots are added, removed or
// rebuilt.
TStripSlot* CHelperPuzzle::SlotOf(const TSpriteStates* piece) {
  if (!piece) return nullptr;
  for (TStripSlot& slot : slots)
    if (slot.piece == piece) return &slot;
  return nullptr;
}

void CHelperPuzzle::FindProgressObjects() {
  // The list is searched once, even if nothing is found. The kept pointers lead into the object
  // list, so that list must not be reallocated afterwards. If an id occurs twice, the first object
  // wins.
  if (progressObjectsKnown) return;
  progressObjectsKnown = true;
  for (TSpriteStates& object : Objects()) {
    if (object.mutex == kStripBackId && !stripBack) stripBack = &object;
    if (object.mutex >= 1 && object.mutex <= kLampCount && !lamps[static_cast<size_t>(object.mutex - 1)])
      lamps[static_cast<size_t>(object.mutex - 1)] = &object;
  }
}

bool CHelperPuzzle::IsObjectDrawn(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Objects().size()) return false;
  FindProgressObjects();
  const TSpriteStates& object = Objects()[static_cast<size_t>(index)];
  // The strip back and the lamps are drawn by RenderProgressObjects instead. Pieces below state 3
  // are left to RenderStrip, or to RenderFlyingEffects while carried, so they are not drawn twice.
  if (object.mutex == kStripBackId || (object.mutex >= 1 && object.mutex <= kLampCount)) return false;
  return object.interactionState >= 3;
}

// The answer depends on the mouse alone, not on the object: outside the strip nothing reacts to
// hovering, including pieces already on the picture.
bool CHelperPuzzle::IsHoverEnabled(TSpriteStates* /*object*/) {
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  return IsInStrip(mouse);
}

bool CHelperPuzzle::CheckSolved() {
  // A carried piece may pass over its place within the tolerance; the picture must not count as
  // solved until it is let go.
  if (held) return false;
  for (const TSpriteStates& piece : Objects())
    if (piece.mutex == kPieceId && (piece.position - piece.need_position).Length() > piece.min_length) return false;
  return true;
}

TSpriteStates* CHelperPuzzle::HitTestObject(const engVector& point, TSpriteStates* object) {
  if (!object) return CStrangePuzzleGame::HitTestObject(point, object);
  CEngSprite* sprite = HitSprite(object);
  if (!sprite) return nullptr;
  // Pieces in the strip are drawn at 0.9: the test scales back up.
  const engVector corner =
      desc.Puzzle.field_data.position + object->position - engVector(sprite->hotX, sprite->hotY);
  // 1.1 stands close to 1 / 0.9: with the hot spot at zero, a point 90 units from the corner tests
  // pixel 99 of the full-size image.
  const engVector local = (point - corner) * kHitScale;
  return SpritePixelHit(sprite, &local, 1.0f, 0.0f, false) ? object : nullptr;
}

// ---- The frame ----

void CHelperPuzzle::ReleaseHeld() {
  // These three values change together, since a move_state of 1 means that a piece is held. The
  // piece's interactionState is left alone: a dropped piece is still in state 2, and UpdateObjects
  // decides from there whether it stays or goes back to the strip.
  held = nullptr;
  handed_over = nullptr;
  move_state = 0;
}

// Slots move first, then the pointer picks up, carries or drops, and the base update runs last. A
// drop therefore has its final position and a cleared held pointer before that update begins.
void CHelperPuzzle::Update(float dt) {
  const int count = static_cast<int>(slots.size());
  // With 14 slots the arrow still works at topIndex 7 (7 + 6 < 14) and goes off at 8, where slots
  // 8 to 13 are the last six.
  if (arrowDown) arrowDown->SetEnabled(topIndex + kShownSlots < count);
  if (arrowUp) arrowUp->SetEnabled(topIndex > 0);

  // Progress stays at four for one second so that the lamps can be seen lit, then starts again
  // from zero.
  if (rewardProgress == kPiecesPerFind) {
    rewardTimer += dt;
    if (rewardTimer > kLampsLitSeconds) rewardProgress = 0;
  }
  for (TStripSlot& slot : slots) UpdateSlot(slot, dt);

  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  ENG* eng = GetEngine();
  const bool down = eng && eng->Input_KeyDown(ENG_MOUSE_LEFT);
  const bool holding = IsGameMouseButtonHeld();
  SetObjectCursor(FindPieceAt(mouse));
  // A piece carried with the button held and let go on its place is put
  // there, as a click there would: the player who drags it sees it stay
  // (carried on, it would be dropped by the next click wherever that is).
  const bool letGoOnPlace = held && !holding && !released && move_state == 1 && !held->statesImages.empty() &&
                            (held->position - held->need_position).Length() < held->min_length;
  // Must come after letGoOnPlace, which needs the value from before this frame: that makes it true
  // at most in the first frame with the button up.
  if (held && !holding) released = true;

  if (move_state == 0) {
    auto* help = dynamic_cast<CXDialog*>(PlayControl("HelperGame_Help_Dialog"));
    const bool helpShown = help && help->IsVisible();
    // Nothing can be picked up while a piece is flying home or the help dialog is open.
    if (down && !helpShown && returningCount == 0 && IsInStrip(mouse)) {
      TSpriteStates* piece = FindPieceAt(mouse);
      if (piece && !(piece->angle == 0.0f && piece->position == piece->need_position)) {
        // A piece still gliding in its cell settles before it is carried.
        if (TStripSlot* slot = SlotOf(piece); slot && slot->motion != STRIP_SLOT_SCROLLING) FinishSlotMotion(*slot);
        released = false;
        if (piece->interactionState != 3) {
          // A piece that is picked up again while still in state 2 keeps the state it had before
          // that.
          if (piece->interactionState != 2) piece->previousInteractionState = piece->interactionState;
          piece->interactionState = 2;
          piece->alpha = 0.0f;
        }
        last_pointer = mouse;
        pick_point = piece->position;
        held = piece;
        move_state = 1;
        Play(piece->user_sound3);
      }
    }
  } else if (move_state == 1) {
    // The piece may have been cleared elsewhere while move_state stayed at 1; the reset makes
    // picking up possible again.
    if (!held) {
      ReleaseHeld();
    } else {
      gameCursorIndex = -1;
      gCursorSet.Select(-1);
      // The piece moves by the mouse's change, so it stays gripped at the point where it was
      // taken. With type_no_demo it moves only while the button is down; last_pointer is updated
      // regardless, so it does not jump at the next press.
      if (!desc.type_no_demo || holding) held->position = held->position + (mouse - last_pointer);
      last_pointer = mouse;
      if (eng && eng->Input_GetKeyState(ENGK_ESCAPE))
        if (TStripSlot* slot = SlotOf(held)) {
          // Uses the slot's current target, which has followed any scrolling done while the piece
          // was carried.
          held->position = slot->pieceTarget;
          ReleaseHeld();
        }
      // With "type_no_demo" and no "words" a piece is never dropped: only
      // Escape returns it.
      if (held && (letGoOnPlace || (down && (!desc.type_no_demo || !desc.words.empty())))) {
        TSpriteStates& piece = *held;
        if (!piece.statesImages.empty() && (piece.position - piece.need_position).Length() < piece.min_length) {
          // The snap makes the position exactly equal to need_position, which BuildStrip compares
          // without tolerance.
          piece.position = piece.need_position;
          StartObjectParticles(desc.Puzzle.field_data.position + piece.position, &piece);
          Play(piece.user_sound1);
        } else {
          Play(piece.user_sound2);
        }
        Extra(static_cast<size_t>(piece.objectIndex < 0 ? 0 : piece.objectIndex)).highlight = false;
        ReleaseHeld();
      }
    }
  }

  CTemplateMiniGame::Update(dt);
  SetHintButtonState(solved ? 0 : 4);
}

void CHelperPuzzle::UpdateSlot(TStripSlot& slot, float dt) {
  if (!slot.piece) return;
  switch (slot.motion) {
    case STRIP_SLOT_RETURNING:
    case STRIP_SLOT_SHIFTING: {
      if (slot.piece == held) return;
      const float speed = slot.motion == STRIP_SLOT_RETURNING ? kReturnSpeed : kShiftSpeed;
      if (!MoveTowards(&slot.piece->position, &slot.pieceTarget, speed)) {
        slot.motion = STRIP_SLOT_STILL;
        // A finished shift also comes here although it never raised the count, hence the floor at
        // zero.
        returningCount = std::max(0, returningCount - 1);
      }
      break;
    }
    case STRIP_SLOT_SCROLLING: {
      const float before = slot.cellOrigin.y;
      const float target = slot.scrollTarget.y;
      const bool moving = ApproachScalarDt(&slot.cellOrigin.y, &target, kScrollSpeed, &dt);
      const float change = slot.cellOrigin.y - before;
      // The target moves with the cell even when its piece is being carried, so the piece later
      // returns to where the cell is then. A piece lying in the cell moves by the same amount and
      // stays centred.
      slot.pieceTarget.y += change;
      if (slot.piece != held) slot.piece->position.y += change;
      if (!moving) {
        slot.motion = STRIP_SLOT_STILL;
        scrollIdle = true;
      }
      break;
    }
    default:
      break;
  }
}

// Has to leave the same state as an arrival in UpdateSlot: position, count, scrollIdle and motion.
// A change to one of the two needs the same change in the other.
void CHelperPuzzle::FinishSlotMotion(TStripSlot& slot) {
  switch (slot.motion) {
    case STRIP_SLOT_RETURNING:
    case STRIP_SLOT_SHIFTING:
      if (slot.piece && slot.piece != held) slot.piece->position = slot.pieceTarget;
      returningCount = std::max(0, returningCount - 1);
      break;
    case STRIP_SLOT_SCROLLING: {
      const float change = slot.scrollTarget.y - slot.cellOrigin.y;
      slot.cellOrigin.y = slot.scrollTarget.y;
      slot.pieceTarget.y += change;
      if (slot.piece && slot.piece != held) slot.piece->position.y += change;
      scrollIdle = true;
      break;
    }
    default:
      break;
  }
  slot.motion = STRIP_SLOT_STILL;
}

void CHelperPuzzle::FinishAllSlotMotions() {
  for (TStripSlot& slot : slots) FinishSlotMotion(slot);
}

void CHelperPuzzle::ScrollStrip(float d) {
  // A return or shift overwritten by the scroll would never arrive and
  // would keep the strip locked: each ends first.
  FinishAllSlotMotions();
  for (TStripSlot& slot : slots) {
    // A positive distance moves the cells up, a negative one down.
    slot.scrollTarget.y = slot.cellOrigin.y - d;
    slot.motion = STRIP_SLOT_SCROLLING;
  }
}

void CHelperPuzzle::ScrollUp() {
  // A new scroll waits until the last one has ended, because the distance is measured from cells
  // that must be at rest.
  if (!scrollIdle || topIndex < 1 || static_cast<size_t>(topIndex) > slots.size()) return;
  ScrollStrip(slots[static_cast<size_t>(topIndex - 1)].cellOrigin.y - leftOrigin.y);
  topIndex = std::max(0, topIndex - 1);
  scrollIdle = false;
}

void CHelperPuzzle::ScrollDown() {
  const int count = static_cast<int>(slots.size());
  if (!scrollIdle || topIndex < 0 || topIndex + kShownSlots >= count) return;
  // Brings the next slot's top to the left column's top. As slots alternate between columns, one
  // step is not a whole row: with the default points the first step is 125 - 10 = 115, slot 2 then
  // lies at 160 - 115 = 45, and the second step is 35. Together they make one row of 150.
  ScrollStrip(slots[static_cast<size_t>(topIndex + 1)].cellOrigin.y - leftOrigin.y);
  topIndex = std::min(topIndex + 1, count - 1);
  scrollIdle = false;
}

// Runs each object's state: 0 idle, 1 hovered, 2 taken, 3 in place, with 5 going back to 0 on a
// fresh press. A change sets alpha to zero, and several transitions wait for full alpha, so a
// state fades in before it can be left that way.
void CHelperPuzzle::UpdateObjects(float dt) {
  const bool pressed = IsGameMouseButtonHeld();
  ENG* eng = GetEngine();
  const bool freshPress = eng && eng->Input_KeyDown(ENG_MOUSE_LEFT);
  const bool freshRelease = eng && eng->Input_KeyUp(ENG_MOUSE_LEFT);
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);

  for (TRunningEffect& effect : running_effects) gParticleEffectManager.Update(effect.emitter, dt);
  std::erase_if(running_effects, [](const TRunningEffect& e) { return !gParticleEffectManager.IsAlive(e.emitter); });

  std::vector<TSpriteStates>& objects = Objects();
  const engVector field = desc.Puzzle.field_data.position;
  // Testing before the decrement lets the unsigned index run down to 0 and skips an empty list.
  for (size_t k = objects.size(); k-- > 0;) {
    TSpriteStates& object = objects[k];
    ApproachScalar(&object.alpha, kFullAlpha, kFadeSpeed);
    if (object.statesImages.empty() || !HitSprite(&object)) continue;
    const bool over = IsHoverEnabled(&object) && HitTestObject(mouse, &object) != nullptr;
    const auto change = [&object](int to) {
      object.previousInteractionState = object.interactionState;
      object.interactionState = to;
      object.alpha = 0.0f;
    };
    switch (object.interactionState) {
      case 0:
        if (IsInputEnabled() && over && object.alpha >= kFullAlpha && CanPressObject(&object)) change(1);
        break;
      case 1:
        if (!over) {
          if (object.alpha >= kFullAlpha) change(0);
        } else if (freshRelease) {
          change(2);
        }
        break;
      case 2: {
        TTemplateObjectExtra& extra = Extra(k);
        extra.pressTimer -= dt;
        // A piece let go on its place settles with the button up.
        if (extra.pressTimer > 0.0f || object.alpha < kFullAlpha || !released || (!pressed && held == &object)) break;
        if (IsObjectInPlace(static_cast<int>(k))) {
          change(3);
          StartObjectParticles(field + object.position, &object);
        } else {
          object.previousInteractionState = object.interactionState;
          object.interactionState = 0;
          object.alpha = 0.0f;
        }
        // Must follow the state change: OnObjectPressed reads the new state to tell a placed piece
        // (3) from one that goes back (0).
        OnObjectPressed(static_cast<int>(k));
        break;
      }
      case 5:
        if (freshPress) change(0);
        break;
      default:
        break;
    }
  }

  for (TRunningEffect& effect : running_effects) {
    // Stopping does not remove the entry. It stays until the emitter is no longer alive and the
    // erase above drops it in a later frame.
    if (dt >= effect.secondsLeft) gParticleEffectManager.Stop(effect.emitter, false);
    effect.secondsLeft -= dt;
  }
  object_press_before = pressed;
}

void CHelperPuzzle::CountPlacedPiece() {
  // A piece placed while the last reward's lamps are still lit starts the
  // next four (the progress would pass 4 and never pay again).
  if (rewardProgress >= kPiecesPerFind) rewardProgress = 0;
  ++placedCount;
  ++rewardProgress;
  // Testing for exactly four makes each group pay once, on its fourth piece. The timer starts
  // here, and Update puts the lamps out.
  if (rewardProgress == kPiecesPerFind) {
    rewardTimer = 0.0f;
    if (CurrentGame && CurrentGame != this) CurrentGame->FindAllRemaining();
  }
}

void CHelperPuzzle::VerifySolution() {
  // Comes first because CheckSolved answers false as long as a piece is held.
  ReleaseHeld();
  for (TStripSlot& slot : slots) {
    TSpriteStates* piece = slot.piece;
    if (!piece) continue;
    piece->position = piece->need_position;
    if (piece->interactionState != 3) piece->previousInteractionState = piece->interactionState;
    piece->interactionState = 3;
    // Counting piece by piece pays each group on the way. With progress 1 and 10 loose pieces, the
    // third and the seventh pay, and the progress ends at 3.
    CountPlacedPiece();
  }
  slots.clear();
  topIndex = 0;
  returningCount = 0;
  scrollIdle = true;
  solved = CheckSolved();
}

// Takes the outcome UpdateObjects has settled on. Other objects and pieces without a slot are
// ignored, so a piece cannot be counted again once it has left the strip.
void CHelperPuzzle::OnObjectPressed(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Objects().size()) return;
  TSpriteStates& piece = Objects()[static_cast<size_t>(index)];
  if (piece.mutex != kPieceId) return;
  auto found = std::find_if(slots.begin(), slots.end(), [&](const TStripSlot& s) { return s.piece == &piece; });
  if (found == slots.end()) return;
  if (piece.interactionState == 3) {
    CountPlacedPiece();
    // Motions still running end first, so that no return is lost and no
    // scroll is left half done by the hand-over.
    FinishAllSlotMotions();
    const size_t from = static_cast<size_t>(found - slots.begin());
    slots[from].piece = nullptr;
    // Each later piece moves one slot forward and the emptied last slot is removed. With five
    // slots and slot 2 placed, the pieces of 3 and 4 go to 2 and 3. Only the targets change here,
    // so the pieces glide over from where they lie, crossing to the other column.
    for (size_t j = from + 1; j < slots.size(); ++j) {
      TStripSlot& into = slots[j - 1];
      into.piece = slots[j].piece;
      slots[j].piece = nullptr;
      if (!into.piece) continue;
      const engVector size = PieceSize(*into.piece);
      into.pieceTarget = into.cellOrigin + into.cellSize * 0.5f - size * 0.5f;
      into.motion = STRIP_SLOT_SHIFTING;
    }
    slots.pop_back();
    // An empty strip gives -1, which disables both arrows in Update and is refused by both scroll
    // methods.
    if (topIndex >= static_cast<int>(slots.size())) topIndex = static_cast<int>(slots.size()) - 1;
  } else if (piece.interactionState == 0) {
    found->motion = STRIP_SLOT_RETURNING;
    // Holds off the next pick-up until the piece has arrived.
    ++returningCount;
  }
}

// ---- Drawing ----

void CHelperPuzzle::RenderProgressObjects() {
  FindProgressObjects();
  const engVector origin = desc.Puzzle.field_data.position;
  RenderFirstSprite(stripBack, origin);
  // Progress is capped at the number of lamps, and a value of zero or less lights none.
  const int lit = std::min(rewardProgress, kLampCount);
  for (int k = 0; k < lit; ++k) RenderFirstSprite(lamps[static_cast<size_t>(k)], origin);
}

void CHelperPuzzle::RenderStrip() {
  ENG* eng = GetEngine();
  const engVector origin = desc.Puzzle.field_data.position;
  const float cx = origin.x + static_cast<float>(stripLeft), cy = origin.y + static_cast<float>(stripTop);
  const engRect strip(cx, cy, cx + static_cast<float>(stripWidth), cy + static_cast<float>(stripHeight));
  SetGameClipping(&strip);
  const uint32_t white = 0xFFFFFFFFu;
  const TStripSlot* flying = nullptr;
  for (const TStripSlot& slot : slots) {
    // The held piece is drawn by RenderFlyingEffects, at full size and outside the strip's
    // clipping.
    if (!slot.piece || slot.piece == held || slot.piece->statesImages.empty()) continue;
    if (slot.motion == STRIP_SLOT_RETURNING) {
      flying = &slot;
      continue;
    }
    const engVector at = origin + slot.piece->position;
    RenderSprite(slot.piece->statesImages[0], at.x, at.y, 0.0f, kStripPieceScale, 0.0f, &white);
  }
  // Clipping has to be lifted before anything else is drawn, or it would be cut to the strip too.
  if (eng) eng->Gfx_SetClipping();
  // A piece flying home is not cut by the strip.
  if (flying) {
    const engVector at = origin + flying->piece->position;
    RenderSprite(flying->piece->statesImages[0], at.x, at.y, 0.0f, kStripPieceScale, 0.0f, &white);
  }
}

void CHelperPuzzle::Render() {
  RenderProgressObjects();
  // The help button and the arrows are the right menu's children: the menu
  // draws them in their places (drawn here they would lose the menu's offset),
  // and the strip lies clear of them.
  CFieldMiniGame::Render();
  RenderTemplateOnly();
  RenderStrip();
  // Drawn last, so the border lies over the edges of the strip and its pieces.
  if (borderSprite) {
    const engVector at = desc.Puzzle.field_data.position + desc.border_local_position;
    const uint32_t colour = FadeColour();
    RenderSprite(borderSprite, at.x, at.y, 0.0f, 1.0f, 0.0f, &colour);
  }
}

void CHelperPuzzle::RenderFlyingEffects() {
  // The scene's effects go first, so the held piece lies above them. The test against this object
  // keeps the call from repeating itself without end.
  if (CurrentGame && CurrentGame != this) CurrentGame->RenderFlyingEffects();
  if (!held) return;
  CEngSprite* sprite = nullptr;
  const size_t state = static_cast<size_t>(held->currentState < 0 ? 0 : held->currentState);
  if (state < held->statesOverImages.size())
    sprite = held->statesOverImages[state];
  else if (!held->statesImages.empty())
    sprite = held->statesImages[0];
  if (!sprite) return;
  const engVector at = desc.Puzzle.field_data.position + held->position;
  const uint32_t colour = FadeColour();
  const size_t index = static_cast<size_t>(held->objectIndex < 0 ? 0 : held->objectIndex);
  // The highlighted copy is drawn slightly larger, and the plain sprite over it leaves a glowing
  // rim.
  if (index < extras.size() && extras[index].highlight) {
    const TSpriteHighlight glow{1, GameFadeAlpha, 0xFFFFFFu};
    RenderSprite(sprite, at.x, at.y, held->angle, 1.1f, 0.0f, &colour, &glow);
  }
  RenderSprite(sprite, at.x, at.y, held->angle, 1.0f, 0.0f, &colour);
}

// ---- Controls ----

void CHelperPuzzle::ShowHelp() {
  auto* dialog = dynamic_cast<CXDialog*>(PlayControl("HelperGame_Help_Dialog"));
  if (!dialog) return;
  CEngSprite* sprite = nullptr;
  // The dialog's own resources are asked first and the play page's second. If neither has the
  // picture, the dialog still opens, without a new image.
  if (CInterface* inner = dialog->GetChildInterface())
    if (CEngResourceManager* resources = inner->GetResourceManager()) sprite = resources->GetSprite("spt_puzzle");
  if (!sprite)
    if (CGuiManager* gui = LiveGuiManager())
      if (CInterface* page = gui->GetPage(kPlayPage))
        if (CEngResourceManager* resources = page->GetResourceManager()) sprite = resources->GetSprite("spt_puzzle");
  CBaseGui* image = dialog->FindChild("MainImage");
  CBaseGui* back = dialog->FindChild("MainBackGround");
  if (sprite && image && back) {
    image->SetSprite(sprite);
    // Centres the picture on the background: a sprite 300 wide on a background at x = 100 that is
    // 400 wide goes to 100 + 50 = 150.
    image->SetPosition(back->x + (static_cast<float>(back->size.width) - sprite->width) / 2.0f,
                       back->y + (static_cast<float>(back->size.height) - sprite->height) / 2.0f);
  }
  // The dialog is the helpers' own: the words are this game's, not the
  // match-three's.
  Show(dialog->FindChild("title"), false);
  Show(dialog->FindChild("title_picture"), true);
  dialog->Show();
}

void CHelperPuzzle::OnArrowUp(void* /*source*/, void* owner) {
  if (auto* self = static_cast<CHelperPuzzle*>(owner)) self->ScrollUp();
}

void CHelperPuzzle::OnArrowDown(void* /*source*/, void* owner) {
  if (auto* self = static_cast<CHelperPuzzle*>(owner)) self->ScrollDown();
}

void CHelperPuzzle::OnHelp(void* /*source*/, void* owner) {
  if (auto* self = static_cast<CHelperPuzzle*>(owner)) self->ShowHelp();
}

void RegisterHelperPuzzleGameModes() {
  // Both types share one factory, which makes a new game at each call and hands its ownership to
  // the caller.
  for (const GameModeType type : {64, 641})
    GameModeRegistry().Register(type, "CHelperPuzzle", [] { return std::unique_ptr<CBaseGame>(new CHelperPuzzle()); });
}
