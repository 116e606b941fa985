// The live GUI tests' engine, events and drawing.
#include "tests/gui/live_fixture.h"

#include <SDL2/SDL.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/resources/image_codec.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "platform/gpu/device.h"
#include "services/event_dispatcher.h"
#include "services/game_context.h"
#include "services/service_seams.h"
#include "tests/gui/page_files.h"
#include "tests/support/test_paths.h"

namespace guitest {

namespace {

// The work of the pass now running. It points at a local of Pass, so it is set just before
// System_Start and cleared right after. While it is null, FrameFunc only ends the loop.
const std::function<void()>* gBody = nullptr;

bool FrameFunc() {
  if (gBody) (*gBody)();
  return true;  // one pass, then the loop ends
}

// Puts a fresh, empty CInterface into every page slot, so that controls of one case can't reach
// the next. The sweep of the dispatcher comes last, after the old pages have been replaced.
void ResetGui() {
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(-1);
  for (int page = 0; page < CGuiManager::kPageCount; ++page)
    gui.InstallPage(page, std::make_unique<CInterface>());
  gui.SetFocusedControl(nullptr);
  gEventDispatcher.Sweep();
}

// The event starts zeroed, so the fields not set here stay 0. Any type but SDL_MOUSEBUTTONDOWN
// gives the released state.
SDL_Event Button(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

}  // namespace

void LiveGuiTest::SetUp() {
  eng = CreateEngine(ENG_VERSION);
  // The folder carries the name of the test file, which keeps the logs of different test files
  // apart.
  logPath_ = test::MakeTempFolder("gui_" + test::CurrentTestFileStem()) + "engine.log";
  eng->System_SetStateString(STRING_LOG_FILE, logPath_.c_str());
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateBool(BOOL_USE_SOUND, false);
  eng->System_SetStateBool(BOOL_DONT_SUSPEND, true);
  eng->System_SetStateInt(INT_SCREEN_WIDTH, kWidth);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, kHeight);
  eng->System_SetStateFunc(FUNC_FRAME, &FrameFunc);
  ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
  PageFiles::Install(eng);
  ResetGui();
}

// Runs in the reverse order of SetUp: pages and game context first, then the file hooks, the
// engine last.
void LiveGuiTest::TearDown() {
  ResetGui();  // the pages' resources go while the engine lives
  GameContext().Reset();
  if (eng) {
    PageFiles::Uninstall(eng);
    eng->System_Release();
  }
  eng = nullptr;
}

void LiveGuiTest::Pass(const void* sdlEvents, int count, bool updateGui) {
  // Only the pushed events wait: what the window sent before is dropped.
  SDL_PumpEvents();
  // Pumping first moves what the system still holds into SDL's queue, so this flush removes that
  // too.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (int i = 0; i < count; ++i)
    SDL_PushEvent(const_cast<SDL_Event*>(static_cast<const SDL_Event*>(sdlEvents) + i));
  // With updateGui false the engine still makes its pass, but the two frame flags keep their
  // values and no control is updated.
  const std::function<void()> body = [updateGui] {
    if (!updateGui) return;
    MouseOverButton = false;
    SceneClickFree = true;
    ENG* e = GetEngine();
    GetGuiManager().Update(e ? e->Timer_GetDelta(0) : 0.0f);
  };
  gBody = &body;
  EXPECT_TRUE(eng->System_Start()) << eng->System_GetErrorMessage();
  gBody = nullptr;
}

void LiveGuiTest::MouseMove(int x, int y, bool updateGui) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  Pass(&e, updateGui);
}

void LiveGuiTest::MouseDown(int x, int y, bool updateGui) {
  const SDL_Event e = Button(SDL_MOUSEBUTTONDOWN, x, y);
  Pass(&e, updateGui);
}

void LiveGuiTest::MouseUp(int x, int y, bool updateGui) {
  const SDL_Event e = Button(SDL_MOUSEBUTTONUP, x, y);
  Pass(&e, updateGui);
}

// Both events wait before the loop starts, so the GUI is updated once after the pair; MouseDown
// followed by MouseUp would update it after each.
void LiveGuiTest::Tap(int x, int y) {
  const SDL_Event both[2] = {Button(SDL_MOUSEBUTTONDOWN, x, y), Button(SDL_MOUSEBUTTONUP, x, y)};
  Pass(both, 2, true);
}

void LiveGuiTest::Idle() { Pass(nullptr, true); }

// Runs no pass and updates nothing, so the controls are drawn in the state the last pass left.
// What `under` draws comes first and the page covers it.
void LiveGuiTest::DrawPage(const std::function<void()>& under) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  if (under) under();
  GetGuiManager().Render();
  eng->Gfx_EndScene();
}

uint32_t LiveGuiTest::Pixel(int x, int y) {
  std::vector<uint32_t> px;
  auto* device = static_cast<gpu::Device*>(eng->Gfx_GetDevice());
  if (!device || !device->ReadBackBuffer(x, y, 1, 1, &px) || px.empty()) {
    ADD_FAILURE() << "can't read pixel " << x << ", " << y;
    return 0;
  }
  return px[0];
}

std::string LiveGuiTest::Log() const { return test::ReadWholeFile(logPath_); }

// An empty result means no problems. Searching with rfind from position 0 matches "GUI:" only at
// the start of a line.
std::string LiveGuiTest::GuiProblems() const {
  std::istringstream lines(Log());
  std::string problems;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("GUI:", 0) == 0 && line.find(" is not registered; a plain control") == std::string::npos)
      problems += line + "\n";
  return problems;
}

uint32_t PictureTexel(const char* file, int x, int y) {
  const std::string bytes = test::ReadWholeFile(std::string(ENG_DEMO_DIR) + "/" + file);
  DecodedImage image;
  if (!DecodeImage(bytes.data(), bytes.size(), &image, nullptr) || x >= image.width || y >= image.height) {
    ADD_FAILURE() << "can't read " << file;
    return 0;
  }
  // Rows follow one another: at width 64, texel (3, 2) is entry 2 * 64 + 3 = 131.
  return image.argb[static_cast<size_t>(y) * image.width + x];
}

}  // namespace guitest
