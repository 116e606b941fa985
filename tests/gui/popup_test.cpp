// Popups: the frame cut from its texture and laid out around one, two and
// three lines of text, the grow-in and its restarts, the request of a frame,
// loading the set (retried, refused, bounded), and on the real device the
// frame standing above the mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/vfs_files.h"
#include "gui/popup_dialogs.h"
#include "platform/gpu/device.h"
#include "tests/support/text_fixture.h"
#include "tests/support/image_fixtures.h"

namespace {

using guitest::TextTest;

// The popup file, served through the virtual file system.
std::map<std::string, std::string>& VfsFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

void* VfsRead(const char* name, uint32* size) {
  auto it = VfsFiles().find(name ? name : "");
  if (it == VfsFiles().end()) return nullptr;
  auto* block = new char[it->second.size() + 1];
  std::memcpy(block, it->second.data(), it->second.size());
  block[it->second.size()] = 0;
  if (size) *size = static_cast<uint32>(it->second.size());
  return block;
}

void VfsFree(void** buffer) {
  if (!buffer) return;
  delete[] static_cast<char*>(*buffer);
  *buffer = nullptr;
}

// A popup entry: the frame's top-left piece at (4, 4, 16, 16), its
// bottom-right piece at (20, 20, 8, 8), the text 10 and 5 from the edges.
std::string Entry(const std::string& name, const std::string& sprite = "spt_frame",
                  const std::string& font = "fnt_test") {
  return "<PopupDialog><name>" + name + "</name><sprite>" + sprite + "</sprite><font>" + font +
         "</font><rect_top_left><x1>4</x1><y1>4</y1><x2>16</x2><y2>16</y2></rect_top_left>"
         "<rect_bottom_right><x1>20</x1><y1>20</y1><x2>8</x2><y2>8</y2></rect_bottom_right>"
         "<delta_text><x>10</x><y>5</y></delta_text></PopupDialog>";
}

std::string File(const std::string& entries) {
  return "<?xml version=\"1.0\" ?>\n<PopupDialogs>" + entries + "</PopupDialogs>\n";
}

class Popups : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    SetVfsFileOperations(&VfsRead, &VfsFree);
    PopupDialogSet::Destroy();
  }
  void TearDown() override {
    PopupDialogSet::Destroy();
    SetVfsFileOperations(nullptr, nullptr);
    VfsFiles().clear();
    TextTest::TearDown();
  }

  // The set loaded from a file of the entries.
  PopupDialogSet* Load(const std::string& entries) {
    VfsFiles()[PopupDialogSet::kPath] = File(entries);
    PopupDialogSet* set = PopupDialogSet::Instance();
    EXPECT_NE(set, nullptr);
    return set;
  }
};

TEST_F(Popups, TheFrameIsCutFromItsTextureAndLaidOutAroundOneTwoOrThreeLines) {
  PopupDialogSet* set = Load(Entry("tip"));
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->Popups().size(), 1u);
  CPopupDialog& tip = set->Popups()[0];
  ASSERT_NE(tip.texture, nullptr);
  EXPECT_EQ(tip.fontObject, Font());

  // Texture pieces of the 32 x 32 picture: columns 4-20, 20-20, 20-28.
  const TEngQuad& corner = tip.quads[0];
  EXPECT_FLOAT_EQ(corner.v[0].tx, 4.0f / 32);
  EXPECT_FLOAT_EQ(corner.v[2].tx, 20.0f / 32);
  EXPECT_FLOAT_EQ(tip.quads[8].v[2].tx, 28.0f / 32);
  EXPECT_FLOAT_EQ(tip.quads[8].v[2].ty, 28.0f / 32);
  EXPECT_EQ(corner.v[0].col, 0xFFFFFFFFu);
  EXPECT_EQ(corner.blend, BLEND_DEFAULT);

  struct Case {
    const wchar_t* text;
    float width, height;  // 2 x 10 + 4 + text width; 2 x 5 + 4 + lines x 20
  };
  const Case cases[] = {
      {L"AB", 44, 34},
      {L"AB\nCD", 44, 54},
      {L"AB\r\nCD", 44, 74},  // a carriage return counts as a line of its own
      {L"ABCD\nA", 64, 54},   // the widest line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    for (int call = 0; call < 20; ++call) DrawFrame([&] { RenderPopup(tip, 500, 400, c.text); });
    ASSERT_FLOAT_EQ(tip.scale, 1.0f);
    const float x0 = 500 - c.width / 2, y0 = 400 - c.height - 5;
    EXPECT_FLOAT_EQ(tip.quads[0].v[0].x, x0 + 4);  // the corner piece starts at its own left
    EXPECT_FLOAT_EQ(tip.quads[0].v[0].y, y0 + 4);
    EXPECT_FLOAT_EQ(tip.quads[0].v[2].x, x0 + 20);
    EXPECT_FLOAT_EQ(tip.quads[8].v[0].x, x0 + c.width - 8);
    EXPECT_FLOAT_EQ(tip.quads[8].v[2].x, x0 + c.width);
    EXPECT_FLOAT_EQ(tip.quads[8].v[2].y, 395) << "the bottom 5 above the mouse";
    EXPECT_FLOAT_EQ(tip.textX, x0 + 10);
    EXPECT_FLOAT_EQ(tip.textY, y0 + 5);
  }

  // Longer than the screen: laid out by the same rule, partly off screen.
  const std::wstring wide(200, L'A');
  for (int call = 0; call < 20; ++call) DrawFrame([&] { RenderPopup(tip, 10, 30, wide); });
  EXPECT_FLOAT_EQ(tip.quads[8].v[2].x, 10 + (2000 + 24) / 2.0f);
  EXPECT_FLOAT_EQ(tip.quads[0].v[0].x, 10 - (2000 + 24) / 2.0f + 4);
  EXPECT_FLOAT_EQ(tip.quads[0].v[0].y, 30 - 34 - 5 + 4);
}

TEST_F(Popups, ANewTextGrowsInOverTwentyRequestsAndRestartsWhenItChangesOrPauses) {
  PopupDialogSet* set = Load(Entry("tip") + Entry("other"));
  ASSERT_NE(set, nullptr);
  CPopupDialog& tip = set->Popups()[0];
  const auto frame = [&](int mx, int my, const char* name, const wchar_t* text) {
    fake.os.QueueMouse(plat::OsEventType::MouseMove, mx, my);
    Frame(20, [&] {
      if (name) set->Show(name, text);
      DrawFrame([&] { set->Render(); });
    });
  };
  std::vector<float> scales;
  for (int i = 0; i < 21; ++i) {
    frame(300 + i, 200, "tip", L"AB");  // the mouse moves: laid out again, not restarted
    scales.push_back(tip.scale);
  }
  EXPECT_FLOAT_EQ(scales[0], 0.05f);
  EXPECT_FLOAT_EQ(scales[9], 0.5f);
  EXPECT_FLOAT_EQ(scales[19], 1.0f) << "twenty requests";
  EXPECT_FLOAT_EQ(scales[20], 1.0f);
  EXPECT_FLOAT_EQ(tip.shownX, 320);
  EXPECT_FLOAT_EQ(tip.quads[8].v[2].x, 320 + 22);
  EXPECT_TRUE(set->GetRequestedText().empty()) << "the request is cleared";
  EXPECT_EQ(set->GetRequestedName(), "tip") << "the name stays";

  frame(320, 200, "tip", L"CD");
  EXPECT_FLOAT_EQ(tip.scale, 0.05f) << "a new text grows in again";
  frame(320, 200, "tip", L"CD");
  frame(320, 200, nullptr, nullptr);  // no request: the last popup sees no text
  EXPECT_FLOAT_EQ(tip.scale, 0.0f);
  EXPECT_TRUE(tip.shownText.empty());
  frame(320, 200, "tip", L"CD");
  EXPECT_FLOAT_EQ(tip.scale, 0.05f);

  // Two requests in one frame: only the second is drawn.
  CPopupDialog& other = set->Popups()[1];
  fake.os.QueueMouse(plat::OsEventType::MouseMove, 100, 100);
  Frame(20, [&] {
    set->Show("tip", L"first");
    set->Show("other", L"second");
    DrawFrame([&] { set->Render(); });
  });
  EXPECT_EQ(other.shownText, L"second");
  EXPECT_EQ(tip.shownText, L"CD") << "untouched";
  frame(100, 100, "nobody", L"text");  // no popup of that name: nothing drawn
  EXPECT_EQ(other.shownText, L"second");
}

TEST_F(Popups, LoadingIsRetriedRefusesAWrongRootBoundsTheCountAndSkipsMissingSprites) {
  StartLog();
  EXPECT_EQ(PopupDialogSet::Instance(), nullptr);
  EXPECT_EQ(PopupDialogSet::Instance(), nullptr);
  std::string log = Log();
  EXPECT_NE(log.find("PopupDialogs.xml: not found"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "retried, logged once: " << log;

  VfsFiles()[PopupDialogSet::kPath] = "<?xml version=\"1.0\" ?>\n<Popups>" + Entry("tip") + "</Popups>";
  EXPECT_EQ(PopupDialogSet::Instance(), nullptr);
  VfsFiles()[PopupDialogSet::kPath] = "<PopupDialogs><PopupDialog>";
  EXPECT_EQ(PopupDialogSet::Instance(), nullptr);
  log = Log();
  EXPECT_NE(log.find("the root element is not \"PopupDialogs\""), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;

  // An entry whose sprite is not found keeps zeroed quads and no font.
  PopupDialogSet* set = Load(Entry("lost", "spt_missing") + Entry("plain", "spt_frame", "fnt_missing"));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(PopupDialogSet::Instance(), set) << "kept once loaded";
  ASSERT_EQ(set->Popups().size(), 2u);
  const CPopupDialog& lost = set->Popups()[0];
  EXPECT_EQ(lost.texture, nullptr);
  EXPECT_EQ(lost.fontObject, nullptr);
  EXPECT_EQ(lost.quads[4].v[2].tx, 0.0f);
  const CPopupDialog& plain = set->Popups()[1];
  EXPECT_NE(plain.texture, nullptr);
  EXPECT_EQ(plain.fontObject, nullptr);
  set->Show("plain", L"AB");
  DrawFrame([&] { set->Render(); });
  EXPECT_TRUE(plain.shownText == L"AB") << "shown, without a layout";

  PopupDialogSet::Destroy();
  std::string many;
  for (size_t i = 0; i < PopupDialogSet::kMaxPopups + 3; ++i) many += Entry("p" + std::to_string(i));
  set = Load(many);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->Popups().size(), PopupDialogSet::kMaxPopups);
  EXPECT_NE(Log().find("259 popups, the first 256 are kept"), std::string::npos);
}

// ---- On the real device ----

// The popup set drawn each frame above the mouse, on a black screen.
struct PopupLoop {
  static inline ENG* eng = nullptr;
  static inline int frame = 0;
  static bool Frame() {
    if (frame == 0) eng->Input_SetMousePos(200, 150);
    if (PopupDialogSet* set = PopupDialogSet::Instance()) set->Show("tip", L"AB");
    return ++frame > 25;
  }
  static bool Render() {
    if (!eng->Gfx_BeginScene(nullptr)) return false;
    eng->Gfx_Clear(0xFF000000u);
    if (PopupDialogSet* set = PopupDialogSet::Instance()) set->Render();
    eng->Gfx_EndScene();
    return false;
  }
};

TEST(PopupPixels, TheFrameStandsAboveTheMouse) {
  ENG* eng = CreateEngine(ENG_VERSION);
  ASSERT_NE(eng, nullptr);
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateInt(INT_SCREEN_WIDTH, 320);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, 240);
  eng->System_SetStateFunc(FUNC_FRAME, PopupLoop::Frame);
  eng->System_SetStateFunc(FUNC_RENDER, PopupLoop::Render);
  guitest::PutTestResourceFiles();
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, &guitest::ServeTestFile);
  ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
  auto resources = std::make_unique<CEngResourceManager>("main.res");
  gResources = resources.get();
  SetVfsFileOperations(&VfsRead, &VfsFree);
  VfsFiles()[PopupDialogSet::kPath] = File(Entry("tip"));
  PopupDialogSet::Destroy();

  PopupLoop::eng = eng;
  PopupLoop::frame = 0;
  EXPECT_TRUE(eng->System_Start()) << eng->System_GetErrorMessage();
  float mx = 0, my = 0;
  eng->Input_GetMousePos(&mx, &my);
  EXPECT_FLOAT_EQ(mx, 200);
  EXPECT_FLOAT_EQ(my, 150);
  PopupDialogSet* set = PopupDialogSet::Instance();
  ASSERT_NE(set, nullptr);
  EXPECT_FLOAT_EQ(set->Popups()[0].scale, 1.0f);

  std::vector<uint32_t> px;
  auto* device = static_cast<gpu::Device*>(eng->Gfx_GetDevice());
  ASSERT_TRUE(device->ReadBackBuffer(0, 0, 320, 240, &px));
  const auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 320 + x] | 0xFF000000u; };
  // The frame around "AB" (20 x 20) is 44 x 34, centred on x 200 with its
  // bottom at 145; its pieces start at their texture offset (4, 4) inside
  // it, and the white text stands 10 and 5 from its corner.
  const uint32_t frame = 0xFF3366CCu, white = 0xFFFFFFFFu, black = 0xFF000000u;
  EXPECT_TRUE(test::Near(at(185, 120), frame, 2));
  EXPECT_TRUE(test::Near(at(220, 143), frame, 2));
  EXPECT_TRUE(test::Near(at(200, 140), frame, 2));
  EXPECT_TRUE(test::Near(at(195, 125), white, 2)) << "the text";
  EXPECT_EQ(at(200, 148), black) << "nothing between the frame and the mouse";
  EXPECT_EQ(at(200, 112), black) << "nothing above it";
  EXPECT_EQ(at(180, 130), black);
  EXPECT_EQ(at(223, 130), black);

  PopupDialogSet::Destroy();
  SetVfsFileOperations(nullptr, nullptr);
  VfsFiles().clear();
  gResources = nullptr;
  resources.reset();
  guitest::TestFiles().clear();
  eng->System_Release();
}

}  // namespace
