// Preparing XML text for the parser: UTF-8 validation, the Latin-1 fallback
// and the zero padding.
#include "platform/os/xml_text.h"

#include <cstring>

namespace plat {

namespace {

// Turns the raw bytes of an XML document into zero-padded UTF-8. XmlTextForParser cuts the text at
// its first zero, drops a byte-order mark and then tests the bytes with IsValidUtf8. Only when
// that test fails does DeclaredEncoding matter: it helps decide between refusing the text and
// converting it with Latin1ToUtf8.
constexpr unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the encoding pseudo-attribute of a declaration at the start of
// the text, or empty when there is none.
std::string DeclaredEncoding(const char* text, size_t size) {
  size_t i = 0;
  while (i < size && IsXmlSpace(text[i])) ++i;
  if (size - i < 5 || std::memcmp(text + i, "<?xml", 5) != 0) return {};
  const char* begin = text + i;
  const size_t limit = size - i;
  // The search for "encoding" ends at "?>", so that the same word further down in the document is
  // not taken for the declaration's.
  size_t end = 5;
  while (end + 1 < limit && !(begin[end] == '?' && begin[end + 1] == '>')) ++end;
  const std::string decl(begin, end);
  const size_t at = decl.find("encoding");
  if (at == std::string::npos) return {};
  size_t j = at + 8;
  while (j < decl.size() && IsXmlSpace(decl[j])) ++j;
  if (j >= decl.size() || decl[j] != '=') return {};
  ++j;
  while (j < decl.size() && IsXmlSpace(decl[j])) ++j;
  if (j >= decl.size() || (decl[j] != '"' && decl[j] != '\'')) return {};
  const char quote = decl[j++];
  const size_t close = decl.find(quote, j);
  if (close == std::string::npos) return {};
  std::string value = decl.substr(j, close - j);
  // Lower case lets the caller compare "UTF-8" and "utf-8" alike.
  for (char& c : value) c = LowerAscii(c);
  return value;
}

}  // namespace

bool IsValidUtf8(const char* data, size_t size, size_t* badAt) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  size_t i = 0;
  while (i < size) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t extra = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 could only begin overlong forms, so they fall through to the refusal below, as do
    // stray continuation bytes and F5 and above.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      if (c == 0xE0) low = 0xA0;   // overlong
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      if (c == 0xF0) low = 0x90;   // overlong
      if (c == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
      if (badAt) *badAt = i;
      return false;
    }
    // A sequence needs extra + 1 bytes. E2 82 at the end has 2 left with extra 2 and is refused
    // before the missing byte is read.
    if (size - i <= extra) {
      if (badAt) *badAt = i;
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
      if (p[i + k] < lo || p[i + k] > hi) {
        // The offset reported is that of the lead byte, not of the continuation byte that failed.
        if (badAt) *badAt = i;
        return false;
      }
    }
    i += extra + 1;
  }
  return true;
}

std::string Latin1ToUtf8(const char* data, size_t size) {
  std::string out;
  out.reserve(size + size / 8);
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // 0xFC becomes C3 BC.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool XmlTextForParser(const char* data, size_t size, std::string* out, std::string* error) {
  out->clear();
  if (!data) size = 0;
  // The parser reads up to the first zero; so does everything here.
  if (size) {
    const void* zero = std::memchr(data, '\0', size);
    if (zero) size = static_cast<size_t>(static_cast<const char*>(zero) - data);
  }
  bool saysUtf8 = false;
  if (size >= 3 && std::memcmp(data, kBom, 3) == 0) {
    saysUtf8 = true;
    data += 3;
    size -= 3;
  }
  size_t badAt = 0;
  // Validity is tested before any declaration is read, so valid UTF-8 is kept even when its
  // declaration names another encoding.
  if (IsValidUtf8(data, size, &badAt)) {
    out->assign(data, size);
  } else {
    const std::string encoding = DeclaredEncoding(data, size);
    if (encoding == "utf-8" || encoding == "utf8") saysUtf8 = true;
    if (saysUtf8) {
      if (error) *error = "the text says it is UTF-8 but is not (byte " + std::to_string(badAt) + ")";
      // Refused text still leaves a zero-filled buffer behind.
      out->assign(kXmlParserPadding, '\0');
      return false;
    }
    *out = Latin1ToUtf8(data, size);
  }
  out->append(kXmlParserPadding, '\0');
  return true;
}

}  // namespace plat
