// What the application shell (start-up, shutdown, the engine callbacks and
// the scenes) needs of subsystems that are built later: the profile manager,
// the play controller, the achievements and extras, the popup set, the movie
// manager and the developer tools. Each installs its provider at start-up;
// until then a neutral one answers: no profile, no level list, no
// achievements, no popups, no movies, no developer keys. Main thread only.
#pragma once

#include <string>

class CBaseGui;
class CMovieInstance;
class CXDialog;
struct engVector;

// Play without saving: progress is not stored and the profile's screenshot
// request stays pending while it is set.
inline bool NoSaveFlag = false;

// The profile manager and the current profile.
class IShellProfiles {
 public:
  virtual ~IShellProfiles() = default;
  // Finds the per-user folder and loads the profiles.
  virtual void Init() {}
  virtual bool HasCurrentProfile() { return false; }
  // The current profile's options; the neutral answers without one.
  virtual bool GetFullScreen() { return false; }
  virtual void SetFullScreen(bool /*fullScreen*/) {}
  virtual bool GetCustomCursor() { return true; }
  virtual bool GetWideScreen() { return false; }
  // Applies the profile's volumes and cursor option.
  virtual void ApplySoundOptions() {}
  // The current profile's folder, ending with "/"; empty without a profile.
  virtual std::wstring GetCurrentProfileFolder() { return {}; }
  // The per-user game folder, created on demand; empty when it cannot be
  // made. The stand-in builds it from the XDG data folder and the game
  // parameters "publisher", "company" and "game_tech_name".
  virtual std::wstring GetGamePath();
};

// The play controller and its neighbours.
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

// Achievements, their popups and the extras.
class IShellRewards {
 public:
  virtual ~IShellRewards() = default;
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
};

// The popup-dialog set.
class IShellPopups {
 public:
  virtual ~IShellPopups() = default;
  // Draws the popup being shown (the set is made on first use).
  virtual void Render() {}
  virtual void Destroy() {}
};

// The dialog state that the darkening asks of a dialog: 4 while it zooms
// out, 1 while it rests.
class IShellDialogs {
 public:
  virtual ~IShellDialogs() = default;
  virtual int GetDialogState(CXDialog* /*dialog*/) { return 1; }
};

// The movie manager, its instances, and the video objects that listen for
// the loss of the drawing device.
class IShellMovies {
 public:
  virtual ~IShellMovies() = default;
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

// Install a provider (null puts the neutral one back); the caller keeps
// ownership. The getters never fail.
void SetShellProfiles(IShellProfiles* provider);
IShellProfiles& ShellProfiles();
void SetShellPlay(IShellPlay* provider);
IShellPlay& ShellPlay();
void SetShellRewards(IShellRewards* provider);
IShellRewards& ShellRewards();
void SetShellPopups(IShellPopups* provider);
IShellPopups& ShellPopups();
void SetShellDialogs(IShellDialogs* provider);
IShellDialogs& ShellDialogs();
void SetShellMovies(IShellMovies* provider);
IShellMovies& ShellMovies();
void SetShellDevTools(IShellDevTools* provider);
IShellDevTools& ShellDevTools();
