// The GUI tests that need the real platform: the engine on SDL's offscreen
// driver with an OpenGL context, mouse events pushed into SDL's queue as the
// system would send them (one handled per pass of the main loop), page files
// served from memory, and the back buffer read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/eng.h"

namespace guitest {

class LiveGuiTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  void SetUp() override;
  void TearDown() override;

  // One pass of the main loop with only this mouse event waiting, then the
  // GUI's frame (the frame flags reset, the clicked set emptied, the GUI
  // manager updated) unless updateGui is false.
  void MouseMove(int x, int y, bool updateGui = true);
  void MouseDown(int x, int y, bool updateGui = true);
  void MouseUp(int x, int y, bool updateGui = true);
  // A press and release both waiting for one pass (a quick tap), then the
  // GUI's frame.
  void Tap(int x, int y);
  // A pass without an event.
  void Idle();

  // Draws the current page (under it, the control drawn by hand, if any) on
  // black and reads one pixel of the back buffer.
  void DrawPage(const std::function<void()>& under = nullptr);
  uint32_t Pixel(int x, int y);
  std::string Log() const;
  // The log's "GUI:" lines but the notes that a class stands in as a plain
  // control: the pages name classes of the folders above the GUI, which this
  // suite does not link, and only the first case to load a page in the
  // process writes those notes.
  std::string GuiProblems() const;

  ENG* eng = nullptr;

 private:
  void Pass(const void* sdlEvent, bool updateGui) { Pass(sdlEvent, sdlEvent ? 1 : 0, updateGui); }
  void Pass(const void* sdlEvents, int count, bool updateGui);

  std::string logPath_;
};

// A pixel of a picture of the demo tree (ARGB); 0, and a failure of the
// test, when the picture can't be read or has no such pixel.
uint32_t PictureTexel(const char* file, int x, int y);

}  // namespace guitest
