// The game program. Until the application shell exists it loads the plug-in
// modules, opens the engine window on the data folder with the game
// parameters and the title of the translate table, shows the main-menu page
// of the GUI with the menu music played by the sound manager and the
// particle effects of the effect manager, and ends on closing, Escape or
// "Exit", with the first-run movie of the movie manager over it once.
// "novfs" on the command line reads loose files instead of the pack.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/demo_screen.h"
#include "engine/core/eng.h"
#include "media/particle_effects.h"
#include "media/particle_pool.h"
#include "media/animation_manager.h"
#include "media/lights.h"
#include "media/movie_manager.h"
#include "media/video_object.h"
#include "media/wind.h"
#include "platform/os/system.h"
#include "platform/os/text.h"
#include "schema/game_params.h"
#include "services/engine_hooks.h"
#include "services/plugins.h"
#include "services/render_targets.h"
#include "services/translate_table.h"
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

// Video textures are made again after a device reset.
bool LostFunc() {
  NotifyVideosDeviceLost();
  return true;
}

bool RestoreFunc() {
  gRenderTargetList.RecreateAll();
  NotifyVideosDeviceRestored();
  return true;
}

void Usage() { std::fprintf(stderr, "usage: game [--data <folder>] [-forcefullscreen] [novfs]\n"); }

}  // namespace

int main(int argc, char** argv) {
  std::string dataFolder;
  bool fullscreen = false;
  // Switches are substrings of the command line's first 511 characters.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += std::string(i > 1 ? " " : "") + argv[i];
  commandLine.resize(std::min<size_t>(commandLine.size(), 511));
  const bool novfs = commandLine.find("novfs") != std::string::npos;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      dataFolder = argv[++i];
    } else if (std::strcmp(argv[i], "-forcefullscreen") == 0) {
      fullscreen = true;
    } else if (std::strstr(argv[i], "novfs")) {
      continue;  // a switch: tested on the whole command line above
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
  InstallEngineShellHooks();
  g_eng->System_SetStateString(STRING_LOG_FILE, "engine.log");
  LoadPlugins();
  ApplyVfsPackSwitch(novfs);
  gTranslateTable.Load();
  const std::wstring title = gTranslateTable.Lookup("GameTitle");
  InstallFileHooks(g_eng);
  // Missing or broken parameters keep their defaults (the log says why).
  LoadGameParams("Data/Game_Param.xml");
  const TGameParams& params = GetGameParams();
  const int width = params.default_window_width > 0 ? params.default_window_width : 1024;
  const int height = params.default_window_height > 0 ? params.default_window_height : 768;

  g_eng->System_SetStateWideString(STRING_TITLE, title.c_str());
  g_eng->System_SetStateString(STRING_TITLE, plat::WideToUtf8String(title).c_str());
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
  g_eng->System_SetStateFunc(FUNC_GFX_LOST, LostFunc);
  g_eng->System_SetStateFunc(FUNC_GFX_RESTORE, RestoreFunc);

  int rc = 0;
  if (!g_eng->System_Initiate()) {
    plat::ShowMessageBox("Error", g_eng->System_GetErrorMessage());
    rc = 1;
  } else if (!gVfsModule) {
    // Without the file system module nothing of the data can be read.
    const std::string module = plat::ExecutableFolder() + kVfsModuleFile;
    g_eng->System_Log("%s", ("The file system module " + module + " is missing").c_str());
    plat::ShowMessageBox("Error",
                         "The file system module " + module + " is missing: the game cannot read its data.");
    rc = 1;
  } else {
    gRenderTargetList.Load();
    // Missing media lists leave their animations, lights and winds out.
    gAnimationManager.Load();
    gLightsManager.Load();
    gWindManager.Load();
    // A missing sound settings file is logged; the game runs on without sound.
    GetSoundManager().Init();
    gEngParticlePool.Load();
    gParticleEffectManager.Init();
    PlayMenuMusic(params);
    gMovieManager.Load();
    auto screen = std::make_unique<DemoScreen>(g_eng);
    g_screen = screen.get();
    if (screen->Load()) {
      g_eng->System_Start();
    } else {
      plat::ShowMessageBox("Error", "The demo's resources or its menu page are missing (see engine.log).");
      rc = 1;
    }
    g_screen = nullptr;
    screen.reset();
    gMovieManager.ReleaseAll();
    // Effects and pools end while the engine they draw with still lives.
    gParticleEffectManager.Shutdown();
    gEngParticlePool.Unload();
    gAnimationManager.UnloadAll();
    gLightsManager.Unload();
    GetSoundManager().Shutdown();
  }
  gRenderTargetList.ReleaseAll();
  ReleaseVfsModule();
  // The last reference shuts the engine down and writes the log's last line.
  g_eng->System_Release();
  return rc;
}
