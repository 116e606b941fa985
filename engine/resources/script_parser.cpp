// The resource-script tokenizer and the steps shared by every block.
#include "engine/resources/script_parser.h"

#include <charconv>
#include <cstring>

namespace {

// Splits a resource script into tokens and holds two parsing steps that work on them. Each scan
// skips blanks and comments, marks where the token begins, then tries a quoted string, a number,
// the keyword table and last a bare word. The result stays in tokenKind and tokenText until the
// next scan; the conversions and the error log read it there. PutBack only moves the position, so
// one token can be read again, but not two. ParseNextParam and ParseBlendMode use this to hand
// back a token that belongs to their caller.
struct Keyword {
  const char* text;
  int kind;
};

// In this order: a keyword that begins with another must come first, and the
// first match wins.
constexpr Keyword kKeywords[] = {
    {"=", TT_EQUALS},
    {":", TT_COLON},
    {",", TT_COMMA},
    {"{", TT_OPEN},
    {"}", TT_CLOSE},
    {"true", TT_BOOL},
    {"false", TT_BOOL},
    {"Include", TT_INCLUDE},
    {"Resource", TT_RES_RESOURCE},
    {"Texture", TT_RES_TEXTURE},
    {"Sound", TT_RES_SOUND},
    {"Music", TT_RES_MUSIC},
    {"Stream", TT_RES_STREAM},
    {"Target", TT_RES_TARGET},
    {"Sprite", TT_RES_SPRITE},
    {"Animation", TT_RES_ANIMATION},
    {"Font", TT_RES_FONT},
    {"Particle", TT_RES_PARTICLE},
    {"Distortion", TT_RES_DISTORTION},
    {"StringTable", TT_RES_STRINGTABLE},
    {"filename", TT_PAR_FILENAME},
    {"resgroup", TT_PAR_RESGROUP},
    {"mipmap", TT_PAR_MIPMAP},
    {"amplify", TT_PAR_AMPLIFY},
    {"size", TT_PAR_SIZE},
    {"zbuffer", TT_PAR_ZBUFFER},
    {"texture", TT_PAR_TEXTURE},
    {"rect", TT_PAR_RECT},
    {"hotspot", TT_PAR_HOTSPOT},
    {"blendmode", TT_PAR_BLENDMODE},
    {"color", TT_PAR_COLOR},
    {"zorder", TT_PAR_ZORDER},
    {"flip", TT_PAR_FLIP},
    {"scale", TT_PAR_SCALE},
    {"proportion", TT_PAR_PROPORTION},
    {"rotation", TT_PAR_ROTATION},
    {"frames", TT_PAR_FRAMES},
    {"fps", TT_PAR_FPS},
    {"mode", TT_PAR_MODE},
    {"tracking", TT_PAR_TRACKING},
    {"spacing", TT_PAR_SPACING},
    {"sprite", TT_PAR_SPRITE},
    {"mesh", TT_PAR_MESH},
    {"min_limit", TT_PAR_MIN_LIMIT},
    {"max_limit", TT_PAR_MAX_LIMIT},
    {"COLORMUL", TT_CON_COLORMUL},
    {"COLORADD", TT_CON_COLORADD},
    {"ALPHABLEND", TT_CON_ALPHABLEND},
    {"ALPHAADD", TT_CON_ALPHAADD},
    {"ZWRITE", TT_CON_ZWRITE},
    {"NOZWRITE", TT_CON_NOZWRITE},
    {"FORWARD", TT_CON_FORWARD},
    {"REVERSE", TT_CON_REVERSE},
    {"PINGPONG", TT_CON_PINGPONG},
    {"NOPINGPONG", TT_CON_NOPINGPONG},
    {"LOOP", TT_CON_LOOP},
    {"NOLOOP", TT_CON_NOLOOP},
    {"CIRCLE", TT_CON_CIRCLE},
    {"RECT", TT_CON_RECT},
    {"ALPHA", TT_CON_ALPHA},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsHexChar(char c) { return IsDigit(c) || IsHexLetter(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Apart from the zero and the blanks, each character here is also a keyword, so ScanToken takes it
// before trying a bare word. One added only here would give an empty token, and the position would
// not move on.
bool EndsBareWord(char c) {
  return c == '\0' || IsBlank(c) || c == ',' || c == ':' || c == '=' || c == '{' || c == '}';
}

}  // namespace

CEngScriptParser::CEngScriptParser(const char* scriptName, const char* text, size_t length)
    : scriptName_(scriptName ? scriptName : "") {
  if (text) {
    // The search stays within length, so the text needs no terminator. With no zero byte in text_,
    // a '\0' from At can only mean the end.
    const void* zero = std::memchr(text, 0, length);
    text_.assign(text, zero ? static_cast<const char*>(zero) - text : length);
  }
}

bool CEngScriptParser::TokenDiffers(const char* keyword, const char* pos) {
  // The first letter settles most keywords without a length taken.
  return keyword[0] != pos[0] || std::strncmp(keyword, pos, std::strlen(keyword)) != 0;
}

void CEngScriptParser::SetToken(int kind, size_t start, size_t length) {
  tokenKind = kind;
  // Only the stored text is cut; ScanToken still moves pos_ over the whole token.
  tokenText.assign(text_, start, length < kScriptTextMax ? length : kScriptTextMax);
}

int CEngScriptParser::ScanToken() {
  for (;;) {
    const char c = At(pos_);
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (IsBlank(c)) {
      ++pos_;
    } else if (c == ';') {
      while (!AtEnd(pos_) && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
    } else {
      break;
    }
  }
  // Set after the line ends are passed, so a PutBack does not make line_ count a line twice.
  tokenStart_ = pos_;
  if (AtEnd(pos_)) {
    SetToken(TT_END, pos_, 0);
    return tokenKind;
  }

  const char c = text_[pos_];
  if (c == '"') {
    // A line end or the end of the text also ends the string; it is left to
    // be skipped (and counted) as whitespace.
    const size_t start = ++pos_;
    while (!AtEnd(pos_) && text_[pos_] != '"' && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
    SetToken(TT_STRING, start, pos_ - start);
    if (At(pos_) == '"') ++pos_;
    return tokenKind;
  }

  // Dots and minus signs are taken anywhere in the run: 1-2 is one number token, which TokenAsInt
  // reads as 1.
  if (IsDigit(c) || c == '-' || c == '.') {
    const size_t start = pos_;
    while (IsDigit(At(pos_)) || At(pos_) == '.' || At(pos_) == '-') ++pos_;
    int kind = TT_NUMBER;
    // A colour such as 80FF80FF is one token.
    if (IsHexLetter(At(pos_))) {
      kind = TT_STRING;
      while (IsHexChar(At(pos_))) ++pos_;
    }
    SetToken(kind, start, pos_ - start);
    return tokenKind;
  }

  const char* here = text_.c_str() + pos_;
  // A match needs no word boundary: an unquoted Fontana gives TT_RES_FONT and then the string ana.
  for (const Keyword& k : kKeywords) {
    if (TokenDiffers(k.text, here)) continue;
    const size_t length = std::strlen(k.text);
    SetToken(k.kind, pos_, length);
    pos_ += length;
    return tokenKind;
  }

  const size_t start = pos_;
  while (!EndsBareWord(At(pos_))) ++pos_;
  SetToken(TT_STRING, start, pos_ - start);
  return tokenKind;
}

void CEngScriptParser::PutBack() {
  // Back to where the token began, so that quoted and cut tokens read again
  // whole; a token never spans a line end, so the line stays.
  pos_ = tokenStart_;
}

uint32 CEngScriptParser::TokenAsHex() const {
  uint32 value = 0;
  for (char c : tokenText) {
    uint32 digit = 15;  // letters beyond F, and anything else
    if (IsDigit(c)) {
      digit = static_cast<uint32>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32>(c - 'a' + 10);
    }
    // FF gives 15 * 16 + 15 = 255. Beyond eight digits the earliest are shifted out, leaving the
    // last eight.
    value = (value << 4) + digit;
  }
  return value;
}

bool CEngScriptParser::TokenAsBool() const {
  return !tokenText.empty() && (tokenText[0] == 't' || tokenText[0] == 'T');
}

int CEngScriptParser::TokenAsInt() const {
  // The leading whole number; anything else (or a number out of range) is 0.
  int value = 0;
  const char* first = tokenText.c_str();
  // On failure from_chars leaves value at its 0; 12.7 gives 12, since reading stops at the dot.
  std::from_chars(first, first + tokenText.size(), value);
  return value;
}

float CEngScriptParser::TokenAsFloat() const {
  float value = 0;
  const char* first = tokenText.c_str();
  const auto r = std::from_chars(first, first + tokenText.size(), value);
  return r.ec == std::errc() ? value : 0.0f;
}

// Serves first and later values alike: after size, the text "= 5, 6" gives 5 on the first call,
// which passes the equals sign, and 6 on the second, which passes the comma.
int CEngScriptParser::ReadInt() {
  ScanToken();
  ScanToken();
  return TokenAsInt();
}

float CEngScriptParser::ReadFloat() {
  ScanToken();
  ScanToken();
  return TokenAsFloat();
}

bool CEngScriptParser::ReadBool() {
  ScanToken();
  ScanToken();
  return TokenAsBool();
}

uint32 CEngScriptParser::ReadHex() {
  ScanToken();
  ScanToken();
  return TokenAsHex();
}

std::string CEngScriptParser::ReadText() {
  ScanToken();
  ScanToken();
  return tokenText;
}

void CEngScriptParser::Error(const char* prefix, const char* suffix) {
  if (!eng_) return;
  const char* token = tokenKind == TT_END ? "<EOF>" : tokenText.c_str();
  eng_->System_Log("%s, line %d: %s'%s'%s", scriptName_.c_str(), line_, prefix, token, suffix);
}

bool ParseNextParam(CEngScriptParser* p, bool skipCurrent) {
  bool report = false;
  if (skipCurrent) {
    // The rejected token is scanned again below, so a closing brace or resource keyword in its
    // place is handled without an "unsupported" message.
    p->PutBack();
    report = true;
  }
  for (;;) {
    const int kind = p->ScanToken();
    if (kind == TT_CLOSE) {
      if (!skipCurrent) return false;
      // With the brace put back, the next call without skipCurrent meets it and reports the end of
      // the block.
      p->PutBack();
      return true;
    }
    if (IsResourceKeyword(kind) || kind == TT_END) {
      // The keyword stays unread for the next block. PutBack keeps tokenKind and tokenText, so the
      // message can still name it.
      p->PutBack();
      if (skipCurrent) return true;
      p->Error("'}' missed, ", " encountered.");
      return false;
    }
    if (report) {
      // For "bogus = 5" followed by "fps = 3", the log names bogus, the loop passes the equals
      // sign and 5, and fps is put back as the next token.
      p->Error("Unsupported resource parameter ", ".");
      int k;
      do {
        k = p->ScanToken();
      } while (!IsParameterName(k) && !IsResourceKeyword(k) && k != TT_CLOSE && k != TT_END);
      p->PutBack();
      report = false;
      continue;
    }
    if (skipCurrent) p->PutBack();
    return true;
  }
}

// Starting from 0, "= COLORADD, ALPHABLEND" sets 1 and then 2, giving 3; a further ALPHAADD clears
// 2 and leaves 1. Bits that no listed value names keep their state.
void ParseBlendMode(CEngScriptParser* p, int* mode, bool modeList) {
  // Each value sets or clears one bit; a list takes only its own six values.
  struct Value {
    int kind, bit;
    bool set;
  };
  static constexpr Value kBlend[] = {
      {TT_CON_COLORMUL, 1, false}, {TT_CON_COLORADD, 1, true}, {TT_CON_ALPHABLEND, 2, true},
      {TT_CON_ALPHAADD, 2, false}, {TT_CON_ZWRITE, 4, true},   {TT_CON_NOZWRITE, 4, false},
  };
  static constexpr Value kMode[] = {
      {TT_CON_FORWARD, 1, false},    {TT_CON_REVERSE, 1, true}, {TT_CON_PINGPONG, 2, true},
      {TT_CON_NOPINGPONG, 2, false}, {TT_CON_LOOP, 4, true},    {TT_CON_NOLOOP, 4, false},
  };
  for (;;) {
    const int kind = p->ScanToken();
    if (kind != TT_EQUALS && kind != TT_COMMA) {
      p->PutBack();
      return;
    }
    const int value = p->ScanToken();
    bool known = false;
    // Both tables need the same length: only then is the chosen one still an array that the range
    // loop accepts.
    for (const Value& v : modeList ? kMode : kBlend) {
      if (v.kind != value) continue;
      *mode = v.set ? (*mode | v.bit) : (*mode & ~v.bit);
      known = true;
    }
    if (!known) p->Error("Unsupported value ", ".");
  }
}
