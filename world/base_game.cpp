// The game-mode base: construction and release, parameters, Init, the
// per-frame update and clocks, and the slots whose base bodies do work.
#include "world/base_game.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "media/sprite_effect.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "world/detail/game_helpers.h"
#include "world/particle_hint.h"
#include "world/play_services.h"
#include "world/world_registry.h"

namespace gamedetail {

// Blanks, one optional sign, then digits up to the first other character, so " -12:3" gives -12
// and "x5" gives 0. The digits gather in a long long and the loop stops once the value passes
// INT_MAX + 1, so a long digit run cannot overflow it. That bound is one above INT_MAX so that
// "-2147483648" still reaches INT_MIN exactly.
int ParamInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;  // saturates below
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float ParamFloat(const std::string& text) {
  const double value = std::strtod(text.c_str(), nullptr);
  if (std::isnan(value)) return 0.0f;
  // The limits sit just inside the float range, because converting a double that does not fit is
  // undefined. Infinities end here too.
  if (value > 3.0e38) return 3.0e38f;
  if (value < -3.0e38) return -3.0e38f;
  return static_cast<float>(value);
}

int TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  // 2147483647 has no float of its own and rounds up to 2147483648.0f, the first value an int
  // cannot hold. The test must therefore be >=, or that value would reach the cast, which is
  // undefined for it.
  if (value >= 2147483647.0f) return INT_MAX;
  if (value <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(value);
}

int SaturatingAdd(int a, int b) {
  // One operand is widened before the addition, so the sum itself cannot overflow.
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

CBaseGui* PageControl(const std::string& name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

CProfile* CurrentProfile() { return GetProfileManager().GetCurrentProfile(); }

}  // namespace gamedetail

using namespace gamedetail;

CBaseGame::CBaseGame() {
  skipLineWaitTime = GetGameParams().wait_time_skip_line;
  for (auto& hint : hintParticles) {
    // The hint gets `this` while only the base part is constructed, and may come back null, so
    // later uses test it.
    hint = PlayServices().MakeHintParticle(this);
    if (hint) hint->Start();
  }
  for (int& emitter : hintEmitters) emitter = gParticleEffectManager.Create("Get_Hint");
}

CBaseGame::~CBaseGame() {
  for (auto& hint : hintParticles) {
    if (hint) hint->Release();
    hint.reset();
  }
  // Without a scene list the pictures are not deleted here and only the pointers are cleared.
  CEngResourceManager* scene = GetSceneResourceList();
  for (CEngSprite** sprite : {&backgroundSprite, &frameSprite, &frameCompleteSprite, &completeBackgroundSprite}) {
    if (scene && *sprite) scene->DeleteSprite(*sprite);
    *sprite = nullptr;
  }
  GetAnimationManager().ReleaseInstance(arrowAnim);
  // The hint emitters go with their game, so none is left running unowned.
  for (int& emitter : hintEmitters)
    if (emitter != -1) gParticleEffectManager.Destroy(emitter);
}

// The key is searched as plain text anywhere in a parameter: "count" would also match
// "find_count:5" and return "5". The first parameter containing the key decides, even if it has no
// colon and the result is empty. Only one colon is cut, so "finds:a:2" gives "a:2" for "finds".
std::string CBaseGame::GetParam(const char* key) const {
  if (!key) return {};
  for (const std::string& param : params) {
    const size_t match = param.find(key);
    if (match == std::string::npos) continue;
    const size_t colon = param.find(':', match);
    if (colon == std::string::npos) return {};
    return param.substr(colon + 1);
  }
  return {};
}

int CBaseGame::GetElapsedSeconds() const { return TruncateToInt(playTime); }

int CBaseGame::GetSpecialTypeKind() const {
  if (!desc) return 0;
  if (desc->game_type == 14) return 1;
  if (desc->game_type == 43) return 2;
  return 0;
}

int CBaseGame::GetGameNumber() const { return desc ? desc->n : -1; }

void CBaseGame::NoteHintUsed() {
  // Game 0 is stored under -1 and game 5 under -6. Plain negation would leave game 0 on its own
  // number.
  if (const int n = GetGameNumber(); n >= 0) numberTable[-1 - n] = 1;
}

bool CBaseGame::WasHintUsed() const {
  const int n = GetGameNumber();
  // Looked up with find, so asking never adds an entry to the table.
  const auto found = n >= 0 ? numberTable.find(-1 - n) : numberTable.end();
  return found != numberTable.end() && found->second != 0;
}

// Needs `params` filled beforehand, since the texts are read here once, and the play page's
// controls present, since their pointers are kept for later frames.
bool CBaseGame::Init() {
  CAnimationManager& animations = GetAnimationManager();
  // Created only while the index is -1, so a repeated Init reuses the same instance.
  if (arrowAnim == -1) arrowAnim = animations.CreateInstance("translate_arrow");
  animations.Play(arrowAnim, true, false, false);

  // A missing parameter reads as an empty text and so as 0, which replaces the default findCount
  // of 100.
  findCount = ParamInt(GetParam("find_count"));
  money = ParamInt(GetParam("money"));
  ParsePromptTriggers(GetParam("promts"));
  ParseAchievementRules(GetParam("achievements"));

  rightMenu = PageControl("right_menu");
  remainingWidget = rightMenu ? rightMenu->FindChild("remaining_obj") : nullptr;
  CBaseGui* toolbar = PageControl("toolbar_panel");
  listWidget = toolbar ? toolbar->FindChild("list_game") : nullptr;
  for (const char* name : {"left_rotate_btn", "right_rotate_btn"})
    if (CBaseGui* button = PageControl(name)) {
      button->SetVisible(false);
      button->SetEnabled(false);
    }
  return true;
}

void CBaseGame::Update(float dt) {
  // The player's own time is the play controller's to count: once a frame,
  // whichever of the story's games ran in it.
  if (CurrentProfile()) {
    elapsedTime += dt;
    playTime += dt;
  }
  // At most one queued prompt is shown a frame, and none while a modal dialog is open, so prompts
  // raised together appear one after another.
  if (ModalDialogList.empty() && !promptQueue.empty()) {
    // A copy, because the erase destroys the queue's own string before it is used.
    const std::string key = promptQueue.front();
    promptQueue.erase(promptQueue.begin());
    ShowPromptByKey(key);
  }
  if (remainingWidget) remainingWidget->SetVisible(searchVariant == 3 || searchVariant == 4);
  // A mode is wired with its description before its first frame; one
  // without is left on the cursor it has.
  if (desc && !desc->game_cursor.empty()) {
    const int cursor = gCursorSet.IndexOf(desc->game_cursor);
    // A name the cursor set does not know gives a negative index, and the current cursor stays.
    if (cursor >= 0) gCursorSet.Select(cursor);
  }
}

void CBaseGame::UpdateEffects(float dt) {
  UpdateFlights(dt);
  for (int emitter : hintEmitters)
    if (emitter != -1) gParticleEffectManager.Update(emitter, dt);
  GetAnimationManager().Update(arrowAnim, dt);
}

std::string CBaseGame::GetFirstBackgroundName() {
  if (!desc || desc->Backgrounds.empty()) return {};
  return desc->Backgrounds.front();
}

// A positive levelTimeLimit takes precedence over timeLimit. Both sides are cut to whole seconds
// before subtracting: a limit of 90 with 30.7 elapsed leaves 60. The long long keeps the
// difference from overflowing, and the result never drops below 0.
int CBaseGame::GetTimeLeft() {
  long long left;
  if (levelTimeLimit > 0.0f)
    left = static_cast<long long>(TruncateToInt(levelTimeLimit)) - TruncateToInt(elapsedTime);
  else
    left = static_cast<long long>(timeLimit) - TruncateToInt(elapsedTime);
  if (left < 0) return 0;
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

CWorldObject* CBaseGame::FindObjectAtEx(float x, float y, CBaseGame* game, int mode) {
  return gWorldObjectRegistry.FindObjectAtPoint(x, y, game, mode != 0);
}

// Goes through the virtual FindObjectAtEx, so a mode that overrides that one changes this lookup
// too.
CWorldObject* CBaseGame::FindObjectAt(float x, float y, CBaseGame* game) { return FindObjectAtEx(x, y, game, 0); }

bool CBaseGame::CountPlacedObjects(const THidingObjectDesc* description, int* count) {
  // Zeroed before the checks, so a caller that ignores the result still reads 0 after a failure.
  if (count) *count = 0;
  if (!description) return false;
  std::vector<CWorldObject*> found;
  if (!gWorldObjectRegistry.CollectObjectsByType(description->type, &found, this)) return false;
  if (count) *count = static_cast<int>(found.size());
  return !found.empty();
}

int CBaseGame::GetFoundCount(const THidingObjectDesc* description) {
  if (!description) return 0;
  const auto it = foundCounts.find(description->type);
  return it == foundCounts.end() ? 0 : it->second;
}

bool IsHiddenObjectSearch(const CBaseGame* game) {
  // A location is refused before its type is looked at, so even type 0 fails with Location set.
  // Type 14 passes only when sub_game is set.
  if (!game || !game->desc || game->desc->Location) return false;
  switch (game->desc->game_type) {
    case 0:
    case 3:
    case 4:
    case 6:
    case 8:
      return true;
    default:
      return game->desc->sub_game;
  }
}
