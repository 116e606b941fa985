// What the shell services need of the subsystems above them: the current
// player profile's options, the GUI manager's pages, dialogs and keys, and
// the play controller's next music track. Each upper subsystem installs its
// provider at start-up; until then a neutral one answers (no profile, no GUI
// page, no music track). Main thread only.
//
// The profile and the GUI are asked by the engine's helpers too: their
// interfaces here extend the engine's, and installing one here fills the
// engine's slot as well, so a provider is installed with one call.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/upper_hooks.h"
#include "schema/progress_records.h"

// What the main menu reads of the current profile's game progress.
struct TProfileProgressSummary {
  bool completed = false;    // the last location was finished
  bool subGame = false;      // the play controller's sub-game flag
  int startedLocations = 0;  // entries of the per-location progress
  bool endToSee = false;     // the story's end view and ending comic not yet seen to their end
};

// The palette part of the current profile's saved game.
struct TPaletteProgress {
  bool created = false;      // the palette exists for the player
  bool shown = false;        // the mini background has made its first appearance
  std::vector<int> brushes;  // element types, in the order collected
  std::vector<int> paints;
};

// The saved-game flags of the current profile that the toolbar reads and
// writes.
struct TProfileHudFlags {
  bool hudLock = false;         // the inventory stays open
  bool firstItemTaken = false;  // the first-item rule has run
  bool firstItemOff = false;    // the second flag that also turns the rule off
  bool tutorial = false;        // the tutorial runs for this profile
  bool inventoryShown = false;  // the inventory has been shown once
};

// Whether a profile name can become a file and folder name: not empty, at
// most 64 characters and 200 bytes of UTF-8, none of \ / : * ? " < > | or a
// control character (NUL among them), not "." or "..", and not holding
// ".prf" in any letter case. Trailing blanks pass. *why says what is wrong
// when it cannot.
bool IsUsableProfileName(const std::wstring& name, std::string* why);

class IProfileService : public IEngineProfileHooks {
 public:
  // The current profile's options; false, leaving *options alone, while no
  // profile is current.
  virtual bool GetCurrentProfileOptions(TProfileOptions* /*options*/) { return false; }

  // What the main menu does with the profiles. The neutral answers: no
  // profile, nothing saved, nothing written, nothing made.
  virtual bool HasCurrentProfile() { return false; }
  virtual std::wstring GetCurrentProfileName() { return {}; }
  virtual std::string GetCurrentProfileRank() { return {}; }
  // Copies the whole options block into the current profile and applies its
  // sounds; false without a profile.
  virtual bool SetCurrentProfileOptions(const TProfileOptions& /*options*/) { return false; }
  // Reads the current profile's saved game into its progress; true when one
  // was read.
  virtual bool LoadCurrentSave() { return false; }
  virtual bool GetCurrentProgress(TProfileProgressSummary* /*progress*/) { return false; }
  // The amount of a resource in the progress (0 without a profile, for an
  // empty or unknown name); adds
  // "name:count|name..." (count 1 when left out).
  virtual int GetResourceCount(const std::string& /*name*/) { return 0; }
  virtual void AddResourcesFromList(const std::string& /*list*/) {}
  // Writes the current profile's file.
  virtual bool WriteCurrentProfile() { return false; }
  // Makes a profile of the default settings; false (with a log line) for a
  // name that cannot be a file name or is taken.
  virtual bool CreateProfile(const std::wstring& /*name*/, const std::string& /*rank*/) { return false; }
  virtual bool DeleteProfile(const std::wstring& /*name*/) { return false; }
  // Makes the named profile current (none when unknown) and writes the
  // options file.
  virtual void SelectProfile(const std::wstring& /*name*/) {}
  // Sets the current profile's name without writing anything.
  virtual void SetCurrentProfileName(const std::wstring& /*name*/) {}
  virtual bool WriteOptionsFile() { return false; }
  // The title of the first rank of the rank list.
  virtual std::string GetFirstRankTitle() { return {}; }
  // Applies the volumes and the cursor option; resumes the music channels
  // once when asked to before.
  virtual void ApplySoundOptions() {}
  virtual void ResumeMusicOnNextApply() {}
  // Raised while no profile existed at start-up, until the new-profile
  // dialog makes one.
  virtual bool IsNoProfileFlagRaised() { return false; }

  // What the controls and effects read of the saved game: the head-up
  // display's flags (false, leaving *flags alone, without a profile).
  virtual bool GetHudFlags(TProfileHudFlags* /*flags*/) { return false; }
  virtual void SetHudFlags(const TProfileHudFlags& /*flags*/) {}
  // The count of the named item in the current game's inventory list (0 when
  // it is not there).
  virtual int GetInventoryCount(const std::string& /*name*/) { return 0; }
  // Removes the first item of the current game's inventory list with all its
  // count; false when the list is empty.
  virtual bool RemoveFirstInventoryItem() { return false; }
  // Removes the game's stored state and texts from the current location's
  // progress.
  virtual void ForgetGameProgress(int /*gameNumber*/) {}
  // The current game's inventory list itself, for the item strips; null
  // without a profile.
  virtual std::vector<TInventoryItem>* GetCurrentInventory() { return nullptr; }
  // The palette progress; null without a profile.
  virtual TPaletteProgress* GetPaletteProgress() { return nullptr; }
};

// The GUI manager as the services use it: pages by number, controls by name.
class IGuiService : public IEngineGuiHooks {
 public:
  static constexpr int kCurrentPage = -1;

  // The current page's number, -1 when none.
  virtual int GetCurrentPage() = 0;
  // Whether the page (kCurrentPage: the current one) has a control of that
  // name; its enabled ("open") and visible flags when it has.
  virtual bool FindControlFlags(int page, const std::string& name, bool* enabled, bool* visible) = 0;
  // The name of the topmost modal dialog, empty while none is open.
  virtual std::string GetTopModalDialogName() = 0;
  // This frame's character and key, for the focused control.
  virtual void OnChar(int chr) = 0;
  virtual void OnKey(int key) = 0;
};

class IMusicTrackSelector {
 public:
  virtual ~IMusicTrackSelector() = default;
  // The next track of the current location and the pause after it; false
  // when the location offers none.
  virtual bool SelectNextMusicTrack(std::string* name, float* pause) = 0;
  // Empties the location's track list (the main menu plays no track).
  virtual void ClearTracks() {}
};

// Install a provider (null puts the neutral one back; a second, different
// one is refused); the caller keeps ownership. The getters never return
// null. The profile and the GUI fill the engine's slot of the same provider
// too.
void SetProfileService(IProfileService* service);
IProfileService& GetProfileService(TCallSite where = TCallSite::Here());
void SetGuiService(IGuiService* service);
IGuiService& GetGuiService(TCallSite where = TCallSite::Here());
void SetMusicTrackSelector(IMusicTrackSelector* selector);

// The installed selector's answer (false without one).
bool SelectNextMusicTrack(std::string* name, float* pause, TCallSite where = TCallSite::Here());
// Empties the installed selector's track list.
void ClearMusicTracks(TCallSite where = TCallSite::Here());

// The shell's frame flag: cleared while the play scene loads a location and
// set again by the frame callback once the loading is done. It is the
// engine's gLocationReady (engine/helpers/scene_draw_list.h) under the
// shell's name, so the screen background sees the same flag.
extern bool& LoadingFinished;
// Whether the game window has the input focus; kept by the shell's focus
// callbacks.
extern bool& WindowHasFocus;
// The developer switch "cheats_on" of the command line.
extern bool& CheatsOn;
// Frame flags of the shell: a click reaches the scene only while
// SceneClickFree is set (buttons, dialogs and the play controller clear it
// when they take a click; the frame callback sets it again once the mouse
// button is up); MouseOverButton is cleared every frame and set by a button
// under the mouse.
extern bool& SceneClickFree;
extern bool& MouseOverButton;
// The main menu's request to resume the music channels when the profile's
// sound options are next applied; dropped once a location's music is set.
extern bool& MusicResumeRequest;
