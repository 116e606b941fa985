// Member tables of the location records, the loaders of the location and
// prompt documents, and a game's background sounds.
#include "schema/location_records.h"

// Binds the location, sub-location, game, player block and prompt records to their XML members,
// loads a location together with its prompts, and keeps a game's background sounds going.
// LoadLocationDocument is the main path: it resets the record, checks the folder name, reads the
// document, locks the dependent sub-locations, and then reads the prompts of the current player's
// block from a second document. Path building applies the same folder name check.
// UpdateBackgroundSounds stands apart from loading and works on sounds that are already in memory.
void DeclareXmlMembers(MemberTiXmlBinding<TPromt>& b) {
  b.Required("token", &TPromt::token);
  b.Required("caption", &TPromt::caption);
  b.Required("text", &TPromt::text);
  b.Required("position", &TPromt::position);
}

void DeclareXmlMembers(MemberTiXmlBinding<TSubGameBlock>& b) {
  b.Optional("unique_name", &TSubGameBlock::unique_name);
  b.Optional("back_spt", &TSubGameBlock::back_spt);
  b.Optional("back_spt_mask", &TSubGameBlock::back_spt_mask);
  b.Optional("back_over_spt", &TSubGameBlock::back_over_spt);
  b.Optional("back_over_mg_special_spt", &TSubGameBlock::back_over_mg_special_spt);
  b.Optional("spt_back_minigame", &TSubGameBlock::spt_back_minigame);
  b.Optional("blur_back_spt", &TSubGameBlock::blur_back_spt);
  b.Optional("button_spt_active", &TSubGameBlock::button_spt_active);
  b.Optional("button_spt_over", &TSubGameBlock::button_spt_over);
  b.Optional("button_spt_press", &TSubGameBlock::button_spt_press);
  b.Optional("button_spt_disable", &TSubGameBlock::button_spt_disable);
  b.Optional("button_spt_maska", &TSubGameBlock::button_spt_maska);
  b.Optional("button_skip_spt_active", &TSubGameBlock::button_skip_spt_active);
  b.Optional("button_skip_spt_over", &TSubGameBlock::button_skip_spt_over);
  b.Optional("button_skip_spt_press", &TSubGameBlock::button_skip_spt_press);
  b.Optional("button_skip_spt_disable", &TSubGameBlock::button_skip_spt_disable);
  b.Optional("window_pos", &TSubGameBlock::window_pos);
  b.Optional("button_delta", &TSubGameBlock::button_delta);
  b.Optional("button_skip_delta", &TSubGameBlock::button_skip_delta);
  b.Optional("category_mutex", &TSubGameBlock::category_mutex);
}

void DeclareXmlMembers(MemberTiXmlBinding<TSubGameDesc>& b) {
  b.Optional("clk_object", &TSubGameDesc::clk_object);
  b.Optional("inventory_link", &TSubGameDesc::inventory_link);
  b.Optional("game", &TSubGameDesc::game);
  b.Optional("sublocation", &TSubGameDesc::sublocation);
  b.Optional("state", &TSubGameDesc::state);
  b.Optional("particle", &TSubGameDesc::particle);
  b.Optional("delta_pos", &TSubGameDesc::delta_pos);
  b.Optional("mini_window", &TSubGameDesc::mini_window);
  b.Optional("sub_game_block", &TSubGameDesc::sub_game_block);
  b.Optional("activated_objects", &TSubGameDesc::activated_objects);
  // The name here is "iterate_objects", while TGame uses "iterated_objects", so the two records do
  // not share one spelling.
  b.Optional("iterate_objects", &TSubGameDesc::iterate_objects);
  b.Optional("starting_origin_shift", &TSubGameDesc::starting_origin_shift);
  b.Optional("special_scale_delta", &TSubGameDesc::special_scale_delta);
  b.Optional("only_cursor", &TSubGameDesc::only_cursor);
}

// "list" is the one required member; the image, offset and texts may be left out.
void DeclareXmlMembers(MemberTiXmlBinding<TInventoryFinish>& b) {
  b.Optional("image", &TInventoryFinish::image);
  b.Optional("delta_obj", &TInventoryFinish::delta_obj);
  b.Required("list", &TInventoryFinish::list);
  b.Optional("title_text", &TInventoryFinish::title_text);
  b.Optional("desc_text", &TInventoryFinish::desc_text);
}

// The required members are the three game numbers, the path and the background size; the rest may
// be missing. The strings are the names looked for in the documents, so a spelling such as
// "game_capiton" can change only together with the data.
void DeclareXmlMembers(MemberTiXmlBinding<TGame>& b) {
  b.Required("n", &TGame::n);
  b.Required("starting_default_game_n", &TGame::starting_default_game_n);
  b.Required("return_to_game_n", &TGame::return_to_game_n);
  b.Optional("time_wait_end", &TGame::time_wait_end);
  b.Optional("next_game", &TGame::next_game);
  b.Optional("Location", &TGame::Location);
  b.Optional("in_lab", &TGame::in_lab);
  b.Optional("no_active_continue", &TGame::no_active_continue);
  b.Optional("disable_lab", &TGame::disable_lab);
  b.Optional("alone_game", &TGame::alone_game);
  b.Optional("unique_name", &TGame::unique_name);
  b.Optional("sub_game", &TGame::sub_game);
  b.Optional("sub_game_translate", &TGame::sub_game_translate);
  b.Optional("title_game", &TGame::title_game);
  b.Optional("declaration_game", &TGame::declaration_game);
  b.Optional("level_time", &TGame::level_time);
  b.Required("path", &TGame::path);
  b.Optional("path_inside", &TGame::path_inside);
  b.Optional("path_top", &TGame::path_top);
  b.Optional("game_name", &TGame::game_name);
  b.Optional("mini_game_wait_time", &TGame::mini_game_wait_time);
  b.Optional("hint_dialog", &TGame::hint_dialog);
  b.Required("back_width", &TGame::back_width);
  b.Required("back_height", &TGame::back_height);
  b.Optional("mask_exit", &TGame::mask_exit);
  b.Optional("mask_exit_pos", &TGame::mask_exit_pos);
  b.Optional("Backgrounds", &TGame::Backgrounds);
  b.Optional("inventory_state", &TGame::inventory_state);
  b.Optional("SoundsBack", &TGame::SoundsBack);
  b.Optional("game_cursor", &TGame::game_cursor);
  b.Optional("minigame_cursor", &TGame::minigame_cursor);
  b.Optional("dialog_before", &TGame::dialog_before);
  b.Optional("dialog_after", &TGame::dialog_after);
  b.Optional("comics", &TGame::comics);
  b.Optional("game_type", &TGame::game_type);
  b.Optional("game_time", &TGame::game_time);
  b.Optional("game_params", &TGame::game_params);
  b.Optional("game_behavior", &TGame::game_behavior);
  b.Optional("helper_game_number", &TGame::helper_game_number);
  b.Optional("palette_on", &TGame::palette_on);
  b.Optional("inventory_start", &TGame::inventory_start);
  b.Optional("game_capiton", &TGame::game_capiton);
  b.Optional("game_desc", &TGame::game_desc);
  b.Optional("game_desc_local", &TGame::game_desc_local);
  b.Optional("game_desc_local_inside", &TGame::game_desc_local_inside);
  b.Optional("game_desc_local_top", &TGame::game_desc_local_top);
  b.Optional("game_name_desc_global", &TGame::game_name_desc_global);
  b.Optional("subgames", &TGame::subgames);
  b.Optional("find_open_objects", &TGame::find_open_objects);
  b.Optional("hint_path_name", &TGame::hint_path_name);
  b.Optional("hint_path_res", &TGame::hint_path_res);
  b.Optional("wind_name", &TGame::wind_name);
  b.Optional("inventory_finish", &TGame::inventory_finish);
  b.Optional("kill_inventory", &TGame::kill_inventory);
  b.Optional("final_image", &TGame::final_image);
  b.Optional("pre_activated_objects", &TGame::pre_activated_objects);
  b.Optional("pre_iterated_objects", &TGame::pre_iterated_objects);
  b.Optional("pre_accepted_objects", &TGame::pre_accepted_objects);
  b.Optional("activated_objects", &TGame::activated_objects);
  b.Optional("iterated_objects", &TGame::iterated_objects);
  b.Optional("accepted_objects", &TGame::accepted_objects);
  b.Optional("game_desc_cheat", &TGame::game_desc_cheat);
  b.Optional("exit_pos", &TGame::exit_pos);
  b.Optional("exit_pos_angle", &TGame::exit_pos_angle);
  b.Optional("sprite_win", &TGame::sprite_win);
  b.Optional("pos_sprite_win", &TGame::pos_sprite_win);
  b.Optional("time_win", &TGame::time_win);
  b.Optional("particle_win", &TGame::particle_win);
  b.Optional("pos_particle_win", &TGame::pos_particle_win);
  b.Optional("sound_win", &TGame::sound_win);
  b.Optional("disable_hint", &TGame::disable_hint);
  b.Optional("disable_activation_scale_effect", &TGame::disable_activation_scale_effect);
  b.Optional("release_via_blackblender", &TGame::release_via_blackblender);
  b.Optional("do_not_close_by_click", &TGame::do_not_close_by_click);
  b.Optional("disable_alpha_change", &TGame::disable_alpha_change);
  b.Optional("free_play_game", &TGame::free_play_game);
  b.Optional("free_play_game_medal_gold_offset", &TGame::free_play_game_medal_gold_offset);
  b.Optional("free_play_game_medal_silver_offset", &TGame::free_play_game_medal_silver_offset);
  b.Optional("free_play_game_medal_bronze_offset", &TGame::free_play_game_medal_bronze_offset);
}

// dependencyLock has no binding: DisableDependentSubLocations sets it after loading, based on
// enable_dependes.
void DeclareXmlMembers(MemberTiXmlBinding<TSubLocation>& b) {
  b.Required("n", &TSubLocation::n);
  b.Optional("player_index", &TSubLocation::player_index);
  b.Optional("enable_default", &TSubLocation::enable_default);
  b.Optional("enable_dependes", &TSubLocation::enable_dependes);
  b.Optional("enable_work_dependes", &TSubLocation::enable_work_dependes);
  b.Optional("Games", &TSubLocation::Games);
  b.Optional("game_data", &TSubLocation::game_data);
}

// "Promts" holds the path of the prompt document. The lowercase promts list is not bound here;
// LoadLocationDocument fills it from that path.
void DeclareXmlMembers(MemberTiXmlBinding<TPlayerBlockDesc>& b) {
  b.Required("Name", &TPlayerBlockDesc::Name);
  b.Required("player_index", &TPlayerBlockDesc::player_index);
  b.Optional("global_map", &TPlayerBlockDesc::global_map);
  b.Optional("Promts", &TPlayerBlockDesc::Promts);
  b.Optional("game_time", &TPlayerBlockDesc::game_time);
  b.Optional("comics", &TPlayerBlockDesc::comics);
  b.Optional("comics_end", &TPlayerBlockDesc::comics_end);
  b.Optional("splash_title", &TPlayerBlockDesc::splash_title);
  b.Optional("splash_desc", &TPlayerBlockDesc::splash_desc);
  b.Optional("splash_time", &TPlayerBlockDesc::splash_time);
  b.Optional("Default_SubLocation", &TPlayerBlockDesc::Default_SubLocation);
  b.Optional("Default_Game", &TPlayerBlockDesc::Default_Game);
  b.Optional("start_game", &TPlayerBlockDesc::start_game);
}

// "TechName" is required in the document, yet LoadLocationDocument replaces its value with the
// folder name afterwards.
void DeclareXmlMembers(MemberTiXmlBinding<TLocation>& b) {
  b.Required("TechName", &TLocation::TechName);
  b.Required("Resources", &TLocation::Resources);
  b.Optional("LevelSpritesPath", &TLocation::LevelSpritesPath);
  b.Optional("MusicArray", &TLocation::MusicArray);
  b.Optional("PauseMusicArray", &TLocation::PauseMusicArray);
  b.Required("Players_Desc_Blocks", &TLocation::Players_Desc_Blocks);
  b.Required("Location", &TLocation::Location);
}

// Searches by the game's own number n, not by list position, and gives the first match if two
// games share a number, or null if none has it. The pointer leads into Games, so adding or
// removing games can make it invalid.
TGame* TSubLocation::FindGame(int gameNumber) {
  for (TGame& game : Games)
    if (game.n == gameNumber) return &game;
  return nullptr;
}

const TGame* TSubLocation::FindGame(int gameNumber) const {
  // The cast selects the non-const overload; without it this call would resolve to itself and
  // recurse without end. The other overload must therefore keep to searching and change nothing,
  // since this one also serves const objects.
  return const_cast<TSubLocation*>(this)->FindGame(gameNumber);
}

void TLocation::DisableDependentSubLocations() {
  for (TSubLocation& sub : Location) {
    // A sub-location without dependencies keeps the enable_default it got from the document.
    if (sub.enable_dependes.empty()) continue;
    // This overrides the document: even a sub-location marked as enabled starts disabled when its
    // enable_dependes is not empty. It has to run after reading, or the document's value would
    // win.
    sub.enable_default = false;
    sub.dependencyLock = 1;
  }
}

// Accepts a single path component. The empty name, "." and ".." are refused, and so is a
// separator, colon or control character at any position, while "room 1" passes.
bool IsLocationFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and count as
    // below 0x20. As unsigned it is 195 and passes.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::string MakeLocationFilePath(std::string_view location, std::string_view file) {
  // A refused name gives an empty path rather than a partial one.
  if (!IsLocationFolderName(location)) return std::string();
  // No separator is added between this folder and the location, so kMapsFolder has to end with its
  // own.
  std::string path(kMapsFolder);
  path.append(location).append("/").append(file);
  return path;
}

bool LoadPromtsDocument(const char* path, std::vector<TPromt>* promts) {
  // An empty path is treated like a null one, and the list is left as it was.
  if (!path || !*path || !promts) return false;
  // The root element belongs to this document, so doc has to live until ReadRootRecord has
  // finished with it.
  TiXmlDocument doc;
  const TiXmlElement* root = LoadVfsXmlDocumentRoot(&doc, path, kPromtsRoot);
  return ReadRootRecord(path, kPromtsRoot, root, promts).loaded;
}

XmlDocumentRead LoadLocationDocument(std::string_view location, int currentPlayer, TLocation* out) {
  if (!out) return XmlDocumentRead{};
  *out = TLocation{};
  // The record was already reset above, so a refused name leaves it at its defaults, without the
  // folder name in TechName.
  if (!IsLocationFolderName(location)) {
    LogXmlProblem("Location \"" + std::string(location) + "\": not a folder name in " + kMapsFolder);
    return XmlDocumentRead{};
  }
  const std::string path = MakeLocationFilePath(location, kLocationDocumentName);
  // No root name is passed, unlike for the prompt document, and the read is limited to the virtual
  // file system.
  XmlDocumentRead read = LoadXmlAnyRootDocument(path.c_str(), out, /*vfsOnly=*/true);
  // The lock and the prompts depend on data from the document, so both are skipped when it did not
  // load. TechName is set below in either case.
  if (read.loaded) {
    out->DisableDependentSubLocations();
    for (TPlayerBlockDesc& block : out->Players_Desc_Blocks) {
      // The block is matched by its player_index, not by its place in the list. Blocks of other
      // players keep their prompt path but get no prompts loaded.
      if (block.player_index != currentPlayer) continue;
      // The result is not used: a prompt document that fails to load does not make the location
      // fail, and read still describes the location document alone.
      if (!block.Promts.empty()) LoadPromtsDocument(block.Promts.c_str(), &block.promts);
      // Stops at the first matching block, so a later one with the same index would stay without
      // prompts.
      break;
    }
  }
  // Whatever the document says, the location is known by its folder.
  out->TechName = std::string(location);
  return read;
}

// Restarts a looped sound whenever it is found not playing, but a single one only when it is no
// longer active. Null means there are no sounds to update.
void UpdateBackgroundSounds(TSoundArray* sounds, float dt) {
  if (!sounds) return;
  for (TSoundDesc& sound : sounds->sounds) {
    // Updating comes before the test below, which then sees the state after this time step. A
    // sound started there does not receive dt until the next call.
    sound.Update(dt);
    // A single sound still waiting for its next play is armed: starting it
    // again would draw a new wait every frame, and it would never play.
    if (!sound.IsPlaying() && (sound.loop || !sound.active)) sound.Start();
  }
}
