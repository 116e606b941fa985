// The resource-script tokenizer: CEngScriptParser splits a script into
// numbers, strings, punctuation and keywords, counts lines and logs the
// parse errors in one form. ParseNextParam and ParseBlendMode are the steps
// that every resource block shares.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/eng_ref.h"

// Token kinds. A resource keyword's kind minus kResTypeTokenOffset is the
// resource manager's type number (EngResourceType).
enum EngScriptToken : int {
  TT_NONE = 0,
  TT_END = 1,
  TT_NUMBER = 2,
  TT_STRING = 3,
  TT_BOOL = 4,
  TT_EQUALS = 5,
  TT_COLON = 6,
  TT_COMMA = 7,
  TT_OPEN = 8,
  TT_CLOSE = 9,

  TT_INCLUDE = 11,
  TT_RES_RESOURCE = 12,
  TT_RES_TEXTURE = 13,
  TT_RES_SOUND = 14,
  TT_RES_MUSIC = 15,
  TT_RES_STREAM = 16,
  TT_RES_TARGET = 17,
  TT_RES_SPRITE = 18,
  TT_RES_ANIMATION = 19,
  TT_RES_FONT = 20,
  TT_RES_PARTICLE = 21,
  TT_RES_DISTORTION = 22,
  TT_RES_STRINGTABLE = 23,

  TT_PAR_FILENAME = 26,
  TT_PAR_RESGROUP = 27,
  TT_PAR_MIPMAP = 28,
  TT_PAR_AMPLIFY = 29,
  TT_PAR_SIZE = 30,
  TT_PAR_ZBUFFER = 31,
  TT_PAR_TEXTURE = 32,
  TT_PAR_RECT = 33,
  TT_PAR_HOTSPOT = 34,
  TT_PAR_BLENDMODE = 35,
  TT_PAR_COLOR = 36,
  TT_PAR_ZORDER = 37,
  TT_PAR_FLIP = 38,
  TT_PAR_SCALE = 39,
  TT_PAR_PROPORTION = 40,
  TT_PAR_ROTATION = 41,
  TT_PAR_FRAMES = 42,
  TT_PAR_FPS = 43,
  TT_PAR_MODE = 44,
  TT_PAR_TRACKING = 45,
  TT_PAR_SPACING = 46,
  TT_PAR_SPRITE = 47,
  TT_PAR_MESH = 48,
  TT_PAR_MIN_LIMIT = 49,
  TT_PAR_MAX_LIMIT = 50,

  TT_CON_COLORMUL = 53,
  TT_CON_COLORADD = 54,
  TT_CON_ALPHABLEND = 55,
  TT_CON_ALPHAADD = 56,
  TT_CON_ZWRITE = 57,
  TT_CON_NOZWRITE = 58,
  TT_CON_FORWARD = 59,
  TT_CON_REVERSE = 60,
  TT_CON_PINGPONG = 61,
  TT_CON_NOPINGPONG = 62,
  TT_CON_LOOP = 63,
  TT_CON_NOLOOP = 64,
  TT_CON_CIRCLE = 65,
  TT_CON_RECT = 66,
  TT_CON_ALPHA = 67,
};

constexpr int kResTypeTokenOffset = 11;

// Token text, names and file names hold at most this many characters;
// longer text is cut.
constexpr size_t kScriptTextMax = 127;

inline bool IsResourceKeyword(int kind) { return kind >= TT_INCLUDE && kind <= TT_RES_STRINGTABLE; }
inline bool IsParameterName(int kind) { return kind >= TT_PAR_FILENAME && kind <= TT_PAR_MAX_LIMIT; }

class CEngScriptParser {
 public:
  // The parser keeps its own copy of the text, up to its first zero byte.
  CEngScriptParser(const char* scriptName, const char* text, size_t length);

  // Reads the next token into tokenKind and tokenText; returns the kind.
  int ScanToken();
  // The next ScanToken reads the current token again.
  void PutBack();
  // False when the text at pos begins with the keyword.
  static bool TokenDiffers(const char* keyword, const char* pos);

  uint32 TokenAsHex() const;
  bool TokenAsBool() const;
  int TokenAsInt() const;
  float TokenAsFloat() const;

  // Skips the one token that stands before a value, then reads the value.
  int ReadInt();
  float ReadFloat();
  bool ReadBool();
  uint32 ReadHex();
  std::string ReadText();

  // Logs "<script>, line <n>: <prefix>'<token>'<suffix>".
  void Error(const char* prefix, const char* suffix);

  const std::string& ScriptName() const { return scriptName_; }
  int Line() const { return line_; }

  int tokenKind = TT_NONE;
  std::string tokenText;

 private:
  bool AtEnd(size_t pos) const { return pos >= text_.size(); }
  char At(size_t pos) const { return AtEnd(pos) ? '\0' : text_[pos]; }
  void SetToken(int kind, size_t start, size_t length);

  std::string scriptName_;
  std::string text_;
  size_t pos_ = 0;
  size_t tokenStart_ = 0;
  int line_ = 1;
  CEngRef eng_;
};

// Steps to the next parameter of a block. Without skipCurrent: true with the
// parser on the next token that is no "}", resource keyword or end of text;
// false at the end of the block. With skipCurrent the current token (one the
// block does not accept) is reported once and skipped up to the next
// parameter name.
bool ParseNextParam(CEngScriptParser* parser, bool skipCurrent);

// Reads a blend list, or with modeList an animation mode list ("=" or ","
// before each value), into the word, starting from its current value.
void ParseBlendMode(CEngScriptParser* parser, int* mode, bool modeList = false);
