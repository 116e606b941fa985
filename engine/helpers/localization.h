// The localization table: the texts of the current location ("Localization.xml"
// in its folder), keyed by the CRC-32 of their token. Game code asks it for a
// token and always gets something to show: the text, or the token itself when
// the location has none for it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// The standard CRC-32 (the one of zlib and PNG) of the token's UTF-8 bytes,
// without a terminator: 0 for the empty token, 0x352441C2 for "abc".
uint32_t LocalizationKeyHash(const char* token);

class CLocalization {
 public:
  // Empties the table, then fills it from the file read through the virtual
  // file system: root "Localization", each "Element" with a "Token" and a
  // "Text" (a later token replaces an earlier one; an element missing either,
  // or with either empty, is skipped). Without a virtual file system, for a
  // missing file or one that does not parse the table stays empty, silently:
  // every lookup then shows its token.
  void Load(const char* fileName);

  // The text for the token, else the token itself as wide text; a null token
  // gives an empty text.
  std::wstring GetText(const char* token) const;

 private:
  // Two tokens with the same hash share one entry.
  std::map<uint32_t, std::wstring> texts_;
};

// The one table: the texts of the location loaded last (main thread).
extern CLocalization gLocalization;
