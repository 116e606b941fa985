// The table of every achievement the game can award, read from the
// achievements file: names, pictures for the page and the popups, score and
// texts, and how often the current player has received each. Every award
// passes here first. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"

class CEngResourceManager;
class CEngSprite;

struct TAchievementEntry {
  std::string name;
  CEngSprite* sprite = nullptr;
  CEngSprite* sprite_not_recieved = nullptr;
  CEngSprite* sprite_icon = nullptr;
  CEngSprite* sprite_mask = nullptr;
  engVector position;
  engVector dlg_position;
  int score = 0;
  std::wstring desc;
  std::wstring desc_name;
  std::wstring desc_find;
  float radius = 0.0f;
  std::string particle;
  engVector particle_pos;
  int receivedCount = 0;
  std::wstring text_parts;  // "%d" takes the received count; never a format
  std::wstring desc_dialog;
  int delta_h = 0;
  // Names the achievement had before (elements "former_name"): a save
  // written then reads them as this one.
  std::vector<std::string> formerNames;
};

class CAchievementTable {
 public:
  static constexpr const char* kFile = "Data/Scripts/Game/Achievements/main.xml";

  CAchievementTable();
  ~CAchievementTable();
  CAchievementTable(const CAchievementTable&) = delete;
  CAchievementTable& operator=(const CAchievementTable&) = delete;

  // Empties the table and reads the file; false (table empty) when the file,
  // its root "Achievements" or its "Resources" is missing.
  bool Load(const char* file);
  bool Load() { return Load(kFile); }
  void Clear();

  TAchievementEntry* FindByName(const std::string& name);
  // The name of now of an achievement known by a former name; any other
  // name as it is.
  std::string CurrentName(const std::string& name) const;
  int GetReceivedCount(const std::string& name);
  // Counts follow the current profile's achievements map.
  void RefreshFromProfile();
  // The counts of the current player only: every count back to 0, then the
  // profile's (a player switch; nothing of the player before is kept).
  void LoadPlayerCounts();
  bool Award(const std::string& name);
  // Raises the count even when the award is refused.
  bool AwardEntry(TAchievementEntry* entry);
  // Awards every entry and records each counted one in the profile; the
  // number recorded. The counted entries are appended to *counted.
  int AwardAll(std::vector<TAchievementEntry*>* counted = nullptr);

  std::vector<TAchievementEntry>& Entries() { return entries_; }

 private:
  std::unique_ptr<CEngResourceManager> resources_;
  std::vector<TAchievementEntry> entries_;
};

CAchievementTable& AchievementTable();
