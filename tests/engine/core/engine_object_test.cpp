// The engine object: its counted singleton, its state tables and its log.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"

namespace {

using test::ScopedFakePlatform;

// Three requests give one object with a count of three, so only the third release ends it. The
// three pointers are equal, so it doesn't matter through which of them a release is made.
TEST(EngineObject, CountsReferencesAndEndsWithTheLast) {
  ScopedFakePlatform fake;
  ENG* a = CreateEngine(ENG_VERSION);
  ENG* b = CreateEngine(ENG_VERSION);
  ENG* c = CreateEngine(ENG_VERSION);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b, c);
  // A request with another version number gets null. The count read next is still 3, so a refused
  // request takes no reference and its caller has nothing to release.
  EXPECT_EQ(CreateEngine(0x17F), nullptr);
  EXPECT_EQ(EngineTestAccess::ReferenceCount(), 3);
  a->System_Release();
  b->System_Release();
  // Two of the three references are given back by now, and the object must still be there for the
  // holder of the third.
  EXPECT_NE(GetEngine(), nullptr);
  c->System_Release();
  EXPECT_EQ(GetEngine(), nullptr);
  // A new request builds a new object with fresh states.
  ENG* d = CreateEngine(ENG_VERSION);
  // The last release must come here too. A reference left behind would hand the next test this
  // object, with its states, in place of a new one.
  EXPECT_EQ(d->System_GetStateInt(INT_SCREEN_WIDTH), 800);
  d->System_Release();
}

// System_Start checks its conditions in a fixed order. The first call lacks both the initiation
// and a frame function, and its message names the initiation. Once that is done, the same call
// fails on the frame function.
TEST(EngineObject, StartRefusesWithoutInitiateOrFrameFunction) {
  ScopedFakePlatform fake;
  ENG* eng = CreateEngine(ENG_VERSION);
  EXPECT_FALSE(eng->System_Start());
  EXPECT_STREQ(eng->System_GetErrorMessage(), "System_Start: System_Initiate wasn't called");
  // With the splash on, System_Initiate runs a loop of its own, so tests that don't look at the
  // splash turn it off first.
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  ASSERT_TRUE(eng->System_Initiate());
  EXPECT_FALSE(eng->System_Start());
  EXPECT_STREQ(eng->System_GetErrorMessage(), "System_Start: No frame function defined");
  eng->System_Release();
}

struct IntDefault {
  int id;
  int value;
};

// Reads each state before anything is set. Callers may rely on these values without setting them,
// so a changed default shows up here.
TEST(EngineStates, DefaultsOfANewObject) {
  ScopedFakePlatform fake;
  ENG* eng = CreateEngine(ENG_VERSION);
  // The last row has a bare number in place of a named state: such an identifier reads as 0 and is
  // no error. The bool table below ends the same way, with false.
  const IntDefault ints[] = {
      {INT_SCREEN_WIDTH, 800}, {INT_SCREEN_HEIGHT, 600}, {INT_SCREEN_BPP, 32},
      {INT_SAMPLE_RATE, 44100}, {INT_FX_VOLUME, 100},    {INT_MUSIC_VOLUME, 100},
      {INT_STREAM_VOLUME, 100}, {INT_FPS, 0},            {INT_POWER_STATUS, -2},
      {INT_DESIGN_WIDTH, 0},    {INT_DESIGN_HEIGHT, 0},  {12345, 0},
  };
  for (const IntDefault& d : ints) EXPECT_EQ(eng->System_GetStateInt(d.id), d.value) << d.id;

  const std::pair<int, bool> bools[] = {
      {BOOL_WINDOWED, false},    {BOOL_ZBUFFER, false},     {BOOL_TEXTURE_FILTER, true},
      {BOOL_USE_SOUND, true},    {BOOL_DONT_SUSPEND, false}, {BOOL_HIDE_MOUSE, true},
      {BOOL_SHOW_SPLASH, true},  {BOOL_RESERVED_765, false}, {99, false},
  };
  for (const auto& [id, value] : bools) EXPECT_EQ(eng->System_GetStateBool(id), value) << id;

  // The title has a text from the start, but the icon, ini file and log file read as a null
  // pointer until they are set, so a caller has to check before using them as text.
  EXPECT_STREQ(eng->System_GetStateString(STRING_TITLE), "ENG");
  EXPECT_EQ(eng->System_GetStateString(STRING_ICON), nullptr);
  EXPECT_EQ(eng->System_GetStateString(STRING_INI_FILE), nullptr);
  EXPECT_EQ(eng->System_GetStateString(STRING_LOG_FILE), nullptr);
  EXPECT_EQ(eng->System_GetStateHwnd(HWND_WINDOW), nullptr);
  EXPECT_EQ(eng->System_GetStateFunc(FUNC_FRAME), nullptr);
  eng->System_Release();
}

// Only the address of this function matters to the test below, which compares pointers and starts
// no loop.
bool TrueFunc() { return true; }

// Covers the states whose getter doesn't simply return what the setter was given.
TEST(EngineStates, SetAndGetFollowTheirRules) {
  ScopedFakePlatform fake;
  ENG* eng = CreateEngine(ENG_VERSION);

  // 765 changes nothing and reads as the windowed flag.
  eng->System_SetStateBool(BOOL_RESERVED_765, true);
  // The write of true through 765 left the flag at its default. The write below goes to the flag
  // itself, and reading 765 then shows it.
  EXPECT_FALSE(eng->System_GetStateBool(BOOL_WINDOWED));
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  EXPECT_TRUE(eng->System_GetStateBool(BOOL_RESERVED_765));

  // Callbacks read back, except the restore and lost ones.
  const int funcs[] = {FUNC_FRAME, FUNC_RENDER, FUNC_FOCUS_LOST, FUNC_FOCUS_GAIN, FUNC_EXIT};
  for (int id : funcs) {
    eng->System_SetStateFunc(id, TrueFunc);
    EXPECT_EQ(eng->System_GetStateFunc(id), TrueFunc) << id;
  }
  // Both are set first, so the null answers below come from the getter and not from callbacks that
  // were never given.
  eng->System_SetStateFunc(FUNC_GFX_RESTORE, TrueFunc);
  eng->System_SetStateFunc(FUNC_GFX_LOST, TrueFunc);
  EXPECT_EQ(eng->System_GetStateFunc(FUNC_GFX_RESTORE), nullptr);
  EXPECT_EQ(eng->System_GetStateFunc(FUNC_GFX_LOST), nullptr);

  // Hooks only under their own identifiers.
  auto load = [](const char*, uint32*) -> void* { return nullptr; };
  // The wrong identifier is tried first, while no hook is set: a null load hook afterwards shows
  // that the call stored nothing. The getter is held to the same rule below.
  eng->System_SetLoadHook(HOOK_RESOURCE_FREE, load);
  EXPECT_EQ(eng->System_GetLoadHook(HOOK_RESOURCE_LOAD), nullptr);
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, load);
  EXPECT_NE(eng->System_GetLoadHook(HOOK_RESOURCE_LOAD), nullptr);
  EXPECT_EQ(eng->System_GetLoadHook(HOOK_RESOURCE_FREE), nullptr);

  // The power status is read only; the design size is write only.
  eng->System_SetStateInt(INT_POWER_STATUS, 50);
  // Still -2, the value of a new object, and not the 50 just written.
  EXPECT_EQ(eng->System_GetStateInt(INT_POWER_STATUS), -2);
  eng->System_SetStateInt(INT_DESIGN_WIDTH, 1024);
  EXPECT_EQ(eng->System_GetStateInt(INT_DESIGN_WIDTH), 0);

  // Titles keep 255 characters.
  const std::string longTitle(300, 'x');
  // A title of 300 characters is cut to its first 255. It isn't refused, and the old title doesn't
  // stay.
  eng->System_SetStateString(STRING_TITLE, longTitle.c_str());
  EXPECT_EQ(std::string(eng->System_GetStateString(STRING_TITLE)).size(), 255u);

  // The parent window is taken only before the window exists.
  int parent = 0;
  // The address of a local stands in for a window handle. HWND_WINDOW can't be set from outside,
  // so it stays null, while HWND_PARENT takes the same address.
  eng->System_SetStateHwnd(HWND_WINDOW, &parent);
  EXPECT_EQ(eng->System_GetStateHwnd(HWND_WINDOW), nullptr);
  eng->System_SetStateHwnd(HWND_PARENT, &parent);
  EXPECT_EQ(eng->System_GetStateHwnd(HWND_PARENT), &parent);
  eng->System_Release();
}

// After System_Initiate a write to these states is ignored without an error, so the getters go on
// giving the values the device was made with: 32 bits and no z-buffer. A caller has to set them
// earlier.
TEST(EngineStates, DeviceStatesAreFixedOnceTheDeviceExists) {
  ScopedFakePlatform fake;
  ENG* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  ASSERT_TRUE(eng->System_Initiate());
  eng->System_SetStateInt(INT_SCREEN_BPP, 16);
  EXPECT_EQ(eng->System_GetStateInt(INT_SCREEN_BPP), 32);
  eng->System_SetStateBool(BOOL_ZBUFFER, true);
  EXPECT_FALSE(eng->System_GetStateBool(BOOL_ZBUFFER));
  // The parent window can no longer be set.
  int parent = 0;
  eng->System_SetStateHwnd(HWND_PARENT, &parent);
  EXPECT_EQ(eng->System_GetStateHwnd(HWND_PARENT), nullptr);
  // System_Initiate has made the window, so its handle, null on a new object, can be read now.
  EXPECT_NE(eng->System_GetStateHwnd(HWND_WINDOW), nullptr);
  eng->System_Release();
}

TEST(EngineLog, CreatingTheLogEmptiesItAndABadFolderTurnsItOff) {
  ScopedFakePlatform fake;
  const std::string dir = test::MakeTempFolder("EngineLog");
  const std::string path = dir + "engine.log";
  test::WriteWholeFile(path, "old contents\n");
  ENG* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateString(STRING_LOG_FILE, path.c_str());
  // Naming the file is enough to empty it; no line has been logged yet.
  EXPECT_EQ(test::ReadWholeFile(path), "");
  EXPECT_STREQ(eng->System_GetStateString(STRING_LOG_FILE), path.c_str());
  eng->System_Log("value %d", 7);
  eng->System_Log("line\n");
  // System_Log ends each call with a line break of its own, so the text "line\n" leaves an empty
  // line behind it. The file is read while the engine still runs, so a line must have reached it
  // when the call returns.
  EXPECT_EQ(test::ReadWholeFile(path), "value 7\nline\n\n");

  // The missing folder isn't created. The state falls back to null, which is how a caller can tell
  // that no log is being written.
  eng->System_SetStateString(STRING_LOG_FILE, (dir + "missing/engine.log").c_str());
  EXPECT_EQ(eng->System_GetStateString(STRING_LOG_FILE), nullptr);
  eng->System_Log("goes nowhere");
  eng->System_Release();
}

// A program that learns late where its log goes loses none of it: the
// lines kept begin the file once it is named, or go to stderr with every
// later line when no file comes of it.
TEST(EngineLog, LinesKeptUntilTheFileIsNamedBeginItOrGoToStderr) {
  ScopedFakePlatform fake;
  const std::string dir = test::MakeTempFolder("EngineLogHeld");
  ENG* eng = CreateEngine(ENG_VERSION);
  HoldEngineLog(eng);
  eng->System_Log("early %d", 1);
  HoldEngineLog(eng);  // a second hold keeps what the first held
  eng->System_SetStateString(STRING_LOG_FILE, (dir + "engine.log").c_str());
  eng->System_Log("later");
  // The held line was formatted with its argument and comes before the later one, so the order of
  // the calls is kept.
  EXPECT_EQ(test::ReadWholeFile(dir + "engine.log"), "early 1\nlater\n");

  // The two ways to end up without a file: a path that can't be opened, and no name at all.
  for (const char* name : {"missing/engine.log", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name ? name : "no name");
    // Lets go of the file named before, so that the hold starts without an open log.
    eng->System_SetStateString(STRING_LOG_FILE, nullptr);
    HoldEngineLog(eng);
    eng->System_Log("kept");
    ::testing::internal::CaptureStderr();
    // The kept lines are written out during this call, so the capture has to begin before it or
    // "kept" would be missed.
    eng->System_SetStateString(STRING_LOG_FILE, name ? (dir + name).c_str() : nullptr);
    eng->System_Log("after");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "kept\nafter\n");
  }
  // Still kept when the engine ends.
  eng->System_SetStateString(STRING_LOG_FILE, nullptr);
  HoldEngineLog(eng);
  eng->System_Log("last");
  ::testing::internal::CaptureStderr();
  // The release itself writes out what is still held, so the capture begins before it here too.
  eng->System_Release();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "last\n");
}

// An error text can hold percent signs, from a file name for example. Used as a format, %s would
// read an argument that isn't there and %n would write through one. The text must reach both the
// message and the log unchanged.
TEST(EngineLog, AnErrorTextIsNeverAFormat) {
  ScopedFakePlatform fake;
  const std::string path = test::MakeTempFolder("EngineLogFormat") + "engine.log";
  ENG* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateString(STRING_LOG_FILE, path.c_str());
  EngineTestAccess::PostError(eng, "100%s %n done");
  EXPECT_STREQ(eng->System_GetErrorMessage(), "100%s %n done");
  EXPECT_EQ(test::ReadWholeFile(path), "100%s %n done\n");
  eng->System_Release();
}

TEST(EngineLog, StartUpAndShutdownWriteTheirLines) {
  ScopedFakePlatform fake;
  const std::string path = test::MakeTempFolder("EngineLogLines") + "engine.log";
  ENG* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateString(STRING_LOG_FILE, path.c_str());
  eng->System_SetStateString(STRING_TITLE, "Demo");
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  ASSERT_TRUE(eng->System_Initiate());
  // The log is read after the release because its last lines are written during shutdown.
  eng->System_Release();
  const std::string log = test::ReadWholeFile(path);
  // rfind with position 0 can match only at the very start, so this tests a prefix. The prefix
  // stops before the date, which differs from run to run.
  EXPECT_EQ(log.rfind("ENG Started..\n\nENG version: 1.80\nDate: ", 0), 0u) << log;
  EXPECT_NE(log.find("\nApplication: Demo\n"), std::string::npos);
  EXPECT_NE(log.find("\nOS: "), std::string::npos);
  EXPECT_NE(log.find("\nMemory: "), std::string::npos);
  EXPECT_NE(log.find("\nMode: 800 x 600 x X8R8G8B8\n\n"), std::string::npos);
  EXPECT_NE(log.find("\nInit done.\n\n"), std::string::npos);
  const std::string tail = "\n\nFinishing..\nThe End.\n";
  // Without this check a log shorter than the tail would make the unsigned subtraction below wrap
  // round, and substr would throw.
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

// Each block has its own fake platform and engine, so the first failure can't leak into the
// second. A failed System_Initiate leaves the object alive: its message can be read, and its
// reference must still be released.
TEST(EngineStartUp, NoDisplayAndARefusedWindowFailWithTheirMessages) {
  {
    ScopedFakePlatform fake;
    fake.os.failInit = true;
    ENG* eng = CreateEngine(ENG_VERSION);
    EXPECT_FALSE(eng->System_Initiate());
    EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't register window class");
    eng->System_Release();
  }
  {
    ScopedFakePlatform fake;
    fake.os.failWindow = true;
    ENG* eng = CreateEngine(ENG_VERSION);
    EXPECT_FALSE(eng->System_Initiate());
    EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't create window");
    eng->System_Release();
  }
}

TEST(EngineStartUp, WindowTakesTheStatesAndChildModeForcesAWindow) {
  ScopedFakePlatform fake;
  ENG* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateInt(INT_SCREEN_WIDTH, 1024);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, 768);
  eng->System_SetStateWideString(STRING_TITLE, L"Game \u00e9");
  int parent = 0;
  eng->System_SetStateHwnd(HWND_PARENT, &parent);
  ASSERT_TRUE(eng->System_Initiate());
  EXPECT_EQ(fake.os.lastWindow.width, 1024);
  EXPECT_EQ(fake.os.lastWindow.height, 768);
  EXPECT_FALSE(fake.os.lastWindow.fullscreen);
  EXPECT_EQ(fake.os.title, L"Game \u00e9");
  // The test never sets the windowed flag, which is false by default; the parent window alone
  // turns it on.
  EXPECT_TRUE(eng->System_GetStateBool(BOOL_WINDOWED));
  eng->System_Release();
}

}  // namespace
