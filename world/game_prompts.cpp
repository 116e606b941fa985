// The prompts and awards a game's parameters script: parsing "promts" and
// "achievements", the three prompt triggers and their queue, the award
// chosen per achievement kind with the once-per-kind trophy rule, and the
// dialog of a found part of a global object.
#include <algorithm>
#include <set>

#include "engine/helpers/text_convert.h"
#include "gui/base_gui.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/global_object_records.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"
#include "services/translate_table.h"
#include "world/base_game.h"
#include "world/detail/game_helpers.h"
#include "world/dialog_services.h"
#include "world/play_services.h"
#include "world/world_registry.h"

using namespace gamedetail;

// Turns the scripted lists into lookup tables and pays from them during play. The parsers fill
// promptTriggers and achievementRules under a kind number, which is the position in these name
// arrays, so their order must match the PROMPT_ and ACHIEVEMENT_ constants. The On...Prompt calls
// move a matching value to promptQueue and erase its trigger, so it fires once per parse.
// CheckAchievement chooses an award text and AwardAchievement refuses, records and shows it.
// CollectGlobalObjectPart stands apart, gathering parts in the profile and paying the score with
// the last one.
const char* const kPromptTriggerNames[3] = {"time", "find", "count"};
const char* const kAchievementNames[6] = {"end", "find", "attentiveness", "false_clicks", "finds_all", "speed"};

namespace {

// One well-formed entry: the text before "#", between "#" and "%", after "%".
struct TEntry {
  std::string head, second, value;
};

// The entries of a "|" list in byte order, duplicates once; an entry
// without "%" or "#", or with "%" before "#", is skipped.
std::vector<TEntry> SplitEntries(const std::string& text) {
  // The set sorts the pieces, so when two entries write the same key the greater text wins, not
  // the later one: "time#30%b|time#30%a" leaves "b" under "30".
  std::set<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    pieces.insert(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<TEntry> entries;
  for (const std::string& piece : pieces) {
    // "find#cup%p1" gives head "find", second "cup" and value "p1". Empty pieces, from an empty
    // list or from "||", hold neither mark and drop out here.
    const size_t percent = piece.find('%');
    const size_t hash = piece.find('#');
    if (percent == std::string::npos || hash == std::string::npos || hash > percent) continue;
    entries.push_back({piece.substr(0, hash), piece.substr(hash + 1, percent - hash - 1), piece.substr(percent + 1)});
  }
  return entries;
}

template <size_t N>
int KindIndex(const char* const (&names)[N], const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

void SetChildText(CBaseGui* parent, const char* child, const std::wstring& text) {
  if (auto* control = dynamic_cast<CText*>(parent ? parent->FindChild(child) : nullptr)) control->SetTextString(text);
}

void SetChildSprite(CBaseGui* parent, CEngSprite* sprite, const engVector* at) {
  CBaseGui* control = parent ? parent->FindChild("Data_Spt") : nullptr;
  if (!control) return;
  control->SetSprite(sprite);
  if (at) {
    control->x = at->x;
    control->y = at->y;
  }
}

std::wstring Wide(const std::string& text) {
  std::wstring out;
  Utf8ToWide(text, out);
  return out;
}

void ShowDialog(CBaseGui* dialog) {
  if (auto* shown = dynamic_cast<CXDialog*>(dialog)) shown->Show();
}

}  // namespace

// Substring tests in this order, so a text with both "medal" and "wincup" is kind 1. Kind 0 means
// no trophy, and AwardAchievement then skips the once-per-kind rule.
int TrophyKindOf(const std::string& text) {
  if (text.find("medal") != std::string::npos) return 1;
  if (text.find("statue") != std::string::npos) return 2;
  if (text.find("wincup") != std::string::npos) return 3;
  return 0;
}

void CBaseGame::ParsePromptTriggers(const std::string& text) {
  promptTriggers.clear();
  for (const TEntry& entry : SplitEntries(text)) {
    const int kind = KindIndex(kPromptTriggerNames, entry.head);
    if (kind >= 0) promptTriggers[kind][entry.second] = entry.value;
  }
}

void CBaseGame::ParseAchievementRules(const std::string& text) {
  achievementRules.clear();
  for (const TEntry& entry : SplitEntries(text)) {
    // "speed$60#90%prize" gives the name "speed", threshold "60", second text "90" and award
    // "prize". Without "$" the threshold is an empty string.
    const size_t dollar = entry.head.find('$');
    const std::string name = dollar == std::string::npos ? entry.head : entry.head.substr(0, dollar);
    const std::string threshold = dollar == std::string::npos ? std::string() : entry.head.substr(dollar + 1);
    const int kind = KindIndex(kAchievementNames, name);
    if (kind >= 0) achievementRules[kind][{threshold, entry.second}] = entry.value;
  }
}

// Queues at most one due trigger per call; with triggers at 10 and 20 and 25 seconds played, two
// calls are needed. The return right after erase matters, because the loop's iterator is no longer
// valid.
void CBaseGame::OnTimePrompt(int seconds) {
  auto& triggers = promptTriggers[PROMPT_TIME];
  for (auto it = triggers.begin(); it != triggers.end(); ++it)
    if (ParamFloat(it->first) <= static_cast<float>(seconds)) {
      promptQueue.push_back(it->second);
      triggers.erase(it);
      return;
    }
}

void CBaseGame::OnFindPrompt(const std::string& type) {
  auto& triggers = promptTriggers[PROMPT_FIND];
  const auto it = triggers.find(type);
  if (it == triggers.end()) return;
  promptQueue.push_back(it->second);
  triggers.erase(it);
}

void CBaseGame::OnCountPrompt(int findNumber) {
  auto& triggers = promptTriggers[PROMPT_COUNT];
  // Keys are compared as text and exactly: the count 5 matches "5" but not "05", and a later count
  // does not make up for one passed over.
  const auto it = triggers.find(std::to_string(findNumber));
  if (it == triggers.end()) return;
  promptQueue.push_back(it->second);
  triggers.erase(it);
}

void CBaseGame::ShowPromptByKey(const std::string& key) {
  // Built by concatenation: the data never becomes a format.
  const std::string id = promptScope.blockName + "_" + std::to_string(promptScope.first) + "_" +
                         std::to_string(promptScope.second) + "_" + key;
  // The key is marked and saved before it is looked up, so an unknown token or a page without the
  // dialog still uses it up. Without a profile nothing is remembered and the prompt can show
  // again.
  if (CProfile* profile = CurrentProfile()) {
    if (profile->progress.HasShownPromt(id)) return;
    profile->progress.AddShownPromt(id);
    PlayServices().WriteSave();
  }
  for (const TPromt& promt : prompts) {
    if (promt.token != key) continue;
    if (CBaseGui* dialog = PageControl("promt_dialog")) {
      DialogServices().SetPromt(dialog, promt);
      ShowDialog(dialog);
    }
    return;
  }
}

// A kind without rules goes on with an empty award text, and so does a case below that finds no
// fitting rule; the award table then decides. The dialog number is the kind plus one.
void CBaseGame::CheckAchievement(int kind) {
  const auto found = achievementRules.find(kind);
  if (kind > ACHIEVEMENT_SPEED || found == achievementRules.end()) {
    AwardAchievement({}, kind + 1);
    return;
  }
  const auto& rules = found->second;
  std::string result;
  switch (kind) {
    case ACHIEVEMENT_END:
      // Its award is for a search without help: no object found for the
      // player and no hint asked for.
      if (autoFoundCount <= 0 && !WasHintUsed() && !rules.empty()) result = rules.begin()->second;
      break;
    case ACHIEVEMENT_ATTENTIVENESS: {
      // Takes the highest threshold reached: with 3, 5 and 8 and a quickFindCount of 6, the award
      // of 5. Starting at -1 lets a threshold of 0 take part.
      int best = -1;
      for (const auto& [key, award] : rules) {
        const int t = ParamInt(key.first);
        if (t > best && t <= quickFindCount) {
          result = award;
          best = t;
        }
      }
      break;
    }
    case ACHIEVEMENT_FALSE_CLICKS: {
      if (autoFoundCount > 0) break;
      // Takes the lowest threshold that still covers the false clicks: with 2, 5 and 10 and 4
      // clicks, the award of 5. A threshold of 100 or more cannot be chosen.
      int best = 100;
      for (const auto& [key, award] : rules) {
        const int t = ParamInt(key.first);
        if (t < best && t >= falseClickCount) {
          result = award;
          best = t;
        }
      }
      break;
    }
    case ACHIEVEMENT_FINDS_ALL: {
      CProfile* profile = CurrentProfile();
      if (!profile) {
        AwardAchievement({}, ACHIEVEMENT_FINDS_ALL + 1);
        return;
      }
      // Rules are grouped by object type, so one check can give awards for several types. That is
      // why this case calls AwardAchievement itself and returns before the shared call at the end.
      std::map<std::string, std::vector<std::pair<int, std::string>>> groups;
      for (const auto& [key, award] : rules) groups[key.second].push_back({ParamInt(key.first), award});
      for (auto& [type, pairs] : groups) {
        std::sort(pairs.begin(), pairs.end());
        const auto counted = foundCounts.find(type);
        const auto earlier = profile->progress.namedCounters.find(type);
        const int total = SaturatingAdd(counted == foundCounts.end() ? 0 : counted->second,
                                        earlier == profile->progress.namedCounters.end() ? 0 : earlier->second);
        std::string chosen;
        // Pays on an exact total: with thresholds 10 and 20, a total of 12 gives nothing. Among
        // equal thresholds the sort leaves the greatest award text last, and that one is taken.
        for (const auto& [t, award] : pairs)
          if (t == total) chosen = award;
        if (!chosen.empty()) AwardAchievement(chosen, ACHIEVEMENT_FINDS_ALL + 1);
      }
      return;
    }
    case ACHIEVEMENT_SPEED: {
      if (autoFoundCount > 0) break;
      // For a positive b the last test means playTime up to b * b / 100. With a 60 and b 50 the
      // limit is 25: a time of 20 passes (40 against 50), 30 fails (60 against 50). Among the
      // passing rules the smallest a wins.
      float best = 10000.0f;
      for (const auto& [key, award] : rules) {
        const float a = ParamFloat(key.first);
        const float b = ParamFloat(key.second);
        // A zero limit could never be met; it is not divided by.
        if (b == 0.0f) continue;
        if (a >= playTime && a < best && playTime * 100.0f / b <= b) {
          result = award;
          best = a;
        }
      }
      break;
    }
    default:
      break;
  }
  AwardAchievement(result, kind + 1);
}

bool CBaseGame::AwardAchievement(const std::string& text, int dialogNumber) {
  IDialogServices& dialogs = DialogServices();
  CProfile* profile = CurrentProfile();
  // A trophy passed over by one of its kind is refused before the table
  // counts and pays it.
  if (const int trophy = TrophyKindOf(text); trophy > 0) {
    // The rank within a kind is plain text order: after "medal_2", "medal_1" is refused and
    // "medal_3" passes, but "medal_10" is refused too, as it sorts before "medal_2".
    for (const std::string& given : gameAwards)
      if (TrophyKindOf(given) == trophy && given >= text) return false;
    if (profile)
      for (const auto& [name, count] : profile->progress.achievements)
        // The table refuses this very award when it was earned before.
        if (name != text && TrophyKindOf(name) == trophy && name >= text) return false;
  }
  if (!dialogs.Award(text)) return false;
  // Earned now: recorded and saved at once, so that it is paid once (the
  // table refuses what the profile holds), the page shows it earned and a
  // restart keeps it. Play that saves nothing (a replay) keeps nothing.
  if (profile && !NoSaveFlag) {
    profile->RecordAchievement(text, dialogs.GetReceivedCount(text));
    PlayServices().WriteSave();
  }
  gameAwards.insert(text);
  // A false result from here on does not undo the award: the table has counted it and gameAwards
  // holds it.
  if (GetGameParams().achievement_new) return dialogs.PushAchievementPopup(text);
  TAchievementInfo info;
  if (!dialogs.FindByName(text, &info)) return false;
  CBaseGui* dialog = PageControl("find_global_obj_dialog" + std::to_string(dialogNumber));
  if (!dialog) return false;
  SetChildText(dialog, "rich_text_congratulation", gTranslateTable.Lookup("congratulation"));
  SetChildText(dialog, "rich_text_desc", info.description);
  SetChildSprite(dialog, info.sprite, &info.spritePos);
  ShowDialog(dialog);
  dialogs.StartAwardDialog(dialog, info.effectA, info.effectB);
  GetSoundManager().PlaySound("get_achi", false);
  return true;
}

void CBaseGame::CollectGlobalObjectPart(const TGlobalObject* object, const THidingObjectDesc* part) {
  CProfile* profile = CurrentProfile();
  if (!profile || !object || !part) return;
  CBaseGui* dialog = PageControl("find_global_obj_dialog");
  if (dialog) SetChildText(dialog, "rich_text_congratulation", gTranslateTable.Lookup("congratulation"));
  std::set<std::string>& parts = profile->progress.achievementSources[object->name];
  // A part collected before ends here, with no sound, dialog or score, so finding it again pays
  // nothing.
  if (!parts.insert(part->name).second) return;
  // The new part is already in the set: with four parts, the third find gives 3 < 4 and the fourth
  // goes to the other branch. Only the numbers are compared, so the caller must pass a part of
  // this object.
  if (parts.size() < object->parts.size()) {
    GetSoundManager().PlaySound("find_global_object", false);
    if (dialog) {
      SetChildText(dialog, "rich_text_desc", Wide(part->global_desc));
      SetChildSprite(dialog, gWorldObjectRegistry.GetSprite(part->sprite_desc.c_str()), nullptr);
      ShowDialog(dialog);
    }
  } else {
    GetSoundManager().PlaySound("find_global_object_full", false);
    if (dialog) {
      SetChildText(dialog, "rich_text_desc", Wide(object->desc));
      SetChildSprite(dialog, gWorldObjectRegistry.GetSprite(object->sprite.c_str()), nullptr);
    }
    profile->progress.score = SaturatingAdd(profile->progress.score, object->scores);
    profile->totalScore = SaturatingAdd(profile->totalScore, object->scores);
    PlayServices().SetLastGainedScore(object->scores);
    PlayServices().WriteSave();
    ShowDialog(dialog);
  }
  PlayServices().WriteSave();
}
