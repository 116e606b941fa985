// The GUI container: the cursor it draws, mouse routing with the lock while
// a button is held, keyboard navigation of the focus, entering and leaving,
// and the control list operations. Window events come through the fake
// platform and the engine's own main loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/gui_container.h"
#include "engine/gfx/sprite.h"
#include "tests/engine/gfx/effects/loop_fixture.h"

namespace {

using effecttest::DeviceOf;
using plat::OsEventType;
using V = std::vector<std::string>;

// A control that writes down every call it gets and acts on the calls the
// test names.
class Recorder : public CEngGuiControl {
 public:
  Recorder(int anId, float x1, float y1, float x2, float y2, V* log) : log_(log) {
    id = anId;
    rect = engRect(x1, y1, x2, y2);
  }
  void Enter() override { Note("enter"); }
  void Leave() override { Note("leave"); }
  void Reset() override { Note("reset"); }
  bool IsDone() override { return doneAfter-- <= 0; }
  void Focus(bool f) override { Note(f ? "focus+" : "focus-"); }
  void MouseOver(bool o) override { Note(o ? "over+" : "over-"); }
  bool MouseMove(float x, float y) override {
    return Note("move " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
  }
  bool MouseLButton(bool d) override { return Note(d ? "ldown" : "lup"); }
  bool MouseRButton(bool d) override { return Note(d ? "rdown" : "rup"); }
  bool MouseWheel(int n) override { return Note("wheel " + std::to_string(n)); }
  bool KeyClick(int key, int chr) override {
    return Note("key " + std::to_string(key) + "," + std::to_string(chr));
  }
  void SetColor(uint32 c) override {
    CEngGuiControl::SetColor(c);
    Note("color");
  }

  std::vector<std::string> actsOn;  // calls that report an action
  int doneAfter = 0;                // IsDone is false this many times

 private:
  bool Note(const std::string& what) {
    log_->push_back(std::to_string(id) + " " + what);
    for (const std::string& a : actsOn)
      if (what.rfind(a, 0) == 0) return true;
    return false;
  }
  V* log_;
};

class GuiTest : public effecttest::LoopTest {
 protected:
  Recorder* Add(int id, float x1, float y1, float x2, float y2) {
    auto c = std::make_unique<Recorder>(id, x1, y1, x2, y2, &calls);
    Recorder* raw = c.get();
    gui.AddCtrl(std::move(c));
    return raw;
  }
  // One window event a frame; Update's result of every frame.
  std::vector<int> Frames(const std::vector<std::function<void()>>& events) {
    std::vector<int> results;
    Run(
        static_cast<int>(events.size()),
        [&](int pass) {
          if (pass < static_cast<int>(events.size())) events[static_cast<size_t>(pass)]();
        },
        [&](int) { results.push_back(gui.Update(0.01f)); });
    return results;
  }
  std::function<void()> Move(int x, int y) {
    return [=, this] { fake.os.QueueMouse(OsEventType::MouseMove, x, y); };
  }
  std::function<void()> Button(OsEventType type, int key) {
    return [=, this] {
      if (type == OsEventType::ButtonDown)
        fake.os.heldKeys.insert(key);
      else
        fake.os.heldKeys.erase(key);
      fake.os.QueueMouse(type, -1, -1, key);
    };
  }
  std::function<void()> Key(int vk, int chr = 0) {
    return [=, this] { fake.os.QueueKey(OsEventType::KeyDown, vk, chr); };
  }

  CEngGui gui;
  V calls;
};

TEST_F(GuiTest, TheCursorIsDrawnAtTheMouseOnlyOverTheWindow) {
  CEngSprite cursor(nullptr, 0, 0, 8, 8);
  cursor.hotX = cursor.hotY = 2;
  gui.SetCursor(&cursor);
  const std::vector<std::function<void()>> before = {
      Move(100, 50),
      [this] { fake.os.cursorOver = false; },
      [this] {
        fake.os.cursorOver = true;
        gui.SetCursor(nullptr);
      },
  };
  std::vector<uint64_t> drawn;
  std::vector<float> cornerX;
  Run(
      3,
      [&](int pass) {
        if (pass < 3) before[static_cast<size_t>(pass)]();
      },
      [&](int) { EXPECT_EQ(gui.Update(0.01f), 0); },
      [&](int) {
        const uint64_t start = DeviceOf(eng)->Counters().primitives;
        ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
        gui.Render();
        eng->Gfx_EndScene();
        drawn.push_back(DeviceOf(eng)->Counters().primitives - start);
        cornerX.push_back(cursor.quad.v[0].x);
      });
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_GT(drawn[0], 0u);
  EXPECT_FLOAT_EQ(cornerX[0], 98);  // the hot spot at the mouse
  EXPECT_EQ(drawn[1], 0u);          // outside the window
  EXPECT_EQ(drawn[2], 0u);          // no cursor
}

TEST_F(GuiTest, TheMouseGoesToTheTopmostControlAndStaysLockedWhileHeld) {
  Recorder* a = Add(1, 0, 0, 100, 100);
  Recorder* b = Add(2, 50, 50, 150, 150);  // on top of a where they overlap
  b->actsOn = {"ldown", "lup"};
  a->actsOn = {"wheel"};
  const std::vector<int> results = Frames({
      Move(75, 75),
      Button(OsEventType::ButtonDown, 1),
      Move(10, 10),  // still held: b keeps the mouse
      Button(OsEventType::ButtonUp, 1),
      Move(11, 10),
      [this] { fake.os.QueueMouse(OsEventType::Wheel, -1, -1, 2); },
      Move(300, 300),
  });
  EXPECT_EQ(results, std::vector<int>({0, 2, 0, 2, 0, 1, 0}));
  EXPECT_EQ(calls, V({"2 over+", "2 move 25,25",
                      // The press locks and focuses it; the action ends the step.
                      "2 focus+", "2 ldown", "2 move -40,-40", "2 lup", "2 over-", "1 over+", "1 move 11,10",
                      "1 wheel 2", "1 over-"}));
  EXPECT_EQ(gui.GetFocus(), 2);

  // A disabled control is not under the mouse; the one below it is.
  calls.clear();
  gui.EnableCtrl(2, false);
  EXPECT_EQ(Frames({Move(120, 60), Move(75, 75)}), std::vector<int>({0, 0}));
  EXPECT_EQ(calls, V({"1 over+", "1 move 75,75"}));
}

TEST_F(GuiTest, ArrowKeysMoveTheFocusByTheNavigationMode) {
  // Away from the mouse, which stays at (0, 0).
  for (int id = 1; id <= 4; ++id) Add(id, 100, 100, 110, 110);
  gui.GetCtrl(3)->bStatic = true;  // never takes the focus
  const struct {
    int mode;
    std::vector<int> keys;
    std::vector<int> focus;  // after each key
  } cases[] = {
      // Without a focus, forwards starts at the first; it stops at the end.
      {GUI_LEFTRIGHT,
       {GUI_KEY_RIGHT, GUI_KEY_RIGHT, GUI_KEY_RIGHT, GUI_KEY_RIGHT, GUI_KEY_LEFT, GUI_KEY_DOWN},
       {1, 2, 4, 4, 2, 2}},
      {GUI_UPDOWN | GUI_CYCLED,
       {GUI_KEY_DOWN, GUI_KEY_UP, GUI_KEY_UP, GUI_KEY_DOWN, GUI_KEY_DOWN},
       {1, 4, 2, 4, 1}},
      // Without a focus, backwards starts at the last; it stops at the start.
      {GUI_UPDOWN, {GUI_KEY_UP, GUI_KEY_UP, GUI_KEY_UP, GUI_KEY_UP}, {4, 2, 1, 1}},
      {GUI_NONAVKEYS, {GUI_KEY_RIGHT, GUI_KEY_DOWN}, {0, 0}},
  };
  for (const auto& c : cases) {
    gui.SetFocus(0);
    gui.SetNavMode(c.mode);
    std::vector<std::function<void()>> events;
    for (int k : c.keys) events.push_back(Key(k));
    std::vector<int> focus;
    Run(
        static_cast<int>(events.size()),
        [&](int pass) {
          if (pass < static_cast<int>(events.size())) events[static_cast<size_t>(pass)]();
        },
        [&](int) {
          gui.Update(0.01f);
          focus.push_back(gui.GetFocus());
        });
    EXPECT_EQ(focus, c.focus) << c.mode;
  }
}

TEST_F(GuiTest, OtherKeysGoToTheFocusedControl) {
  Recorder* a = Add(1, 100, 100, 110, 110);
  Add(2, 100, 100, 110, 110);
  a->actsOn = {"key 65"};
  gui.SetNavMode(GUI_LEFTRIGHT);
  gui.SetFocus(1);
  calls.clear();
  EXPECT_EQ(Frames({Key('A', 'a'), Key('B', 'b'), Key(GUI_KEY_UP)}), std::vector<int>({1, 0, 0}));
  EXPECT_EQ(calls, V({"1 key 65,97", "1 key 66,98", "1 key 38,0"}));
}

TEST_F(GuiTest, EnteringAndLeavingWaitForEveryControl) {
  Recorder* a = Add(1, 100, 100, 110, 110);
  Recorder* b = Add(2, 100, 100, 110, 110);
  gui.SetFocus(2);
  a->doneAfter = 1;
  gui.Enter();
  EXPECT_EQ(gui.Update(0.01f), 0);  // a is not done yet
  EXPECT_EQ(gui.Update(0.01f), 0);  // done: entering is over
  EXPECT_EQ(gui.GetFocus(), 2);

  b->doneAfter = 2;
  gui.Leave();
  EXPECT_EQ(gui.GetFocus(), 0);
  std::vector<int> results;
  for (int i = 0; i < 4; ++i) results.push_back(gui.Update(0.01f));
  EXPECT_EQ(results, std::vector<int>({0, 0, -1, -1}));
  EXPECT_EQ(calls, V({"2 focus+", "1 enter", "2 enter", "1 leave", "2 leave"}));
}

TEST_F(GuiTest, TheControlList) {
  Recorder* a = Add(1, 0, 0, 10, 20);
  Add(2, 5, 5, 15, 15);
  EXPECT_EQ(gui.GetCtrl(1), a);
  EXPECT_EQ(gui.GetCtrl(9), nullptr);
  EXPECT_EQ(a->gui, &gui);

  gui.MoveCtrl(1, 100, 200);
  EXPECT_EQ(a->rect, engRect(100, 200, 110, 220));
  gui.Move(-100, 5);
  EXPECT_EQ(a->rect, engRect(0, 205, 10, 225));
  gui.ShowCtrl(1, false);
  gui.ShowCtrl(9, false);
  EXPECT_FALSE(a->bVisible);
  calls.clear();
  gui.SetColor(0x11223344u);
  EXPECT_EQ(a->color, 0x11223344u);

  // Focus: a hidden control does not take it; an unknown id clears it; the
  // focused one again changes nothing.
  gui.SetFocus(1);
  EXPECT_EQ(gui.GetFocus(), 0);
  gui.SetFocus(2);
  gui.SetFocus(2);
  gui.SetFocus(42);
  EXPECT_EQ(gui.GetFocus(), 0);
  EXPECT_EQ(calls, V({"1 color", "2 color", "2 focus+", "2 focus-"}));

  // Deleting the focused control leaves nothing pointing at it.
  gui.SetFocus(2);
  gui.DelCtrl(2);
  EXPECT_EQ(gui.GetCtrl(2), nullptr);
  EXPECT_EQ(gui.GetFocus(), 0);
  gui.Reset();
  EXPECT_EQ(gui.Update(0.01f), 0);
}

}  // namespace
