// The template mini-game: objects, their state machine, hit tests, drawing
// and the check button.
#include "minigames/template_mini_game.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "media/particle_effects.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/dialog_services.h"
#include "world/world_registry.h"

namespace {

// Runs a puzzle built from described objects. LoadDescription resolves names into pictures and
// prepares one extra entry per object, Update steps each object through its interaction states and
// refreshes the solved flag, and Render draws what those states call for. The steps share three
// fields of an object: its current state, its previous state and an alpha that measures the
// crossfade between their pictures. Effects started on the way live in running_effects until their
// particles are gone. Nothing here works on objects before a description is loaded.
constexpr int kPlayPage = 2;
constexpr float kDefaultFadeSpeed = 1000.0f;
constexpr float kFullAlpha = 255.0f;

CBaseGui* PlayControl(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

CEngSprite* RegistrySprite(const std::string& name) {
  return name.empty() ? nullptr : gWorldObjectRegistry.GetSprite(name.c_str());
}

// Names without a sprite are left out, so the list holds no null, and later pictures move up: if
// the second of three is missing, the third gets index 1.
void Resolve(const std::vector<std::string>& names, std::vector<CEngSprite*>* sprites) {
  sprites->clear();
  for (const std::string& name : names)
    if (CEngSprite* sprite = RegistrySprite(name)) sprites->push_back(sprite);
}

int CreateEmitter(const std::string& name) {
  // -1 is the mark for "no emitter" that the members and the callers test for.
  if (name.empty() || !gParticleEffectManager.HasEffect(name.c_str())) return -1;
  return gParticleEffectManager.Create(name.c_str());
}

// The pictures of an interaction state, 0 to 3 and 6 (the error look).
const std::vector<CEngSprite*>* LookList(const TSpriteStates& object, int state) {
  switch (state) {
    case 1: return &object.statesOverImages;
    case 2: return &object.statesPressImages;
    case 3: return &object.statesFinishedImages;
    case 6: return &object.statesErrorImages;
    default: return &object.statesImages;
  }
}

// The look's picture at the current index, falling back to the normal one.
CEngSprite* LookSprite(const TSpriteStates& object, int state) {
  // A negative index turns into a huge unsigned number, fails both range checks and gives null.
  const size_t index = static_cast<size_t>(object.currentState);
  const std::vector<CEngSprite*>* list = LookList(object, state);
  if (index < list->size()) return (*list)[index];
  return index < object.statesImages.size() ? object.statesImages[index] : nullptr;
}

float Clamp255(float value) { return value < 0.0f ? 0.0f : (value > kFullAlpha ? kFullAlpha : value); }

// Alpha goes into the top byte over white: 128 gives 0x80FFFFFF. Clamping first keeps the value
// within that byte.
uint32_t White(float alpha) { return static_cast<uint32_t>(Clamp255(alpha)) << 24 | 0x00FFFFFFu; }

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalvesPi = 4.712389f;

}  // namespace

void SwapVectors(TSpriteStates& first, TSpriteStates& second) {
  // Exchanges the whole contents, so a pointer to either object sees the other's values
  // afterwards.
  if (&first == &second) return;
  const TSpriteStates kept = first;
  first = second;
  second = kept;
}

int DecimalValue(const std::string& text) {
  // Reads the leading number and ignores the rest: "12px" gives 12, text without digits 0, and
  // 5000000000 is cut to INT_MAX.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void ReadIdPoint(const std::string& text, int* id, float* x, float* y) {
  size_t start = 0;
  // Splits at each bar and strips blanks, so "id=3| x = 120 |y=45" gives 3, 120 and 45. Parts that
  // are absent leave their output as the caller set it.
  while (start <= text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    std::string part;
    for (size_t i = start; i < end; ++i)
      if (!std::isspace(static_cast<unsigned char>(text[i]))) part += text[i];
    if (part.rfind("id=", 0) == 0)
      *id = DecimalValue(part.substr(3));
    else if (part.rfind("x=", 0) == 0)
      *x = static_cast<float>(DecimalValue(part.substr(2)));
    else if (part.rfind("y=", 0) == 0)
      *y = static_cast<float>(DecimalValue(part.substr(2)));
    // After the last part start becomes size + 1, which ends the loop.
    start = end + 1;
  }
}

CTemplateMiniGame::~CTemplateMiniGame() {
  for (int* emitter : {&user_emitter1, &user_emitter2, &effect_emitter})
    if (*emitter != -1) gParticleEffectManager.Destroy(*emitter);
  // These entries carry the same emitter numbers as the objects' own handles, so they are stopped
  // before the objects free them.
  for (TRunningEffect& effect : running_effects) gParticleEffectManager.Stop(effect.emitter, true);
  running_effects.clear();
  for (TSpriteStates& object : desc.Sprites_Desc_States) {
    object.fxEmitter.Free();
    object.fxHighlightEmitter.Free();
  }
}

TSpriteStates* CTemplateMiniGame::LastWithMutex(int mutex) {
  std::vector<TSpriteStates>& objects = desc.Sprites_Desc_States;
  // Searches from the end, so of several objects with this mutex the one drawn last is returned.
  for (size_t k = objects.size(); k-- > 0;)
    if (objects[k].mutex == mutex) return &objects[k];
  return nullptr;
}

TTemplateObjectExtra& CTemplateMiniGame::Extra(size_t i) {
  // Growing the list can move it, so a reference obtained earlier must not be kept across a call
  // with a larger index.
  if (extras.size() <= i) extras.resize(i + 1);
  return extras[i];
}

bool CTemplateMiniGame::IsInPlaceByDistance(const TSpriteStates& object) {
  // Strictly less, so with a min_length of 0 no object counts as in place. Drawing and hit testing
  // use this to put settled objects below loose ones.
  return (object.need_position - object.position).Length() < object.min_length;
}

// ---- Description ----

bool CTemplateMiniGame::LoadDescription(const char* path) {
  // On failure nothing is prepared and the button is left alone.
  if (!CFindWords::LoadDescription(path)) return false;
  PrepareObjects();
  check_button = PlayControl("template_btn");
  const engVector field = desc.Puzzle.field_data.position;
  if (check_button) {
    // The control belongs to the GUI, so pictures added by an earlier load would otherwise stay in
    // front of the new ones.
    check_button->ClearAnimations();
    for (const std::string* name : {&desc.Puzzle.inactive_image, &desc.Puzzle.active_image, &desc.Puzzle.over_image})
      if (CEngSprite* sprite = RegistrySprite(*name)) check_button->AddSpriteAnimation(sprite);
    const engVector at = field + desc.Puzzle.check_button_pos;
    check_button->MoveTo(at.x, at.y);
    check_button->SetVisible(true);
    check_button->SetEnabled(true);
    // Without a check the button is never seen.
    if (!desc.CheckButtonNeed) check_button->MoveTo(-10000.0f, 0.0f);
  }
  top_sprite = RegistrySprite(desc.Puzzle.over_back_image);
  boiler_sprite = RegistrySprite(desc.mask_boiler);
  return true;
}

void CTemplateMiniGame::PrepareObjects() {
  std::vector<TSpriteStates>& objects = desc.Sprites_Desc_States;
  // Made afresh with one entry per object, so index i means the same object in both lists.
  extras.assign(objects.size(), TTemplateObjectExtra());
  for (size_t i = 0; i < objects.size(); ++i) {
    TSpriteStates& object = objects[i];
    TTemplateObjectExtra& extra = extras[i];
    object.angle = object.rotate;
    // All start equal. RenderObject later compares the reference with the live position to see
    // whether the object has moved.
    extra.referencePosition = object.position;
    extra.restoredPosition = object.position;
    Resolve(object.States, &object.statesImages);
    Resolve(object.States_Over, &object.statesOverImages);
    Resolve(object.States_Press, &object.statesPressImages);
    Resolve(object.States_Finished, &object.statesFinishedImages);
    Resolve(object.States_Error, &object.statesErrorImages);
    extra.icon = RegistrySprite(object.icon_spt);
    extra.drop = RegistrySprite(object.drop_spt);
    extra.mask = RegistrySprite(object.mask_spt);
    extra.mask2 = RegistrySprite(object.mask2_spt);
  }
  if (objects.empty()) return;
  // Made here, started by the games that use them.
  if (user_emitter1 == -1) user_emitter1 = CreateEmitter(desc.user_particle1);
  if (user_emitter2 == -1) user_emitter2 = CreateEmitter(desc.user_particle2);
}

bool CTemplateMiniGame::LoadDescriptionTimed(const char* path) {
  // The qualified call runs this class's loading even where a derived game replaces it. The time
  // is taken whether or not loading worked.
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  loaded_at = puzzle_input::NowMs();
  return loaded;
}

bool CTemplateMiniGame::LoadFromRecord(TLocationProgress* record, bool /*inside*/) {
  if (!record) return false;
  if (!LoadDescription(record->gameDescription.c_str())) return false;
  // The description comes first because the saved state is applied to its objects. The solved flag
  // is worked out afterwards from whatever positions they then have, even if the state could not
  // be read.
  const bool restored = LoadState(record->sceneState.c_str());
  solved = CheckSolved();
  return restored;
}

bool CTemplateMiniGame::InitPuzzle() {
  CFindWords::Init();
  return true;
}

// ---- Helpers ----

float CTemplateMiniGame::NormalizeAngle(float angle) {
  // Removes whole turns, cuts to two decimals and then lifts negatives by one turn: 7.0 becomes
  // 0.7168 and then 0.71, while -1.0 becomes about 5.283.
  const float turns = std::trunc(angle / kTwoPi);
  angle -= turns * 2.0f * kPi;
  angle = std::trunc(angle * 100.0f) / 100.0f;
  if (angle < 0.0f) angle += kTwoPi;
  return angle;
}

bool CTemplateMiniGame::StepToward(float* value, float target, float step, float* signedStep) {
  // Also keeps the distance below from being 0 in the division.
  if (*value == target) return false;
  const float distance = std::fabs(target - *value);
  // A step as long as the remaining distance or longer is not taken: from 0 to 10 by 3 the value
  // goes 3, 6, 9, and the next call returns false with 9 kept and signedStep not written.
  if (step / distance >= 1.0f) return false;
  const float signedBy = target > *value ? step : -step;
  if (signedStep) *signedStep = signedBy;
  *value += signedBy;
  if ((signedBy > 0.0f && *value >= target) || (signedBy < 0.0f && *value <= target)) {
    *value = target;
    return false;
  }
  return true;
}

float CTemplateMiniGame::PointerTurn(const engVector& now, const engVector& before, const engVector& centre) {
  const auto direction = [&centre](const engVector& p) {
    // Brings atan2's range to 0 up to a full turn, so only the jump at angle 0 needs special care.
    const float angle = std::atan2(p.y - centre.y, p.x - centre.x);
    return angle < 0.0f ? angle + kTwoPi : angle;
  };
  const float a = direction(now);
  float b = direction(before);
  // The pointer crossed angle 0 backwards: before 0.1 and now 6.2 would read as +6.1, but raising
  // the earlier angle by a turn gives about -0.18.
  if (b < kHalfPi && a > kThreeHalvesPi) {
    b += kTwoPi;
  } else if (a < kHalfPi && b > kThreeHalvesPi) {
    // The same crossing forwards: before 6.2 and now 0.1 gives about +0.18.
    return (a + kTwoPi) - b;
  }
  return a - b;
}

int CTemplateMiniGame::SetObjectState(TSpriteStates* object, int index) {
  if (!object) return 0;
  const int n = static_cast<int>(object->statesImages.size());
  // The return value is the number of pictures and does not tell whether the change was made. An
  // empty list ends here for every index, so slot 0 exists below.
  if (index >= n || index < 0) return n;
  // The first picture is lost once another is copied into the slot.
  object->statesImages[0] = object->statesImages[static_cast<size_t>(index)];
  // Remembers which picture slot 0 now shows, as the slot itself no longer tells; SaveShownStates
  // stores this number.
  object->spriteIndex = index;
  return n;
}

int CTemplateMiniGame::SetObjectStateChecked(TSpriteStates* object, int index) {
  // Differs from SetObjectState only in returning 0, not the picture count, for a negative index.
  if (index < 0) return 0;
  return SetObjectState(object, index);
}

void CTemplateMiniGame::SetObjectCursor(TSpriteStates* object) {
  if (!object || object->cursor.empty()) return;
  const int index = gCursorSet.IndexOf(object->cursor);
  // An unknown cursor name leaves the present cursor as it is.
  if (index < 0) return;
  gameCursorIndex = index;
  // The running game may be another object than this one, so the index is stored in both.
  if (CurrentGame) CurrentGame->gameCursorIndex = index;
  gCursorSet.Select(index);
}

void CTemplateMiniGame::ShowObjectHint(TSpriteStates* object) {
  if (!object || object->dialog.empty()) return;
  DialogServices().ShowObjectHint(object->dialog);
}

bool CTemplateMiniGame::StartObjectParticles(const engVector& point, TSpriteStates* object) {
  if (!object) return false;
  // The emitter is made on first use and kept in the object for later starts. False means none
  // could be made, which lets a caller try another effect.
  if (!object->fxEmitter.IsSet()) {
    const int made = CreateEmitter(object->particle_fx);
    if (made == -1) return false;
    object->fxEmitter.Set(made);
  }
  const int emitter = object->fxEmitter.Get();
  gParticleEffectManager.Start(emitter);
  gParticleEffectManager.Move(emitter, point + object->particle_fx_delta, false);
  // From here UpdateObjects advances and stops the effect and Render draws it.
  running_effects.push_back({emitter, desc.particle_effect_time});
  return true;
}

bool CTemplateMiniGame::StartObjectHighlight(const engVector& point, TSpriteStates* object) {
  if (!object) return false;
  if (!object->fxHighlightEmitter.IsSet()) {
    const int made = CreateEmitter(object->particle_fx_highlight);
    if (made == -1) return false;
    object->fxHighlightEmitter.Set(made);
  }
  const int emitter = object->fxHighlightEmitter.Get();
  gParticleEffectManager.Start(emitter);
  gParticleEffectManager.Move(emitter, point + object->particle_fx_highlight_delta, false);
  // Joins the same list as the ordinary particles, so both kinds run out by the same timer.
  running_effects.push_back({emitter, desc.particle_effect_time});
  return true;
}

CEngSprite* CTemplateMiniGame::HitSprite(TSpriteStates* object) {
  if (!object) return nullptr;
  const size_t index = object->objectIndex >= 0 ? static_cast<size_t>(object->objectIndex) : 0;
  // A mask, where the object has one, replaces the visible picture as its touch area.
  if (index < extras.size() && extras[index].mask) return extras[index].mask;
  const int state = object->currentState;
  // An index out of range gives null, which PixelHit treats as a miss.
  if (state < 0 || static_cast<size_t>(state) >= object->statesImages.size()) return nullptr;
  return object->statesImages[static_cast<size_t>(state)];
}

bool CTemplateMiniGame::PixelHit(CEngSprite* sprite, const TSpriteStates& object, const engVector& point) const {
  if (!sprite) return false;
  const engVector place = desc.Puzzle.field_data.position + object.position;
  // The object is placed by its hot spot, so that is added back to get a picture pixel: place
  // (200, 100), hot spot (20, 10) and point (205, 100) give (25, 10).
  engVector local(point.x - place.x + sprite->hotX, point.y - place.y + sprite->hotY);
  return SpritePixelHit(sprite, &local, 1.0f, 0.0f, false);
}

bool CTemplateMiniGame::PixelHitTurned(CEngSprite* sprite, const TSpriteStates& object,
                                       const engVector& point) const {
  const engVector place = desc.Puzzle.field_data.position + object.position;
  const float dx = point.x - place.x, dy = point.y - place.y;
  // Turns the point back by the object's angle and tests the upright picture: at a quarter turn an
  // offset of (0, 10) becomes (10, 0).
  const float c = std::cos(object.angle), s = std::sin(object.angle);
  return PixelHit(sprite, object, place + engVector(dx * c + dy * s, dy * c - dx * s));
}

TSpriteStates* CTemplateMiniGame::HitTestObject(const engVector& point, TSpriteStates* object) {
  // With an object given, only that one is tested; the search below is for a null argument.
  if (object) return PixelHit(HitSprite(object), *object, point) ? object : nullptr;
  std::vector<TSpriteStates>& objects = desc.Sprites_Desc_States;
  // Objects out of place lie on top, so they are asked first.
  for (const bool inPlacePass : {false, true}) {
    for (size_t k = objects.size(); k-- > 0;) {
      TSpriteStates& candidate = objects[k];
      if (candidate.statesImages.empty() || IsInPlaceByDistance(candidate) != inPlacePass) continue;
      // Repaired before HitSprite, which would find no picture for a bad index.
      if (candidate.currentState < 0 || static_cast<size_t>(candidate.currentState) >= candidate.statesImages.size())
        candidate.currentState = 0;
      CEngSprite* sprite = HitSprite(&candidate);
      // A finished object is tested by its finished picture, even if it has a mask.
      if (candidate.interactionState == 3 && !candidate.statesFinishedImages.empty())
        sprite = candidate.statesFinishedImages[0];
      // Set for each loose candidate that is tested, hit or not.
      if (!inPlacePass) last_hit_point = point;
      if (PixelHit(sprite, candidate, point)) return &candidate;
    }
  }
  return nullptr;
}

TSpriteStates* CTemplateMiniGame::FindObjectAt(const engVector& point) {
  std::vector<TSpriteStates>& objects = desc.Sprites_Desc_States;
  // Objects with mutex 0 cannot be found this way.
  for (size_t k = objects.size(); k-- > 0;)
    if (objects[k].mutex != 0 && HitTestObject(point, &objects[k])) return &objects[k];
  return nullptr;
}

int CTemplateMiniGame::FindObjectIndexAt() {
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  std::vector<TSpriteStates>& objects = desc.Sprites_Desc_States;
  for (size_t k = objects.size(); k-- > 0;) {
    // A side effect of the search: each object visited also moves its fade on, so a call
    // influences drawing.
    ApproachScalar(&objects[k].alpha, kFullAlpha, kDefaultFadeSpeed);
    if (PixelHit(HitSprite(&objects[k]), objects[k], mouse)) return static_cast<int>(k);
  }
  return -1;
}

// ---- The frame ----

void CTemplateMiniGame::Update(float dt) {
  for (const int emitter : {user_emitter1, user_emitter2})
    if (emitter != -1) gParticleEffectManager.Update(emitter, dt);
  CFieldMiniGame::Update(dt);
  UpdateObjects(dt);
  // Comes after the objects have moved on, so the flag fits this frame. With a check button the
  // flag waits for UpdateSolvedFromCheck.
  if (!desc.CheckButtonNeed) solved = CheckSolved();
  if (check_button) check_button->SetAlpha(static_cast<int>(Clamp255(GameFadeAlpha)));
}

void CTemplateMiniGame::UpdateSolvedFromCheck() {
  if (desc.CheckButtonNeed) solved = CheckSolved();
}

void CTemplateMiniGame::UpdateObjects(float dt) {
  const bool pressed = IsGameMouseButtonHeld();
  // True for the first frame of a press only; a button held while sliding onto an object does not
  // press it.
  const bool freshPress = pressed && !object_press_before;
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);

  for (TRunningEffect& effect : running_effects) gParticleEffectManager.Update(effect.emitter, dt);
  // Ended effects are dropped before the state machine below can add new ones.
  std::erase_if(running_effects, [](const TRunningEffect& e) { return !gParticleEffectManager.IsAlive(e.emitter); });

  // A speed of 0 stands for the default, since it would freeze the fades and every state that
  // waits for them.
  const float speed = desc.states_interpolation_speed == 0.0f ? kDefaultFadeSpeed : desc.states_interpolation_speed;
  std::vector<TSpriteStates>& objects = desc.Sprites_Desc_States;
  const engVector field = desc.Puzzle.field_data.position;
  for (size_t k = objects.size(); k-- > 0;) {
    TSpriteStates& object = objects[k];
    ApproachScalar(&object.alpha, kFullAlpha, speed);
    if (object.statesImages.empty()) continue;
    CEngSprite* hit = HitSprite(&object);
    if (!hit) continue;
    const bool over = IsHoverEnabled(&object) && PixelHit(hit, object, mouse);
    // Each state change goes through here, so the old look is remembered and the crossfade starts
    // again from 0.
    const auto change = [&object](int to) {
      object.previousInteractionState = object.interactionState;
      object.interactionState = to;
      object.alpha = 0.0f;
    };
    switch (object.interactionState) {
      case 0: {
        bool free = true;
        // In this mode any other object outside state 0 keeps this one from reacting, whether it
        // is hovered, pressed or finished.
        if (IsSingleActiveObject())
          for (size_t j = 0; j < objects.size(); ++j)
            if (j != k && objects[j].interactionState != 0) free = false;
        // Waiting for the full fade keeps an object from flickering when the pointer skims its
        // edge.
        if (IsInputEnabled() && over && free && object.alpha >= kFullAlpha) {
          if (CanPressObject(&object)) {
            change(1);
          } else {
            SetObjectCursor(&object);
            if (freshPress) ShowObjectHint(&object);
          }
        }
        break;
      }
      case 1:
        if (!over) {
          // Leaving waits for the fade to end, while a press below takes effect at once.
          if (object.alpha >= kFullAlpha) change(0);
        } else if (freshPress) {
          change(2);
        }
        break;
      case 2: {
        TTemplateObjectExtra& extra = Extra(k);
        extra.pressTimer -= dt;
        // The pressed look stays until its timer has run out and it has fully faded in, however
        // short the click was.
        if (extra.pressTimer > 0.0f || object.alpha < kFullAlpha) break;
        // A held button keeps the object pressed, unless input has been switched off meanwhile.
        if (pressed && IsInputEnabled()) break;
        if (IsObjectInPlace(static_cast<int>(k))) {
          change(3);
          StartObjectParticles(field + object.position, &object);
        } else {
          change(over ? 1 : 0);
        }
        // Reported on leaving the pressed state, after the new state is set, so the handler
        // already sees the result.
        if (IsInputEnabled()) OnObjectPressed(static_cast<int>(k));
        break;
      }
      default:
        break;
    }
  }

  for (TRunningEffect& effect : running_effects) {
    // Stopping does not remove the entry; it stays until IsAlive fails. With 0.5 seconds and
    // frames of 0.2, the remainder goes 0.5, 0.3, 0.1 and the third frame stops it.
    if (dt >= effect.secondsLeft) gParticleEffectManager.Stop(effect.emitter, false);
    effect.secondsLeft -= dt;
  }
  // Stored last, as the next frame's fresh press test compares with it.
  object_press_before = pressed;
}

// ---- Drawing ----

CEngSprite* CTemplateMiniGame::GetHelperSprite(int /*a*/, int /*b*/) { return RegistrySprite(desc.Puzzle.back_image); }

engVector CTemplateMiniGame::GetHelperPoint() { return desc.Puzzle.field_data.position + desc.Puzzle.back_position; }

void CTemplateMiniGame::RenderObject(TSpriteStates& object, size_t index, bool firstPass) {
  if (object.currentState < 0 || static_cast<size_t>(object.currentState) >= object.statesImages.size())
    object.currentState = 0;
  CEngSprite* current = LookSprite(object, object.interactionState);
  CEngSprite* previous = LookSprite(object, object.previousInteractionState);
  engVector at = object.position;
  const TTemplateObjectExtra* extra = index < extras.size() ? &extras[index] : nullptr;
  // The 0.001 tolerance keeps rounding from counting as a move.
  if (extra && (extra->referencePosition - object.position).Length() > 0.001f && DrawsAtReferencePosition())
    at = extra->referencePosition;
  at = at + desc.Puzzle.field_data.position;
  const float window = GameFadeAlpha;
  // The two looks share 255 between them: alpha 100 draws the new one at 100 and the old one at
  // 155, both capped by the window's own fade.
  const uint32_t currentColour = White(std::min(object.alpha, window));
  const uint32_t previousColour = White(std::min(kFullAlpha - object.alpha, window));
  const auto draw = [&](CEngSprite* sprite, uint32_t colour) {
    if (sprite) RenderSprite(sprite, at.x, at.y, object.angle, 1.0f, 0.0f, &colour);
  };
  if (firstPass) {
    draw(current, currentColour);
    if (previous != current) draw(previous, previousColour);
  } else if (current == previous) {
    // With the same picture on both sides there is nothing to blend, so it is drawn at full
    // strength instead of dimming at each state change.
    draw(current, White(window));
  } else {
    draw(current, currentColour);
    draw(previous, previousColour);
  }
}

void CTemplateMiniGame::RenderShownSprites(bool visibleOnly, const std::function<void(size_t)>& afterEach) {
  std::vector<TSpriteStates>& objects = desc.Sprites_Desc_States;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i].visible || !visibleOnly) RenderShownSprite(objects[i]);
    // Called for hidden objects too, so the callback has to check visibility itself if it matters.
    if (afterEach) afterEach(i);
  }
}

void CTemplateMiniGame::RenderShownSprite(const TSpriteStates& o) {
  // Slot 0 is where SetObjectState puts the chosen picture; the interaction looks play no part
  // here.
  if (o.statesImages.empty() || !o.statesImages[0]) return;
  const uint32_t colour = FadeColour();
  const engVector origin = desc.Puzzle.field_data.position;
  RenderSprite(o.statesImages[0], origin.x + o.position.x, origin.y + o.position.y, o.angle, o.scale, o.scale,
               &colour);
}

void CTemplateMiniGame::Render() {
  if (check_button) {
    // Once solved, neither branch runs and the button keeps its last state.
    if (GameState() == 0) {
      check_button->SetVisible(false);
      check_button->SetEnabled(false);
    } else if (!IsSolved()) {
      check_button->SetVisible(true);
      check_button->SetEnabled(true);
    }
  }
  std::vector<TSpriteStates>& objects = desc.Sprites_Desc_States;
  // Objects in place are drawn in the first pass and loose ones in the second, so a loose piece is
  // never hidden under a settled one.
  for (const bool firstPass : {true, false})
    for (size_t i = 0; i < objects.size(); ++i) {
      TSpriteStates& object = objects[i];
      if (IsInPlaceByDistance(object) != firstPass) continue;
      if (!IsObjectDrawn(static_cast<int>(i)) || !IsReferenceDrawAllowed(&object) || object.statesImages.empty())
        continue;
      // The visible flag is asked for loose objects only; those in place are drawn regardless.
      if (!firstPass && !object.visible) continue;
      RenderObject(object, i, firstPass);
    }
  const engVector field = desc.Puzzle.field_data.position;
  if (desc.mask_sprite) {
    // The mask has its own fade but never outshines the window.
    const uint32_t colour = White(std::min(mask_alpha, GameFadeAlpha));
    RenderSprite(desc.mask_sprite, field.x + desc.mask_position.x, field.y + desc.mask_position.y, 0.0f, 1.0f, 0.0f,
                 &colour);
  }
  const int cap = static_cast<int>(Clamp255(GameFadeAlpha));
  // Drawn above the objects and the mask but below the top picture and the button, which follow.
  for (const TRunningEffect& effect : running_effects) gParticleEffectManager.Render(effect.emitter, &cap, false);
  if (top_sprite) {
    const uint32_t colour = White(GameFadeAlpha);
    RenderSprite(top_sprite, field.x + desc.Puzzle.over_back_position.x, field.y + desc.Puzzle.over_back_position.y,
                 0.0f, 1.0f, 0.0f, &colour);
  }
  if (check_button && check_button->IsVisible()) check_button->Render();
}
