// What the application shell (start-up, shutdown, the engine callbacks and
// the scenes) needs of subsystems that are built later: the profile manager,
// the play controller, the achievements, extras and dialogs, the movie
// manager and the developer tools. Each installs its provider at start-up;
// until then a neutral one answers: no profile, no level list, no
// achievements, no popups, no movies, no developer keys. Main thread only.
//
// One interface per provider. Where a lower folder asks the same provider
// (the profile: services/ and the engine; the movies: the engine's
// free-running animations), the interface here extends the lower one and
// installing it fills the lower slots too, so each provider is installed
// with one call and null puts the neutral answers back at every floor. The
// play controller answers the floors below through its own chain
// (play/play_provider.h); the shell keeps here only what the scenes ask.
#pragma once

#include <string>

#include "engine/helpers/upper_hooks.h"
#include "scenes/menu_seams.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"

class CBaseGui;
class CMovieInstance;
class CXDialog;
struct engVector;

// The profile manager and the current profile.
class IShellProfiles : public IProfileService {
 public:
  // Finds the per-user folder and loads the profiles.
  virtual void Init() {}
  // The current profile's options; the neutral answers without one.
  virtual bool GetFullScreen() { return false; }
  virtual void SetFullScreen(bool /*fullScreen*/) {}
  virtual bool GetCustomCursor() { return true; }
  virtual bool GetWideScreen() { return false; }
  // The current profile's folder, ending with "/"; empty without a profile.
  virtual std::wstring GetCurrentProfileFolder() { return {}; }
  // The per-user game folder, created on demand; empty when it cannot be
  // made (GetGamePath of profiles/profile_files.h).
  virtual std::wstring GetGamePath();
  // Resets the current profile's game progress for the next location.
  virtual void ResetProgressForNextLocation() {}
};

// What the scenes ask of the play folder beyond the controller's chain.
class IShellPlay {
 public:
  virtual ~IShellPlay() = default;
  // Reads the level list ("Data/Scripts/Game/Maps.xml").
  virtual bool LoadLevelList(const char* /*path*/) { return false; }
  virtual void UpdateSceneScroller(float /*dt*/) {}
  virtual void UpdateHintBehavior(float /*dt*/) {}
  // Deletes the play scene's loading thread object, if one is left.
  virtual void DeleteLoadingThread() {}
  // Clears the two waiting flags of the dialogs once the darkening is gone.
  virtual void ClearDarkenWaitFlags() {}
  // The object-state view of the hidden-object play mode (developer F10).
  virtual bool IsObjectStateViewOn() { return false; }
};

// The dialogs and rewards: achievements, their popups, the extras, the
// dialog state the darkening asks of a dialog and the main menu's dialogs.
class IShellDialogs : public IMenuDialogs {
 public:
  virtual void InitExtras() {}
  virtual void LoadAchievementTable() {}
  virtual void ClearAchievementTable() {}
  // The number of achievement popups shown at once.
  virtual void SetPopupLimit(int /*count*/) {}
  virtual void InitAchievements() {}
  virtual void UnsubscribeAchievements() {}
  virtual void AddFrameTime(float /*dt*/) {}
  // Awards every achievement and writes the counts into the profile.
  virtual void AwardAllAchievements() {}
  // Draws the popup being shown (the set is made on first use), and
  // destroys the popup set.
  virtual void RenderPopups() {}
  virtual void DestroyPopups() {}
  // 4 while the dialog zooms out, 1 while it rests.
  virtual int GetDialogState(CXDialog* /*dialog*/) { return 1; }
};

// The movie manager, its instances, and the video objects that listen for
// the loss of the drawing device.
class IShellMovies : public IEngineMediaHooks {
 public:
  // Reads the movie declarations.
  virtual bool Load() { return false; }
  virtual void ReleaseAll() {}
  // The live instance of the named movie with one more reference, or null.
  virtual CMovieInstance* GetInstance(const std::string& /*name*/) { return nullptr; }
  // Gives one reference back.
  virtual void Release(CMovieInstance* /*movie*/) {}
  // Restarts the movie whenever it ends.
  virtual void SetLooping(CMovieInstance* /*movie*/) {}
  virtual void SetPosition(CMovieInstance* /*movie*/, const engVector& /*position*/) {}
  virtual void Update(CMovieInstance* /*movie*/, float /*dt*/) {}
  virtual void Render(CMovieInstance* /*movie*/) {}
  // Whether the movie has played to its end; set to end it.
  virtual bool IsFinished(CMovieInstance* /*movie*/) { return true; }
  virtual void SetFinished(CMovieInstance* /*movie*/) {}
  // Ends the movie's current group of layers (its "continue" skip).
  virtual bool StartNextGroup(CMovieInstance* /*movie*/) { return false; }
  virtual void ReleaseLayers(CMovieInstance* /*movie*/) {}
  virtual void OnDeviceLost() {}
  virtual void OnDeviceRestored() {}
};

// The developer keys and the GUI layout tool (under "cheats_on").
class IShellDevTools {
 public:
  virtual ~IShellDevTools() = default;
  virtual void RunKeys() {}
  // Given the control under the mouse, answers the control the developer
  // display shows.
  virtual CBaseGui* RunLayoutTool(CBaseGui* hit) { return hit; }
  // The end of the frame: the key-M flag is cleared.
  virtual void EndFrame() {}
  virtual void ForgetSelectedControl() {}
  // True once for each screenshot asked for.
  virtual bool TakeScreenshotRequest() { return false; }
  virtual bool IsFpsDisplayOn() { return false; }
};

// Install a provider (null puts the neutral one back, at the lower floors
// too; a second, different one is refused); the caller keeps ownership. The
// getters never fail.
void SetShellProfiles(IShellProfiles* provider);
IShellProfiles& ShellProfiles(TCallSite where = TCallSite::Here());
void SetShellPlay(IShellPlay* provider);
IShellPlay& ShellPlay(TCallSite where = TCallSite::Here());
void SetShellDialogs(IShellDialogs* provider);
IShellDialogs& ShellDialogs(TCallSite where = TCallSite::Here());
void SetShellMovies(IShellMovies* provider);
IShellMovies& ShellMovies(TCallSite where = TCallSite::Here());
void SetShellDevTools(IShellDevTools* provider);
IShellDevTools& ShellDevTools(TCallSite where = TCallSite::Here());
