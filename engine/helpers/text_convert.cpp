// The conversions with their cap: the platform's UTF-8 coding, the result cut
// at the first zero and at 4095 units.
#include "engine/helpers/text_convert.h"

#include <cstring>

#include "platform/os/text.h"

namespace {

std::wstring DecodeCapped(const std::string& in) {
  std::wstring out = plat::Utf8ToWideString(in);
  const size_t zero = out.find(L'\0');
  if (zero != std::wstring::npos) out.resize(zero);
  if (out.size() > kTextConvertMaxUnits) out.resize(kTextConvertMaxUnits);
  return out;
}

std::string EncodeCapped(const std::wstring& in) {
  std::string out = plat::WideToUtf8String(in);
  const size_t zero = out.find('\0');
  if (zero != std::string::npos) out.resize(zero);
  if (out.size() > kTextConvertMaxUnits) {
    // Cut before the character that would pass the cap, never inside one.
    size_t cut = kTextConvertMaxUnits;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

}  // namespace

bool Utf8ToWide(const std::string& in, std::wstring& out) {
  out = DecodeCapped(in);
  return true;
}

bool WideToUtf8(const std::wstring& in, std::string& out) {
  out = EncodeCapped(in);
  return true;
}

bool AnsiToUtf8(const std::string& in, std::string& out) {
  // The system code page is UTF-8 here; the text still passes through wide
  // text, so bad bytes are replaced and the result is cut like any other.
  out = EncodeCapped(DecodeCapped(in));
  return true;
}

bool Utf8ToAnsiChars(const char* in, std::string& out, int limit) {
  if (!in || limit < 1) return false;
  out = EncodeCapped(DecodeCapped(std::string(in, std::strlen(in))));
  return true;
}

bool Utf8ToAnsi(const std::string& in, std::string& out) {
  if (in.empty()) {
    out.clear();
    return true;
  }
  return Utf8ToAnsiChars(in.c_str(), out, 512);
}
