// The text controls' set-up: the GUI fixture with main resources served
// from memory. The font "fnt_test" (and "fnt_second", another font of the
// same file) has glyphs 10 units wide and 20 high, without offsets, for the
// letters, the digits, the blank, "|", "ä" and "ö"; the sprite "spt_frame"
// is a 32 x 32 picture.
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/edit_field.h"
#include "gui/gui_hooks.h"
#include "gui/text.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/served_files.h"

namespace guitest {

inline constexpr int kTestGlyphWidth = 10;
inline constexpr int kTestGlyphHeight = 20;

// Glyphs on a grid of 16 columns; each "Char" line names its character by
// the hexadecimal bytes of its UTF-8 form.
inline std::string TestFontFile() {
  std::string chars = " |";
  for (char c = 'A'; c <= 'Z'; ++c) chars += c;
  for (char c = 'a'; c <= 'z'; ++c) chars += c;
  for (char c = '0'; c <= '9'; ++c) chars += c;
  const std::string extra[] = {"C3A4", "C3B6"};  // ä, ö
  std::string file = "[ENGFONT]\nBitmap = t.png\n";
  int cell = 0;
  auto line = [&](const std::string& hex) {
    const int gx = (cell % 16) * kTestGlyphWidth, gy = (cell / 16) * kTestGlyphHeight;
    file += "Char = " + hex + ", " + std::to_string(gx) + ", " + std::to_string(gy) + ", " +
            std::to_string(kTestGlyphWidth) + ", " + std::to_string(kTestGlyphHeight) + ", 0, 0\n";
    ++cell;
  };
  for (char c : chars) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
    line(hex);
  }
  for (const std::string& hex : extra) line(hex);
  return file;
}

// The files the engine's load hook serves, by exact name.
inline std::map<std::string, std::string>& TestFiles() { return test::ServedFiles(); }
inline void* ServeTestFile(const char* name, uint32* size) { return test::ServeFile(name, size); }

// "main.res" with its font (white glyphs) and frame picture (0xFF3366CC).
inline void PutTestResourceFiles() {
  TestFiles()["t.png"] = test::EncodePng(test::Pixels(160 * 100, 0xFFFFFFFFu), 160, 100);
  TestFiles()["frame.png"] = test::EncodePng(test::Pixels(32 * 32, 0xFF3366CCu), 32, 32);
  TestFiles()["t.fnt"] = TestFontFile();
  TestFiles()["main.res"] =
      "Texture tex_frame { filename = frame.png }\n"
      "Sprite spt_frame { texture = tex_frame rect = 0, 0, 32, 32 }\n"
      "Font fnt_test { filename = t.fnt }\n"
      "Font fnt_second { filename = t.fnt }\n";
}

class TextTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    PutTestResourceFiles();
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, &ServeTestFile);
    resources = std::make_unique<CEngResourceManager>("main.res");
    gResources = resources.get();
    GetGuiManager().SwitchPage(2);
  }
  void TearDown() override {
    ResetGui();
    gResources = nullptr;
    resources.reset();
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
    TestFiles().clear();
    GuiTest::TearDown();
  }

  // A control of class T at (x, y), w x h, with the keys, initialised; the
  // font is "fnt_test" unless the keys name another.
  template <class T>
  T* MakeText(const std::map<std::string, std::string>& keys, float x = 100, float y = 50, int w = 200,
              int h = 40, int type = GUI_TYPE_TEXT) {
    T* text = Add<T>(Page(2), "text", x, y, w, h, type);
    text->SetProperty("font_name", "fnt_test");
    for (const auto& [key, value] : keys) text->SetProperty(key, value);
    EXPECT_TRUE(text->Init());
    return text;
  }

  CEngFont* Font(const char* name = "fnt_test") { return resources->GetFont(name); }

  std::unique_ptr<CEngResourceManager> resources;
};

}  // namespace guitest
