/*
 * Turns the level file into records kept in file order, and answers questions about that order by
 * linear search. Story lookups first filter the mini-game rooms out of the records, while the
 * mini-games view walks the full list and tells records apart by address, not by name. Both hand
 * out pointers into the same vector, so these hold only until the records are read again or the
 * vector changes. The ending comic search goes further and loads the location document of each
 * story level.
 */
#include "play/level_list.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "play/detail/play_text.h"
#include "play/location_lookups.h"
#include "profiles/profile.h"
#include "schema/xml_loading.h"


namespace {

std::string ChildText(const TiXmlElement* parent, const char* name) {
  // An absent element and one without text both come back as an empty string; building a string
  // from a null pointer would be undefined.
  const TiXmlElement* child = parent->FirstChildElement(name);
  const char* text = child ? child->GetText() : nullptr;
  return text ? std::string(text) : std::string();
}

// Reads the number at the start of the text, so "12.5s" gives 12.5 and text without one gives 0.
// Overflow, "inf" and "nan" become 0 too.
float LeadingFloat(const std::string& text) {
  const float value = std::strtof(text.c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

bool CLevelList::Load(const char* path) {
  // A failed level read doesn't stop the map from being read, and shows only in the log and the
  // empty list.
  LoadLevels(path);
  globalMap_ = TGlobalMapDesc{};
  return LoadGlobalMapRoom(kGlobalMapLocationsFile, &globalMap_);
}

bool CLevelList::LoadLevels(const char* path) {
  levels_.clear();
  // The current room points into the records just cleared, so it must be dropped with them, before
  // any early return.
  currentRoom_ = nullptr;
  if (!path || !*path) {
    LogXmlProblem("Level list: no file name given");
    return false;
  }
  TiXmlDocument doc;
  if (!LoadVfsXmlDocument(&doc, path)) {
    LogXmlProblem(std::string("Level list ") + path + ": missing or damaged, no levels");
    return false;
  }
  const TiXmlElement* root = doc.FirstChildElement("Levels");
  if (!root) {
    LogXmlProblem(std::string("Level list ") + path + ": no element \"Levels\", no levels");
    return false;
  }
  for (const TiXmlElement* level = root->FirstChildElement("Level"); level;
       level = level->NextSiblingElement("Level")) {
    TLevelEntry entry;
    entry.name = ChildText(level, "name");
    // The name is the key of the lookups, and GetNextLevelName gives the empty name its own
    // meaning, so a nameless level is dropped.
    if (entry.name.empty()) continue;
    entry.mini_game = play_detail::LeadingInt(ChildText(level, "mini_game")) != 0;
    entry.grouped = entry.mini_game;
    if (entry.mini_game) {
      entry.group = play_detail::LeadingInt(ChildText(level, "group"));
      entry.number = play_detail::LeadingInt(ChildText(level, "number"));
      entry.time = LeadingFloat(ChildText(level, "time"));
      entry.levelText = ChildText(level, "levelText");
      entry.helpText = ChildText(level, "helpText");
      entry.helpBackSprite = ChildText(level, "helpBackSprite");
      entry.backSprite = ChildText(level, "backSprite");
      entry.resourceScript = ChildText(level, "resourceScript");
      entry.sceneFile = ChildText(level, "sceneFile");
      // The tags of the children don't matter: each child's text becomes one parameter, and a
      // child without text is passed over.
      if (const TiXmlElement* params = level->FirstChildElement("game_params"))
        for (const TiXmlElement* param = params->FirstChildElement(); param; param = param->NextSiblingElement())
          if (const char* text = param->GetText()) entry.gameParams.emplace_back(text);
    }
    levels_.push_back(std::move(entry));
  }
  return true;
}

std::vector<const TLevelEntry*> CLevelList::StoryLevels() const {
  std::vector<const TLevelEntry*> story;
  for (const TLevelEntry& entry : levels_)
    if (!entry.mini_game) story.push_back(&entry);
  return story;
}

const TLevelEntry* CLevelList::GetFirstLevel() const {
  const std::vector<const TLevelEntry*> story = StoryLevels();
  return story.empty() ? nullptr : story.front();
}

const TLevelEntry* CLevelList::FindLevel(const std::string& name) const {
  for (const TLevelEntry* entry : StoryLevels())
    if (entry->name == name) return entry;
  return nullptr;
}

std::string CLevelList::GetNextLevelName(const std::string& name) const {
  const std::vector<const TLevelEntry*> story = StoryLevels();
  // Writing i + 1 < size keeps an empty list from wrapping below zero and leaves the last level
  // unmatched. With A, B, C, "A" gives "B" and "C" falls through to the empty result.
  for (size_t i = 0; i + 1 < story.size(); ++i)
    if (story[i]->name == name) return story[i + 1]->name;
  if (name.empty() && !story.empty()) return story.front()->name;
  return std::string();
}

std::string CLevelList::GetPreviousLevelName(const std::string& name) const {
  const std::vector<const TLevelEntry*> story = StoryLevels();
  // The index is lowered after the test, so three levels visit 2, then 1. Index 0 has no
  // predecessor and is left out.
  for (size_t i = story.size(); i-- > 1;)
    if (story[i]->name == name) return story[i - 1]->name;
  return std::string();
}

bool CLevelList::CollectLevelsBefore(const std::string& name, std::set<std::string>* names) const {
  const std::vector<const TLevelEntry*> story = StoryLevels();
  if (story.empty() || !names) return false;
  for (const TLevelEntry* entry : story) {
    names->insert(entry->name);
    if (entry->name == name) return true;
  }
  // This also drops whatever the caller's set held before the call; on success those names stay.
  names->clear();
  names->insert(story.front()->name);
  return false;
}

int CMiniGameLevelList::IndexOf(const TMiniGameLevel* record, bool ungroupedOnly) const {
  if (!record) return -1;
  int index = 0;
  for (const TMiniGameLevel& level : levels_.Records()) {
    // The test comes before the count, so a record never counts itself. For grouped, story,
    // grouped, story, the last is 3, or 1 with ungroupedOnly; the third record then gives 1 as
    // well.
    if (&level == record) return index;
    if (!ungroupedOnly || !level.grouped) ++index;
  }
  return -1;
}

const TMiniGameLevel* CMiniGameLevelList::FindNext(const TMiniGameLevel* record, int group) const {
  const std::vector<TLevelEntry>& records = levels_.Records();
  size_t i = 0;
  while (i < records.size() && &records[i] != record) ++i;
  // A null record or a copy matches no address and ends here.
  if (i == records.size()) return nullptr;
  for (++i; i < records.size(); ++i) {
    if (group == -1) return &records[i];
    if (records[i].grouped && records[i].group == group) return &records[i];
  }
  return nullptr;
}

const TMiniGameLevel* CMiniGameLevelList::GetFirst() const {
  const std::vector<TLevelEntry>& records = levels_.Records();
  return records.empty() ? nullptr : &records.front();
}

TMiniGamesStanding CMiniGameLevelList::Standing(const CProfile* profile, int group) const {
  TMiniGamesStanding standing;
  long long points = 0;
  for (const TMiniGameLevel& level : levels_.Records()) {
    if (!level.grouped || level.group != group) continue;
    // Rooms are counted before the profile is asked, so the total is right without a player.
    ++standing.rooms;
    if (!profile) continue;
    auto kept = profile->miniGamesRooms.find(level.name);
    if (kept == profile->miniGamesRooms.end()) continue;
    standing.done += kept->second.done ? 1 : 0;
    // Points count for rooms not yet done as well.
    points += kept->second.points;
  }
  // The sum is kept wide and clamped at the end: two rooms of 2000000000 points give 2147483647,
  // not a negative number.
  standing.points = static_cast<int>(std::clamp<long long>(points, INT32_MIN, INT32_MAX));
  return standing;
}

void CMiniGameLevelList::CollectGrouped(std::vector<const TMiniGameLevel*>* list) const {
  if (!list) return;
  list->clear();
  for (const TMiniGameLevel& level : levels_.Records())
    if (level.grouped) list->push_back(&level);
}

bool FindStoryEndingComic(int player, std::vector<std::string>* pages, std::string* resources) {
  bool found = false;
  for (const TLevelEntry& level : gLevelList.Records()) {
    if (level.mini_game) continue;
    TLocation location;
    LoadLocationDocument(level.name, player, &location);
    if (const TPlayerBlockDesc* block = FindPlayerBlock(location, player); block && !block->comics_end.empty()) {
      // No early exit: a later level's pages replace an earlier one's, and pages and resources are
      // set together so they come from the same location. Either output may be null.
      if (pages) *pages = block->comics_end;
      if (resources) *resources = location.Resources;
      found = true;
    }
  }
  return found;
}
