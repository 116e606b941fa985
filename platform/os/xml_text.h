// The bytes of an XML document made ready for the parser: all text in memory
// is UTF-8, and the parser is never handed a buffer it could read past.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

// Whether the bytes are well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing past U+10FFFF. On false,
// *badAt (when given) is the offset of the first byte that breaks it.
bool IsValidUtf8(const char* data, size_t size, size_t* badAt = nullptr);

// Latin-1 (ISO-8859-1) bytes as UTF-8.
std::string Latin1ToUtf8(const char* data, size_t size);

// Zero bytes that end every text of XmlTextForParser: a parser that steps over
// a multi-byte sequence at the end still lands on a zero.
inline constexpr size_t kXmlParserPadding = 8;

// The document's text as the parser is to see it, in *out, to be parsed as
// UTF-8. The text ends at its first zero byte (the parser stops there too);
// a UTF-8 byte-order mark is dropped. Valid UTF-8 is kept as it is. Text that
// is not valid UTF-8 is read as Latin-1 and converted, unless it says it is
// UTF-8 (the byte-order mark, or encoding="UTF-8" in its declaration): then
// it is refused, false with the reason in *error. *out always ends with
// kXmlParserPadding zero bytes beyond its text; pass out->c_str().
bool XmlTextForParser(const char* data, size_t size, std::string* out, std::string* error);

}  // namespace plat
