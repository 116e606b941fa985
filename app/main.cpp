// The game program. Until the application shell exists it opens the engine
// window on the data folder, runs the loop and ends on close or Escape.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/eng.h"
#include "platform/os/system.h"

namespace {

ENG* g_eng = nullptr;

bool FrameFunc() { return g_eng->Input_KeyDown(27); }

bool RenderFunc() {
  if (g_eng->Gfx_BeginScene(nullptr)) {
    g_eng->Gfx_Clear(0xFF203040);
    g_eng->Gfx_EndScene();
  }
  return false;
}

void Usage() { std::fprintf(stderr, "usage: game [--data <folder>] [-forcefullscreen]\n"); }

}  // namespace

int main(int argc, char** argv) {
  std::string dataFolder;
  bool fullscreen = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      dataFolder = argv[++i];
    } else if (std::strcmp(argv[i], "-forcefullscreen") == 0) {
      fullscreen = true;
    } else {
      Usage();
      return 2;
    }
  }
  // The data folder is the program's working folder: every name in the data
  // is relative to it.
  if (!dataFolder.empty()) {
    if (!plat::FolderExists(dataFolder) || !plat::SetWorkingFolder(dataFolder)) {
      plat::ShowMessageBox("Error", "The data folder " + dataFolder + " can't be opened.");
      return 1;
    }
  }
  if (!plat::FolderExists("Data")) {
    plat::ShowMessageBox("Error", "No game data in " + plat::WorkingFolder() +
                                      " (its folder Data is missing). Start the game with "
                                      "--data <folder>.");
    return 1;
  }

  g_eng = CreateEngine(ENG_VERSION);
  g_eng->System_SetStateString(STRING_LOG_FILE, "engine.log");
  g_eng->System_SetStateWideString(STRING_TITLE, L"Hidden Object Adventure");
  g_eng->System_SetStateString(STRING_TITLE, "Hidden Object Adventure");
  g_eng->System_SetStateString(STRING_ICON, "branding/icon.png");
  g_eng->System_SetStateInt(INT_SCREEN_WIDTH, 1024);
  g_eng->System_SetStateInt(INT_SCREEN_HEIGHT, 768);
  g_eng->System_SetStateInt(INT_DESIGN_WIDTH, 1024);
  g_eng->System_SetStateInt(INT_DESIGN_HEIGHT, 768);
  g_eng->System_SetStateBool(BOOL_WINDOWED, !fullscreen);
  g_eng->System_SetStateBool(BOOL_DONT_SUSPEND, true);
  g_eng->System_SetStateBool(BOOL_HIDE_MOUSE, false);
  g_eng->System_SetStateFunc(FUNC_FRAME, FrameFunc);
  g_eng->System_SetStateFunc(FUNC_RENDER, RenderFunc);

  int rc = 0;
  if (g_eng->System_Initiate()) {
    g_eng->System_Start();
  } else {
    plat::ShowMessageBox("Error", g_eng->System_GetErrorMessage());
    rc = 1;
  }
  // The last reference shuts the engine down and writes the log's last line.
  g_eng->System_Release();
  return rc;
}
