// The text of documents in memory is UTF-8 whatever the file held: Latin-1
// documents are converted, documents that claim UTF-8 falsely are refused,
// and what is written loads back to an equal record. Texts that end inside a
// multi-byte sequence are never read past their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/helpers/xml_files.h"
#include "engine/resources/vfs_files.h"
#include "schema/minigame_states.h"
#include "tests/support/xml_test_util.h"
#include "xmlbind/xml_document.h"

namespace {

const std::string kE = "\xC3\xA9";  // é in UTF-8

// A virtual file system that serves one text under every name.
std::string gServed;
void* ServeText(const char*, uint32* size) {
  char* buffer = new char[gServed.size() + 1];
  std::copy(gServed.begin(), gServed.end(), buffer);
  buffer[gServed.size()] = '\0';
  if (size) *size = static_cast<uint32>(gServed.size());
  return buffer;
}
void FreeServed(void** buffer) {
  delete[] static_cast<char*>(*buffer);
  *buffer = nullptr;
}

// A saved state of strings as a file might hold it: `head` before the root,
// `value` as the one string.
std::string StateText(const std::string& head, const std::string& value) {
  return head + "<Serialize><serialize_string size=\"1\"><s>" + value + "</s></serialize_string></Serialize>";
}

TEST(Encoding, LatinOneTextIsConvertedAndWhatIsWrittenLoadsBackEqual) {
  xmltest::EngineLog log("encoding_latin1");
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"no declaration", StateText("", "caf\xE9")},
      {"declaration without encoding", StateText("<?xml version=\"1.0\" ?>", "caf\xE9")},
      {"declared Latin-1", StateText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "caf\xE9")},
      {"UTF-8 without declaration", StateText("", "caf" + kE)},
      {"declared UTF-8", StateText("<?xml version='1.0' encoding='utf-8'?>", "caf" + kE)},
      {"byte-order mark", "\xEF\xBB\xBF" + StateText("", "caf" + kE)},
      {"character reference", StateText("", "caf&#233;")},
      {"declared Latin-1, valid UTF-8",
       StateText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "caf" + kE)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TSVecStringSerialize state;
    ASSERT_TRUE(ReadMiniGameState(k.text, &state));
    ASSERT_EQ(state.serialize_string, std::vector<std::string>{"caf" + kE});
    const std::string written = WriteMiniGameState(state);
    TSVecStringSerialize again;
    ASSERT_TRUE(ReadMiniGameState(written, &again)) << written;
    EXPECT_EQ(again, state);
    EXPECT_EQ(WriteMiniGameState(again), written);
  }
}

TEST(Encoding, TextClaimingUtf8ThatIsNotIsRefusedWithAReason) {
  const std::string texts[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>caf\xE9</a>",
      "\xEF\xBB\xBF<a>caf\xE9</a>",
  };
  for (const std::string& text : texts) {
    TiXmlDocument doc;
    std::string error;
    EXPECT_FALSE(ParseXmlText(&doc, text, &error));
    EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
    EXPECT_EQ(doc.FirstChildElement(), nullptr);
  }
}

// The text in a block whose bytes go on past its terminating zero with
// `beyond` (a shorter size keeps the block and its bytes): a parser that
// steps over the zero reads them. The XML library is not built with the
// address sanitizer, so this is how a read past the end shows.
std::string WithBytesBeyondTheEnd(const std::string& text, const std::string& beyond) {
  std::string block = text + '\0' + beyond;
  block.resize(text.size());
  return block;
}

TEST(Encoding, TextEndingInsideASequenceIsNotReadPastItsEnd) {
  // Each text is cut inside a multi-byte sequence; the bytes beyond its end
  // would complete the document for a parser that skipped the whole sequence
  // over the terminating zero.
  struct Case {
    std::string text, beyond;
  };
  // A declaration makes the parser read the text as UTF-8.
  const std::string declared = "<?xml version=\"1.0\"?>";
  const Case cases[] = {
      {declared + "<Scene>\xF0", "XX</Scene>"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Scene>\xF0", "XX</Scene>"},
      {declared + "<Scene>\xE2\x82", "XX</Scene>"},
      {declared + "<Scene a='\xF0", "XX'/>"},
      {declared + "<Scene><a>x</a\xF4", "XX></Scene>"},
      {declared + "<a><!-- \xF0", "XX--></a>"},
      {"<Scene>\xF0", "XX</Scene>"},
  };
  SetVfsFileOperations(ServeText, FreeServed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TiXmlDocument doc;
    std::string error;
    EXPECT_FALSE(ParseXmlText(&doc, WithBytesBeyondTheEnd(c.text, c.beyond), &error));
    gServed = c.text;
    TiXmlDocument served;
    EXPECT_TRUE(LoadFileInto("served.xml", &served));
    EXPECT_TRUE(served.Error());
  }
  SetVfsFileOperations(nullptr, nullptr);
}

}  // namespace
