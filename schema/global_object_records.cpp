// Member tables and loaders of the global-object documents; the counter
// entries and the text of their counts.
#include "schema/global_object_records.h"

#include <charconv>

// Binds the global-object records to their XML members, loads their documents through the shared
// record loader, and turns the counts of the counter entries into text and back. That text holds
// numbers but no names, so reading it back relies on the entries standing in the same order as
// when it was written.
void DeclareXmlMembers(MemberTiXmlBinding<TGlobalObject>& b) {
  b.Required("name", &TGlobalObject::name);
  b.Required("name_desc", &TGlobalObject::name_desc);
  b.Required("parts", &TGlobalObject::parts);
  b.Required("sprite", &TGlobalObject::sprite);
  b.Required("desc", &TGlobalObject::desc);
  b.Required("scores", &TGlobalObject::scores);
}

void DeclareXmlMembers(MemberTiXmlBinding<TGlobalObjectStr>& b) {
  b.Required("Images", &TGlobalObjectStr::Images);
}

XmlDocumentRead LoadGlobalObject(const char* path, TGlobalObject* out) {
  return LoadXmlRecordDocument(path, kGlobalObjectRoot, out);
}

XmlDocumentRead LoadGlobalObjectStr(const char* path, TGlobalObjectStr* out) {
  return LoadXmlRecordDocument(path, kGlobalObjectStrRoot, out);
}

void TGlobalObjectFindEntry::Release() {
  font.reset();
  name.clear();
  name_render.clear();
}

std::string WriteGlobalObjectCounts(const std::vector<TGlobalObjectFindEntry>& entries) {
  std::string text;
  for (const TGlobalObjectFindEntry& entry : entries) {
    text += std::to_string(entry.count);
    text += '|';
  }
  return text;
}

void ReadGlobalObjectCounts(std::string_view text, std::vector<TGlobalObjectFindEntry>* entries) {
  if (!entries) return;
  size_t next = 0;
  size_t start = 0;
  // The loop stops at the last bar or the last entry. With two entries, "3|12|7" gives 3 and 12.
  for (size_t bar = text.find('|'); bar != std::string_view::npos && next < entries->size();
       bar = text.find('|', start)) {
    const std::string_view piece = text.substr(start, bar - start);
    int count = 0;
    // An empty or out-of-range piece becomes 0, while "5x" gives 5.
    if (std::from_chars(piece.data(), piece.data() + piece.size(), count).ec != std::errc()) count = 0;
    (*entries)[next++].count = count;
    start = bar + 1;
  }
}
