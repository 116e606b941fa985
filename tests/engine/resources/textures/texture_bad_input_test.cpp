// Broken image files: from memory, by name and from a pack they give no
// texture (or one that never loads), the texts the engine posts and a line
// in its log; nothing reads past a buffer (the sanitizer build runs these).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "tests/engine/resources/textures/texture_fixture.h"

namespace textest {
namespace {

// PNG stores its numbers with the highest byte first: 1 << 30 is written as 40 00 00 00. The four
// bytes from "at" must already exist, as the string is not grown.
void Put32BigEndian(std::string* s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
// DDS stores the lowest byte first: 1 << 20 is written as 00 00 10 00. The bytes must exist here
// too.
void Put32(std::string* s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>(v >> (8 * i));
}

// Each call encodes afresh, so a case can damage its copy without touching another's.
std::string Png() { return EncodePng(QuarterPattern(32, 32), 32, 32); }
std::string Jpeg() { return EncodeJpeg(QuarterPattern(32, 32), 32, 32); }
std::string Dds() { return EncodeDds(QuarterPattern(32, 32), 32, 32, DdsKind::kDxt5); }

// The bytes come from a function so that encoding happens when the test runs, not when the cases
// are registered.
struct BrokenCase {
  const char* label;
  std::function<std::string()> make;
  bool headerReads;  // a load by name succeeds; the pixels fail later
};

class BrokenImages : public TextureTest, public ::testing::WithParamInterface<BrokenCase> {};

// The same bytes go in as memory twice and then as a file. Memory loads decode at once and fail
// for every case. A load by name reads just the header, so a file with sound header and damaged
// pixels yields a handle, and the failure shows at the first use of its pixels.
TEST_P(BrokenImages, GiveNoTextureAndALogLine) {
  const BrokenCase& c = GetParam();
  const std::string bytes = c.make();
  ASSERT_FALSE(bytes.empty());

  EXPECT_EQ(eng->Texture_Load(bytes.data(), static_cast<uint32>(bytes.size()), false), nullptr);
  // Data from memory has no file name to report, which is why the message ends after the blank.
  EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't create texture ");
  EXPECT_NE(Log().find("Texture_Load: "), std::string::npos);

  TEngImageInfo info;
  EXPECT_EQ(eng->Texture_LoadFromMemory(bytes.data(), static_cast<uint32>(bytes.size()), &info,
                                        "broken"),
            nullptr);
  EXPECT_NE(Log().find("Texture_LoadFromMemory: "), std::string::npos);

  Write("broken.img", bytes);
  // With size 0 the first argument is a file name, not data. The extension .img is the same for
  // every format, so it says nothing about the content.
  TextureHandle tex = eng->Texture_Load("broken.img", 0, false);
  if (!c.headerReads) {
    EXPECT_EQ(tex, nullptr);
    EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't create texture broken.img");
    return;
  }
  ASSERT_NE(tex, nullptr);
  // Locking needs the pixels, so it is the first call to decode them, and it reports the same text
  // as a load that fails outright.
  EXPECT_EQ(eng->Texture_Lock(tex, true, 0, 0, 0, 0), nullptr);
  EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't create texture broken.img");
  EXPECT_NE(Log().find("broken.img: "), std::string::npos);
  // Drawn, it stays without device texture and draws untextured.
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  Quad(10, 10, 8, 8, 0xFF0000FFu, tex);
  eng->Gfx_EndScene();
  EXPECT_EQ(tex->deviceTexture, nullptr);
  EXPECT_TRUE(tex->alphaMask.empty());
  // The point (14, 14) is the middle of the quad from (10, 10) to (18, 18), so it shows the quad's
  // own blue, with no texture colour mixed in.
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(14, 14), 0xFF0000FFu));
  EXPECT_FALSE(eng->Texture_HitTest(tex, 1, 1, false));
}

// Where a file is cut decides headerReads. A PNG has 8 bytes of signature and a 25 byte header
// chunk, so 80 bytes keep the header and 8 do not.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenImages,
    ::testing::Values(
        BrokenCase{"PngCutInItsData", [] { return Png().substr(0, 80); }, true},
        BrokenCase{"PngWithADamagedDataChunk",
                   [] {
                     std::string s = Png();
                     const size_t idat = s.find("IDAT");
                     // The chunk's data starts 4 bytes after the found name. Starting at 8 leaves
                     // the first bytes of the compressed stream alone, so the damage falls inside
                     // it, and the exclusive or with a nonzero value changes every byte it
                     // touches.
                     for (size_t i = idat + 8; i < idat + 20 && i < s.size(); ++i) s[i] ^= 0x5A;
                     return s;
                   },
                   true},
        BrokenCase{"PngSignatureOnly", [] { return Png().substr(0, 8); }, false},
        BrokenCase{"PngOfAHugeSize",
                   [] {
                     std::string s = Png();
                     // The width stands at 16, after the signature, the chunk's length and its
                     // name, 8 + 4 + 4 bytes.
                     Put32BigEndian(&s, 16, 1u << 30);
                     return s;
                   },
                   false},
        BrokenCase{"JpegCutInItsData",
                   [] {
                     const std::string s = Jpeg();
                     // FF DA marks the start of a scan. The frame header with the size comes
                     // before it, so the size can be read though the pixels cannot.
                     return s.substr(0, s.find("\xFF\xDA") + 30);  // into the first scan
                   },
                   true},
        BrokenCase{"JpegCutInItsHeader", [] { return Jpeg().substr(0, 20); }, false},
        BrokenCase{"DdsCutInItsHeader", [] { return Dds().substr(0, 100); }, false},
        BrokenCase{"DdsCutInItsBlocks",
                   [] {
                     const std::string s = Dds();
                     // One missing byte is enough to fail at the header: unlike the cut PNG and
                     // JPEG, the amount of block data follows from the size and format, so it can
                     // be compared without decoding.
                     return s.substr(0, s.size() - 1);
                   },
                   false},
        BrokenCase{"DdsOfAHugeSize",
                   [] {
                     std::string s = Dds();
                     Put32(&s, 16, 1u << 20);
                     return s;
                   },
                   false},
        BrokenCase{"DdsOfAnUnknownCompression",
                   [] {
                     std::string s = Dds();
                     // The compression code stands at 84 in a DDS file, counted with its 4 byte
                     // magic.
                     std::memcpy(&s[84], "ATI2", 4);
                     return s;
                   },
                   false},
        BrokenCase{"DdsWithChannelMasksBeyondItsPixels",
                   [] {
                     std::string s = EncodeDds(QuarterPattern(4, 4), 4, 4, DdsKind::kR5G6B5);
                     // The red mask stands at 92. This one needs bits 16 to 23, while a pixel of
                     // this format has only bits 0 to 15.
                     Put32(&s, 92, 0xFF0000u);
                     return s;
                   },
                   false},
        BrokenCase{"NotAnImage", [] { return std::string("just some text, no picture"); }, false}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.label); });

// The PNG with its header claiming another size (the header's check sum
// made to match), the rest of the file as it was.
std::string PngClaiming(uint32_t width, uint32_t height) {
  std::string s = Png();
  Put32BigEndian(&s, 16, width);
  Put32BigEndian(&s, 20, height);
  // The check sum covers the chunk's name and its 13 data bytes, 17 bytes from 12 on, and is
  // stored right behind them at 29. It has to be made after both sizes are written, or the file
  // could be refused for its check sum instead of its size.
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(s.data() + 12), 17);
  Put32BigEndian(&s, 29, static_cast<uint32_t>(crc));
  return s;
}

std::string JpegClaiming(uint16_t width, uint16_t height) {
  std::string s = Jpeg();
  // FF C0 starts the frame header of a baseline JPEG, so the encoder has to write that kind. After
  // the marker come two length bytes and one for the precision, then height before width, each
  // with the high byte first.
  const size_t sof = s.find("\xFF\xC0");
  s[sof + 5] = static_cast<char>(height >> 8);
  s[sof + 6] = static_cast<char>(height);
  s[sof + 7] = static_cast<char>(width >> 8);
  s[sof + 8] = static_cast<char>(width);
  return s;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search goes on one character after each match, so overlapping matches count too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(TextureTest, ASizeOverTheLimitsFailsAtTheHeaderBeforeAnyAllocationAndLogsOnce) {
  // The side limit is asked from the device, so the last case stays one past it whatever the
  // device allows.
  const int deviceSide = EngineTestAccess::Device(eng)->MaxTextureSize();
  struct Case {
    const char* label;
    std::string bytes;
  };
  // The cases differ in what they exceed. 4097 x 4096 is 16781312 pixels, one column more than a
  // 4096 square, with both sides moderate; the last has few pixels but one side too long.
  const Case cases[] = {
      {"png of 16384 x 16384", PngClaiming(16384, 16384)},
      {"jpeg of 16384 x 16384", JpegClaiming(16384, 16384)},
      {"png over the pixel budget", PngClaiming(4097, 4096)},
      {"png past the device's side", PngClaiming(static_cast<uint32_t>(deviceSide) + 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const uint32 size = static_cast<uint32>(c.bytes.size());
    EXPECT_EQ(eng->Texture_Load(c.bytes.data(), size, false), nullptr);
    EXPECT_EQ(eng->Texture_LoadFromMemory(c.bytes.data(), size, nullptr, "huge"), nullptr);
    Write("huge.img", c.bytes);
    EXPECT_EQ(eng->Texture_Load("huge.img", 0, false), nullptr);
    EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't create texture huge.img");
    EXPECT_NE(Log().find("huge.img: image size"), std::string::npos) << Log();
  }

  // A record whose file has grown past the limits since it was loaded: every
  // use fails at the header, and only the first one says so.
  Write("grown.png", PngClaiming(16384, 16384));
  // The record is made directly with a size of 32 x 32, as if the file had been small when loaded,
  // because Texture_Load would refuse the file as it is now.
  TextureHandle tex = EngineTestAccess::NewTextureRecord(eng, 32, 32, "grown.png", 1);
  // Three rounds of two calls make six attempts. The counts of one below show that the record
  // remembers its failure and doesn't report it again.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(eng->Texture_Lock(tex, true, 0, 0, 0, 0), nullptr);
    EXPECT_FALSE(eng->Texture_HitTest(tex, 1, 1, false));
  }
  EXPECT_EQ(tex->deviceTexture, nullptr);
  EXPECT_EQ(Count(Log(), "grown.png: image size"), 1u) << Log();
  EXPECT_EQ(Count(Log(), "Can't create texture grown.png"), 1u) << Log();
  eng->Texture_Free(tex, 0);
}

TEST_F(TextureTest, AMissingFileOrABrokenPackEntryGivesNoTexture) {
  EXPECT_EQ(eng->Texture_Load("missing.png", 0, false), nullptr);
  EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't create texture missing.png");
  // The log also names the resource that could not be loaded, apart from the texture message the
  // engine posts.
  EXPECT_NE(Log().find("Can't load resource: missing.png"), std::string::npos);
  EXPECT_EQ(eng->Texture_Load(nullptr, 0, false), nullptr);
  EXPECT_EQ(eng->Texture_Load("", 0, false), nullptr);
  // An empty name finds no unnamed record.
  TextureHandle created = MakeTexture(2, 2, {0});
  EXPECT_EQ(eng->Texture_LoadFromMemory(nullptr, 0, nullptr, ""), nullptr);
  // Had the empty name matched the created texture, the load would have shared it and raised its
  // references to 2.
  EXPECT_EQ(created->references, 1);
}

}  // namespace
}  // namespace textest
