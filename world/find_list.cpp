// The list of things to find: read from a game's "finds" text (or, in free
// play, from the placed objects), the lines chosen findCount objects at a
// time, written into the toolbar's list box, and the visibility question.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "engine/helpers/localization.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/text_format.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/list_box.h"
#include "media/animation_manager.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "world/base_game.h"
#include "world/detail/game_helpers.h"
#include "world/find_object.h"
#include "world/world_context.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

CBaseListBox* ListBox(CBaseGui* widget) { return dynamic_cast<CBaseListBox*>(widget); }

const THidingObjectDesc* LineDesc(const CListBoxBaseElement& line) {
  return line.holdsObjectDesc ? reinterpret_cast<const THidingObjectDesc*>(line.value) : nullptr;
}

const THidingObjectDesc* DescOfType(const std::string& type) {
  return gWorldObjectRegistry.FindDescByType(type.c_str());
}

// A draw in [low, high] for the list's first order.
using DrawFn = std::function<int(int, int)>;

int PlayDraw(int low, int high) { return RandomIntSafe(low, high); }

// Removes one entry: a random one with "random_list", else the first.
void DropOne(std::vector<TFindListEntry>* entries, const DrawFn& draw = PlayDraw) {
  if (entries->empty()) return;
  size_t index = 0;
  if (GetGameParams().random_list)
    index = static_cast<size_t>(draw(0, static_cast<int>(entries->size()) - 1));
  if (index >= entries->size()) index = 0;
  entries->erase(entries->begin() + static_cast<std::ptrdiff_t>(index));
}

// A story room's list is drawn in one order for as long as the player plays
// it: the room's game is made again after the map, and after a Continue from
// its save, which keeps no list. Its draws come from a stream seeded by the
// player and the room, so that every build of the list deals the same
// order; other lists draw from the play's stream.
DrawFn ListOrderDraw(const CBaseGame& game) {
  CProfile* profile = CurrentProfile();
  const auto* room = dynamic_cast<const CFindObject*>(&game);
  if (!profile || NoSaveFlag || !game.desc || (room && !room->CountsForStory())) return PlayDraw;
  uint32_t hash = 2166136261u;  // FNV-1a: the same in every build
  const auto mix = [&hash](uint32_t value) {
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xFFu)) * 16777619u;
  };
  for (wchar_t c : profile->name) mix(static_cast<uint32_t>(c));
  mix(static_cast<uint32_t>(CurrentSubLocation));
  mix(static_cast<uint32_t>(game.desc->n));
  auto stream = std::make_shared<std::minstd_rand>(hash ? hash : 1u);
  return [stream](int low, int high) {
    return high <= low ? low : low + static_cast<int>((*stream)() % static_cast<uint32_t>(high - low + 1));
  };
}

int EmotionOfCurrentPlayer(CProfile* profile) {
  return profile->progress.GetGameProgress(CurrentPlayer).emotion;
}

// Whether an object of the type stands in any game's scene.
bool AnyPlaced(const std::string& type) {
  std::vector<CWorldObject*> objects;
  gWorldObjectRegistry.CollectObjectsByType(type, &objects, nullptr);
  return !objects.empty();
}

bool InRange(const THidingObjectDesc* desc, int emotion) {
  return desc && desc->min_emotion <= emotion && emotion <= desc->max_emotion;
}

}  // namespace

bool IsObjectInProfileRange(const CWorldObject* object) {
  CProfile* profile = CurrentProfile();
  if (!profile || !object || !object->desc) return false;
  return InRange(object->desc, EmotionOfCurrentPlayer(profile));
}

void CBaseGame::BuildFindList(const std::string& text) {
  starredEntries.clear();
  findEntries.clear();
  listOrder.clear();
  if (!NoSaveFlag) {
    size_t begin = 0;
    for (;;) {
      const size_t bar = text.find('|', begin);
      const std::string entry = text.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin);
      const size_t hash = entry.find('#');
      const size_t comma = entry.find(',');
      // A comma past the "#" names no alias; the type ends at the "#".
      const bool aliased = comma != std::string::npos && hash != std::string::npos && comma < hash;
      const std::string type = entry.substr(0, aliased ? comma : hash);
      if (hash == std::string::npos || type.empty()) {
        if (!entry.empty()) LogWorldProblem("Skipped the find-list entry \"" + entry + "\": it needs type#count");
      } else {
        const int count = ParamInt(entry.substr(hash + 1));
        const std::string alias = aliased ? entry.substr(comma + 1, hash - comma - 1) : std::string();
        (entry.back() == '*' ? starredEntries : findEntries).push_back({type, count});
        aliasEntries.emplace_back(type, alias);
      }
      if (bar == std::string::npos) break;
      begin = bar + 1;
    }
  } else {
    // Free play takes clicks only: no item reaches the inventory there, so a
    // type of which an object opens only to an item is not dealt (its line
    // could never be found to its end).
    std::map<std::string, int> placed;
    std::set<std::string> locked;
    for (const auto& [number, field] : gWorldObjectRegistry.Fields())
      for (CWorldObject* object : field.objects)
        if (object->combiMutex <= 0 && object->desc && !object->desc->decor) {
          ++placed[object->desc->type];
          if (object->AsksForItem()) locked.insert(object->desc->type);
        }
    for (const auto& [type, count] : placed)
      if (!locked.count(type)) findEntries.push_back({type, count});
    const int limit = std::max(0, GetGameParams().free_game_max_count_objs);
    while (findEntries.size() > static_cast<size_t>(limit)) DropOne(&findEntries);
    findCount = 10000;
    for (const TFindListEntry& entry : findEntries) aliasEntries.emplace_back(entry.type, std::string());
  }
  RefreshFindList();
}

void CBaseGame::RefreshFindList() {
  remainingCount = 0;
  listEntries.clear();
  std::set<std::string> excludedStarred, excludedPlain;
  if (CBaseListBox* list = ListBox(listWidget)) {
    list->ClearItems();
    std::vector<TFindListEntry> starred = starredEntries, plain = findEntries;
    const auto exclude = [this](std::vector<TFindListEntry>* entries, std::set<std::string>* excluded) {
      for (auto it = entries->begin(); it != entries->end();)
        // A type found out has nothing left to place, and keeps its line in
        // its place: found in this run, or before the save the room came
        // back from (no object of the type is placed anywhere).
        if (!HasObjectInProfileRange(it->type) && !foundCounts.count(it->type) && AnyPlaced(it->type)) {
          excluded->insert(it->type);
          it = entries->erase(it);
        } else {
          ++it;
        }
    };
    exclude(&starred, &excludedStarred);
    exclude(&plain, &excludedPlain);
    const size_t limit = static_cast<size_t>(std::max(0, findCount));
    if (listOrder.empty()) {
      const DrawFn draw = ListOrderDraw(*this);
      while (plain.size() > limit) DropOne(&plain, draw);
      if (plain.size() >= 2 && GetGameParams().random_list) {
        const int other = draw(0, static_cast<int>(plain.size()) - 1);
        if (other >= 0 && static_cast<size_t>(other) < plain.size())
          std::swap(plain[0], plain[static_cast<size_t>(other)]);
      }
      for (const TFindListEntry& entry : plain) listOrder.push_back(entry.type);
    } else {
      // A rebuild (a puzzle window closing) draws the lines in the order
      // the player has been reading; entries not drawn then come last.
      std::stable_sort(plain.begin(), plain.end(), [this](const TFindListEntry& a, const TFindListEntry& b) {
        const auto rank = [this](const std::string& type) {
          return std::find(listOrder.begin(), listOrder.end(), type) - listOrder.begin();
        };
        return rank(a.type) < rank(b.type);
      });
      if (plain.size() > limit) plain.resize(limit);
    }
    for (const TFindListEntry& entry : starred) plain.insert(plain.begin(), entry);

    // Only the listed objects found take lines off the list, and a line
    // found out stays (greyed) in its place, also past the lines still
    // asked for, without taking the place of one still open: a rebuild
    // shows what the list showed.
    const long long total = ListedFoundCount();
    long long skipped = 0;
    for (size_t n = 0; n < plain.size(); ++n) {
      const bool asked = static_cast<long long>(n) < skipped + findCount - total;
      const TFindListEntry* original = nullptr;
      for (const auto* source : {&starredEntries, &findEntries})
        for (const TFindListEntry& entry : *source)
          if (!original && entry.type == plain[n].type) original = &entry;
      if (original && original->count < 1) {
        if (asked) ++skipped;
        continue;
      }
      const auto found = foundCounts.find(plain[n].type);
      int placed = 0;
      const bool foundHere = found != foundCounts.end() && found->second > 0;
      const bool foundOut =
          !CountPlacedObjects(DescOfType(plain[n].type), &placed) && (foundHere || !AnyPlaced(plain[n].type));
      if (!asked && !foundOut) continue;
      if (asked && foundHere && foundOut) ++skipped;
      if (DescOfType(plain[n].type)) listEntries.push_back(plain[n]);
    }
  }
  if (ListedFoundCount() >= findCount) listEntries.clear();
  for (TFindListEntry& entry : listEntries)
    if (const THidingObjectDesc* desc = DescOfType(entry.type)) CountPlacedObjects(desc, &entry.count);
  long long sum = 0;
  for (const TFindListEntry& entry : listEntries) sum += entry.count;
  while (sum > findCount) {
    auto last = std::find_if(listEntries.rbegin(), listEntries.rend(),
                             [](const TFindListEntry& entry) { return entry.count >= 1; });
    if (last == listEntries.rend()) break;
    if (--last->count == 0) listEntries.erase(std::next(last).base());
    --sum;
  }
  for (const auto* excluded : {&excludedPlain, &excludedStarred})
    for (const std::string& type : *excluded) listEntries.push_back({type, 0});
  ShowFindList();
}

int CBaseGame::ListedFoundCount() const {
  std::set<std::string> listed;
  for (const auto* source : {&findEntries, &starredEntries})
    for (const TFindListEntry& entry : *source) listed.insert(entry.type);
  int found = 0;
  for (const auto& [type, count] : foundCounts)
    if (listed.count(type)) found = SaturatingAdd(found, count);
  return found;
}

int CBaseGame::ShowFindList() {
  CBaseListBox* list = ListBox(listWidget);
  if (!list) return 0;
  remainingCount = 0;
  listedFoundCount = 0;
  list->ClearItems();
  listedFoundCount = ListedFoundCount();
  if (listedFoundCount >= findCount) return 0;
  // Once the open lines ask for all that is left, only the found-out lines
  // are drawn on, greyed in their places.
  for (const TFindListEntry& entry : listEntries) {
    const THidingObjectDesc* desc = DescOfType(entry.type);
    int placed = 0;
    if (!desc || (remainingCount >= findCount - listedFoundCount && CountPlacedObjects(desc, &placed)))
      continue;
    FormatListLine(desc, list, entry.count);
  }
  MoveDoneLinesToEnd();
  lastFoundType.clear();
  return list->GetItemCount();
}

void CBaseGame::FormatListLine(const THidingObjectDesc* description, CBaseGui* widget, int value) {
  CBaseListBox* list = ListBox(widget);
  if (!description || !list) return;
  std::wstring text = gLocalization.GetText(description->name_desc.c_str());
  CEngFont* font = description->alternative_font.empty() || !gResources
                       ? nullptr
                       : gResources->GetFont(description->alternative_font.c_str());
  int placed = 0;
  if (CountPlacedObjects(description, &placed)) {
    int shown = std::min(value, placed);
    const bool active = shown > 0;
    if (shown > 0) {
      shown = std::min(shown, findCount - listedFoundCount - remainingCount);
      remainingCount += shown;
      if (shown > 1) text += FormatTextW(L" $%d", shown);
    }
    CListBoxBaseElement* line = list->AddObjectItem(text, description, font, shown);
    if (!line) return;
    line->active = active;
    line->alpha = active ? 255.0f : 128.0f;
    return;
  }
  CListBoxBaseElement* line = list->AddObjectItem(text, description, font, -1);
  if (!line) return;
  line->alpha = 128.0f;
  line->active = false;
  if (lastFoundType != description->type)
    line->animationAtEnd = true;  // done: its mark stands at the end
  else if (!GetGameParams().list_particle_accept.empty())
    line->SetParticle(GetGameParams().list_particle_accept);
}

void CBaseGame::MoveDoneLinesToEnd() {
  CBaseListBox* list = ListBox(listWidget);
  if (!list || !GetGameParams().vertical_toolbar) return;
  std::vector<CListBoxBaseElement> lines = list->Items();
  std::stable_partition(lines.begin(), lines.end(), [](const CListBoxBaseElement& line) { return line.active; });
  list->ClearItems();
  for (const CListBoxBaseElement& line : lines) list->AppendItem(line);
}

bool CBaseGame::IsOnVisibleList(const THidingObjectDesc* description) {
  CBaseListBox* list = ListBox(listWidget);
  if (!description || !list) return false;
  const auto& lines = list->Items();
  const auto sameType = [description](const CListBoxBaseElement& line) {
    const THidingObjectDesc* lineDesc = LineDesc(line);
    return lineDesc && lineDesc->type == description->type;
  };
  if (GetGameParams().vertical_toolbar && searchVariant != 4)
    for (size_t i = 0; i < lines.size(); ++i)
      if (sameType(lines[i]) && static_cast<long long>(i) + 1 > list->GetMaxInColumn()) return false;
  int limit = list->GetMaxVisible();
  if (limit == -1) limit = GetMaxListEntries();
  if (desc && (desc->game_type == 3 || desc->game_type == 4)) limit = 100;
  for (size_t i = 0; i < lines.size() && static_cast<long long>(i) < limit; ++i)
    if (sameType(lines[i])) return true;
  return false;
}

bool CBaseGame::HasObjectInProfileRange(const std::string& type) {
  CProfile* profile = CurrentProfile();
  if (!profile) return false;
  std::vector<CWorldObject*> objects;
  gWorldObjectRegistry.CollectObjectsByType(type, &objects, nullptr);
  const int emotion = EmotionOfCurrentPlayer(profile);
  for (CWorldObject* object : objects)
    if (InRange(object->desc, emotion)) return true;
  return false;
}

void CBaseGame::PruneFinishedListEntries() {
  CBaseListBox* list = ListBox(listWidget);
  if (!list) return;
  bool removed = false;
  for (auto it = listEntries.begin(); it != listEntries.end();) {
    const THidingObjectDesc* description = DescOfType(it->type);
    int placed = 0;
    bool drop = false;
    if (description && !CountPlacedObjects(description, &placed))
      for (const CListBoxBaseElement& line : list->Items())
        if (LineDesc(line) == description) {
          drop = line.count == -1 && (line.animationAtEnd || line.animation == -1 ||
                                      GetAnimationManager().IsFinished(line.animation));
          break;
        }
    if (drop) {
      it = listEntries.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  if (removed) ShowFindList();
}
