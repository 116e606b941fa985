// The conversions with their cap: the platform's UTF-8 coding, the result cut
// at the first zero and at 4095 units.
#include "engine/helpers/text_convert.h"

#include <locale.h>
#include <wctype.h>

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

namespace {

// The classes of a UTF-8 character table, made once; the program's own
// locale stays the "C" one. Null where the system has none.
locale_t UnicodeTable() {
  static const locale_t table = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return table;
}

}  // namespace

std::wstring FoldCase(std::wstring text) {
  const locale_t table = UnicodeTable();
  for (wchar_t& c : text) {
    if (table)
      c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), table));
    else if (c >= L'A' && c <= L'Z')
      c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

bool IsLetterOrDigit(wchar_t c) {
  if (const locale_t table = UnicodeTable()) return iswalnum_l(static_cast<wint_t>(c), table) != 0;
  if ((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) return true;
  // Latin-1's letters (not × and ÷) and the Latin extensions A and B.
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}
