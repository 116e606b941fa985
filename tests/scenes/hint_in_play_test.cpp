// The hint as a player takes it in the demo room, read off the screen: a
// quick click on the hint button sends a light from the button across the
// room to the object the hint points at, the object is ringed with sparkles
// until a press on the room dismisses them, and the button's charge bar shows
// grey, fills and goes once the hint is ready again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace hint_in_play {

using test::gRun;

constexpr int kScreenW = 1024, kScreenH = 768;
// Seconds of play after the press at which the bar is read while it fills.
constexpr int kFillingEarly = 30, kFillingLate = 55;
// A bare stretch of the room's wall.
constexpr int kWallX = 640, kWallY = 100;

CFindObject* Room() { return CurrentSubLocation == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr; }
CBaseGui* PlayControl(const char* name) { return GetGuiManager().FindControl(2, name); }
CBaseGui* HintButton() { return test::HudButton("ButtonHint"); }

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  int cx() const { return x + w / 2; }
  int cy() const { return y + h / 2; }
};

// The screen box the object covers, by hit tests on a grid; empty when it
// covers no point.
Box ObjectBox(CBaseGame* game, const CWorldObject* object) {
  int x0 = kScreenW, y0 = kScreenH, x1 = -1, y1 = -1;
  for (int y = 4; y < kScreenH; y += 4)
    for (int x = 4; x < kScreenW; x += 4)
      if (gWorldObjectRegistry.FindObjectAtPoint(static_cast<float>(x), static_cast<float>(y), game, false) ==
          object) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  return x1 < 0 ? Box{} : Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Pixels of the rectangle that light drawn over the room made brighter than
// the same pixels before the press: every channel up (a falling leaf moves
// the red alone), the brightest by much.
int LitPixels(const std::vector<uint32_t>& before, int x, int y, int w, int h) {
  x = std::clamp(x, 0, kScreenW - 1);
  y = std::clamp(y, 0, kScreenH - 1);
  w = std::min(w, kScreenW - x);
  h = std::min(h, kScreenH - y);
  const std::vector<uint32_t> now = test::ScreenRect(x, y, w, h);
  if (now.size() != static_cast<size_t>(w) * h || before.size() != static_cast<size_t>(kScreenW) * kScreenH)
    return -1;
  int lit = 0;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const uint32_t a = before[static_cast<size_t>(y + row) * kScreenW + x + col];
      const uint32_t b = now[static_cast<size_t>(row) * w + col];
      int least = 255, most = -255;
      for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((b >> shift) & 0xFF) - static_cast<int>((a >> shift) & 0xFF);
        least = std::min(least, d);
        most = std::max(most, d);
      }
      lit += least >= 30 && most >= 60 ? 1 : 0;
    }
  return lit;
}

// The charge bar's pixels at the button's top: its grey and its green.
void BarPixels(const Box& button, int* grey, int* green) {
  *grey = *green = 0;
  for (uint32_t p : test::ScreenRect(button.x, button.y, button.w, 6)) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    *grey += std::abs(r - 80) <= 12 && std::abs(g - 88) <= 12 && std::abs(b - 96) <= 12 ? 1 : 0;
    *green += g >= 160 && r < 130 && b < 120 ? 1 : 0;
  }
}

class HintInPlay : public test::ScreenReadingTest {};

struct HintReads {
  int step = 0, since = 0, pressFrame = -1;
  std::vector<uint32_t> before;
  Box button, target;
  std::string targetType;
  int pathLit = 0, targetLit = 0, targetLitAfterPress = -1;
  int greyEarly = -1, greenEarly = -1, greenFilling = -1, greenLater = -1, greyAfter = -1, greenAfter = -1;
  bool enabledAfter = false, enabledWhileCharging = true;
};

// The light about the object hinted at.
int TargetLit(const HintReads& s) {
  return LitPixels(s.before, s.target.cx() - 70, s.target.cy() - 70, 140, 140);
}

TEST_F(HintInPlay, TheLightFliesToTheObjectRingsItAndTheBarRefills) {
  HintReads s;
  // The frames about the press are all drawn: a press also acts in the
  // drawing of its frame.
  gRun.drawNow = [&] {
    return test::ScreenReadPending() || (s.pressFrame >= 0 && gRun.frames - s.pressFrame < 80);
  };
  // The object hinted at, taken as the press gives the hint.
  gRun.afterFrame = [&] {
    CFindObject* room = Room();
    if (s.pressFrame < 0 || s.target.w || !room || !room->hintTarget) return;
    s.target = ObjectBox(room, room->hintTarget);
    if (room->hintTarget->GetDesc()) s.targetType = room->hintTarget->GetDesc()->type;
  };
  gRun.steps = [&]() -> bool {
    CFindObject* room = Room();
    CBaseGui* button = HintButton();
    if (!room || !button) return false;
    ++s.since;
    auto next = [&](int step) {
      s.step = step;
      s.since = 0;
    };
    const int after = s.pressFrame < 0 ? -1 : gRun.frames - s.pressFrame;
    const int perSecond = 1000 / test::kFrameMs;
    switch (s.step) {
      case 0:  // the room's first find made, nothing over the room, the hint ready
        if (room->foundCounts["apple"] == 0 || test::IsShown(PlayControl("hint_splash")) ||
            test::IsShown(PlayControl("title_game_dialog")) || !button->IsEnabled())
          return s.since > 2000;
        if (s.since < 40) return false;
        test::gScreenRead = [&s] { s.before = test::ScreenRect(0, 0, kScreenW, kScreenH); };
        next(1);
        return false;
      case 1: {  // the press
        if (s.before.empty()) return s.since > 10;
        const engVector at = button->GetScreenPosition(true);
        const auto* shape = dynamic_cast<const CAnimObject*>(button);
        s.button = {static_cast<int>(at.x), static_cast<int>(at.y), shape ? shape->size.width : 48,
                    shape ? shape->size.height : 48};
        // A quick click, as a real mouse gives: the press and the release in
        // one frame.
        test::ClickControl(button, "hint", 0, true);
        s.pressFrame = gRun.frames + 1;
        next(2);
        return false;
      }
      case 2: {  // the light on its way, then at the object
        if (after < 1) return false;
        if (!s.target.w) return after > 10;
        if (after == 4)
          test::gScreenRead = [&s] {
            BarPixels(s.button, &s.greyEarly, &s.greenEarly);
            s.enabledWhileCharging = HintButton()->IsEnabled();
          };
        else if (after < 2 * perSecond) {
          // Halfway between the button and the object, far from both.
          const int x = (s.button.cx() + s.target.cx()) / 2, y = (s.button.cy() + s.target.cy()) / 2;
          test::gScreenRead = [&s, x, y] {
            s.pathLit = std::max(s.pathLit, LitPixels(s.before, x - 40, y - 40, 80, 80));
          };
        } else if (after < 3 * perSecond) {
          test::gScreenRead = [&s] { s.targetLit = std::max(s.targetLit, TargetLit(s)); };
        } else if (after == 3 * perSecond) {
          // A press on the bare wall dismisses the hint.
          if (gWorldObjectRegistry.FindObjectAtPoint(kWallX, kWallY, room, false)) return true;
          test::ClickInOneFrame(kWallX, kWallY, "wall", 0);
        } else if (after == 5 * perSecond) {
          test::gScreenRead = [&s] { s.targetLitAfterPress = TargetLit(s); };
          next(3);
        }
        return false;
      }
      case 3:  // the bar fills while the hint recharges
        if (after == kFillingEarly * perSecond)
          test::gScreenRead = [&s] {
            int grey = 0;
            BarPixels(s.button, &grey, &s.greenFilling);
          };
        if (after == kFillingLate * perSecond)
          test::gScreenRead = [&s] {
            int grey = 0;
            BarPixels(s.button, &grey, &s.greenLater);
          };
        if (!button->IsEnabled()) return after > 200 * perSecond;
        next(4);
        return false;
      case 4:  // charged: the bar goes, the button takes presses again
        if (s.since == 5)
          test::gScreenRead = [&s] {
            BarPixels(s.button, &s.greyAfter, &s.greenAfter);
            s.enabledAfter = HintButton()->IsEnabled();
          };
        return s.since > 6;
      default:
        return true;
    }
  };
  Play("novfs", 6000, test::ReadingRender);
  const std::string where =
      "step " + std::to_string(s.step) + ", hint at \"" + s.targetType + "\": " + gRun.log;
  ASSERT_GT(s.target.w, 0) << "the hint points at an object of the room; " << where;
  EXPECT_GT(s.pathLit, 40) << "the light seen between the button and the object; " << where;
  EXPECT_GT(s.targetLit, 400) << "sparkles about the object; " << where;
  EXPECT_GE(s.targetLitAfterPress, 0) << "read after a press on the wall; " << where;
  EXPECT_LT(s.targetLitAfterPress, 40) << "a press on the room dismisses the hint";
  EXPECT_GT(s.greyEarly, 200) << "the bar drawn grey after the press";
  EXPECT_EQ(s.greenEarly, 0) << "nothing charged yet";
  EXPECT_FALSE(s.enabledWhileCharging) << "the button waits for the charge";
  EXPECT_GT(s.greenFilling, 0) << "the bar fills";
  EXPECT_GT(s.greenLater, s.greenFilling) << "and goes on filling";
  EXPECT_TRUE(s.enabledAfter) << "charged, the button takes presses again; " << where;
  EXPECT_EQ(s.greenAfter, 0) << "the bar goes once charged";
  EXPECT_LT(s.greyAfter, 10);
}

}  // namespace hint_in_play
