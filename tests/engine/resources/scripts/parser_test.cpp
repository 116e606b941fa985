// Resource scripts: the tokens of each kind, value conversions, and the log
// line of every parse error with the recovery after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/resources/res_desc.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/script_parser.h"
#include "tests/engine/resources/scripts/script_fixture.h"

namespace {

using scripttest::ScriptTest;
using scripttest::Served;

// "kind:text" for every token up to and including the end.
std::vector<std::string> Tokens(const std::string& text) {
  // The name t.res only labels the script. The text comes from memory with an explicit size, and
  // the caller's string outlives the parser.
  CEngScriptParser p("t.res", text.data(), text.size());
  std::vector<std::string> out;
  // The limit turns a scanner that never reaches its end token into a failed comparison instead of
  // a test that hangs.
  for (int guard = 0; guard < 100; ++guard) {
    const int kind = p.ScanToken();
    // The kind is written as a number, so the lists below pin the values of the token constants: a
    // constant put in between others shifts the expected numbers. The end token has no text and
    // shows as "1:".
    out.push_back(std::to_string(kind) + ":" + p.tokenText);
    if (kind == TT_END) break;
  }
  return out;
}

using V = std::vector<std::string>;

// Two rules are easy to break here. A number goes on as a string only through hexadecimal letters,
// so 80FF80FF stays whole while 1x splits into 1 and x. And a longer keyword has to be tried
// before its own prefix: with ALPHA ahead of ALPHABLEND in the table, the latter would read as
// ALPHA and a string BLEND.
TEST(ScriptTokens, EachKind) {
  const struct {
    const char* text;
    V tokens;
  } cases[] = {
      {"", {"1:"}},
      {"Sprite spt_a { }", {"18:Sprite", "3:spt_a", "8:{", "9:}", "1:"}},
      {"x=1,2:y", {"3:x", "5:=", "2:1", "7:,", "2:2", "6::", "3:y", "1:"}},
      // Numbers; a number running into hexadecimal letters is a colour string.
      {"12 -3.5 .5 80FF80FF FF80FF80 1x",
       {"2:12", "2:-3.5", "2:.5", "3:80FF80FF", "3:FF80FF80", "2:1", "3:x", "1:"}},
      // Quoted strings end at the quote or at the line's end.
      {"\"two words\" \"open\nnext", {"3:two words", "3:open", "3:next", "1:"}},
      {"true false TRUE", {"4:true", "4:false", "3:TRUE", "1:"}},
      // Keywords match by prefix, in table order, with letter case.
      {"sprite_arrow Includes texture Texture",
       {"47:sprite", "3:_arrow", "11:Include", "3:s", "32:texture", "13:Texture", "1:"}},
      {"ALPHABLEND ALPHAADD ALPHA NOZWRITE",
       {"55:ALPHABLEND", "56:ALPHAADD", "67:ALPHA", "58:NOZWRITE", "1:"}},
      {"StringTable Stream Sound", {"23:StringTable", "16:Stream", "14:Sound", "1:"}},
      // A comment starts only where a token would.
      {"a;b ; comment { }\r\nc", {"3:a;b", "3:c", "1:"}},
      {"\tname\"q\" ;", {"3:name\"q\"", "1:"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ScriptTokens, LinesCountLineFeedsAlsoAfterAnOpenString) {
  const std::string text = "a\n\"open\nb ; c\n\r\nd";
  CEngScriptParser p("t.res", text.data(), text.size());
  std::vector<int> lines;
  while (p.ScanToken() != TT_END) lines.push_back(p.Line());
  EXPECT_EQ(lines, std::vector<int>({1, 2, 3, 5}));
  // The end stays the end.
  EXPECT_EQ(p.ScanToken(), TT_END);
  // Asked again past the end, the scanner has to repeat its end token, since callers may look for
  // it more than once.
  EXPECT_EQ(p.ScanToken(), TT_END);
}

// The bare word has 200 characters and the quoted one 150, both above the limit, so each path
// through the scanner has to do its own cutting.
TEST(ScriptTokens, LongTokensAreCutAndPutBackReadsTheSameTokenAgain) {
  const std::string word(200, 'w');
  const std::string text = word + " \"" + std::string(150, 'q') + "\" next";
  CEngScriptParser p("t.res", text.data(), text.size());
  // The same limit stands twice on purpose: the first round reads the bare word, the second the
  // quoted string.
  for (const size_t expected : {kScriptTextMax, kScriptTextMax}) {
    p.ScanToken();
    const std::string first = p.tokenText;
    EXPECT_EQ(first.size(), expected);
    // PutBack has to restore the whole token, cut included. A second scan that went on from the
    // cut would return the remaining letters instead.
    p.PutBack();
    p.ScanToken();
    EXPECT_EQ(p.tokenText, first);
  }
  // The characters beyond the limit are consumed with their token, closing quote included, so what
  // follows is the next word and not a leftover of q letters.
  EXPECT_EQ(p.ScanToken(), TT_STRING);
  EXPECT_EQ(p.tokenText, "next");
}

// The hexadecimal reading shifts in four bits per character and keeps the last eight: 1234567890
// gives 34567890. Other characters count as 15, so -12.75 becomes F, 1, 2, F, 7, 5. The integer
// and float readings stop at the first character that doesn't fit, which makes 80FF an 80. Only a
// true word is true; the digit 1 is not.
TEST(ScriptTokens, ValueConversions) {
  const struct {
    const char* token;
    uint32 hex;
    bool boolean;
    int integer;
    float real;
  } cases[] = {
      {"80FF80FF", 0x80FF80FFu, false, 80, 80.0f},
      {"FF80FF80", 0xFF80FF80u, false, 0, 0.0f},
      {"80FF", 0x000080FFu, false, 80, 80.0f},
      {"1234567890", 0x34567890u, false, 1234567890, 1234567890.0f},
      {"zz", 0xFFu, false, 0, 0.0f},  // letters beyond F count as 15
      {"TRUE", 0xFFFEu, true, 0, 0.0f},
      {"true", 0xFFFEu, true, 0, 0.0f},
      {"1", 0x1u, false, 1, 1.0f},
      {"-12.75", 0xF12F75u, false, -12, -12.75f},
      {"-", 0xFu, false, 0, 0.0f},
  };
  for (const auto& c : cases) {
    const std::string text = c.token;
    CEngScriptParser p("t.res", text.data(), text.size());
    // The conversions work on the current token, so one scan has to come first.
    p.ScanToken();
    EXPECT_EQ(p.TokenAsHex(), c.hex) << c.token;
    EXPECT_EQ(p.TokenAsBool(), c.boolean) << c.token;
    EXPECT_EQ(p.TokenAsInt(), c.integer) << c.token;
    EXPECT_FLOAT_EQ(p.TokenAsFloat(), c.real) << c.token;
  }
}

// ---- Parse errors: the log line, and what was declared all the same ----

class ScriptErrors : public ScriptTest {
 protected:
  // Loads s.res (and whatever it includes) into a fresh manager.
  std::vector<std::string> Load(const std::string& script) {
    Serve("s.res", script);
    // The log is emptied before the manager is built, because its constructor parses the script
    // and writes the messages. LogLines() then holds this load's lines alone.
    ClearLog();
    // Each load gets a new manager, so the names of an earlier case are free again. Without that,
    // nearly every case declaring "a" would report a duplicate.
    mgr_ = std::make_unique<CEngResourceManager>("s.res");
    return LogLines();
  }
  // The cast relies on the lookup by RES_SPRITE giving sprites only. A missing name stays null
  // through the cast, which the callers test for.
  RSprite* Sprite(const char* name) { return static_cast<RSprite*>(mgr_->FindResource(RES_SPRITE, name)); }
  std::unique_ptr<CEngResourceManager> mgr_;
};

// Errors inside a block still leave its resource declared, while a broken head declares nothing.
// In "Sprite sprite_arrow" the keyword prefix sprite is taken as the name, and _arrow then stands
// where the brace should. In "Texture = t" the keyword ends the open block of a and starts a
// declaration whose name is "=", hence the second message for the same line.
TEST_F(ScriptErrors, EachMessageAndTheRecoveryAfterIt) {
  const struct {
    const char* script;
    V lines;
    V sprites;  // declared afterwards, in name order
  } cases[] = {
      {"Foo { rect = 1 }\nSprite a { }", {"s.res, line 1: Unrecognized resource specificator 'Foo'."}, {"a"}},
      {"Sprite a { }\nSprite a { }\nTexture a { }\nSprite b { }",
       {"s.res, line 2: Resource 'a' of the same type already has been defined."},
       {"a", "b"}},
      {"Sprite b : zz { }", {"s.res, line 1: Base resource 'zz' is not defined."}, {"b"}},
      // A base must be declared before it is used.
      {"Sprite b : a { }\nSprite a { }", {"s.res, line 1: Base resource 'a' is not defined."}, {"a", "b"}},
      {"Sprite sprite_arrow { }\nSprite ok { }",
       {"s.res, line 1: Illegal resource syntax, '_arrow' found; '{' expected."},
       {"ok"}},
      {"Sprite a\n{\n fps = 12\n hotspot = 3, 4\n}",
       {"s.res, line 3: Unsupported resource parameter 'fps'."},
       {"a"}},
      {"Sprite a { blendmode = COLORADD, FORWARD, ZWRITE }",
       {"s.res, line 1: Unsupported value 'FORWARD'."},
       {"a"}},
      {"Sprite a { rect = 1, 2, 3, 4", {"s.res, line 1: '}' missed, '<EOF>' encountered."}, {"a"}},
      {"Sprite a {\n Texture = t\n}\nSprite b { }",
       {"s.res, line 2: '}' missed, 'Texture' encountered.",
        "s.res, line 2: Illegal resource syntax, 't' found; '{' expected."},
       {"a", "b"}},
      {"Sprite a {\n color = FFFFFFFF\n resgroup = 2\n frames = 3\n}",
       {"s.res, line 4: Unsupported resource parameter 'frames'."},
       {"a"}},
      {"; only a comment\n;and another", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.script), c.lines) << c.script;
    V sprites;
    // Only these names are looked up, in this order, so a case that declares another sprite needs
    // its name added here. "sprite" and "_arrow" are asked for to show that a broken head
    // registers neither half.
    for (const char* n : {"a", "b", "ok", "sprite", "_arrow", "zz"})
      if (Sprite(n)) sprites.push_back(n);
    EXPECT_EQ(sprites, c.sprites) << c.script;
  }
}

// The unknown fps is skipped together with its value, so the hotspot on the next line is read in
// full, and the unknown FORWARD doesn't cost the sprite its blend mode.
TEST_F(ScriptErrors, ValuesReadAroundAnError) {
  Load("Sprite a {\n fps = 12\n hotspot = 3, 4\n blendmode = COLORADD, FORWARD, ZWRITE\n}");
  ASSERT_NE(Sprite("a"), nullptr);
  EXPECT_EQ(Sprite("a")->hotX, 3);
  EXPECT_EQ(Sprite("a")->hotY, 4);
  EXPECT_EQ(Sprite("a")->blend, 7);
  // The block without its "}" is registered with what it read.
  Load("Sprite a { rect = 1, 2, 3, 4");
  // The third number of rect is the width, so the 3 shows that the list was read before the end of
  // the script was met.
  EXPECT_EQ(Sprite("a")->w, 3);
}

TEST_F(ScriptErrors, Includes) {
  // These two files include each other and stay served for every case below, while Load replaces
  // s.res each time. Entered through inc/a.res, a is declared first, then inc/b.res finds
  // inc/a.res already marked, reports it under its own name and line, and still declares b.
  Serve("inc/b.res", "Include inc/a.res\nSprite b { }");
  Serve("inc/a.res", "Sprite a { }\nInclude \"inc/b.res\"");
  const struct {
    const char* script;
    V lines;
    V sprites;
  } cases[] = {
      {"Sprite first { }\nInclude nope.res\nSprite a { }",
       {"s.res, line 2: Script 'nope.res' not found."},
       {"a"}},
      {"Include s.res\nSprite a { }", {"s.res, line 1: Script 's.res' already has been parsed."}, {"a"}},
      // A loop through two files stops where it closes.
      {"Include inc/a.res", {"inc/b.res, line 1: Script 'inc/a.res' already has been parsed."}, {"a", "b"}},
      // Names that would leave the data folder are never asked for.
      {"Include \"../up.res\"\nInclude \"/etc/passwd\"\nInclude \"C:\\x.res\"\nInclude "
       "\"a/../../b.res\"\nSprite a { }",
       {"s.res, line 1: Script '../up.res' leaves the data folder; not loaded.",
        "s.res, line 2: Script '/etc/passwd' leaves the data folder; not loaded.",
        "s.res, line 3: Script 'C:\\x.res' leaves the data folder; not loaded.",
        "s.res, line 4: Script 'a/../../b.res' leaves the data folder; not loaded."},
       {"a"}},
  };
  for (const auto& c : cases) {
    // The request list is emptied per case, so the check after the load sees the names this script
    // asked for, s.res itself among them.
    Served().requests.clear();
    EXPECT_EQ(Load(c.script), c.lines) << c.script;
    V sprites;
    for (const char* n : {"a", "b"})
      if (Sprite(n)) sprites.push_back(n);
    EXPECT_EQ(sprites, c.sprites) << c.script;
    for (const std::string& r : Served().requests)
      EXPECT_TRUE(r.find("..") == std::string::npos && r[0] != '/' && r.find(':') == std::string::npos)
          << "asked for " << r;
  }
  // Script marks live for one load: a second load of the same script finds
  // its names taken, one message each.
  Load("Sprite a { }\nSprite b { }");
  // This goes into the manager that already holds a and b. Had the mark of s.res outlived the
  // first load, the message would be that the script has been parsed, not the two about taken
  // names.
  mgr_->LoadScript("s.res");
  EXPECT_EQ(LogLines(), V({"s.res, line 1: Resource 'a' of the same type already has been defined.",
                           "s.res, line 2: Resource 'b' of the same type already has been defined."}));
  // The marks are kept as resources of their own type, so a count of zero shows that they were
  // removed when the load ended.
  EXPECT_EQ(mgr_->Count(RES_SCRIPT), 0u);
}

TEST_F(ScriptErrors, TopLevelScriptsAndFileNames) {
  // A script named by the program has no including file, so these messages carry no file and line
  // in front.
  ClearLog();
  CEngResourceManager none("missing.res");
  CEngResourceManager outside("/abs/x.res");
  EXPECT_EQ(LogLines(), V({"Script 'missing.res' not found.",
                           "Script '/abs/x.res' leaves the data folder; not loaded."}));

  Load("Texture t { filename = \"../../secret.png\" }\nStringTable st { filename = \"/etc/hosts\" }");
  EXPECT_EQ(LogLines(), V({"s.res, line 1: File name '../../secret.png' leaves the data folder; ignored.",
                           "s.res, line 2: File name '/etc/hosts' leaves the data folder; ignored."}));
  auto* t = static_cast<RTexture*>(mgr_->FindResource(RES_TEXTURE, "t"));
  ASSERT_NE(t, nullptr);
  // Only the file name is dropped: the texture itself is registered, with an empty name in place
  // of the refused one.
  EXPECT_EQ(t->filename, "");
  // Every block the load hook handed out has come back through the free hook, also after loads
  // that reported errors.
  EXPECT_EQ(Served().outstanding, 0);
}

}  // namespace
