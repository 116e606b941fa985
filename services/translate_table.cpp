// Reading the translate table and looking texts up.
#include "services/translate_table.h"

#include <tinyxml.h>

#include "platform/os/text.h"
#include "schema/xml_loading.h"
#include "services/detail/vfs_text.h"


namespace {

constexpr const char* kTranslateFile = "Data/Scripts/System/Translate.xml";

// Null stands both for a missing child and for one that does not begin with text, such as an empty
// element, so the caller needs one null test for either.
const char* ChildText(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent->FirstChildElement(name);
  return child ? child->GetText() : nullptr;
}

}  // namespace

bool CTranslateTable::Load() { return LoadFile(kTranslateFile); }

bool CTranslateTable::LoadFile(const char* path) {
  // Cleared ahead of every check, so each failing return leaves the table empty instead of holding
  // the texts of the file read before.
  values_.clear();
  if (!path) return false;
  std::string text;
  if (!ReadVfsText(path, &text)) return false;
  TiXmlDocument doc;
  const TiXmlElement* root = ParseXmlTextRoot(&doc, text.c_str(), path, "Translates");
  if (!root) return false;
  for (const TiXmlElement* word = root->FirstChildElement("Word"); word;
       word = word->NextSiblingElement("Word")) {
    const char* title = ChildText(word, "title");
    const char* value = ChildText(word, "value");
    if (!title || !value) continue;
    // try_emplace leaves a present entry alone and says so in added. With "A" given as 1 and then
    // as 2, the second pass logs the repeat and stores 2.
    auto [it, added] = values_.try_emplace(title, value);
    if (!added) {
      LogServiceLine(std::string(path) + ": the title \"" + title +
                     "\" is given again; its later value is used");
      it->second = value;
    }
  }
  return true;
}

std::wstring CTranslateTable::Lookup(const char* title) const {
  if (!title) return {};
  const auto it = values_.find(title);
  return it == values_.end() ? std::wstring() : plat::Utf8ToWideString(it->second);
}
