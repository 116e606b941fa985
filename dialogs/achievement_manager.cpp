/*
 * Turns game events into achievement awards by rules read from an XML file. A subscribed event
 * passes through OnEvent to Handle, which updates the clock, the hint and skip flags, the find
 * intervals or the profile's counters, and Evaluate then tests the rules of one kind against them.
 * A rule that holds is awarded through the current game. Handle asks HasKind before much of its
 * work, so the rules have to be loaded before the events they judge: a rule added in the middle of
 * a level has missed that level's click subscription.
 */
#include "dialogs/achievement_manager.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/eng.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "schema/location_records.h"
#include "schema/xml_loading.h"
#include "services/event_dispatcher.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "world/base_game.h"

namespace {

constexpr int kPlayPage = 2;

CAchievementManager gManager;

// The variable exists to run the registration during static initialisation. It stands after
// gManager, so the manager is constructed before the reset that uses it is registered.
[[maybe_unused]] const bool gResetRegistered = [] {
  AddGameContextReset([] { gManager.Reset(); });
  return true;
}();

// Text without a leading number gives 0, "12abc" gives 12, and values beyond plus or minus
// 2147483647 are clamped.
int Number(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return value > 2147483647L ? 2147483647 : value < -2147483647L ? -2147483647 : static_cast<int>(value);
}

// The two kinds that look at a series need a count and a time limit; the others read one
// parameter. Evaluate relies on this before it indexes params.
size_t ParamsNeeded(int kind) { return kind == ACH_FINDS_WITHIN_TIME || kind == ACH_LEVELS_WITHIN_TIME ? 2 : 1; }

CProfile* Current() { return GetProfileManager().GetCurrentProfile(); }

CBaseGui* HintButton() {
  CGuiManager* gui = LiveGuiManager();
  CBaseGui* hud = gui ? gui->FindControl(kPlayPage, "right_menu") : nullptr;
  return hud ? hud->FindChild("ButtonHint") : nullptr;
}

CBaseGui* SkipButton() {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, "SkipMiniWindowBtn") : nullptr;
}

// The key of a game played in the current location.
bool KeyOf(const CBaseGame* game, int* key) {
  // Without a game or its description the number of the current game is used, so a caller that
  // means a particular game must check its pointer first.
  const int number = game && game->desc ? game->desc->n : CurrentGameNumber;
  return AchievementGameKey(CurrentLocation.TechName, CurrentSubLocation, number, key);
}

// Lengths of the unbroken stretches of zero flags, in key order and not in order of play. Flags 0,
// 0, 1, 0 give 2 and 1; an empty map gives a single 0. A key that was never recorded does not
// break a stretch.
std::vector<int> Runs(const std::map<int, int>& flags) {
  std::vector<int> runs;
  int run = 0;
  for (const auto& [key, used] : flags) {
    if (used == 0) {
      ++run;
    } else {
      runs.push_back(run);
      run = 0;
    }
  }
  runs.push_back(run);
  return runs;
}

}  // namespace

CAchievementManager& AchievementManager() { return gManager; }

// Packs the place in the level list, the sub-location and the game into one int: index 3,
// sub-location 2, game 15 give 3002015. Reordering the level list therefore changes which game a
// stored key means. On failure it logs, returns false and leaves key untouched; key may be null.
bool AchievementGameKey(const std::string& location, int subLocation, int game, int* key) {
  const TLevelEntry* level = gLevelList.FindLevel(location);
  const auto& records = gLevelList.Records();
  // The entry must lie inside the records array, or the subtraction that yields its index would be
  // meaningless.
  const bool listed = level && !records.empty() && level >= records.data() && level < records.data() + records.size();
  const long long index = listed ? level - records.data() : -1;
  // Three digits each keep sub-location and game from running into the next part. Index 2146 is
  // the last that fits an int with any of them: its largest key is 2146999999.
  if (!listed || subLocation < 0 || subLocation > 999 || game < 0 || game > 999 || index > 2146) {
    if (ENG* eng = GetEngine())
      eng->System_Log("Achievements: no tracker key for \"%s\" sub-location %d game %d; not recorded",
                      location.c_str(), subLocation, game);
    return false;
  }
  if (key) *key = static_cast<int>(index * 1000000 + subLocation * 1000 + game);
  return true;
}

// The type names are matched after upper-casing, so they must be stored in capitals, and letter
// for letter as rule files spell them; a rule with another name is dropped. The numbers must stay
// within the 1 to 6 that Evaluate accepts.
CAchievementManager::CAchievementManager()
    : kinds_{{"MILTI_HIDDEN_FINISHED_WITHOUT_HINTS", 1}, {"HIDDEN_FOUND_MULTI_OBJECT_WITH_TIME", 2},
             {"MULTI_HIDDEN_FINISHED_WITH_TIME", 3},     {"MULTI_MINIGAME_FINISHED_WITHOUT_SKIP", 4},
             {"MINIGAME_FINISHED_WITH_TIME", 5},         {"SPEND_FIRST_RESOURCE_WITH_TYPE", 6}} {}

// Event subscriptions are left as they are. With no definitions HasKind is false for every kind,
// so no rule can award until they are loaded again.
void CAchievementManager::Reset() {
  definitions_.clear();
  hintUsed_ = skipUsed_ = false;
  foundIntervals_.clear();
  clock_ = lastFoundTime_ = 0.0f;
  spentResources_.clear();
}

void CAchievementManager::Init() {
  LoadDefinitions(kFile);
  SubscribeGameEvents();
}

void CAchievementManager::LoadDefinitions(const char* file) {
  // Cleared before anything can fail, so a null name or an unreadable file leaves no rules instead
  // of the old ones.
  definitions_.clear();
  if (!file) return;
  TiXmlDocument doc;
  std::string problem;
  const TiXmlElement* root = LoadVfsXmlDocumentRoot(&doc, file, "achievements_desc", &problem);
  if (!root) {
    LogXmlProblem("Achievement rules: " + problem + "; none kept, the game awards nothing by them");
    return;
  }
  for (const TiXmlElement* item = root->FirstChildElement("achievement"); item;
       item = item->NextSiblingElement("achievement")) {
    const char* name = item->Attribute("name");
    const char* type = item->Attribute("type");
    if (!name) continue;
    // A missing type becomes an empty string, which matches no kind, so the item is skipped below.
    std::string upper = type ? type : "";
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 may have as plain char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto kind = kinds_.find(upper);
    if (kind == kinds_.end()) continue;
    TAchievementDef def;
    def.name = name;
    def.kind = kind->second;
    // An empty param is kept as an empty string so that those after it keep their positions;
    // Number later reads it as 0.
    for (const TiXmlElement* param = item->FirstChildElement("param"); param;
         param = param->NextSiblingElement("param"))
      def.params.push_back(param->GetText() ? param->GetText() : "");
    definitions_.push_back(std::move(def));
  }
}

void CAchievementManager::SubscribeGameEvents() {
  // A callback receives the source and the owner but not the event code, so each code gets its own
  // instantiation of OnEvent that carries it.
  const std::pair<int, TEventCallback> table[] = {
      {GAME_LEVEL_STARTED, &OnEvent<GAME_LEVEL_STARTED>},     {GAME_LEVEL_FINISHED, &OnEvent<GAME_LEVEL_FINISHED>},
      {GAME_LEVEL_GOES_ON, &OnEvent<GAME_LEVEL_GOES_ON>},     {GAME_OBJECT_FOUND, &OnEvent<GAME_OBJECT_FOUND>},
      {GAME_MINIGAME_OPENED, &OnEvent<GAME_MINIGAME_OPENED>}, {GAME_MINIGAME_SOLVED, &OnEvent<GAME_MINIGAME_SOLVED>},
      {GAME_MINIGAME_CLOSED, &OnEvent<GAME_MINIGAME_CLOSED>}, {GAME_RESOURCE_SPENT, &OnEvent<GAME_RESOURCE_SPENT>}};
  for (const auto& [code, callback] : table)
    gEventDispatcher.Subscribe(EVENT_KIND_GAME, code, kNoSenderObject, this, callback, false);
}

void CAchievementManager::Unsubscribe() { gEventDispatcher.RemoveOwner(this); }

bool CAchievementManager::HasKind(int kind) const {
  for (const TAchievementDef& def : definitions_)
    if (def.kind == kind) return true;
  return false;
}

// The timed mini-game rule needs the skip flag too, since MiniGameSolved gives no such award after
// a skip.
bool CAchievementManager::TracksSkips() const {
  return HasKind(ACH_MINIGAMES_WITHOUT_SKIP) || HasKind(ACH_MINIGAME_WITHIN_TIME);
}

template <int Code>
void CAchievementManager::OnEvent(void* /*source*/, void* owner) {
  static_cast<CAchievementManager*>(owner)->Handle(Code);
}

void CAchievementManager::OnHint(void* /*source*/, void* owner) { static_cast<CAchievementManager*>(owner)->hintUsed_ = true; }
void CAchievementManager::OnSkip(void* /*source*/, void* owner) { static_cast<CAchievementManager*>(owner)->skipUsed_ = true; }

void CAchievementManager::Handle(int code) {
  switch (code) {
    case GAME_LEVEL_STARTED:
      clock_ = 0.0f;
      // Reset together with the clock: an older, larger find time would make the next difference
      // negative.
      lastFoundTime_ = 0.0f;
      if (HasKind(ACH_LEVELS_WITHOUT_HINT)) {
        hintUsed_ = false;
        if (CBaseGui* hint = HintButton())
          gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, hint, this, &OnHint, true);
      }
      if (HasKind(ACH_FINDS_WITHIN_TIME)) foundIntervals_.clear();
      break;
    case GAME_LEVEL_FINISHED:
      LevelFinished();
      break;
    case GAME_LEVEL_GOES_ON:
      if (HasKind(ACH_LEVELS_WITHOUT_HINT)) {
        hintUsed_ = false;
        // Button, code and callback must be the same as in the subscription made at
        // GAME_LEVEL_STARTED for it to be found.
        if (CBaseGui* hint = HintButton())
          gEventDispatcher.QueueUnsubscribe(EVENT_KIND_CONTROL, GUI_CLICK, hint, this, &OnHint);
      }
      break;
    case GAME_OBJECT_FOUND:
      // The first find has no predecessor and stores 0. Finds at 3, 5 and 9 on the clock store 0,
      // 2 and 4.
      foundIntervals_.push_back(foundIntervals_.empty() ? 0.0f : clock_ - lastFoundTime_);
      lastFoundTime_ = clock_;
      break;
    case GAME_MINIGAME_OPENED:
      clock_ = 0.0f;
      if (TracksSkips()) {
        skipUsed_ = false;
        if (CBaseGui* skip = SkipButton())
          gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, skip, this, &OnSkip, true);
      }
      break;
    case GAME_MINIGAME_SOLVED:
      MiniGameSolved();
      break;
    case GAME_MINIGAME_CLOSED:
      if (TracksSkips()) {
        skipUsed_ = false;
        if (CBaseGui* skip = SkipButton())
          gEventDispatcher.QueueUnsubscribe(EVENT_KIND_CONTROL, GUI_CLICK, skip, this, &OnSkip);
      }
      break;
    case GAME_RESOURCE_SPENT:
      if (HasKind(ACH_RESOURCE_SPENT)) {
        // The arguments belong to the event being handled, so they are fetched now and kept just
        // for this evaluation.
        spentResources_ = gEventDispatcher.GetStringArguments();
        Evaluate(ACH_RESOURCE_SPENT);
        spentResources_.clear();
      }
      break;
    default:
      break;
  }
}

void CAchievementManager::LevelFinished() {
  CProfile* profile = Current();
  if (!profile) return;
  TProgressSetTriple& maps = profile->progress.achievementCounters;
  int key = 0;
  // The key is asked for only when a rule will store something under it, which also avoids a
  // needless log line. Without a key nothing is recorded, but the rules are still tested on
  // earlier records.
  const bool keyed = (HasKind(ACH_LEVELS_WITHOUT_HINT) || HasKind(ACH_LEVELS_WITHIN_TIME)) && KeyOf(CurrentGame, &key);
  if (HasKind(ACH_LEVELS_WITHOUT_HINT)) {
    // A 1 breaks a run in Runs. Playing the same game again overwrites its flag, so the latest
    // result counts.
    if (keyed) maps.counts[key] = hintUsed_ ? 1 : 0;
    Evaluate(ACH_LEVELS_WITHOUT_HINT);
  }
  if (HasKind(ACH_FINDS_WITHIN_TIME)) Evaluate(ACH_FINDS_WITHIN_TIME);
  if (HasKind(ACH_LEVELS_WITHIN_TIME)) {
    if (keyed) maps.times[key] = clock_;
    Evaluate(ACH_LEVELS_WITHIN_TIME);
  }
}

void CAchievementManager::MiniGameSolved() {
  CProfile* profile = Current();
  if (!profile) return;
  if (HasKind(ACH_MINIGAMES_WITHOUT_SKIP)) {
    int key = 0;
    // The pointer is tested first because KeyOf would otherwise fall back to the current game's
    // number and record the flag under the wrong game.
    if (MiniWindowGame && KeyOf(MiniWindowGame, &key))
      profile->progress.achievementCounters.values[key] = skipUsed_ ? 1 : 0;
    Evaluate(ACH_MINIGAMES_WITHOUT_SKIP);
  }
  // A skipped game was not solved by the player: no award for solving it.
  if (HasKind(ACH_MINIGAME_WITHIN_TIME) && !skipUsed_) Evaluate(ACH_MINIGAME_WITHIN_TIME);
}

void CAchievementManager::Award(const std::string& name) {
  if (CurrentGame) CurrentGame->AwardAchievement(name, 1);
}

void CAchievementManager::Evaluate(int kind) {
  CProfile* profile = Current();
  if (!profile || kind < 1 || kind > 6) return;
  const TProgressSetTriple& maps = profile->progress.achievementCounters;
  std::vector<float> window;
  if (kind == ACH_FINDS_WITHIN_TIME) window = foundIntervals_;
  // The times come in key order, so neighbours in the window are neighbours in the level list,
  // whenever they were played.
  if (kind == ACH_LEVELS_WITHIN_TIME)
    for (const auto& [key, time] : maps.times) window.push_back(time);
  for (const TAchievementDef& def : definitions_) {
    // Skipping rules with too few parameters makes the indexing of params below valid.
    if (def.kind != kind || def.params.size() < ParamsNeeded(kind)) continue;
    switch (kind) {
      case ACH_LEVELS_WITHOUT_HINT:
      case ACH_MINIGAMES_WITHOUT_SKIP: {
        const int needed = Number(def.params[0]);
        // Each run that is long enough makes its own call: with 2 needed, runs of 2, 1 and 3 award
        // twice.
        for (int run : Runs(kind == ACH_LEVELS_WITHOUT_HINT ? maps.counts : maps.values))
          if (run >= needed) Award(def.name);
        break;
      }
      case ACH_FINDS_WITHIN_TIME:
      case ACH_LEVELS_WITHIN_TIME: {
        // Held as long long so that adding i to a count near the int limit can't overflow.
        const long long n = Number(def.params[0]);
        const float limit = static_cast<float>(Number(def.params[1]));
        for (size_t i = 0; i < window.size(); ++i) {
          const long long last = static_cast<long long>(i) + n - 1;
          // Later starts would reach even further past the end, so the search stops here. A count
          // larger than the window ends at once.
          if (last >= static_cast<long long>(window.size())) break;
          float sum = 0.0f;
          // For finds, an interval leads up to its own find, so the one at i lies before the
          // stretch and is left out. Intervals 0, 2, 4 with n = 3 sum to 6, the time from first to
          // third find, and a limit of 6 still passes.
          for (long long at = static_cast<long long>(i) + 1; at <= last; ++at) sum += window[static_cast<size_t>(at)];
          if (sum <= limit) {
            Award(def.name);
            break;
          }
        }
        break;
      }
      case ACH_MINIGAME_WITHIN_TIME:
        // The clock was set to 0 when the mini-game opened; a time equal to the limit still
        // counts.
        if (clock_ <= static_cast<float>(Number(def.params[0]))) Award(def.name);
        break;
      case ACH_RESOURCE_SPENT:
        // Award does nothing without a current game, so the comparisons are skipped.
        if (!CurrentGame) break;
        for (const std::string& spent : spentResources_)
          if (spent == def.params[0]) Award(def.name);
        break;
      default:
        break;
    }
  }
}
