// The game program. Until the application shell exists it opens the engine
// window on the data folder with the game parameters, shows the demo screen
// with the menu music played by the sound manager, and ends on closing or
// Escape.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/demo_screen.h"
#include "engine/core/eng.h"
#include "platform/os/system.h"
#include "schema/game_params.h"
#include "services/sound_manager.h"

namespace {

ENG* g_eng = nullptr;
DemoScreen* g_screen = nullptr;

bool FrameFunc() {
  GetSoundManager().UpdateMusic(g_eng->Timer_GetDelta(0));
  return g_screen->Frame();
}

// The menu music, looped at the default music volume.
void PlayMenuMusic(const TGameParams& params) {
  CSoundManager& sounds = GetSoundManager();
  const int channel =
      sounds.PlaySoundEx(CSoundManager::kMenuMusicName, true, params.default_settings.music_volume, true);
  sounds.SetMenuMusicChannel(channel);
  sounds.SetCurrentMusicName(CSoundManager::kMenuMusicName);
}

bool RenderFunc() {
  g_screen->Render();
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
  // Missing or broken parameters keep their defaults (the log says why).
  LoadGameParams("Data/Game_Param.xml");
  const TGameParams& params = GetGameParams();
  const int width = params.default_window_width > 0 ? params.default_window_width : 1024;
  const int height = params.default_window_height > 0 ? params.default_window_height : 768;

  g_eng->System_SetStateWideString(STRING_TITLE, L"Hidden Object Adventure");
  g_eng->System_SetStateString(STRING_TITLE, "Hidden Object Adventure");
  g_eng->System_SetStateString(STRING_ICON, "branding/icon.png");
  g_eng->System_SetStateInt(INT_SCREEN_WIDTH, width);
  g_eng->System_SetStateInt(INT_SCREEN_HEIGHT, height);
  g_eng->System_SetStateInt(INT_DESIGN_WIDTH, width);
  g_eng->System_SetStateInt(INT_DESIGN_HEIGHT, height);
  g_eng->System_SetStateBool(BOOL_WINDOWED, !fullscreen);
  g_eng->System_SetStateBool(BOOL_DONT_SUSPEND, true);
  g_eng->System_SetStateBool(BOOL_SHOW_SPLASH, true);
  g_eng->System_SetStateFunc(FUNC_FRAME, FrameFunc);
  g_eng->System_SetStateFunc(FUNC_RENDER, RenderFunc);

  int rc = 0;
  if (g_eng->System_Initiate()) {
    // A missing sound settings file is logged; the game runs on without sound.
    GetSoundManager().Init();
    PlayMenuMusic(params);
    auto screen = std::make_unique<DemoScreen>(g_eng);
    g_screen = screen.get();
    if (screen->Load()) {
      g_eng->System_Start();
    } else {
      plat::ShowMessageBox("Error", "The demo's resources are missing (see engine.log).");
      rc = 1;
    }
    g_screen = nullptr;
    GetSoundManager().Shutdown();
  } else {
    plat::ShowMessageBox("Error", g_eng->System_GetErrorMessage());
    rc = 1;
  }
  // The last reference shuts the engine down and writes the log's last line.
  g_eng->System_Release();
  return rc;
}
