// The location document ("data/Maps/<location>/main.xml"): the location with
// its player blocks, its sub-locations and their games, the sub-games opened
// from a game's scene, inventory panels and prompts ("Promts" documents);
// the loaders of these documents and the background sounds of a game.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/common_records.h"
#include "schema/conversation_records.h"
#include "schema/game_params.h"
#include "schema/global_map_records.h"
#include "schema/media_records.h"
#include "schema/object_records.h"
#include "schema/play_desc.h"
#include "schema/xml_loading.h"
#include "xmlbind/xml_binding.h"

// One prompt shown over the scene, found by its token. A new one sits at
// (50, 50).
struct TPromt {
  std::string token;
  std::string caption;
  std::string text;
  engVector position{50.0f, 50.0f};

  bool operator==(const TPromt&) const = default;
};

// The frame and buttons of the mini-window a sub-game opens in.
struct TSubGameBlock {
  std::string unique_name;
  std::string back_spt;
  std::string back_spt_mask;
  std::string back_over_spt;
  std::string back_over_mg_special_spt;
  std::string spt_back_minigame;
  std::string blur_back_spt;
  std::string button_spt_active;
  std::string button_spt_over;
  std::string button_spt_press;
  std::string button_spt_disable;
  std::string button_spt_maska;
  std::string button_skip_spt_active;
  std::string button_skip_spt_over;
  std::string button_skip_spt_press;
  std::string button_skip_spt_disable;
  engVector window_pos;
  engVector button_delta;
  engVector button_skip_delta;
  int category_mutex = 0;

  bool operator==(const TSubGameBlock&) const = default;
};

// A sub-game opened from a scene object ("clk_object") of its game. "game"
// and "sublocation" start at -1.
struct TSubGameDesc {
  std::string clk_object;
  bool inventory_link = false;
  int game = -1;
  int sublocation = -1;
  int state = 0;
  std::string particle;
  engVector delta_pos;
  uint32_t runtimeWords[2] = {0, 0};  // run-time
  bool mini_window = false;
  TSubGameBlock sub_game_block;
  std::vector<TActivateObj> activated_objects;
  std::vector<TActivateObj> iterate_objects;
  engVector starting_origin_shift;
  engVector special_scale_delta;
  bool only_cursor = false;

  bool operator==(const TSubGameDesc&) const = default;
};

// An inventory panel of a game: a picture, item names and two texts.
struct TInventoryFinish {
  std::string image;
  engVector delta_obj;
  std::vector<std::string> list;
  std::string title_text;
  std::string desc_text;

  bool operator==(const TInventoryFinish&) const = default;
};

// The "game_type" of a close-up of the scene's objects in the puzzle window
// (the box's dials), not a puzzle: it is never solved, Escape closes it
// instead of pausing, and the inventory stays open under it.
constexpr int kDialGameType = 18;

// One game of a sub-location: a hidden-object scene or a mini-game.
// "exit_pos" starts at the game parameter
// "hint_exit_from_minigame_default_pos" as it is when the record is made.
struct TGame {
  int n = 0;
  int starting_default_game_n = -1;
  int return_to_game_n = -1;
  float time_wait_end = 0.0f;
  int next_game = 0;
  bool Location = false;
  bool in_lab = false;
  bool no_active_continue = false;
  bool disable_lab = false;
  bool alone_game = false;
  std::string unique_name;
  bool sub_game = false;
  int sub_game_translate = -1;
  std::string title_game;
  std::string declaration_game;
  int level_time = 0;
  std::string path;       // the game's scene document
  std::string scenePath;  // run-time: the play code's copy of "path"
  std::string path_inside;
  std::string path_top;
  std::string game_name;
  float mini_game_wait_time = 0.0f;
  std::string hint_dialog;
  float back_width = 1024.0f;
  float back_height = 768.0f;
  std::string mask_exit;
  int maskExitValue = 0;  // run-time
  engVector mask_exit_pos;
  std::vector<std::string> Backgrounds;
  int inventory_state = 0;
  TSoundArray SoundsBack;
  std::string game_cursor;
  std::string minigame_cursor;
  std::string dialog_before;
  std::string dialog_after;
  std::vector<std::string> comics;
  int game_type = 0;
  int game_time = 10;
  std::vector<std::string> game_params;  // "key:value" texts
  std::vector<std::string> game_behavior;
  std::string helper_game_number;
  bool palette_on = false;
  std::vector<std::string> inventory_start;
  int inventoryValues[3] = {0, 0, 0};  // run-time
  std::string game_capiton;
  std::string game_desc;
  std::string game_desc_local;
  std::string game_desc_local_inside;
  std::string game_desc_local_top;
  std::string game_name_desc_global;
  float descTimer = 1000.0f;  // run-time
  std::vector<TSubGameDesc> subgames;
  std::vector<TBlockFindOpen> find_open_objects;
  std::string hint_path_name;
  std::string hint_path_res;
  std::string wind_name;
  TInventoryFinish inventory_finish;
  TInventoryFinish kill_inventory;
  std::string final_image;
  std::vector<TActivateObj> pre_activated_objects;
  std::vector<TActivateObj> pre_iterated_objects;
  std::vector<TActivateObj> pre_accepted_objects;
  std::vector<TActivateObj> activated_objects;
  std::vector<TActivateObj> iterated_objects;
  std::vector<TActivateObj> accepted_objects;
  std::string game_desc_cheat;
  engVector exit_pos = GetGameParams().hint_exit_from_minigame_default_pos;
  float exit_pos_angle = 0.0f;
  std::string sprite_win;
  int spriteWinValue = 0;  // run-time
  engVector pos_sprite_win;
  float time_win = 0.0f;
  std::string particle_win;
  int particleWinHandle = -1;  // run-time
  engVector pos_particle_win;
  std::string sound_win;
  bool disable_hint = false;
  bool disable_activation_scale_effect = false;
  bool release_via_blackblender = false;
  bool do_not_close_by_click = false;
  bool disable_alpha_change = false;
  bool free_play_game = false;
  engVector free_play_game_medal_gold_offset;
  engVector free_play_game_medal_silver_offset;
  engVector free_play_game_medal_bronze_offset;

  bool operator==(const TGame&) const = default;
};

// One sub-location: a scene of the location with its games. "n" starts at
// -1 and "enable_default" at true.
struct TSubLocation {
  int n = -1;
  int player_index = 0;
  bool enable_default = true;
  std::vector<int> enable_dependes;
  std::vector<std::string> enable_work_dependes;
  std::vector<TGame> Games;
  std::string game_data;
  // Run-time: 1 once the location is read when "enable_dependes" is not
  // empty; the two flags are the play code's.
  int dependencyLock = 0;
  bool playFlags[2] = {false, false};

  // The first game whose "n" equals n, or null.
  TGame* FindGame(int gameNumber);
  const TGame* FindGame(int gameNumber) const;

  bool operator==(const TSubLocation&) const = default;
};

// The settings of one player character in a location.
struct TPlayerBlockDesc {
  std::string Name;
  int player_index = 0;
  std::string global_map;  // the rooms' document
  std::string Promts;      // the prompts' document
  int game_time = 0;
  std::vector<std::string> comics;
  std::vector<std::string> comics_end;
  std::string splash_title;
  std::string splash_desc;
  float splash_time = 0.0f;
  int Default_SubLocation = 0;
  int Default_Game = 0;
  int start_game = 0;
  // Run-time: two conversation scripts, the rooms read from "global_map" and
  // the prompts read from "Promts".
  std::array<TPersDialogs, 2> persDialogs;
  TGlobalRoomDesc rooms;
  std::vector<TPromt> promts;

  bool operator==(const TPlayerBlockDesc&) const = default;
};

// One location.
struct TLocation {
  std::string TechName;  // the location's folder name once loaded
  std::string Resources;
  std::string LevelSpritesPath;
  std::vector<std::string> MusicArray;
  std::vector<float> PauseMusicArray;
  std::vector<TPlayerBlockDesc> Players_Desc_Blocks;
  std::vector<TSubLocation> Location;

  // The step after reading: every sub-location with a non-empty
  // "enable_dependes" starts disabled and locked.
  void DisableDependentSubLocations();

  bool operator==(const TLocation&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TPromt>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSubGameBlock>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSubGameDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TInventoryFinish>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TGame>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSubLocation>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TPlayerBlockDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TLocation>& b);

template <>
inline constexpr const char* kXmlListItemTag<TPromt> = "promt";
template <>
inline constexpr const char* kXmlListItemTag<TSubGameDesc> = "subgame";
template <>
inline constexpr const char* kXmlListItemTag<TGame> = "Game";
template <>
inline constexpr const char* kXmlListItemTag<TSubLocation> = "SubLocation";
template <>
inline constexpr const char* kXmlListItemTag<TPlayerBlockDesc> = "block";

inline constexpr const char* kMapsFolder = "data/Maps/";
inline constexpr const char* kLocationDocumentName = "main.xml";
inline constexpr const char* kPromtsRoot = "Promts";

// True when the name stands for one folder directly inside the maps folder:
// not empty, not "." or "..", without separators, drive colons or control
// characters. Location names come from data and saves, and every file of a
// location is found through its folder.
bool IsLocationFolderName(std::string_view name);

// "data/Maps/<location>/<file>", or empty when the location's name is not a
// folder name.
std::string MakeLocationFilePath(std::string_view location, std::string_view file);

// Reads a prompt document through the virtual file system into the list
// (emptied first). Only a first element named exactly "Promts" is read;
// otherwise the list is unchanged and the result false.
bool LoadPromtsDocument(const char* path, std::vector<TPromt>* promts);

// Loads the location of that folder name into *out: a fresh record read from
// the folder's main.xml through the virtual file system (whatever its root's
// name), dependent sub-locations disabled, the prompts of the block whose
// "player_index" is currentPlayer read from its "Promts" document, and
// "TechName" set to the folder name. A missing or broken main.xml leaves the
// fresh record (with that name). A name that is not a folder name reads
// nothing and leaves a fresh record with no name. Problems go to the log.
XmlDocumentRead LoadLocationDocument(std::string_view location, int currentPlayer, TLocation* out);

// One frame of a game's background sounds: each sound runs its wait down and
// plays when it is due; one that has finished and waits for nothing is
// started again (looping ones open their channel once).
void UpdateBackgroundSounds(TSoundArray* sounds, float dt);
