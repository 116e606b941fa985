// The extras manager: the group documents of the data and of the profile.
#include "dialogs/extras_manager.h"

#include <tinyxml.h>

#include <cstring>
#include <string_view>

#include "engine/core/eng.h"
#include "engine/helpers/xml_files.h"
#include "engine/resources/data_name.h"
#include "engine/resources/vfs_files.h"
#include "minigames/template_mini_game.h"
#include "platform/os/xml_text.h"
#include "profiles/profile.h"
#include "services/game_context.h"

namespace {

// Indexed by the ExtraType values, so the order must match the enum: entry 3 is "ET_MUSIC" because
// ET_MUSIC is 3. The same strings are the "type" values read from and written to group documents,
// so after a rename the documents already in a profile no longer read.
constexpr const char* kExtraKindNames[] = {"ET_EXTRA_GAMEPLAY", "ET_WALLPAPERS", "ET_CONCEPT_ART",
                                           "ET_MUSIC",          "ET_FREE_SEARCH", "ET_PUZZLES"};

void ExtrasLog(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("Extras: %s", line.c_str());
}

// Attribute names the writer prints and the parser reads back unchanged:
// ASCII letters, digits, "_", "-" and ".", not starting with a digit, "-"
// or ".".
bool IsPlainExtraAttributeName(std::string_view name) {
  // The loop below finds nothing to reject in an empty name and would let it pass.
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
    // Digits, "-" and "." count only after the first character: "a-1" passes, while "1a" and "-a"
    // do not.
    if (!letter && !(i > 0 && other)) return false;
  }
  return true;
}

// The printer copies "&#x" through as if it began an entity, so such a value
// would not read back as it was: texts holding it are refused.
bool PrintsBackUnchanged(const std::string& value) { return value.find("&#x") == std::string::npos; }

// A missing attribute reads as empty text, because callers build a std::string from the result and
// that must not be done from null.
const char* ExtraAttr(const TiXmlElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return value ? value : "";
}

}  // namespace

// ---- Records ----

const std::string* TExtraItem::FindAttribute(const std::string& name) const {
  const auto it = attributes.find(name);
  return it == attributes.end() ? nullptr : &it->second;
}

int TExtraGroup::GetEnabledCount() const {
  int count = 0;
  for (const TExtraItem& item : items) count += item.enabled ? 1 : 0;
  return count;
}

// The pointer goes into the items vector, so it must not be kept past a change of that vector or a
// replacement of the group.
const TExtraItem* TExtraGroup::GetItem(int position) const {
  return position >= 0 && static_cast<size_t>(position) < items.size() ? &items[static_cast<size_t>(position)]
                                                                        : nullptr;
}

TExtraItem* TExtraGroup::GetItem(int position) {
  return const_cast<TExtraItem*>(static_cast<const TExtraGroup*>(this)->GetItem(position));
}

// Gives a position in the list, as GetItem takes it, not the item's id.
int TExtraGroup::GetFirstEnabled() const {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].enabled) return static_cast<int>(i);
  return -1;
}

// ---- The manager ----

CExtrasManager::CExtrasManager() {
  // Needs the kinds to run without gaps from 0 to 5. A new kind needs an entry in the name table,
  // and this loop must reach it.
  for (int kind = ET_EXTRA_GAMEPLAY; kind <= ET_PUZZLES; ++kind) kinds_[kExtraKindNames[kind]] = kind;
}

// kinds_ stays, because only the constructor fills it and groups read after a reset still need the
// names.
void CExtrasManager::Reset() {
  loaded_ = false;
  defaults_.clear();
  current_.clear();
}

void CExtrasManager::Init() {
  if (loaded_) return;
  loaded_ = LoadMain(kMainFile);
  if (!loaded_) ExtrasLog(std::string(kMainFile) + " gave no group: the bonus menu stays dark");
}

bool CExtrasManager::LoadMain(const char* file) {
  defaults_.clear();
  if (!file) return false;
  TiXmlDocument doc;
  if (!LoadFileInto(file, &doc)) {
    ExtrasLog(std::string(file) + " cannot be read");
    return false;
  }
  const TiXmlElement* root = doc.RootElement();
  // Error and null root are tested first, since the name can only be compared on a root that
  // exists.
  if (doc.Error() || !root || std::strcmp(root->Value(), "ExtraGroups") != 0) {
    ExtrasLog(std::string(file) + " is no \"ExtraGroups\" document");
    return false;
  }
  for (const TiXmlElement* entry = root->FirstChildElement("Group"); entry;
       entry = entry->NextSiblingElement("Group")) {
    const char* path = entry->Attribute("path");
    // An entry without a path is passed over, while a path outside the data folder or an
    // unreadable file ends the whole load.
    if (!path) continue;
    if (!StaysInDataRoot(path)) {
      ExtrasLog(std::string("the group file ") + path + " leaves the data folder: the extras are not loaded");
      // Groups read before this point stay in defaults_. Init then leaves loaded_ false, and that
      // flag keeps LoadFromProfile and ResetProfile from using them.
      return false;
    }
    uint32 size = 0;
    void* buffer = VfsReadFile(path, &size);
    if (!buffer) {
      ExtrasLog(std::string("the group file ") + path + " cannot be read: the extras are not loaded");
      return false;
    }
    const char* bytes = static_cast<const char*>(buffer);
    const std::string text(bytes, size > 0 ? strnlen(bytes, size) : std::strlen(bytes));
    VfsFreeBuffer(buffer);
    TExtraGroup group;
    if (!ReadGroupText(text, &group)) {
      ExtrasLog(std::string("the group file ") + path + " holds no group; skipped");
      continue;
    }
    // Keyed by type, so a later file of the same type replaces the earlier one.
    defaults_[group.type] = std::move(group);
  }
  return !defaults_.empty();
}

void CExtrasManager::LoadFromProfile(CProfile* profile) {
  // Without loaded defaults the profile is left untouched; otherwise an empty set of groups could
  // be written into it.
  if (!loaded_ || !profile) return;
  // Drops the groups of the profile loaded before, which would otherwise mix with this one's.
  current_.clear();
  // current_ is a copy here, so later unlocks change the player's groups and leave the defaults as
  // they were read.
  if (profile->progress.extrasGroupDocuments.empty()) {
    WriteState(profile, defaults_);
    current_ = defaults_;
    return;
  }
  for (const std::string& text : profile->progress.extrasGroupDocuments) {
    TExtraGroup group;
    if (ReadGroupText(text, &group))
      current_[group.type] = std::move(group);
    else
      ExtrasLog("a group text of the profile does not read; ignored");
  }
}

void CExtrasManager::ResetProfile(CProfile* profile) {
  // Only the profile's texts change. current_ keeps its groups until LoadFromProfile is called
  // again.
  if (loaded_ && profile) WriteState(profile, defaults_);
}

void CExtrasManager::UnlockItem(int type, int position) {
  // The search is in current_, so LoadFromProfile must have run before an unlock can take effect.
  TExtraGroup* group = FindGroup(type);
  if (!group) return;
  if (TExtraItem* item = group->GetItem(position)) item->enabled = 1;
  // WriteState replaces all the profile's documents, so it is given every current group and not
  // just the changed one.
  if (CProfile* profile = GetProfileManager().GetCurrentProfile()) WriteState(profile, current_);
}

// The pointer goes into current_ and dies when LoadFromProfile or Reset clears that map.
TExtraGroup* CExtrasManager::FindGroup(int type) {
  const auto it = current_.find(type);
  return it == current_.end() ? nullptr : &it->second;
}

const char* CExtrasManager::GetTypeName(int type) const {
  for (const auto& [name, value] : kinds_)
    if (value == type) return name.c_str();
  return nullptr;
}

int CExtrasManager::GetTypeByName(const std::string& name) const {
  const auto it = kinds_.find(name);
  return it == kinds_.end() ? -1 : it->second;
}

// The group is built in a local and moved out at the end, so a false return leaves *group
// unchanged. Four item attributes have their own fields; others are kept by name for WriteGroup to
// print again, except names that are not plain, which are dropped.
bool CExtrasManager::ReadGroup(const TiXmlDocument& doc, TExtraGroup* group) const {
  if (!group) return false;
  const TiXmlElement* root = doc.FirstChildElement("Group");
  if (!root) return false;
  const char* typeName = root->Attribute("type");
  if (!typeName) return false;
  const int type = GetTypeByName(typeName);
  if (type < 0) return false;
  TExtraGroup read;
  read.type = type;
  read.enabled = DecimalValue(ExtraAttr(root, "enabled")) != 0 ? 1 : 0;
  read.disabled_image_spt_name = ExtraAttr(root, "disabled_image_spt_name");
  read.enabled_image_spt_name = ExtraAttr(root, "enabled_image_spt_name");
  for (const TiXmlElement* element = root->FirstChildElement("element"); element;
       element = element->NextSiblingElement("element")) {
    TExtraItem item;
    for (const TiXmlAttribute* attr = element->FirstAttribute(); attr; attr = attr->Next()) {
      const std::string name = attr->Name();
      const std::string value = attr->Value();
      if (name == "id")
        item.id = DecimalValue(value);
      else if (name == "enabled")
        item.enabled = DecimalValue(value) != 0 ? 1 : 0;
      else if (name == "spt_name")
        item.spt_name = value;
      else if (name == "save_filename")
        item.save_filename = value;
      else if (IsPlainExtraAttributeName(name))
        item.attributes[name] = value;
    }
    read.items.push_back(std::move(item));
  }
  *group = std::move(read);
  return true;
}

bool CExtrasManager::ReadGroupText(const std::string& text, TExtraGroup* group) const {
  // The cheap checks come before any parsing. A text of exactly 1048576 bytes is still accepted.
  if (text.size() > kMaxGroupText || !plat::IsValidUtf8(text.data(), text.size())) return false;
  // TinyXML parses nested elements by recursion, so the depth is limited beforehand to keep a
  // deeply nested text from exhausting the stack.
  if (!XmlNestingWithin(text.c_str(), text.size(), kMaxXmlFileNesting)) return false;
  std::string parserText, error;
  if (!plat::XmlTextForParser(text.data(), text.size(), &parserText, &error)) return false;
  TiXmlDocument doc;
  doc.Parse(parserText.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) return false;
  TExtraGroup read;
  if (!ReadGroup(doc, &read)) return false;
  // Values are checked as read, after their entities: a character
  // reference may spell out what is no UTF-8 (a surrogate).
  auto printable = [](const std::string& value) {
    // WriteGroup passes values on through c_str(), so a value with a zero character inside would
    // be cut short when printed.
    return PrintsBackUnchanged(value) && value.find('\0') == std::string::npos &&
           plat::IsValidUtf8(value.data(), value.size());
  };
  bool ok = printable(read.disabled_image_spt_name) && printable(read.enabled_image_spt_name);
  for (const TExtraItem& item : read.items) {
    ok = ok && printable(item.spt_name) && printable(item.save_filename);
    for (const auto& [name, value] : item.attributes) ok = ok && printable(value);
  }
  // One unprintable value refuses the whole group, and *group has not been touched yet.
  if (!ok) return false;
  *group = std::move(read);
  return true;
}

void CExtrasManager::WriteGroup(const TExtraGroup& group, TiXmlDocument* doc) const {
  if (!doc) return;
  // The declaration is linked before the root so that it is printed first. LinkEndChild hands the
  // nodes to the document, which deletes them, so nothing is freed here.
  doc->LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
  auto* root = new TiXmlElement("Group");
  const char* typeName = GetTypeName(group.type);
  root->SetAttribute("type", typeName ? typeName : "");
  root->SetAttribute("enabled", group.enabled);
  root->SetAttribute("disabled_image_spt_name", group.disabled_image_spt_name.c_str());
  root->SetAttribute("enabled_image_spt_name", group.enabled_image_spt_name.c_str());
  for (const TExtraItem& item : group.items) {
    auto* element = new TiXmlElement("element");
    element->SetAttribute("id", item.id);
    element->SetAttribute("enabled", item.enabled);
    element->SetAttribute("spt_name", item.spt_name.c_str());
    element->SetAttribute("save_filename", item.save_filename.c_str());
    for (const auto& [name, value] : item.attributes) element->SetAttribute(name.c_str(), value.c_str());
    root->LinkEndChild(element);
  }
  doc->LinkEndChild(root);
}

std::string CExtrasManager::PrintGroup(const TExtraGroup& group) const {
  TiXmlDocument doc;
  WriteGroup(group, &doc);
  std::string text;
  XmlDocumentToBuffer(doc, &text);
  return text;
}

void CExtrasManager::WriteState(CProfile* profile, const std::map<int, TExtraGroup>& groups) const {
  if (!profile) return;
  std::vector<std::string>& documents = profile->progress.extrasGroupDocuments;
  // A full replacement: the document of a group that is not in the map is gone afterwards.
  documents.clear();
  for (const auto& [type, group] : groups) documents.push_back(PrintGroup(group));
}

CExtrasManager& ExtrasManager() {
  // Built at the first call, so it can be used whatever the order in which the program's static
  // objects are set up.
  static CExtrasManager manager;
  return manager;
}

namespace {
// The variable exists only for its initializer, which registers the reset during static
// initialization.
[[maybe_unused]] const bool gExtrasResetRegistered = [] {
  AddGameContextReset([] { ExtrasManager().Reset(); });
  return true;
}();
}  // namespace
