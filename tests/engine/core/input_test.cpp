// Input: window events into the queue and the per-frame state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"

namespace {

using plat::OsEventType;
using test::ScopedFakePlatform;

// Plays the part of the main loop by hand. Events are queued on the fake platform, Pump passes
// them to the engine, and Drain reads what the engine recorded. ClearInputQueue stands for the end
// of a frame.
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cursor is placed before the engine starts, because the engine takes its first mouse
    // position from it. Tests that move the mouse count from (100, 50).
    fake.os.cursorX = 100;
    fake.os.cursorY = 50;
    eng = CreateEngine(ENG_VERSION);
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    ASSERT_TRUE(eng->System_Initiate());
    // Events are taken only while the window is active, as in a running loop.
    EngineTestAccess::ChangeFocus(eng, true);
  }
  void TearDown() override { eng->System_Release(); }

  // Hands every queued window event to the engine, as the loop does.
  void Pump() {
    while (!fake.os.events.empty()) eng->System_ProcessMessages();
  }
  // Input_GetEvent gives one event a call, oldest first, and returns false when none is left.
  std::vector<TEngInputEvent> Drain() {
    std::vector<TEngInputEvent> out;
    TEngInputEvent e;
    while (eng->Input_GetEvent(&e)) out.push_back(e);
    return out;
  }

  // The fake is a member, so it outlives TearDown and is still in place while the engine shuts
  // down.
  ScopedFakePlatform fake;
  ENG* eng = nullptr;
};

TEST_F(Input, MouseStartsAtTheCursor) {
  float x = 0, y = 0;
  eng->Input_GetMousePos(&x, &y);
  EXPECT_FLOAT_EQ(x, 100);
  EXPECT_FLOAT_EQ(y, 50);
}

TEST_F(Input, HeldKeySetsItsDownBitOnceAndRepeatsCarryTheFlag) {
  fake.os.QueueKey(OsEventType::KeyDown, 'A', 'a');
  fake.os.QueueKey(OsEventType::KeyDown, 'A', 'a', /*repeat=*/true);
  Pump();
  EXPECT_TRUE(eng->Input_KeyDown('A'));
  EXPECT_FALSE(eng->Input_KeyUp('A'));
  const auto events = Drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].flags & INP_REPEAT, 0);
  EXPECT_EQ(events[1].flags & INP_REPEAT, INP_REPEAT);
  EXPECT_EQ(events[0].x, 100);  // key events take the mouse position

  EngineTestAccess::ClearInputQueue(eng);  // end of frame
  fake.os.QueueKey(OsEventType::KeyDown, 'A', 'a', /*repeat=*/true);
  fake.os.QueueKey(OsEventType::KeyUp, 'A');
  Pump();
  // The end of the frame cleared the down bit, and the only key-down since then was a repeat. A
  // held key therefore counts as pressed in its first frame only.
  EXPECT_FALSE(eng->Input_KeyDown('A'));
  EXPECT_TRUE(eng->Input_KeyUp('A'));
}

TEST_F(Input, KeysDownListsTheFramesPressesInKeyOrderWithinTheRoomGiven) {
  int keys[4] = {-1, -1, -1, -1};
  EXPECT_EQ(eng->Input_GetKeysDown(keys, 4), 0);
  fake.os.QueueKey(OsEventType::KeyDown, 'Z', 'z');
  fake.os.QueueKey(OsEventType::KeyDown, 'B', 'b');
  fake.os.QueueKey(OsEventType::KeyDown, 'Q', 'q', /*repeat=*/true);  // held: no press
  fake.os.QueueKey(OsEventType::KeyUp, 'C');
  Pump();
  // Four events give two presses: Q was a repeat and C only went up. Z was pressed before B, but
  // the list goes by key code.
  ASSERT_EQ(eng->Input_GetKeysDown(keys, 4), 2);
  EXPECT_EQ(keys[0], 'B');
  EXPECT_EQ(keys[1], 'Z');
  for (int key = 0; key < 300; ++key)
    EXPECT_EQ(eng->Input_KeyDown(key), key == 'B' || key == 'Z') << key;
  keys[1] = -1;
  // The result is the number of keys written, not the number pressed: with room for one of the two
  // it is 1.
  EXPECT_EQ(eng->Input_GetKeysDown(keys, 1), 1);
  EXPECT_EQ(keys[0], 'B');
  EXPECT_EQ(keys[1], -1);  // nothing past the room given
  EXPECT_EQ(eng->Input_GetKeysDown(nullptr, 4), 0);
  eng->Input_SetEnabled(false);
  EXPECT_EQ(eng->Input_GetKeysDown(keys, 4), 0);
  // Input is enabled again before the frame ends, so the final 0 comes from the cleared frame and
  // not from the disabled state.
  eng->Input_SetEnabled(true);
  EngineTestAccess::ClearInputQueue(eng);  // end of frame
  EXPECT_EQ(eng->Input_GetKeysDown(keys, 4), 0);
}

TEST_F(Input, KeyDownCarriesItsCharacterAndTheModifiers) {
  fake.os.modifiers = plat::kModShift | plat::kModCapsLock;
  fake.os.QueueKey(OsEventType::KeyDown, 'A', 'A');
  Pump();
  EXPECT_EQ(eng->Input_GetKey(), 'A');
  EXPECT_EQ(eng->Input_GetChar(), 65);
  const auto events = Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, INPUT_KEYDOWN);
  EXPECT_EQ(events[0].chr, 65);
  // Compares the whole flag word, so a stray repeat flag would fail here as well.
  EXPECT_EQ(events[0].flags, INP_SHIFT | INP_CAPSLOCK);

  const int controls[] = {8, 9, 13, 27};
  // Keys with control characters report a character just as letters do, and Input_GetChar gives
  // that of the latest key-down.
  for (int c : controls) {
    fake.os.QueueKey(OsEventType::KeyDown, c, c);
    Pump();
    EXPECT_EQ(eng->Input_GetChar(), c);
  }
}

TEST_F(Input, DoubleClickIsASecondButtonDownWithTheRepeatFlag) {
  fake.os.QueueMouse(OsEventType::ButtonDown, 10, 20, 1);
  fake.os.QueueMouse(OsEventType::ButtonUp, 10, 20, 1);
  Pump();
  // Drops the first click, so that what is read below comes from the second press alone.
  EngineTestAccess::ClearInputQueue(eng);
  fake.os.QueueMouse(OsEventType::ButtonDown, 10, 20, 1, /*repeat=*/true);
  Pump();
  // A repeated key-down sets no down bit, but a repeated button-down does: the flag marks a held
  // key in one case and a real second press in the other.
  EXPECT_TRUE(eng->Input_KeyDown(1));
  EXPECT_EQ(eng->Input_GetKey(), 1);
  const auto events = Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, INPUT_MBUTTONDOWN);
  EXPECT_EQ(events[0].flags & INP_REPEAT, INP_REPEAT);
  EXPECT_EQ(events[0].chr, 0);
}

TEST_F(Input, CaptureAndClampToTheScreen) {
  fake.os.QueueMouse(OsEventType::ButtonDown, 30, 40, 1);
  Pump();
  EXPECT_TRUE(fake.os.captured);
  // On a screen of 800 x 600 the point (5000, -20) is held to (799, 0). With the button down the
  // mouse is captured, so positions outside the window can arrive.
  fake.os.QueueMouse(OsEventType::MouseMove, 5000, -20);
  Pump();
  float x = 0, y = 0;
  eng->Input_GetMousePos(&x, &y);
  EXPECT_FLOAT_EQ(x, 799);  // screen width - 1
  EXPECT_FLOAT_EQ(y, 0);
  EngineTestAccess::PollMouseOver(eng);
  EXPECT_TRUE(eng->Input_IsMouseOver());
  // Release puts the cursor back under the engine's position.
  fake.os.QueueMouse(OsEventType::ButtonUp, 900, 900, 1);
  Pump();
  EXPECT_FALSE(fake.os.captured);
  ASSERT_FALSE(fake.os.warps.empty());
  // The release was reported at (900, 900), but the cursor goes to (799, 0), where the engine had
  // the pointer. The release event, third after the press and the move, carries that x too.
  EXPECT_EQ(fake.os.warps.back(), std::make_pair(799, 0));
  const auto events = Drain();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_FLOAT_EQ(events[2].x, 799);
  fake.os.cursorOver = false;
  EngineTestAccess::PollMouseOver(eng);
  EXPECT_FALSE(eng->Input_IsMouseOver());
}

TEST_F(Input, MouseSpeedScalesTheMovementAndTheLoopMovesTheCursor) {
  eng->Input_SetMouseSpeed(0.5f);
  fake.os.QueueMouse(OsEventType::MouseMove, 110, 50);
  Pump();
  float x = 0, y = 0;
  eng->Input_GetMousePos(&x, &y);
  // The cursor moved 10 pixels from its start at 100, and half of that is 5, so the engine is at
  // 105. Only the movement is scaled, not the position.
  EXPECT_FLOAT_EQ(x, 105);
  EXPECT_FLOAT_EQ(y, 50);
}

TEST_F(Input, WheelNotchesAddUp) {
  fake.os.QueueMouse(OsEventType::Wheel, 10, 10, -2);
  fake.os.QueueMouse(OsEventType::Wheel, 10, 10, 1);
  Pump();
  // The frame's total is -2 + 1 = -1, while each queued event keeps its own notches. The end of
  // the frame sets the total back to 0.
  EXPECT_EQ(eng->Input_GetMouseWheel(), -1);
  const auto events = Drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, INPUT_MOUSEWHEEL);
  EXPECT_EQ(events[0].wheel, -2);
  EXPECT_EQ(events[0].key, 0);
  EngineTestAccess::ClearInputQueue(eng);
  EXPECT_EQ(eng->Input_GetMouseWheel(), 0);
}

TEST_F(Input, InactiveWindowTakesNoInput) {
  EngineTestAccess::ChangeFocus(eng, false);
  fake.os.QueueKey(OsEventType::KeyDown, 'B', 'b');
  fake.os.QueueMouse(OsEventType::ButtonDown, 1, 1, 1);
  // Marks the key as held on the platform too, so that the state query would have something to
  // report if it ignored the lost focus.
  fake.os.heldKeys.insert('B');
  Pump();
  EXPECT_FALSE(eng->Input_KeyDown('B'));
  EXPECT_FALSE(eng->Input_GetKeyState('B'));
  // Pump still took the events off the window's queue. They are dropped, not kept for when the
  // focus returns.
  EXPECT_TRUE(Drain().empty());
}

TEST_F(Input, DisabledInputAnswersFalseButKeepsTheQueue) {
  eng->Input_SetEnabled(false);
  fake.os.heldKeys.insert('C');
  fake.os.QueueKey(OsEventType::KeyDown, 'C', 'c');
  Pump();
  EXPECT_FALSE(eng->Input_KeyDown('C'));
  EXPECT_FALSE(eng->Input_GetKeyState('C'));
  // Disabling hides the answers of the key queries but doesn't stop the recording: the event is in
  // the queue, and the press shows below once input is enabled again.
  EXPECT_EQ(Drain().size(), 1u);
  eng->Input_SetEnabled(true);
  EXPECT_TRUE(eng->Input_KeyDown('C'));
  EXPECT_TRUE(eng->Input_GetKeyState('C'));
}

TEST_F(Input, KeyNamesAndKeysOutOfRange) {
  EXPECT_STREQ(eng->Input_GetKeyName(1), "Left Mouse Button");
  EXPECT_STREQ(eng->Input_GetKeyName(65), "A");
  EXPECT_STREQ(eng->Input_GetKeyName(112), "F1");
  EXPECT_STREQ(eng->Input_GetKeyName(222), "Apostrophe");
  EXPECT_STREQ(eng->Input_GetKeyName(ENGK_NUMPAD_7), "NumPad 7");
  EXPECT_STREQ(eng->Input_GetKeyName(ENGK_LEFT_BRACKET), "Left bracket");
  // Every code has the name of its named key, and only named keys have one.
  std::string named(ENG_KEY_COUNT, '?');
  // Checks the name table in both directions. Each listed key must give its name and is marked,
  // and the loop after it expects "?" for every code left unmarked.
  for (const EngKeyName& k : kEngKeyNames) {
    EXPECT_STREQ(eng->Input_GetKeyName(k.key), k.name);
    named[k.key] = 'n';
  }
  for (int key = 0; key < ENG_KEY_COUNT; ++key) {
    if (named[key] != '?') continue;
    EXPECT_STREQ(eng->Input_GetKeyName(key), "?") << key;
  }
  EXPECT_STREQ(eng->Input_GetKeyName(3), "?");
  EXPECT_STREQ(eng->Input_GetKeyName(256), "?");
  EXPECT_STREQ(eng->Input_GetKeyName(-1), "?");
  // Codes outside the key range, negative ones included, answer false, so a caller needn't check
  // the range first.
  EXPECT_FALSE(eng->Input_KeyDown(300));
  EXPECT_FALSE(eng->Input_KeyUp(-5));
  EXPECT_FALSE(eng->Input_GetKeyState(1000));
}

}  // namespace
