// Start-up and shutdown: AppInit, AppRun, AppShutdown and the process's
// entry.
#include "scenes/app_shell.h"

#include <cstdio>
#include <exception>
#include <fstream>

#include "engine/core/eng.h"
#include "engine/core/thread.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/helpers/screen_transform.h"
#include "engine/helpers/seam_list.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_hooks.h"
#include "match3/match3_modes.h"
#include "media/animation_manager.h"
#include "media/lights.h"
#include "media/particle_effects.h"
#include "media/particle_pool.h"
#include "media/wind.h"
#include "minigames/mini_game_modes.h"
#include "platform/os/desktop.h"
#include "platform/os/system.h"
#include "platform/os/text.h"
#include "play/game_mode_factory.h"
#include "play/location_loader.h"
#include "puzzles/puzzle_modes.h"
#include "scenes/authorize_scene.h"
#include "scenes/base_game_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/hiding_objects_scene.h"
#include "scenes/next_location_scene.h"
#include "scenes/scene_editor.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_drawing.h"
#include "scenes/shell_files.h"
#include "scenes/shell_seams.h"
#include "scenes/shell_stand_ins.h"
#include "scenes/show_all_game_dialog.h"
#include "scenes/splash_scene.h"
#include "services/command_switches.h"
#include "services/frame_flags.h"
#include "services/loading_progress.h"
#include "services/plugins.h"
#include "services/render_targets.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "services/sound_manager.h"
#include "services/translate_table.h"

namespace {

TShellState gShell;

// A step of start-up or shutdown, in the start-up log ("log_adv").
void Step(const wchar_t* text) { WriteStartupLog(text); }

void EngineLog(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

// The engine log and the start-up log go to the folder from here on,
// beginning with the lines kept for them; without a folder, to stderr.
void PlaceLogs(const std::string& folder) {
  if (ENG* eng = gShell.engine)
    eng->System_SetStateString(STRING_LOG_FILE, folder.empty() ? nullptr : (folder + "/" + kEngineLogFile).c_str());
  PlaceStartupLog(folder);
}

bool HasSwitch(const std::string& commandLine, const char* name) {
  return commandLine.find(name) != std::string::npos;
}

// A start-up failure that ends the game: a line in the engine log and a
// message for the player (stderr without a display).
void Fail(const std::string& text) {
  EngineLog(text);
  plat::ShowMessageBox("Error", text);
  gShell.runFailed = true;
}

// The start-up check of the data files; false ends the game.
bool CheckDataFiles() {
  const TGameParams& params = GetGameParams();
  if (!params.message_error.empty()) {
    std::ifstream site(params.advertisement_site);
    if (!site) {
      EngineLog("Start-up: the file named by advertisement_site can't be opened");
      plat::ShowMessageBox("Error", params.message_error);
      return false;
    }
  }
  gShell.advertiserType = params.advertiser_type;
  if (gShell.advertiserType != 3) return true;
  uint32_t size = 0;
  void* data = gVfsModule ? gVfsModule->ReadFile("play.url", &size) : nullptr;
  WriteStartupLog(L"QIV_THIRD: Start Game - play url");
  if (!data) {
    WriteStartupLog(L"QIV_THIRD: Data Failed");
    EngineLog("Start-up: play.url can't be read");
    plat::ShowMessageBox("Error", kCorruptFilesMessage);
    return false;
  }
  const std::string text(static_cast<const char*>(data), size);
  WriteStartupLog(L"QIV_THIRD: Data Accept: " + plat::Utf8ToWideString(text));
  gVfsModule->FreeBuffer(&data);
  return true;
}

// The window mode at start: the profile's, but full screen on a desktop of
// exactly 1024 x 768.
void ApplyWindowMode(ENG* eng) {
  IShellProfiles& profiles = ShellProfiles();
  bool windowed = true;
  if (profiles.HasCurrentProfile()) {
    windowed = !profiles.GetFullScreen();
    eng->System_SetStateBool(BOOL_HIDE_MOUSE, profiles.GetCustomCursor());
  }
  if (gShell.desktopWidth == 1024 && gShell.desktopHeight == 768) {
    windowed = false;
    if (profiles.HasCurrentProfile()) profiles.SetFullScreen(true);
  }
  eng->System_SetStateBool(BOOL_WINDOWED, windowed);
}

// Start-up's first step: every provider behind the seams, the game modes'
// creators and the scenes' factories, before any service that calls them
// starts; from here on a seam still neutral, or a second provider for one,
// is a fault that shows.
void InstallEverything() {
  BeginSeamChecks();
  InstallProviders();
  // The testers' game list is made from the play page's file by class.
  RegisterDevToolClasses();
  RegisterWorldGameModes();
  RegisterMiniGameModes();
  RegisterPuzzleGameModes();
  RegisterMatch3GameModes();
  RegisterHelperPuzzleGameModes();
  RegisterHelperMatch3GameMode();
  CSceneManager& scenes = GetSceneManager();
  scenes.SetFactory(SCENE_SPLASH, [] { return std::make_unique<CSplashScene>(); });
  scenes.SetFactory(SCENE_MAIN_MENU, [] { return std::make_unique<CAuthorizeScene>(); });
  scenes.SetFactory(SCENE_PLAY, [] { return std::make_unique<CHidingObjectsScene>(); });
  scenes.SetFactory(SCENE_NEXT_LOCATION, [] { return std::make_unique<CNextLocationScene>(); });
  scenes.SetFactory(SCENE_MINI_GAMES, [] { return std::make_unique<CBaseGameScene>(); });
}

void ResolveEdgeSprites() {
  TEdgeFieldMask& mask = GetGameParams().edge_field_mask;
  auto sprite = [](const std::string& name) {
    return gResources ? gResources->GetSprite(name.c_str()) : nullptr;
  };
  mask.leftSprite = sprite(mask.left_spt);
  mask.topSprite = sprite(mask.top_spt);
  mask.rightSprite = sprite(mask.right_spt);
  mask.bottomSprite = sprite(mask.bottom_spt);
  mask.leftSpriteOn = sprite(mask.left_spt_on);
  mask.topSpriteOn = sprite(mask.top_spt_on);
  mask.rightSpriteOn = sprite(mask.right_spt_on);
  mask.bottomSpriteOn = sprite(mask.bottom_spt_on);
}

void ForgetEdgeSprites() {
  TEdgeFieldMask& mask = GetGameParams().edge_field_mask;
  mask.leftSprite = mask.topSprite = mask.rightSprite = mask.bottomSprite = nullptr;
  mask.leftSpriteOn = mask.topSpriteOn = mask.rightSpriteOn = mask.bottomSpriteOn = nullptr;
}

// Everything that points into the main resources lets go before they do.
void ReleaseMainResources() {
  gCursorSet.Release();
  gBlackSprite = nullptr;
  ForgetEdgeSprites();
  gScreenBackground.Forget();
  gWindManager.ReleaseSceneWind();
  SetMainResources(nullptr);
}

void ResetShellState() {
  gShell.engine = nullptr;
  SetMainResources(nullptr);
  gShell.desktopWidth = gShell.desktopHeight = 0;
  gShell.commandLine.clear();
  gShell.advertiserType = 0;
  gShell.loadingMutex.reset();
  gShell.direct3d = gShell.device = nullptr;
  gShell.started = false;
  gShell.cursorAnimation = -1;
  gShell.drawing = TDrawingParams{};
  gShell.instanceLock.Release();
  gShell.runFailed = false;
  FrameState() = TFrameState{};
  LogAdvFlag = CheatsOn = FastHintFlag = false;
  FirstRunMoviePlayed = false;
}

}  // namespace

TShellState& Shell() { return gShell; }

std::string InstanceLockPath(const std::wstring& title) {
  std::string name = plat::WideToUtf8String(title);
  for (char& c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    if (!keep) c = '_';
  }
  if (name.size() > 96) name.resize(96);
  return plat::RuntimeFolder() + "/ENG__WNDCLASS-" + name + ".lock";
}

int AppInit(const std::string& commandLine) {
  ResetShellState();
  // 1-4. The desktop, the command line (its first 511 characters are
  // examined), the old debug file. The video decoder needs no registration.
  if (!plat::ReadDesktopSize(&gShell.desktopWidth, &gShell.desktopHeight))
    gShell.desktopWidth = gShell.desktopHeight = 0;
  gShell.commandLine = commandLine.substr(0, kCommandLineChars);
  std::remove("debug3.log");

  // 5. The engine.
  ENG* eng = CreateEngine(ENG_VERSION);
  if (!eng) {
    plat::ShowMessageBox("Error", "The engine can't be created.");
    return -1;
  }
  gShell.engine = eng;
  // The logs go to the per-user folder, which the game parameters name: the
  // lines before it is known are kept for it.
  HoldEngineLog(eng);
  HoldStartupLog();
  InstallEverything();

  // 6. Switches and plug-ins.
  const std::string& line = gShell.commandLine;
  LogAdvFlag = HasSwitch(line, "log_adv");
  CheatsOn = HasSwitch(line, "cheats_on");
  Step(L"AppInit: switches read");
  LoadPlugins();
  ApplyVfsPackSwitch(HasSwitch(line, "novfs"));
  FastHintFlag = HasSwitch(line, "fast_hint");
  LoadDrawingParams(kDrawingParamsFile, gShell.drawing);
  if (line == "-forcefullscreen") gShell.drawing.windowed = false;
  Step(L"AppInit: plug-ins loaded");

  // 7. The texts and the window title.
  gTranslateTable.Load();
  const std::wstring title = gTranslateTable.Lookup("GameTitle");
  Step(L"AppInit: translate table loaded");

  // 8. One copy of the game at a time.
  const std::string lockPath = InstanceLockPath(title);
  std::string lockError;
  if (!gShell.instanceLock.Acquire(lockPath, &lockError)) {
    if (lockError == "held") {
      std::fprintf(stderr, "The game is running already (%s).\n", lockPath.c_str());
      EngineLog("Start-up: the game is running already");
      Step(L"AppInit: a second copy ends");
      return -1;
    }
    EngineLog("Start-up: the lock file " + lockPath + " can't be made (" + lockError + "); going on");
  }

  // 9-10. Parameters, extras, the data check.
  LoadGameParams(kGameParamsFile);
  ShellDialogs().InitExtras();
  Step(L"AppInit: game parameters loaded");
  PlaceLogs(plat::WideToUtf8String(ShellProfiles().GetGamePath()));
  if (!CheckDataFiles()) {
    Step(L"AppInit: data check failed");
    return -1;
  }
  Step(L"AppInit: data checked");

  // 11-14. The loading lock, the pack, the file hooks, the main resources.
  gShell.loadingMutex.reset(CreateMutexObject());
  gShell.loadingMutex->Init();
  SetLoadingMutex(gShell.loadingMutex.get());
  if (gVfsModule && gVfsModule->IsPackMode()) eng->Resource_AddPack(kVfsPackName);
  InstallFileHooks(eng);
  // A script that can't be read gives no main resources: the cursor set then
  // fails and the game says which file is missing.
  uint32 size = 0;
  if (void* script = eng->Resource_Load(kMainResourcesFile, &size)) {
    eng->Resource_Free(script);
    SetMainResources(std::make_unique<CEngResourceManager>(kMainResourcesFile));
  }
  Step(L"AppInit: main resources made");

  // 15-16. Callbacks and states.
  eng->System_SetStateFunc(FUNC_FRAME, FrameFunc);
  eng->System_SetStateFunc(FUNC_RENDER, RenderFunc);
  eng->System_SetStateFunc(FUNC_FOCUS_LOST, FocusLostFunc);
  eng->System_SetStateFunc(FUNC_FOCUS_GAIN, FocusGainFunc);
  eng->System_SetStateFunc(FUNC_GFX_RESTORE, GfxRestoreFunc);
  eng->System_SetStateFunc(FUNC_GFX_LOST, GfxLostFunc);
  eng->System_SetStateInt(INT_FPS, 0);
  eng->System_SetStateBool(BOOL_DONT_SUSPEND, true);
  eng->System_SetStateBool(BOOL_HIDE_MOUSE, true);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateBool(BOOL_USE_SOUND, true);

  // 17. Profiles.
  ShellProfiles().Init();
  Step(L"AppInit: profiles loaded");

  // 18-19. Screen size and engine states.
  const TGameParams& params = GetGameParams();
  const int width = params.default_window_width != 0 ? params.default_window_width : 1024;
  const int height = params.default_window_height != 0 ? params.default_window_height : 768;
  eng->System_SetStateInt(INT_SCREEN_WIDTH, width);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, height);
  GetScreenTransform().Init(width, height);
  ApplyScreenSize();
  eng->System_SetStateInt(INT_SCREEN_BPP, 32);
  eng->System_SetStateInt(INT_SCREEN_WIDTH, GetScreenLayout().screenWidth);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, GetScreenLayout().screenHeight);
  eng->System_SetStateInt(INT_DESIGN_WIDTH, params.default_window_width);
  eng->System_SetStateInt(INT_DESIGN_HEIGHT, params.default_window_height);
  eng->System_SetStateString(STRING_ICON, kApplicationIcon);

  // 20-22. Movies and winds, the title, the window mode.
  ShellMovies().Load();
  gWindManager.Load();
  eng->System_SetStateWideString(STRING_TITLE, title.c_str());
  eng->System_SetStateString(STRING_TITLE, plat::WideToUtf8String(title).c_str());
  ApplyWindowMode(eng);
  Step(L"AppInit: done");
  return 0;
}

void AppRun() {
  ENG* eng = gShell.engine;
  if (!eng) return;
  // 1-2. The window and the device; the layout.
  if (!eng->System_Initiate()) {
    Fail(std::string("The game can't start: ") + eng->System_GetErrorMessage());
    return;
  }
  gShell.direct3d = eng->Gfx_GetDirect3D();
  gShell.device = eng->Gfx_GetDevice();
  UpdateScreenLayout();
  Step(L"AppRun: engine started");

  // 3-7. Shared services and the cursors' media.
  gEngParticlePool.Load();
  gAnimationManager.Load();
  GetSoundManager().Init();
  TGameParams& params = GetGameParams();
  params.cursorAnimations.clear();
  for (const std::string& name : params.Cursors_Anims) {
    const int id = gAnimationManager.CreateInstance(name.c_str());
    gAnimationManager.SetLooping(id, true);
    gAnimationManager.Play(id, true, true, false);
    params.cursorAnimations.push_back(id);
  }
  ShellDialogs().LoadAchievementTable();
  if (params.achiev_max_visible_on_screen != 0)
    ShellDialogs().SetPopupLimit(params.achiev_max_visible_on_screen);
  ShellDialogs().InitAchievements();
  gLightsManager.Load();
  gParticleEffectManager.Init();
  gBlackSprite = gResources ? gResources->GetSprite("spt_black") : nullptr;
  params.cursorParticles.clear();
  for (const std::string& name : params.Cursors_Particles)
    params.cursorParticles.push_back(gParticleEffectManager.Create(name.c_str()));
  Step(L"AppRun: services started");

  // 8. Without the file system module nothing of the data can be read, and
  // without the main resources there are no cursors: the player is told
  // which file is missing (the module first, as it hides every other file).
  if (!gVfsModule) {
    const std::string module = plat::ExecutableFolder() + kVfsModuleFile;
    Fail("The file system module " + module + " is missing: the game cannot read its data.");
    return;
  }
  if (!gCursorSet.Load(gResources)) {
    Fail(std::string("The game's main resources ") + kMainResourcesFile +
         " are missing or can't be read: the game cannot start.");
    return;
  }

  // 9-12. Edge sprites, render targets, the level list, the cursor animation.
  ResolveEdgeSprites();
  gRenderTargetList.Load();
  gCursorSet.Select(CCursorSet::kDefaultCursor);
  ShellPlay().LoadLevelList(kLevelListFile);
  gCursorSet.Select(CCursorSet::kNoCursor);
  gShell.cursorAnimation = gAnimationManager.CreateInstance("cursor_anim");
  gAnimationManager.SetLooping(gShell.cursorAnimation, true);
  gAnimationManager.Play(gShell.cursorAnimation, true, true, false);
  Step(L"AppRun: cursors ready");

  // 13-15. The splash, the profile's sound options, the main loop.
  if (!GetSceneManager().ChangeScene(SCENE_SPLASH, true)) {
    Fail("The splash scene can't be opened: the game cannot start.");
    return;
  }
  if (ShellProfiles().HasCurrentProfile()) ShellProfiles().ApplySoundOptions();
  Step(L"AppRun: main loop");
  gShell.started = true;
  eng->System_Start();
  Step(L"AppRun: main loop ended");
}

void AppShutdown() {
  ENG* eng = gShell.engine;
  if (!eng) return;
  // The continue question's picture while the window and the level stand.
  if (gShell.started) TakeClosingPicture();
  // What shutdown takes away may be asked for on the way out.
  EndSeamChecks();
  // 1-3. Popups, the start-up objects, the cursor animation.
  ShellDialogs().DestroyPopups();
  if (gShell.started) {
    DeleteLoadingThread();
    ReleaseMainResources();
  }
  gAnimationManager.ReleaseInstance(gShell.cursorAnimation);
  Step(L"AppShutdown: start-up objects released");

  // 4-8. The scene and the shared services.
  GetSceneManager().ReleaseScene();
  // The editor's last game holds engine resources.
  ReleaseEditorResources();
  ShellMovies().ReleaseAll();
  // Effects end while the engine they draw with still lives.
  gParticleEffectManager.Shutdown();
  GetGameParams().cursorParticles.clear();
  GetGameParams().cursorAnimations.clear();
  gEngParticlePool.Unload();
  gAnimationManager.UnloadAll();
  gRenderTargetList.ReleaseAll();
  GetSoundManager().Shutdown();
  ShellDialogs().UnsubscribeAchievements();
  ShellDialogs().ClearAchievementTable();
  gLightsManager.Unload();
  Step(L"AppShutdown: services ended");

  // 9-11. The file system module and the engine. Main resources left by a
  // failed start go too: they hold an engine reference.
  ReleaseVfsModule();
  ReleaseMainResources();
  Step(L"AppShutdown: engine released");
  eng->System_Shutdown();
  eng->System_Release();
  gShell.engine = nullptr;
  SetLoadingMutex(nullptr);
  if (gShell.loadingMutex) gShell.loadingMutex->Destroy();
  gShell.loadingMutex.reset();

  // 12-13. The exit page and the per-user folder.
  OpenExitUrl(GetGameParams().advertisement_site);
  if (GetGameParams().delete_profile) DeleteFolderTree(plat::WideToUtf8String(ShellProfiles().GetGamePath()));
  Step(L"AppShutdown: done");
  RemoveProviders();
  gShell.instanceLock.Release();
  plat::ReleaseDesktopProbe();  // a start that failed before the window kept it
}

int GameMain(const std::string& commandLine) {
  int result = 0;
  try {
    result = AppInit(commandLine);
    if (result == -1) {
      // Nothing else runs; what AppInit made goes with the process. A copy
      // that ends before it knows the per-user folder (a second copy: its
      // log there is the running copy's) says what it logged on stderr.
      if (IsStartupLogHeld()) PlaceLogs({});
      if (ENG* eng = gShell.engine) {
        ReleaseVfsModule();
        ReleaseMainResources();
        eng->System_Release();
        gShell.engine = nullptr;
      }
      EndSeamChecks();
      RemoveProviders();
      gShell.instanceLock.Release();
      return result;
    }
    AppRun();
    AppShutdown();
  } catch (const std::exception& e) {
    if (IsStartupLogHeld()) PlaceLogs({});
    plat::ShowMessageBox("Error!", e.what());
    return 1;
  }
  return gShell.runFailed ? 1 : result;
}
