// The bonus content the player unlocks in play: wallpapers, concept art,
// music, free-search scenes and puzzles. The groups come from the group
// documents listed in "Data/Scripts/Extra/main.xml" (the defaults); the
// current player's groups live in the profile as one printed group document
// per group, rewritten at every unlock. One global instance; main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CProfile;
class TiXmlDocument;

// The kind of a group, and its name in the data.
enum ExtraType : int {
  ET_EXTRA_GAMEPLAY = 0,
  ET_WALLPAPERS = 1,
  ET_CONCEPT_ART = 2,
  ET_MUSIC = 3,
  ET_FREE_SEARCH = 4,
  ET_PUZZLES = 5,
};

struct TExtraItem {
  int32_t id = -1;
  uint8_t enabled = 0;  // 1 once unlocked
  std::string spt_name;
  std::string save_filename;
  // Every other attribute of the item, by name.
  std::map<std::string, std::string> attributes;

  // The attribute's value, or null when the item has none of that name.
  const std::string* FindAttribute(const std::string& name) const;
  bool operator==(const TExtraItem&) const = default;
};

struct TExtraGroup {
  int32_t type = -1;
  uint8_t enabled = 0;  // 0: the whole group is still locked
  std::string disabled_image_spt_name;
  std::string enabled_image_spt_name;
  std::vector<TExtraItem> items;

  int GetEnabledCount() const;
  // The item at a position; null outside the list.
  const TExtraItem* GetItem(int position) const;
  TExtraItem* GetItem(int position);
  // The position of the first unlocked item; -1 when none.
  int GetFirstEnabled() const;
  bool operator==(const TExtraGroup&) const = default;
};

class CExtrasManager {
 public:
  static constexpr const char* kMainFile = "Data/Scripts/Extra/main.xml";
  // Group documents larger than this are not read (data or profile).
  static constexpr size_t kMaxGroupText = 1u << 20;

  CExtrasManager();

  // Reads the main file once; a failed read leaves the manager unloaded for
  // the rest of the run.
  void Init();
  // Reads the main file and its group documents into the defaults; true when
  // any group was read. One group file that cannot be read stops the load
  // (false).
  bool LoadMain(const char* file);
  // The current groups from the profile's documents; a profile without any
  // gets the defaults written into it first.
  void LoadFromProfile(CProfile* profile);
  // The profile's documents become those of the defaults.
  void ResetProfile(CProfile* profile);
  // Unlocks the item at the position of the current group of that type and
  // writes every current group into the current profile.
  void UnlockItem(int type, int position);

  TExtraGroup* FindGroup(int type);
  const char* GetTypeName(int type) const;
  int GetTypeByName(const std::string& name) const;

  // Fills *group from a group document; false when it is none (no "Group",
  // no known "type").
  bool ReadGroup(const TiXmlDocument& doc, TExtraGroup* group) const;
  // The same from a text: refused when it is too large, not UTF-8, or does
  // not parse.
  bool ReadGroupText(const std::string& text, TExtraGroup* group) const;
  // Appends the declaration and the "Group" element to the document.
  void WriteGroup(const TExtraGroup& group, TiXmlDocument* doc) const;
  // The printed document of a group, as the profile keeps it.
  std::string PrintGroup(const TExtraGroup& group) const;
  // The profile's documents become those of the groups, by ascending type.
  void WriteState(CProfile* profile, const std::map<int, TExtraGroup>& groups) const;

  bool IsLoaded() const { return loaded_; }
  const std::map<int, TExtraGroup>& Defaults() const { return defaults_; }
  const std::map<int, TExtraGroup>& Current() const { return current_; }
  // Back to the start of a run (not loaded, no groups).
  void Reset();

 private:
  bool loaded_ = false;
  std::map<std::string, int> kinds_;
  std::map<int, TExtraGroup> defaults_;
  std::map<int, TExtraGroup> current_;
};

CExtrasManager& ExtrasManager();
