// UTF-8 and wide text (one wchar_t per code point on this platform).
#pragma once

#include <string>

namespace plat {

// Malformed bytes become U+FFFD; nothing is read past the end.
std::wstring Utf8ToWideString(const std::string& utf8);
// Code points outside Unicode become U+FFFD.
std::string WideToUtf8String(const std::wstring& wide);

}  // namespace plat
