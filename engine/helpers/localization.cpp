// The localization table and its document.
#include "engine/helpers/localization.h"

#include <tinyxml.h>
#include <zlib.h>

#include <cstring>

#include "engine/helpers/detail/xml_parse.h"
#include "engine/helpers/text_convert.h"
#include "engine/resources/vfs_files.h"

// Turns an XML document read through the virtual file system into a table of wide texts and
// answers lookups in it. Loading and lookup both reduce a token to its CRC-32 through the same
// function, and the token strings themselves are not kept. Texts are converted from UTF-8 once,
// while loading; a lookup that finds nothing converts the token itself on each call.
CLocalization gLocalization;

uint32_t LocalizationKeyHash(const char* token) {
  if (!token) return 0;
  // zlib's crc32 is the standard one; fed in pieces it gives the same value.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes the length as a uInt, so pieces of at most 1 GiB keep a longer size_t length from
  // being cut by the cast.
  for (size_t left = std::strlen(token); left > 0;) {
    const uInt piece = left > 0x40000000u ? 0x40000000u : static_cast<uInt>(left);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(token), piece);
    token += piece;
    left -= piece;
  }
  return static_cast<uint32_t>(crc);
}

void CLocalization::Load(const char* fileName) {
  texts_.clear();
  if (!fileName || !HasVfsFileOperations()) return;
  uint32 size = 0;
  void* buffer = VfsReadFile(fileName, &size);
  if (!buffer) return;
  // The string holds its own copy, so the file buffer can be freed before parsing.
  const std::string text = VfsBufferText(buffer, size);
  VfsFreeBuffer(buffer);

  TiXmlDocument doc;
  if (!ParseXmlBuffer(&doc, text.c_str(), text.size(), nullptr)) return;
  const TiXmlElement* root = doc.FirstChildElement("Localization");
  if (!root) return;
  for (const TiXmlElement* e = root->FirstChildElement("Element"); e; e = e->NextSiblingElement("Element")) {
    const TiXmlElement* token = e->FirstChildElement("Token");
    const TiXmlElement* value = e->FirstChildElement("Text");
    const char* tokenText = token ? token->GetText() : nullptr;
    const char* valueText = value ? value->GetText() : nullptr;
    if (!tokenText || !*tokenText || !valueText || !*valueText) continue;
    std::wstring wide;
    Utf8ToWide(valueText, wide);
    texts_[LocalizationKeyHash(tokenText)] = std::move(wide);
  }
}

std::wstring CLocalization::GetText(const char* token) const {
  std::wstring text;
  if (!token) return text;
  const auto found = texts_.find(LocalizationKeyHash(token));
  if (found != texts_.end()) return found->second;
  Utf8ToWide(token, text);
  return text;
}
