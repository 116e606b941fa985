// The process: the command line and the three steps around the engine's
// main loop. AppInit reads the switches, creates the engine, loads the
// plug-ins, the texts and the parameters, checks the data files and
// configures the engine; AppRun starts the engine and the shared services,
// opens the splash and runs the main loop; AppShutdown tears everything down
// in a fixed order, opens the exit page and may delete the per-user folder.
#pragma once

#include <memory>
#include <string>

#include "platform/os/user_folders.h"
#include "schema/game_params.h"

class CEngResourceManager;
class CMutex;
class ENG;

// The process-wide state of the shell (one instance, main thread).
struct TShellState {
  ENG* engine = nullptr;
  int desktopWidth = 0;  // 0 while the desktop is unknown (no display)
  int desktopHeight = 0;
  std::string commandLine;  // at most 511 characters
  int advertiserType = 0;
  std::unique_ptr<CMutex> loadingMutex;
  void* direct3d = nullptr;  // the engine's device objects, kept for other parts
  void* device = nullptr;
  bool started = false;      // set just before the main loop
  int cursorAnimation = -1;  // "cursor_anim"
  TDrawingParams drawing;
  plat::InstanceLock instanceLock;
  bool runFailed = false;  // AppRun ended before the loop
};
TShellState& Shell();

inline constexpr int kCommandLineChars = 511;
inline constexpr const char* kGameParamsFile = "Data/Game_Param.xml";
inline constexpr const char* kMainResourcesFile = "Data/main.res";
inline constexpr const char* kLevelListFile = "Data/Scripts/Game/Maps.xml";
inline constexpr const char* kDrawingParamsFile = "resources/xml/drawing_params.xml";
inline constexpr const char* kApplicationIcon = "resources/icon.png";
// In the per-user folder, as the start-up log ("log_adv") is; on stderr for
// a game that has none.
inline constexpr const char* kEngineLogFile = "engine.log";
inline constexpr const char* kCorruptFilesMessage =
    "Some files are corrupt. The game may not run. Please reinstall the game.";

// 0 to go on, -1 to end at once.
int AppInit(const std::string& commandLine);
// Returns when the main loop ends or a start-up step fails (then
// Shell().runFailed is set and the reason was shown).
void AppRun();
void AppShutdown();

// AppInit; unless it gave -1, AppRun and AppShutdown. A standard exception
// shows its text in a message box titled "Error!". The process's exit
// status: 0 after a normal run, 1 when AppRun failed, 255 for AppInit's -1.
int GameMain(const std::string& commandLine);

// The lock file that keeps a second copy of the game from starting: in the
// runtime folder, named by the window title.
std::string InstanceLockPath(const std::wstring& title);
