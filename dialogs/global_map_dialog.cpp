#include "dialogs/global_map_dialog.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "dialogs/achievement_popups.h"
#include "dialogs/dialogs_provider.h"
#include "dialogs/dialogs_shell.h"
#include "engine/core/eng.h"
#include "engine/core/eng_batch.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/helpers/text_convert.h"
#include "engine/resources/data_name.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "media/animation_manager.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "play/game_controller.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/saved_game.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "schema/sound_desc.h"
#include "schema/xml_loading.h"
#include "services/dev_flags.h"
#include "services/event_dispatcher.h"
#include "services/frame_flags.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"
#include "services/translate_table.h"
#include "world/base_game.h"

namespace {

constexpr int kMapPlayPage = 2;
constexpr int kMapMenuScene = 1;
constexpr int kMapNextLocationScene = 5;

TGlobalMapAdvanced gMapLayer;
TGlobalMapShared gMapShared;

[[maybe_unused]] const bool gMapResetRegistered = [] {
  AddGameContextReset([] {
    gMapLayer = TGlobalMapAdvanced{};
    gMapShared = TGlobalMapShared{};
  });
  return true;
}();

CProfile* MapProfile() { return GetProfileManager().GetCurrentProfile(); }

void MapLog(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("Map: %s", line.c_str());
}

std::wstring MapWide(const std::string& text) {
  std::wstring out;
  Utf8ToWide(text, out);
  return out;
}

void MapSetText(CBaseGui* control, const std::wstring& text) {
  if (auto* label = dynamic_cast<CText*>(control)) label->SetTextString(text);
}

void MapShowControl(CBaseGui* control, bool on) {
  if (control) control->SetVisible(on);
}

void MapSwitchControl(CBaseGui* control, bool on) {
  if (!control) return;
  control->SetVisible(on);
  control->SetEnabled(on);
}

// Whether the element list's entry applies to the level: the first entry
// without a progress entry, else the first whose range holds the level.
const TElementGlobalMap* MapLevelElement(const std::vector<TElementGlobalMap>& list) {
  CProfile* profile = MapProfile();
  if (!profile || list.empty()) return nullptr;
  CGameProgress& progress = profile->progress;
  if (!progress.FindLocationProgress(progress.currentSubLocation)) return &list.front();
  const int level = progress.GetLocationCurrentGame(progress.currentSubLocation);
  for (const TElementGlobalMap& element : list)
    if (element.min_level <= level && element.max_level >= level) return &element;
  return nullptr;
}

// The background child shows the sprite as its only frame.
void MapShowBackground(CBaseGui* background, CEngSprite* sprite) {
  auto* shape = dynamic_cast<CAnimObject*>(background);
  if (!shape) return;
  shape->SetSprite(sprite);
  if (sprite) shape->SetTextureRect(sprite->texX, sprite->texY, sprite->width, sprite->height);
}

CEngSprite* MapSprite(CEngResourceManager* resources, const std::string& name) {
  return resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr;
}

CEngFont* MapFont(const std::string& name) {
  return gResources && !name.empty() ? gResources->GetFont(name.c_str()) : nullptr;
}

// A press and release within one frame (a quick click) counts as held for
// that frame.
bool MapLeftHeld() { return IsGameMouseButtonHeld(); }

CBaseGui* MapPageControl(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kMapPlayPage, name) : nullptr;
}

void MapPlaySound(const char* name) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

}  // namespace

// ---- The level-dependent layer and the place rules ----

TGlobalMapAdvanced& GlobalMapLayer() { return gMapLayer; }
TGlobalMapShared& GlobalMapShared() { return gMapShared; }

bool LoadGlobalMapDesc(const char* path) {
  gMapLayer = TGlobalMapAdvanced{};
  TGlobalMapAdvanced layer;
  if (!LoadGlobalMapAdvanced(path, &layer)) return false;
  gMapLayer = std::move(layer);
  return true;
}

std::wstring GetLevelText() {
  if (!CurrentGame || !CurrentGame->IgnoresSceneScroll()) return {};
  return GetLevelRangeText();
}

std::wstring GetLevelRangeText() {
  const TElementGlobalMap* element = MapLevelElement(gMapLayer.Level_Text);
  return element ? MapWide(element->text) : std::wstring();
}

CEngSprite* GetLevelBackground() {
  const TElementGlobalMap* element = MapLevelElement(gMapLayer.BackGrounds);
  CEngSprite* sprite = element && gMapShared.resources ? MapSprite(gMapShared.resources, element->back_spt) : nullptr;
  return sprite ? sprite : gMapShared.background;
}

engVector GetArrowPosition() {
  const TElementGlobalMap* element = MapLevelElement(gMapLayer.Arrow_Pos);
  return element ? element->pos : engVector(-1000.0f, -1000.0f);
}

std::string GetLevelMovie() {
  const TElementGlobalMap* element = MapLevelElement(gMapLayer.Movies);
  return element ? element->text : std::string();
}

// The progress keeps a played game as its saved scene text, under the game's
// number in both of the entry's text maps.
bool IsGameRecordedIn(int subLocation, int game) {
  CProfile* profile = MapProfile();
  if (!profile) return false;
  const TLocationProgress* entry = profile->progress.FindLocationProgress(subLocation);
  return entry && entry->gameStates.count(game) != 0 &&
         (entry->gameStatesB.empty() || entry->gameStatesB.count(game) != 0);
}

bool IsPlaceGameRecorded(const TGlobalMapSub& place) {
  return IsGameRecordedIn(place.sub_location, place.start_game);
}

namespace {

// The games a place plays: a match-three place its own game; another place
// the games of its sub-location that are played on their own (not inside
// another) and that no match-three place of the room starts.
std::vector<int> PlaceGames(const TGlobalMapSub& place, const std::vector<TGlobalMapSub>& room) {
  if (place.is_match3) return {place.start_game};
  std::vector<int> games;
  const TSubLocation* sub = FindSubLocation(CurrentLocation, place.sub_location);
  if (!sub) return {place.start_game};
  for (const TGame& game : sub->Games) {
    if (game.sub_game) continue;
    const bool ownedByBoard = std::any_of(room.begin(), room.end(), [&](const TGlobalMapSub& other) {
      return other.is_match3 && other.sub_location == place.sub_location && other.start_game == game.n;
    });
    if (!ownedByBoard) games.push_back(game.n);
  }
  return games;
}

// Every game of the place was played to its end.
bool PlaceGamesDone(const TGlobalMapSub& place, const std::vector<TGlobalMapSub>& room) {
  CProfile* profile = MapProfile();
  const TLocationProgress* entry = profile ? profile->progress.FindLocationProgress(place.sub_location) : nullptr;
  if (!entry) return false;
  const std::vector<int> games = PlaceGames(place, room);
  return !games.empty() && std::all_of(games.begin(), games.end(),
                                       [&](int game) { return entry->openedGames.count(game) != 0; });
}

// The game a chosen place starts: its sub-location's current game (-1),
// unless that game belongs to a match-three place of the room: the place's
// own game then, or the board would open in its stead.
int PlaceStartGame(const TGlobalMapSub& place, const std::vector<TGlobalMapSub>& room) {
  if (place.is_match3) return place.start_game;
  CProfile* profile = MapProfile();
  const TLocationProgress* entry = profile ? profile->progress.FindLocationProgress(place.sub_location) : nullptr;
  if (!entry) return -1;
  const auto current = entry->currentGame.find(CurrentPlayer);
  if (current == entry->currentGame.end() || current->second == -1) return -1;
  for (const TGlobalMapSub& other : room)
    if (&other != &place && other.is_match3 && other.sub_location == place.sub_location &&
        other.start_game == current->second)
      return place.start_game;
  return -1;
}

// The run-time flags of a room's places from the player's progress:
// finished (with the caption the progress keeps), available, conditions met
// and played.
void MarkPlaces(std::vector<TGlobalMapSub>& places, TLocation& location, CGameProgress& progress) {
  for (TGlobalMapSub& place : places) {
    if (const TLocationProgress* entry = progress.FindLocationProgress(place.n)) {
      place.finished = entry->subFlagA != 0;
      // A game without a caption of its own keeps the place's name.
      if (!entry->gameCaption.empty()) place.default_name_desc = entry->gameCaption;
    }
    // A place whose own games were all played to their end is finished
    // too: the Hall of a floor whose board is still to play, or a board
    // played before the Hall.
    if (PlaceGamesDone(place, places)) place.finished = true;
  }
  for (TGlobalMapSub& place : places) {
    int soft = 1;
    place.available = CheckSubLocationConditions(place.n, location, &soft);
    place.conditionsMet = soft != 0;
    place.played = IsPlaceGameRecorded(place);
    if (place.is_match3 && progress.FindLocationProgress(place.sub_location)) {
      place.available = true;
      place.conditionsMet = true;
    }
  }
}

}  // namespace

bool IsOnLastGame(int subLocation, const TLocationProgress& progress) {
  if (!progress.subFlagA && !progress.subFlagB) return false;
  const TSubLocation* sub = FindSubLocation(CurrentLocation, subLocation);
  if (!sub || sub->Games.empty()) return false;
  const auto current = progress.currentGame.find(CurrentPlayer);
  return current != progress.currentGame.end() && current->second == sub->Games.back().n;
}

// ---- CGlobalMapHidingDialog ----

CGlobalMapHidingDialog::CGlobalMapHidingDialog() = default;

CGlobalMapHidingDialog::~CGlobalMapHidingDialog() {
  gAnimationManager.ReleaseInstance(currentAnim_);
  gAnimationManager.ReleaseInstance(arrowAnim_);
  gAnimationManager.ReleaseInstance(hintAnim_);
  ReleaseLevelMovie();
  gEventDispatcher.RemoveOwner(this);
  // The shared room holds sprites of the resources this map was given.
  if (builtShared_) gMapShared = TGlobalMapShared{};
}

void CGlobalMapHidingDialog::Release() {
  CXDialog::Release();
  if (builtShared_) gMapShared = TGlobalMapShared{};
  builtShared_ = false;
  ReleaseLevelMovie();
  levelSprites_.clear();
  doneStamp_ = nullptr;
  panel_ = nullptr;
  location_ = nullptr;
}

bool CGlobalMapHidingDialog::Init() {
  CBlackBlender::Cancel();
  CXDialog::Init();
  const TGameParams& params = GetGameParams();
  if (!params.global_map) CBlackBlender::Start(false, false, false, &kFadeSpeed);
  if (currentAnim_ == -1 && !params.global_map_curent_anim.empty()) {
    currentAnim_ = gAnimationManager.CreateInstance(params.global_map_curent_anim.c_str());
    gAnimationManager.Play(currentAnim_, true);
  }
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_FADE_BLACK, static_cast<CBlackBlender*>(this), this,
                             &OnBlackReached, false);
  descName_ = dynamic_cast<CText*>(FindChild("desc_name"));
  // The one caption control is drawn under each place in turn by Render.
  if (descName_) descName_->SetManualRender(true);
  endLocation_ = MapPageControl("end_location_dialog");
  if (endLocation_) {
    for (int code : {GUI_DIALOG_CLOSED_OK, GUI_DIALOG_CLOSED_CANCEL}) {
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, code, endLocation_, this, &OnEndLocationClosed, true);
      if (CBaseGui* comics = MapPageControl("comics_dialog"))
        gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, code, comics, this, &OnComicsClosed, true);
    }
  }
  if (arrowAnim_ == -1) {
    arrowAnim_ = gAnimationManager.CreateInstance("arrow_global_map");
    gAnimationManager.Play(arrowAnim_, true);
  }
  LoadGlobalMapDesc(kGlobalMapAdvancedPath);
  if (hintAnim_ == -1 && !params.global_map_hint_anim.empty()) {
    hintAnim_ = gAnimationManager.CreateInstance(params.global_map_hint_anim.c_str());
    gAnimationManager.Play(hintAnim_, true);
  }
  hintSprite_ = gResources && !params.global_map_hint_spt.empty()
                    ? gResources->GetSprite(params.global_map_hint_spt.c_str())
                    : nullptr;
  if (CBaseGui* menu = wiresMenuButton_ ? FindChild("button_menu") : nullptr)
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, menu, this, &OnMenuClicked, true);
  return true;
}

bool CGlobalMapHidingDialog::LoadLevelSprites(const std::string& path, CEngResourceManager* resources) {
  levelSprites_.clear();
  if (path.empty() || !resources) return false;
  if (!StaysInDataRoot(path)) {
    MapLog("the level sprites \"" + path + "\" lie outside the data folder and are not read");
    return false;
  }
  TMapLevelSprites sprites;
  if (!LoadMapLevelSprites(path.c_str(), &sprites)) return false;
  levelSprites_ = std::move(sprites.map_level_sprites_array);
  for (TLevelSprite& sprite : levelSprites_) sprite.sprite = MapSprite(resources, sprite.spt_name);
  return true;
}

void CGlobalMapHidingDialog::ReleaseLevelMovie() {
  gMovieManager.Release(levelMovie_);
  levelMovie_ = nullptr;
}

void CGlobalMapHidingDialog::LookUpPlaceLooks(CEngResourceManager* resources, bool allFonts) {
  for (TGlobalMapSub& place : gMapShared.room.location) {
    for (TStateGlobalSub* state :
         {&place.state_general, &place.state_over, &place.state_inactive, &place.state_no_finished})
      state->spriteRef = MapSprite(resources, state->sprite);
    if (allFonts) {
      place.state_general.fontRef = MapFont(place.state_general.font);
      place.state_no_finished.fontRef = MapFont(place.state_no_finished.font);
    } else {
      place.state_inactive.fontRef = MapFont(place.state_inactive.font);
    }
    place.transition.selectSprite = MapSprite(resources, place.transition.sprite_select);
  }
}

int CGlobalMapHidingDialog::BuildMapRoom(TLocation& location, CEngResourceManager* resources) {
  roomBuilt_ = false;
  CProfile* profile = MapProfile();
  if (!resources || !profile) return 0;
  location_ = &location;
  LoadLevelSprites(location.LevelSpritesPath, resources);
  TPlayerBlockDesc* block = FindPlayerBlock(location, CurrentPlayer);
  const std::vector<TGlobalMapDesc>* rooms = block ? &block->rooms.Rooms : nullptr;
  if (!rooms || rooms->empty()) {
    MapLog("the location \"" + location.TechName + "\" has no map rooms");
    return 0;
  }
  int index = profile->progress.GetGameProgress(CurrentPlayer).mapRoom;
  if (index < 0 || index >= static_cast<int>(rooms->size())) index = 0;
  BuildSubLocationConditions(location);
  gMapShared.resources = resources;
  gMapShared.roomIndex = index;
  gMapShared.room = (*rooms)[index];
  gMapShared.background = MapSprite(resources, gMapShared.room.back_sprite);
  builtShared_ = true;
  roomBuilt_ = true;
  for (TTransitionGlobalMap& transition : gMapShared.room.transitions) {
    transition.selectSprite = MapSprite(resources, transition.sprite_select);
    if (transition.dst_room < 0 || transition.dst_room >= static_cast<int>(rooms->size())) {
      MapLog("a way out of room " + std::to_string(index) + " leads to room " +
             std::to_string(transition.dst_room) + ", which is not there; it is closed");
      transition.active = false;
      continue;
    }
    bool open = true;
    for (const TGlobalMapSub& place : (*rooms)[transition.dst_room].location) {
      int soft = 1;
      if (!CheckSubLocationConditions(place.n, location, &soft)) open = false;
    }
    transition.active = open;
  }
  CBaseGui* background = FindChild("MainBackGround");
  if (!background) return static_cast<int>(gMapShared.room.location.size());
  MapShowBackground(background, GetLevelBackground());
  ReleaseLevelMovie();
  levelMovie_ = gMovieManager.GetInstance(GetLevelMovie());
  if (levelMovie_) levelMovie_->AddFlags(CMovieInstance::kFlagRestart);
  MarkPlaces(gMapShared.room.location, location, profile->progress);
  LookUpPlaceLooks(resources, true);
  doneStamp_ = MapSprite(resources, kDoneStampSprite);
  FindNextPlace(*rooms, location);
  MapSetText(FindChild("level_name"), NextPlaceTitle(*rooms));
  return static_cast<int>(gMapShared.room.location.size());
}

// The title tells the place to play next, as the arrow shows it: its level
// is its rank among the location's places in the map's order (a place shown
// on two floors counts once), past the last once every place is done. The
// current game of the sub-location in play would name the Attic's first
// game as the location's first level, and a board begun before the Hall
// as the level after the Hall.
std::wstring CGlobalMapHidingDialog::NextPlaceTitle(const std::vector<TGlobalMapDesc>& rooms) const {
  std::vector<std::string> names;
  for (const TGlobalMapDesc& room : rooms)
    for (const TGlobalMapSub& place : room.location)
      if (std::find(names.begin(), names.end(), place.name) == names.end()) names.push_back(place.name);
  const int level = static_cast<int>(std::find(names.begin(), names.end(), nextPlace_) - names.begin());
  for (const TElementGlobalMap& element : gMapLayer.Level_Text)
    if (element.min_level <= level && element.max_level >= level) return MapWide(element.text);
  return GetLevelRangeText();
}

void CGlobalMapHidingDialog::FindNextPlace(const std::vector<TGlobalMapDesc>& rooms, TLocation& location) {
  nextPlace_.clear();
  nextRooms_.clear();
  anyPlaceOpen_ = false;
  CProfile* profile = MapProfile();
  if (!profile) return;
  for (const TGlobalMapDesc& room : rooms) {
    std::vector<TGlobalMapSub> places = room.location;
    MarkPlaces(places, location, profile->progress);
    for (const TGlobalMapSub& place : places) {
      if (!place.available || !place.conditionsMet) continue;
      anyPlaceOpen_ = true;
      if (!place.finished && nextPlace_.empty()) nextPlace_ = place.name;
    }
  }
  for (size_t i = 0; i < rooms.size() && !nextPlace_.empty(); ++i)
    if (std::any_of(rooms[i].location.begin(), rooms[i].location.end(),
                    [&](const TGlobalMapSub& place) { return place.name == nextPlace_; }))
      nextRooms_.push_back(static_cast<int>(i));
}

bool CGlobalMapHidingDialog::MarkerSpot(engVector* at) const {
  const engVector& offset = GetGameParams().global_map_curent_anim_pos;
  if (!nextPlace_.empty()) {
    for (const TGlobalMapSub& place : gMapShared.room.location)
      if (place.name == nextPlace_) {
        *at = engVector(place.position.x + offset.x, place.position.y + offset.y);
        return true;
      }
    // Its tip on the rim of the way that leads there.
    for (const TTransitionGlobalMap& transition : gMapShared.room.transitions)
      if (transition.active &&
          std::find(nextRooms_.begin(), nextRooms_.end(), transition.dst_room) != nextRooms_.end()) {
        *at = engVector(transition.position.x, transition.position.y - transition.click_radius);
        return true;
      }
    return false;
  }
  if (anyPlaceOpen_ || (location_ && gMapShared.roomIndex != 0)) return false;
  const engVector spot = GetArrowPosition();
  *at = engVector(spot.x + offset.x, spot.y + offset.y);
  return true;
}

int CGlobalMapHidingDialog::Show() {
  CXDialog::Show();
  leaving_ = false;
  locationComplete_ = false;
  endViewShown_ = false;
  endViewWait_ = 0.0f;
  // The location played to its end: the map shows its end view once it has
  // come in. After the last location the story is over from this moment
  // on, whatever screen of its end the game is closed on. A map opened as
  // the play scene goes (its last level moving on) is never seen: the next
  // start shows the end.
  CProfile* profile = MapProfile();
  if (endsLocation_ && !NoSaveFlag && !ReleasingScene && ExtrasReplayMode == 0 && location_ && profile &&
      IsLocationPlayedToEnd(*location_, profile->progress)) {
    locationComplete_ = true;
    // The end stands alone, as a conversation does: the awards' popups
    // close, and none comes up over it (nor into the picture of it that
    // the continue question keeps); the awards stay on the achievements
    // page.
    AchievementPopups().Clear();
    AchievementPopups().SetHeld(true);
    if (NextLocationName().empty() && !profile->progress.gameCompleted) {
      profile->progress.gameCompleted = 1;
      // Seen once the ending comic closes; a game closed before shows the
      // end again at the next Play.
      profile->progress.namedFlags.insert(kStoryEndToSeeFlag);
      // The story's end is worth its own points, once; the end view shows
      // them and the rank they earn.
      const long long total = static_cast<long long>(profile->totalScore) + GetGameParams().story_end_score;
      profile->totalScore = static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
      profile->progress.score = profile->totalScore;  // the save keeps the total
      profile->RaiseRankTitle();
      PlaySavedGame().SerializeSave(*profile);
    }
  }
  CBlackBlender::Start(true, true, false, &kFadeSpeed);
  if (CGuiManager* gui = LiveGuiManager()) gui->CloseAllDialogsExcept(this);
  const bool mapOn = GetGameParams().global_map || NoSaveFlag;
  if (mapOn) SetHudVisible(true);
  closedWithoutChoice_ = false;
  closedByCaller_ = false;
  selectedPlace_ = -1;
  selectedGame_ = -1;
  if (panel_ && mapOn) MapSetText(panel_->FindChild("place_desc"), MapWide(gMapShared.room.map_desc));
  return 0;
}

void CGlobalMapHidingDialog::SetHudVisible(bool shown) {
  if (!panel_) return;
  const bool mapOn = GetGameParams().global_map;
  if (mapOn || NoSaveFlag) panel_->SetVisible(true);
  if (shown) {
    MapShowControl(panel_->FindChild("list_game"), false);
    for (const char* name : {"NotepadBtn", "NotepadBtnReading", "ButtonSkip"})
      MapSwitchControl(panel_->FindChild(name), false);
  } else if (CBaseGui* pause = panel_->FindChild("ButtonPause")) {
    pause->SetEnabled(true);
  }
  MapSwitchControl(panel_->FindChild("ButtonMap"), mapOn && !NoSaveFlag && !shown);
  MapShowControl(panel_->FindChild("place_desc"), shown);
  for (const char* name : {"HidingBackGround_add_ex", "HidingBackGround_add_re", "remaining_obj"})
    MapShowControl(panel_->FindChild(name), !shown);
  CProfile* profile = MapProfile();
  if (!profile) return;
  if (CBaseGui* time = panel_->FindChild("text_time_left")) {
    if (profile->options.relaxMode) {
      MapSetText(time, gTranslateTable.Lookup("Relax Mode"));
    } else {
      const std::wstring clock = FormatClock(profile->progress.GetGameProgress(CurrentPlayer).timeLeft);
      const std::wstring label = gTranslateTable.Lookup("Time");
      wchar_t line[256];
      std::swprintf(line, 256, L"%ls: %ls", label.c_str(), clock.c_str());
      MapSetText(time, line);
    }
  }
  if (CBaseGui* scores = panel_->FindChild("text_scores")) {
    const std::wstring label = gTranslateTable.Lookup("Score");
    wchar_t line[256];
    std::swprintf(line, 256, L"%ls: %ls", label.c_str(), FormatThousands(profile->totalScore).c_str());
    MapSetText(scores, line);
  }
}

int CGlobalMapHidingDialog::SelectPlaceState(const TGlobalMapSub& place, bool hovered) {
  if (!place.available) return kStateInactive;
  if (hovered && !place.finished) return kStateOver;
  return kStateGeneral;
}

const TStateGlobalSub& CGlobalMapHidingDialog::StateOf(const TGlobalMapSub& place, int state) {
  if (state == kStateOver) return place.state_over;
  if (state == kStateInactive) return place.state_inactive;
  return place.state_general;
}

int CGlobalMapHidingDialog::HitTestPlace(float px, float py) const {
  const std::vector<TGlobalMapSub>& places = gMapShared.room.location;
  for (size_t i = 0; i < places.size(); ++i) {
    const TGlobalMapSub& place = places[i];
    const CEngSprite* sprite = place.state_general.spriteRef;
    const float left = place.position.x - (sprite ? sprite->hotX : 0.0f);
    const float top = place.position.y - (sprite ? sprite->hotY : 0.0f);
    if (px >= left && py >= top && px <= left + place.rect.right && py <= top + place.rect.bottom)
      return static_cast<int>(i);
  }
  return -1;
}

void CGlobalMapHidingDialog::Update(float dt) {
  CXDialog::Update(dt);
  gAnimationManager.Update(currentAnim_, dt);
  if (DevToggleF)
    for (TGlobalMapSub& place : gMapShared.room.location) place.available = true;
  gAnimationManager.Update(arrowAnim_, dt);
  gAnimationManager.Update(hintAnim_, dt);
  if (levelMovie_) levelMovie_->Update(dt);
  if (hintOverlay_) hintAlpha_ = std::min(128.0f, hintAlpha_ + 500.0f * std::max(dt, 0.0f));
  const bool shown = IsVisible() && IsEnabled();
  if ((ExtrasReplayMode == 1 || ExtrasReplayMode == 2) && shown) {
    ExtrasReplayMode = ExtrasReplayMode == 1 ? 3 : 4;
    CXDialog::Close(0);
    return;
  }
  if (!GetGameParams().global_map && !NoSaveFlag && shown) {
    CBlackBlender::Start(false, false, false, &kFadeSpeed);
    if (panel_) {
      MapSetText(panel_->FindChild("place_desc"), L"");
      panel_->SetVisible(true);
    }
    CXDialog::Close(1);
    return;
  }
  CBlackBlender::Update(dt);
  // The end view comes up over the map once the map has come in and the
  // picture of it that the menu's question shows was taken (or a moment
  // later); the map then only stands behind the end.
  if (locationComplete_ && shown && !endViewShown_ && CBlackBlender::GetState() == kIdle &&
      CBlackBlender::GetAlpha() <= 0.0f) {
    endViewWait_ += std::max(dt, 0.0f);
    if (!ProfileScreenshotRequest || endViewWait_ >= kEndViewLatest) {
      endViewShown_ = true;
      ShowEndView();
    }
  }
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  const bool held = MapLeftHeld();
  if (shown && !leaving_) HandleClicks(mx, my, held);
  wasHeld_ = held;
}

void CGlobalMapHidingDialog::HandleClicks(float mx, float my, bool held) {
  // Nothing more is taken once a choice fades the map out, nor by the map
  // that stands behind the location's end.
  if (CBlackBlender::GetState() == kDarkening || locationComplete_) return;
  const bool released = wasHeld_ && !held;
  const bool pressed = held && !wasHeld_;
  if (released && location_) {
    for (const TTransitionGlobalMap& transition : gMapShared.room.transitions) {
      if (!transition.active) continue;
      const float dx = mx - transition.position.x, dy = my - transition.position.y;
      if (dx * dx + dy * dy >= transition.click_radius * transition.click_radius) continue;
      const int room = transition.dst_room;
      if (CProfile* profile = MapProfile()) profile->progress.GetGameProgress(CurrentPlayer).mapRoom = room;
      BuildMapRoom(*location_, gMapShared.resources);
      return;
    }
  }
  if (!pressed) return;
  const int hit = HitTestPlace(mx, my);
  if (hit < 0) return;
  TGlobalMapSub& place = gMapShared.room.location[hit];
  if (!place.available) {
    // A closed place says why, where the map gives the words.
    if (!place.disable_text.empty()) ShowPlaceWords(place.disable_caption, place.disable_text);
    return;
  }
  ChoosePlace(place);
}

void CGlobalMapHidingDialog::ShowPlaceWords(const std::string& caption, const std::string& text) {
  if (auto* help = dynamic_cast<CXDialog*>(MapPageControl("help_dialog"))) {
    MapSetText(help->FindChild("rich_text"), MapWide(text));
    MapSetText(help->FindChild("rich_text_level"), MapWide(caption));
    help->Show();
  }
}

void CGlobalMapHidingDialog::ChoosePlace(TGlobalMapSub& place) {
  MapPlaySound(place.finished ? "location_end_click" : "location_click");
  CProfile* profile = MapProfile();
  if (place.is_match3) {
    selectedGame_ = place.start_game;
    storedResult_ = true;
    if (profile) profile->progress.GetGameProgress(CurrentPlayer).entrySubLocation = place.sub_location;
    CBlackBlender::Start(false, false, false, &kFadeSpeed);
    // The board comes back as its record holds it: a board played to its
    // end keeps no scene and starts afresh, one left half-played (a replay
    // too) comes back as it was left.
    return;
  }
  if (place.finished) {
    ShowPlaceWords(place.finish_caption, place.finish_text);
    return;
  }
  if (!place.conditionsMet) return;
  storedResult_ = true;
  selectedPlace_ = place.n;
  selectedGame_ = PlaceStartGame(place, gMapShared.room.location);
  if (profile) profile->progress.GetGameProgress(CurrentPlayer).entrySubLocation = place.sub_location;
  CBlackBlender::Start(false, false, false, &kFadeSpeed);
}

void CGlobalMapHidingDialog::Close(int result) {
  selectedGame_ = -1;
  storedResult_ = result != 0;
  CBlackBlender::Start(false, false, false, &kFadeSpeed);
  closedWithoutChoice_ = result == 0;
  closedByCaller_ = true;
  if (result != 0 && DialogsShell().GetCurrentSceneType() != 0) {
    if (CProfile* profile = MapProfile()) {
      char key[512];
      std::snprintf(key, sizeof key, "%s%d", CurrentLocation.TechName.c_str(), CurrentPlayer);
      profile->progress.seenGlobalMaps.insert(key);
      PlaySavedGame().WriteSave(*profile);
    }
  }
}

void CGlobalMapHidingDialog::OnBlackReached(void*, void* owner) {
  static_cast<CGlobalMapHidingDialog*>(owner)->FinishFade();
}

std::string CGlobalMapHidingDialog::NextLocationName() const {
  const TPlayerBlockDesc* block = location_ ? FindPlayerBlock(*location_, CurrentPlayer) : nullptr;
  return block ? gLevelList.GetNextLevelName(block->Name) : std::string();
}

void CGlobalMapHidingDialog::FinishFade() {
  if (leaving_) {
    const std::string next = NextLocationName();
    PendingLocationName = next;
    gScreenBackground.SetBackSprite(nullptr);
    if (!next.empty()) {
      FadeAction = 0;
      DialogsShell().ChangeScene(kMapNextLocationScene, false);
    } else {
      if (CProfile* profile = MapProfile()) {
        profile->progress.gameCompleted = 1;
        PlaySavedGame().SerializeSave(*profile);
      }
      FadeAction = 3;
      DialogsShell().ChangeScene(kMapMenuScene, false);
    }
  } else if (IsVisible() || IsEnabled()) {
    // The location list's handler takes a close with 0 for a choice: shut
    // by its caller (the Menu button leaving for the main menu) it closes
    // with 1, which starts nothing.
    const bool withOne = closesWithZero_ ? closedByCaller_ : storedResult_;
    CXDialog::Close(withOne ? 1 : 0);
    if (FadeAction != 1) FadeAction = 0;
    if (GetGameParams().global_map) SetHudVisible(false);
  }
  leaving_ = false;
}

void CGlobalMapHidingDialog::OnMenuClicked(void*, void* owner) {
  auto* self = static_cast<CGlobalMapHidingDialog*>(owner);
  self->Close(1);
  GetSoundManager().SetMenuMusicFlag(true);
  DialogsShell().PlayMenuMusic();
  DialogsShell().ChangeScene(kMapMenuScene, false);
  SceneBlackoutAlpha = 255.0f;
  SceneBlackoutFlag = true;
}

void CGlobalMapHidingDialog::ShowEndView() {
  CProfile* profile = MapProfile();
  auto* view = dynamic_cast<CXDialog*>(endLocation_);
  if (!view || !profile) {
    ShowEndComics();
    return;
  }
  MapSetText(view->FindChild("game_score"), FormatThousands(profile->totalScore));
  MapSetText(view->FindChild("rank"), MapWide(profile->rankTitle));
  // Its closing goes on to the ending comic.
  if (!view->IsEnabled()) view->Show();
}

void CGlobalMapHidingDialog::OnEndLocationClosed(void*, void* owner) {
  static_cast<CGlobalMapHidingDialog*>(owner)->ShowEndComics();
}

void CGlobalMapHidingDialog::ShowEndComics() {
  if (!gMapShared.resources || !location_ || location_->Players_Desc_Blocks.empty()) return;
  const TPlayerBlockDesc* block = FindPlayerBlock(*location_, CurrentPlayer);
  if (!block || block->comics_end.empty()) {
    LeaveLocation();
    return;
  }
  ControllerState = STATE_ENDING_COMIC;
  endComicsState_ = 2;
  if (auto* comics = dynamic_cast<CXDialog*>(MapPageControl("comics_dialog"))) {
    DialogsProvider().SetComicsPages(comics, block->comics_end, gMapShared.resources);
    comics->Show();
  }
}

void CGlobalMapHidingDialog::LeaveLocation() {
  CBlackBlender::Start(false, false, false, &kFadeSpeed);
  leaving_ = true;
  AchievementPopups().Clear();
  AchievementPopups().SetHeld(false);
  if (CProfile* profile = MapProfile()) {
    // The end was seen to its last page (or closed by the player); the save
    // keeps that while it still names the location (one that names none
    // is not written).
    if (profile->progress.namedFlags.erase(kStoryEndToSeeFlag) != 0) PlaySavedGame().WriteSave(*profile);
    profile->progress.currentLocationName.clear();
    PlaySavedGame().WriteSave(*profile);
  }
}

void CGlobalMapHidingDialog::OnComicsClosed(void*, void* owner) {
  auto* self = static_cast<CGlobalMapHidingDialog*>(owner);
  if (self->endComicsState_ != 2) return;
  self->endComicsState_ = 0;
  self->LeaveLocation();
  FadeAction = 3;
}

void CGlobalMapHidingDialog::DrawCaption() {
  CInterface* children = GetChildInterface();
  const float dx = children ? children->x : 0.0f, dy = children ? children->y : 0.0f;
  const float cx = descName_->x, cy = descName_->y;
  descName_->SetPosition(cx + dx, cy + dy);
  descName_->Render();
  descName_->SetPosition(cx, cy);
}

void CGlobalMapHidingDialog::Render() {
  if (!GetGameParams().global_map && !NoSaveFlag) return;
  CXDialog::Render();
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  const int hovered = HitTestPlace(mx, my);
  CProfile* profile = MapProfile();
  std::vector<TGlobalMapSub>& places = gMapShared.room.location;
  for (size_t i = 0; i < places.size(); ++i) {
    TGlobalMapSub& place = places[i];
    const TStateGlobalSub& state = StateOf(place, SelectPlaceState(place, static_cast<int>(i) == hovered));
    if (state.spriteRef && place.conditionsMet)
      RenderSprite(state.spriteRef, place.position.x, place.position.y);
    // A place played to its end carries the stamp at its top right corner.
    if (place.finished && place.conditionsMet && doneStamp_)
      RenderSprite(doneStamp_, place.position.x + static_cast<float>(place.rect.right) - kStampInset,
                   place.position.y + kStampInset);
    // Every place the player can see is named; an open, unfinished one
    // with its counter, a finished one says so.
    if (descName_ && place.conditionsMet) {
      std::wstring text = MapWide(place.default_name_desc);
      // A match-three place starts one game of a sub-location that other
      // places share: the sub-location's counter is not its own.
      const TLocationProgress* entry = profile && !placesAreLocations_ && !place.is_match3 && !place.finished
                                           ? profile->progress.FindLocationProgress(place.n)
                                           : nullptr;
      if (place.finished)
        text += L" " + gTranslateTable.Lookup("MapPlaceDone");
      else if (entry && !entry->progressText.empty())
        text += L" " + MapWide(entry->progressText);
      if (state.fontRef) descName_->SetFontOverride(state.fontRef);
      descName_->SetTextString(text);
      descName_->SetPosition(place.text_position.x, place.text_position.y);
      // Drawn now, under its place: drawn with the other children, the one
      // control would show only the last place's caption.
      DrawCaption();
    }
  }
  // The level's marks stand on the location's first room, whose plan their
  // places are given in.
  if (profile && gMapShared.roomIndex == 0) {
    CGameProgress& progress = profile->progress;
    if (progress.FindLocationProgress(progress.currentSubLocation)) {
      const int level = progress.GetLocationCurrentGame(progress.currentSubLocation);
      for (int i = 0; i < static_cast<int>(levelSprites_.size()) && i < level; ++i)
        if (levelSprites_[i].sprite)
          RenderSprite(levelSprites_[i].sprite, levelSprites_[i].coord.x, levelSprites_[i].coord.y);
    }
  }
  {
    // The animation manager takes its own lock: the GUI's drawing batch
    // gives the engine's back meanwhile (one lock order for both threads).
    const EngineBatchPause media;
    engVector marker;
    if (!HidesLocationPointer() && MarkerSpot(&marker)) gAnimationManager.Render(currentAnim_, marker.x, marker.y);
    for (const TTransitionGlobalMap& transition : gMapShared.room.transitions)
      if (transition.active) gAnimationManager.Render(arrowAnim_, transition.position.x, transition.position.y);
    if (levelMovie_) levelMovie_->Render(nullptr, nullptr);
  }
  if (hintOverlay_) {
    if (CEngSprite* black = gResources ? gResources->GetSprite("spt_black") : nullptr) {
      const uint32_t colour = static_cast<uint32_t>(hintAlpha_) << 24;
      const float w = black->width > 0 ? 1024.0f / black->width : 1.0f;
      const float h = black->height > 0 ? 768.0f / black->height : 1.0f;
      RenderSprite(black, black->hotX * w, black->hotY * h, 0.0f, w, h, &colour);
    }
    const TGameParams& params = GetGameParams();
    {
      const EngineBatchPause media;
      gAnimationManager.Render(hintAnim_, params.pos_anim_hint.x, params.pos_anim_hint.y);
    }
    if (hintSprite_) RenderSprite(hintSprite_, params.pos_spt_hint.x, params.pos_spt_hint.y);
  }
  int cursor = 0;
  if (hovered >= 0 && !places[hovered].over_cursor_name.empty()) {
    const int index = gCursorSet.IndexOf(places[hovered].over_cursor_name);
    if (index >= 0) cursor = index;
  }
  if (cursor != 0) gCursorSet.Select(cursor);
  CBlackBlender::Render();
  if (FadeAction == 3) SceneBlackoutAlpha = 255.0f;
  const auto self = std::find(ModalDialogList.begin(), ModalDialogList.end(), this);
  const bool covered = self != ModalDialogList.end() && self + 1 != ModalDialogList.end();
  if (covered || FadeAction == 3) {
    SceneBlackoutFlag = true;
  } else {
    SceneBlackoutAlpha = 0.0f;
  }
}

// ---- CGlobalMapLocations ----

CGlobalMapLocations::~CGlobalMapLocations() { selectedName_.clear(); }

void CGlobalMapLocations::Update(float dt) {
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  const int hit = HitTestPlace(mx, my);
  if (hit >= 0 && MapLeftHeld()) {
    const TGlobalMapSub& place = GlobalMapShared().room.location[hit];
    if (place.available) {
      selectedName_ = place.name;
      selectedSub_ = place.sub_location;
      selectedLocationGame_ = place.start_game;
    }
  }
  CGlobalMapHidingDialog::Update(dt);
}

std::string CGlobalMapLocations::GetSelectedLocationName() const {
  return ExtrasReplayMode == 3 || ExtrasReplayMode == 4 ? ReplayLocation : selectedName_;
}

int CGlobalMapLocations::GetSelectedSubLocation() const {
  return ExtrasReplayMode == 3 || ExtrasReplayMode == 4 ? ReplaySubLocation : selectedSub_;
}

int CGlobalMapLocations::GetSelectedGame() const {
  return ExtrasReplayMode == 3 || ExtrasReplayMode == 4 ? ReplayGame : selectedLocationGame_;
}

int CGlobalMapLocations::PrepareForLocation(const TGlobalMapDesc& room, CEngResourceManager* resources) {
  if (!resources) return 0;
  TGlobalMapShared& shared = GlobalMapShared();
  shared.room = room;
  shared.resources = resources;
  shared.background = MapSprite(resources, room.back_sprite);
  builtShared_ = true;
  CBaseGui* background = FindChild("MainBackGround");
  CProfile* profile = MapProfile();
  if (background) MapShowBackground(background, shared.background);
  if (!background || !profile) return static_cast<int>(shared.room.location.size());
  NoSaveFlag = false;
  PlaySavedGame().LoadSave(*profile);
  std::vector<TGlobalMapSub>& places = shared.room.location;
  // The guards end a walk over a level list that leads round in a circle.
  int backGuard = static_cast<int>(gLevelList.Records().size()) + 1;
  for (std::string name = profile->progress.currentLocationName; !name.empty();
       name = gLevelList.GetPreviousLevelName(name)) {
    for (TGlobalMapSub& place : places)
      if (place.name == name) {
        place.available = true;
        place.conditionsMet = true;
      }
    if (--backGuard <= 0) break;
  }
  const std::string current = profile->progress.currentLocationName;
  int guard = static_cast<int>(gLevelList.Records().size()) + 1;
  for (std::string name = gLevelList.GetNextLevelName(current); !name.empty() && guard-- > 0;
       name = gLevelList.GetNextLevelName(name)) {
    if (DevToggleF) {
      for (TGlobalMapSub& place : places) place.available = true;
      break;
    }
    for (TGlobalMapSub& place : places) {
      if (place.name != name) continue;
      const TLocationProgress* entry = profile->progress.FindLocationProgress(place.sub_location);
      place.available = entry && entry->gameStates.count(place.start_game) != 0;
    }
  }
  // The map's title, and the marker over the first open place.
  MapSetText(FindChild("level_name"), MapWide(room.map_desc));
  nextPlace_.clear();
  nextRooms_.clear();
  anyPlaceOpen_ = false;
  for (const TGlobalMapSub& place : places)
    if (place.available && place.conditionsMet) {
      anyPlaceOpen_ = true;
      if (nextPlace_.empty()) nextPlace_ = place.name;
    }
  LookUpPlaceLooks(resources, false);
  NoSaveFlag = true;
  PlaySavedGame().LoadSave(*profile);
  return static_cast<int>(places.size());
}
