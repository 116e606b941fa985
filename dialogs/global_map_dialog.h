// The map of the house that the player opens between levels
// ("global_map_dialog" on the play page): one room of the current location
// with its places, each opening a sub-location or a match-three game, arrows
// to the other rooms, the games already played and a caption for the
// current level. Its variant "global_map_dialog_locations" lists the
// locations of the level list instead, for free play.
//
// Also here: the level-dependent layer of the map (captions, backgrounds,
// arrow positions and movies by level range, Data/Scripts/Game/GlobalMap.xml)
// with its lookups, and the place rules read from the player's progress.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "gui/xdialog.h"
#include "media/black_blender.h"
#include "schema/global_map_records.h"

class CEngResourceManager;
class CEngSprite;
class CMovieInstance;
class CText;
struct TLocation;
struct TLocationProgress;

// ---- The level-dependent layer and the place rules ----

// The one shared layer, empty until loaded.
TGlobalMapAdvanced& GlobalMapLayer();
// Reads the layer (emptied first); false without a document or with another
// root, which leaves it empty.
bool LoadGlobalMapDesc(const char* path);

// The room the maps show, shared by both maps: a copy of the room record,
// its index, the resources of the last build and the room's background.
struct TGlobalMapShared {
  TGlobalMapDesc room;
  int roomIndex = 0;
  CEngResourceManager* resources = nullptr;
  CEngSprite* background = nullptr;
};
TGlobalMapShared& GlobalMapShared();

// The level lookups over the current profile. The level is the current game
// of the progress' current sub-location; without its progress entry the
// first element of each list applies, else the first whose range holds it.
std::wstring GetLevelText();  // empty unless the current game ignores the scene scroll
// The caption of the level by its range alone, whatever game runs: the map
// opens between games, when none runs.
std::wstring GetLevelRangeText();
CEngSprite* GetLevelBackground();
engVector GetArrowPosition();  // (-1000, -1000) without a match
std::string GetLevelMovie();

// The sub-location's progress entry holds a saved state of the game in both
// of its records of games (the record of the games played); false without a
// profile.
bool IsGameRecordedIn(int subLocation, int game);
// The place's start game is recorded in its sub-location.
bool IsPlaceGameRecorded(const TGlobalMapSub& place);
// The sub-location is finished or complete and its current game is its last
// game.
bool IsOnLastGame(int subLocation, const TLocationProgress& progress);

// ---- The map of one location ----

class CGlobalMapHidingDialog : public CXDialog, public CBlackBlender {
 public:
  static constexpr float kFadeSpeed = 300.0f;
  enum PlaceState : int { kStateGeneral = 0, kStateOver = 1, kStateInactive = 2 };

  CGlobalMapHidingDialog();
  ~CGlobalMapHidingDialog() override;

  bool Init() override;
  int Show() override;
  void Close(int result) override;
  void Update(float dt) override;
  void Render() override;
  void Release() override;

  // Whether the current-place animation is left out (never on these maps).
  virtual bool HidesLocationPointer() { return false; }
  // Where the current-place animation stands on the shown room: over the
  // place to play next, or over the way to the room that shows it when
  // this one does not; while no place is open, at the level's spot of the
  // first room. False where it shows nowhere.
  bool MarkerSpot(engVector* at) const;

  // The location whose rooms are shown (not owned; the controller's) and
  // the head-up display panel the map hides parts of.
  void SetLocation(TLocation* location) { location_ = location; }
  void SetHudPanel(CBaseGui* panel) { panel_ = panel; }
  // Builds the current room of the location; the number of its places, 0
  // without resources or a profile.
  int BuildMapRoom(TLocation& location, CEngResourceManager* resources);
  // Whether the last build made a room (the location's player block has
  // rooms); without one the map has nothing to show.
  bool IsRoomBuilt() const { return roomBuilt_; }
  // The location's level sprites; false without a path, resources, a
  // readable file or its root.
  bool LoadLevelSprites(const std::string& path, CEngResourceManager* resources);
  void SetHudVisible(bool shown);
  // The index of the first place whose hit area holds the point, -1 none.
  int HitTestPlace(float px, float py) const;
  // The look of the place: inactive, under the mouse or general.
  static int SelectPlaceState(const TGlobalMapSub& place, bool hovered);
  static const TStateGlobalSub& StateOf(const TGlobalMapSub& place, int state);

  // The end of the location: the end view (raised by Show when every game
  // of the location was played to its end), the end comics, leaving.
  void ShowEndView();
  void ShowEndComics();
  void LeaveLocation();
  void FinishFade();
  // The end view's flag (Show raises it) and the hint overlay, which
  // nothing in play raises.
  void SetLocationComplete(bool on) { locationComplete_ = on; }
  bool IsLocationComplete() const { return locationComplete_; }
  // The location the end of this one leads to: the level after the player
  // block's in the level list; empty after the last.
  std::string NextLocationName() const;
  void SetHintOverlay(bool on) { hintOverlay_ = on; }

  int GetSelectedGame() const { return selectedGame_; }
  int GetSelectedPlace() const { return selectedPlace_; }
  bool GetStoredResult() const { return storedResult_; }
  bool ClosedWithoutChoice() const { return closedWithoutChoice_; }
  bool IsLeaving() const { return leaving_; }
  // The map fades out: a place was chosen, it was closed, or the location
  // is left; what comes at black is settled.
  bool IsFadingOut() const { return CBlackBlender::GetState() == kDarkening; }
  int GetEndComicsState() const { return endComicsState_; }
  const std::vector<TLevelSprite>& LevelSprites() const { return levelSprites_; }
  CBaseGui* GetHudPanel() const { return panel_; }
  // The level's movie while the map holds one.
  CMovieInstance* GetLevelMovieInstance() const { return levelMovie_; }

 protected:
  // What a click at the mouse does this frame: transitions on the release,
  // places on the press.
  void HandleClicks(float mx, float my, bool held);
  void ChoosePlace(TGlobalMapSub& place);
  // The play page's help panel with a place's caption and words: what a
  // finished place tells, or why a closed one is closed.
  void ShowPlaceWords(const std::string& caption, const std::string& text);
  // The shared room's places with their looks looked up.
  static void LookUpPlaceLooks(CEngResourceManager* resources, bool allFonts);
  // "desc_name" drawn where it stands now (each place's caption in turn).
  void DrawCaption();
  // The level's movie given back to the movie manager.
  void ReleaseLevelMovie();
  // The place to play next over all the location's rooms, in their order:
  // the first open place not yet finished.
  void FindNextPlace(const std::vector<TGlobalMapDesc>& rooms, TLocation& location);

  TLocation* location_ = nullptr;
  std::vector<TLevelSprite> levelSprites_;
  int selectedGame_ = -1;
  int currentAnim_ = -1;
  CBaseGui* panel_ = nullptr;
  CText* descName_ = nullptr;
  int selectedPlace_ = -1;
  CBaseGui* endLocation_ = nullptr;
  bool wasHeld_ = false;
  int hintAnim_ = -1;
  CEngSprite* hintSprite_ = nullptr;
  bool leaving_ = false;
  bool storedResult_ = false;
  int arrowAnim_ = -1;
  CMovieInstance* levelMovie_ = nullptr;  // one reference, the movie manager's
  int endComicsState_ = 0;
  bool closedWithoutChoice_ = false;
  bool closedByCaller_ = false;  // Close() began the fade, not a place
  bool locationComplete_ = false;
  bool endViewShown_ = false;
  float endViewWait_ = 0.0f;  // seconds the settled map waited for its picture
  static constexpr float kEndViewLatest = 1.0f;
  bool hintOverlay_ = false;
  float hintAlpha_ = 0.0f;
  // The stamp over a finished place, from the map's resources (none: no
  // stamp), its centre this far in from the place's top right corner.
  static constexpr const char* kDoneStampSprite = "spt_map_done";
  static constexpr float kStampInset = 34.0f;
  CEngSprite* doneStamp_ = nullptr;
  // The level's title for the place to play next.
  std::wstring NextPlaceTitle(const std::vector<TGlobalMapDesc>& rooms) const;
  // The place to play next (its name; empty: none), the rooms that show it
  // and whether any place of the location is open.
  std::string nextPlace_;
  std::vector<int> nextRooms_;
  bool anyPlaceOpen_ = false;
  // The places stand for locations: their captions carry no counter of a
  // sub-location.
  bool placesAreLocations_ = false;
  bool builtShared_ = false;  // this dialog filled the shared room
  bool roomBuilt_ = false;    // the last build made a room
  // The menu button is wired here; the play controller wires the location
  // list's own.
  bool wiresMenuButton_ = true;
  // The location list's handler listens for result 0: a chosen place closes
  // it with 0 too, the choice is read from the selection.
  bool closesWithZero_ = false;
  // The map of one location ends it once every game was played; the list
  // of locations ends none.
  bool endsLocation_ = true;

 private:
  static void OnBlackReached(void* source, void* owner);
  static void OnMenuClicked(void* source, void* owner);
  static void OnEndLocationClosed(void* source, void* owner);
  static void OnComicsClosed(void* source, void* owner);
};

// ---- The map of the level list's locations ----

class CGlobalMapLocations : public CGlobalMapHidingDialog {
 public:
  CGlobalMapLocations() {
    wiresMenuButton_ = false;
    closesWithZero_ = true;
    endsLocation_ = false;
    placesAreLocations_ = true;
  }
  ~CGlobalMapLocations() override;

  void Update(float dt) override;
  // Makes the level list's room the shared one and opens the places of the
  // locations reached so far; 0 without resources.
  int PrepareForLocation(const TGlobalMapDesc& room, CEngResourceManager* resources);

  // The selection, or the bonus menu's replay while one is taken (modes 3
  // and 4).
  std::string GetSelectedLocationName() const;
  int GetSelectedSubLocation() const;
  int GetSelectedGame() const;

 private:
  std::string selectedName_;
  int selectedSub_ = -1;
  int selectedLocationGame_ = -1;
};
