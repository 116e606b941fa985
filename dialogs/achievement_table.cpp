/*
 * Reads the achievement definitions into a list, matches them with the current profile's received
 * counts and decides whether an award counts. Load fills the entries and the resource manager
 * their pictures come from; RefreshFromProfile then copies the counts in. An award raises the
 * count in memory and adds the score, but writing it to the profile is left to the caller, as
 * AwardAll shows. Pointers handed out point into the list and last until the next Load or Clear.
 */
#include "dialogs/achievement_table.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>

#include "engine/helpers/localization.h"
#include "engine/resources/resource_manager.h"
#include "profiles/profile.h"
#include "schema/xml_loading.h"
#include "services/game_context.h"
#include "world/score_counter.h"

namespace {

CAchievementTable gTable;

// The table is the current player's, read for a run: it goes with the game
// context, its pictures with it.
[[maybe_unused]] const bool gResetRegistered = [] {
  AddGameContextReset([] { gTable.Clear(); });
  return true;
}();

// Gives an empty string, not null, for a missing or empty element, so callers can test the first
// character directly. The text belongs to the document and lasts only as long as it.
const char* ChildText(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent->FirstChildElement(name);
  const char* text = child ? child->GetText() : nullptr;
  return text ? text : "";
}

// Text that is no number reads as 0, and so do infinity and NaN, which would otherwise spread
// through positions.
float Number(const char* text) {
  const float value = std::strtof(text, nullptr);
  return std::isfinite(value) ? value : 0.0f;
}

// Clamps to plus or minus 2147483647, so 3000000000 reads as 2147483647 instead of wrapping in the
// cast.
int Integer(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  return value > 2147483647L ? 2147483647 : value < -2147483647L ? -2147483647 : static_cast<int>(value);
}

engVector Point(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent->FirstChildElement(name);
  if (!child) return {};
  return engVector(Number(ChildText(child, "x")), Number(ChildText(child, "y")));
}

// The element holds a localization key, not the text itself; without a key the result is empty and
// no lookup is made.
std::wstring Localized(const TiXmlElement* parent, const char* name) {
  const char* key = ChildText(parent, name);
  return *key ? gLocalization.GetText(key) : std::wstring();
}

CProfile* Current() { return GetProfileManager().GetCurrentProfile(); }

}  // namespace

CAchievementTable& AchievementTable() { return gTable; }

CAchievementTable::CAchievementTable() = default;
CAchievementTable::~CAchievementTable() = default;

void CAchievementTable::Clear() {
  entries_.clear();
  resources_.reset();
}

bool CAchievementTable::Load(const char* file) {
  if (!file) return false;
  // The entries go before the resource manager is replaced further down, so none is left pointing
  // at a sprite of the old one.
  entries_.clear();
  TiXmlDocument doc;
  std::string problem;
  const TiXmlElement* root = LoadVfsXmlDocumentRoot(&doc, file, "Achievements", &problem);
  if (!root) {
    LogXmlProblem("Achievements: " + problem + "; no awards, those received stay in the profile");
    return false;
  }
  const char* script = ChildText(root, "Resources");
  if (!*script) {
    LogXmlProblem(std::string("Achievements ") + file + ": no \"Resources\"; no awards");
    return false;
  }
  resources_ = std::make_unique<CEngResourceManager>(script);
  auto sprite = [this](const TiXmlElement* parent, const char* name) -> CEngSprite* {
    const char* spriteName = ChildText(parent, name);
    return *spriteName ? resources_->GetSprite(spriteName) : nullptr;
  };
  for (const TiXmlElement* item = root->FirstChildElement("achievement"); item;
       item = item->NextSiblingElement("achievement")) {
    TAchievementEntry entry;
    entry.name = ChildText(item, "name");
    entry.sprite = sprite(item, "sprite");
    entry.sprite_not_recieved = sprite(item, "sprite_not_recieved");
    entry.sprite_icon = sprite(item, "sprite_icon");
    entry.sprite_mask = sprite(item, "sprite_mask");
    entry.score = Integer(ChildText(item, "score"));
    entry.radius = Number(ChildText(item, "radius"));
    entry.desc = Localized(item, "desc");
    entry.desc_name = Localized(item, "desc_name");
    entry.desc_find = Localized(item, "desc_find");
    entry.position = Point(item, "position");
    entry.dlg_position = Point(item, "dlg_position");
    entry.particle_pos = Point(item, "particle_pos");
    entry.particle = ChildText(item, "particle");
    entry.text_parts = Localized(item, "text_parts");
    entry.desc_dialog = Localized(item, "desc_dialog");
    // Without a text of its own, the page's tool tip shows the popup's description.
    if (entry.desc_dialog.empty()) entry.desc_dialog = entry.desc;
    entry.delta_h = Integer(ChildText(item, "delta_h"));
    for (const TiXmlElement* former = item->FirstChildElement("former_name"); former;
         former = former->NextSiblingElement("former_name"))
      if (const char* text = former->GetText(); text && *text) entry.formerNames.emplace_back(text);
    entries_.push_back(std::move(entry));
  }
  return true;
}

TAchievementEntry* CAchievementTable::FindByName(const std::string& name) {
  for (TAchievementEntry& entry : entries_)
    if (entry.name == name) return &entry;
  return nullptr;
}

// Former names are compared in table order, so one listed under two entries resolves to the
// earlier.
std::string CAchievementTable::CurrentName(const std::string& name) const {
  for (const TAchievementEntry& entry : entries_)
    for (const std::string& former : entry.formerNames)
      if (former == name) return entry.name;
  return name;
}

int CAchievementTable::GetReceivedCount(const std::string& name) {
  const TAchievementEntry* entry = FindByName(name);
  return entry ? entry->receivedCount : 0;
}

// An entry the profile does not have keeps its count. After a player switch that would be the
// former player's, which is why LoadPlayerCounts sets all counts to 0 first.
void CAchievementTable::RefreshFromProfile() {
  CProfile* profile = Current();
  if (!profile) return;
  for (TAchievementEntry& entry : entries_) {
    const auto found = profile->progress.achievements.find(entry.name);
    if (found != profile->progress.achievements.end()) entry.receivedCount = found->second;
  }
}

void CAchievementTable::LoadPlayerCounts() {
  for (TAchievementEntry& entry : entries_) entry.receivedCount = 0;
  RefreshFromProfile();
}

bool CAchievementTable::Award(const std::string& name) {
  if (name.empty() || entries_.empty()) return false;
  TAchievementEntry* entry = FindByName(name);
  return entry ? AwardEntry(entry) : false;
}

// The refresh comes first so that the raise starts from the profile's count: a stored 2 becomes 3.
// When the award is refused the raised count stays in memory, until a later refresh finds the
// entry in the profile and copies the stored count back.
bool CAchievementTable::AwardEntry(TAchievementEntry* entry) {
  RefreshFromProfile();
  if (!entry) return false;
  if (entry->receivedCount < 2147483647) ++entry->receivedCount;
  CProfile* profile = Current();
  if (!profile) return false;
  // An entry with text_parts shows its count and can be awarded again and again; one without
  // counts only while the profile does not have it.
  if (entry->text_parts.empty() && profile->progress.achievements.count(entry->name)) return false;
  gScoreCounter.AddPoints(entry->score, false);
  return true;
}

int CAchievementTable::AwardAll(std::vector<TAchievementEntry*>* counted) {
  CProfile* profile = Current();
  if (!profile || entries_.empty()) return 0;
  int recorded = 0;
  for (TAchievementEntry& entry : entries_) {
    if (!Award(entry.name)) continue;
    // Recorded only after Award has accepted it, because Award refuses a plain entry that the
    // profile already holds.
    profile->RecordAchievement(entry.name, entry.receivedCount);
    if (counted) counted->push_back(&entry);
    ++recorded;
  }
  return recorded;
}
