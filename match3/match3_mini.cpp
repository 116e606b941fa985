// The small match-three game's construction, its description, its start and
// the switch of play mode.
#include "match3/match3_mini.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/eng.h"
#include "engine/helpers/screen_transform.h"
#include "engine/helpers/text_convert.h"
#include "engine/resources/vfs_files.h"
#include "gui/base_gui.h"
#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "media/animation_manager.h"
#include "play/game_controller.h"
#include "play/game_mode_factory.h"
#include "play/hint_behavior.h"
#include "play/toolbar_helpers.h"
#include "profiles/profile.h"
#include "schema/location_records.h"
#include "schema/sound_desc.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "world/score_counter.h"
#include "world/world_registry.h"
#include "xmlbind/xml_document.h"

// Sets up the small match-three game from an XML description and deals a new board when the play
// mode changes. LoadDescription fills the description, the board, the sprites and the animations,
// and Init relies on them when it reads the level's parameters, builds the board and subscribes
// the mode buttons. A click on a button goes through OnModeButton to ChangeGameType, which sets
// the old pieces aside, deals again and starts the leaving sequence. The chosen mode is kept in
// the profile's game progress. A goal's position in the table below is its goalKind number.
const char* const Match3MiniGoalTable[9] = {"scores",       "clear_cells",        "clear_cells_casual",
                                            "find_objects", "accepted_cells_cnt", "fallen_cells",
                                            "pair_cells",   "find_bonus",         "solve_all_problems"};

namespace {

constexpr int kPlayPage = 2;
// The index here is the play mode number, so modeButtons[i] stands for mode i. The first four are
// handled as check boxes; mode 4 is left out of that.
constexpr const char* kModeButtons[5] = {"classic_btn", "group_btn", "spend_btn", "stretch_btn", "gun_btn"};

// The line is passed as an argument and not as the format, so a percent sign in a path or a parse
// error is printed as it stands.
void LogMini(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

// Both empty text and text that does not begin with a number give 0, so 0 reads as "not given" in
// Init.
int ParamInt(const std::string& text) { return text.empty() ? 0 : std::atoi(text.c_str()); }

float RandomFloat(float a, float b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

// Returns -1 for an empty name or an instance that could not be made. The animation members use
// the same -1 for "none", so the result can be stored unchecked.
int PlayAnimation(const std::string& name) {
  if (name.empty()) return -1;
  CAnimationManager& animations = GetAnimationManager();
  const int id = animations.CreateInstance(name.c_str());
  if (id != -1) animations.Play(id, true, false);
  return id;
}

CEngSprite* ObjectSprite(const std::string& name) {
  return name.empty() ? nullptr : gWorldObjectRegistry.GetSprite(name.c_str());
}

// Null without a live GUI manager, so callers test the result before they use it.
CBaseGui* Control(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

void PlaySound(const char* name) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

// Converts in pieces of at most 2048 bytes and never cuts inside a UTF-8 character: if byte 2048
// is a continuation byte whose lead is byte 2047, the first piece ends before 2047 and the next
// starts there. The test against at + 1 keeps at least one byte in a piece, so malformed text
// cannot stall the loop.
std::string ConvertWhole(const std::string& text) {
  constexpr size_t kPiece = 2048;
  std::string whole;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.size(), at + kPiece);
    while (end < text.size() && end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    std::string piece;
    Utf8ToAnsi(text.substr(at, end - at), piece);
    whole += piece;
    at = end;
  }
  return whole;
}

// One character is one cell and spaces are mere separators: "111 222" counts 6. Other white space,
// such as a line break, would count as a cell.
long long CountCells(const std::string& words) {
  return static_cast<long long>(std::count_if(words.begin(), words.end(), [](char c) { return c != ' '; }));
}

// The dispatcher takes a plain function; the owner it hands back is the game that Init passed to
// Subscribe.
void ModeButtonClicked(void* source, void* owner) {
  static_cast<CMatch3Mini*>(owner)->OnModeButton(static_cast<CBaseGui*>(source));
}

}  // namespace

CMatch3Mini::CMatch3Mini() = default;

CMatch3Mini::~CMatch3Mini() {
  gEventDispatcher.RemoveOwner(this);
  if (CurrentGame != this) HideMatch3BoardButtons();
  ReleaseAnimations();
  CAnimationManager& animations = GetAnimationManager();
  // ReleaseAnimations leaves this one alone because Init creates it once and it outlives a reload
  // of the description.
  if (arrowSpendAnim != -1) animations.ReleaseInstance(arrowSpendAnim);
  for (auto& [cell, id] : bonusAnimations) animations.ReleaseInstance(id);
  if (pieceField) gWorldObjectRegistry.DeleteGameObjects(this);
}

// Serves both the destructor and a reload of the description. The ids go back to -1 and the bonus
// cells are emptied, so a second call releases nothing twice.
void CMatch3Mini::ReleaseAnimations() {
  CAnimationManager& animations = GetAnimationManager();
  for (int* id : {&hintAnim, &arrowAnim, &gunAnim, &trapAnim})
    if (*id != -1) animations.ReleaseInstance(*id);
  for (TMatch3BonusCell& cell : board.bonusCells)
    if (cell.animation != -1) animations.ReleaseInstance(cell.animation);
  hintAnim = arrowAnim = gunAnim = trapAnim = -1;
  board.bonusCells.clear();
}

// The saved-state flags are cleared first because ParseBoardMatrices hands hasSavedState to the
// board. A null record fails with the flags already cleared.
bool CMatch3Mini::LoadScene(const TGame* record) {
  hasSavedState = restoring = false;
  if (!record) return false;
  return LoadDescription(record->path.c_str());
}

// The text is tried as XML first and as a file path second. Everything is read into locals and
// checked before a member changes, so a failed load leaves the present board and its animations as
// they were.
bool CMatch3Mini::LoadDescription(const char* text) {
  if (!text) {
    LogMini("Small match-three description: none given");
    return false;
  }
  TiXmlDocument document;
  std::string error;
  if (!ParseXmlText(&document, text, &error)) {
    uint32 size = 0;
    void* buffer = VfsReadFile(text, &size);
    if (!buffer) {
      // The argument may be a whole XML text, so the log quotes at most 60 characters of it.
      LogMini(std::string("Small match-three description \"") + std::string(text).substr(0, 60) +
              "\": neither an XML text nor a readable file");
      return false;
    }
    // Copied by size, so the file needs no terminating zero and its buffer can be freed at once.
    const std::string fileText(static_cast<const char*>(buffer), size);
    VfsFreeBuffer(buffer);
    // The same document served the failed first parse, so it is emptied before it is used again.
    document.Clear();
    if (!ParseXmlText(&document, fileText, &error)) {
      LogMini(std::string("Small match-three description \"") + text + "\" does not parse: " + error);
      return false;
    }
  }
  const TiXmlElement* root = XmlDocumentRoot(document, kWordsDescRoot);
  if (!root) {
    LogMini("Small match-three description: the root is not \"TWordsDesc\"");
    return false;
  }
  TWordsDesc read;
  // A record that lacks members is not refused for that alone; the flag only adds a note to the
  // log when the size check below fails.
  const bool readWhole = ReadXmlRecord(root, &read);
  // Converted before the cells are counted: a character that takes two bytes in UTF-8 would
  // otherwise count as two cells.
  read.words = ConvertWhole(read.words);
  read.iterations_matrix = ConvertWhole(read.iterations_matrix);
  // A board of 8 x 7 needs exactly 56 cells. The sizes are multiplied as long long, so large
  // values cannot overflow an int and match by accident.
  const long long cells = CountCells(read.words);
  // A board that does not fit its cells would read past its lists.
  if (read.width <= 0 || read.height <= 0 ||
      static_cast<long long>(read.width) * static_cast<long long>(read.height) != cells) {
    LogMini("Small match-three description: a board of " + std::to_string(read.width) + " x " +
            std::to_string(read.height) + " does not fit the " + std::to_string(cells) + " cells of \"words\"" +
            (readWhole ? "" : " (it lacks members the record requires)"));
    return false;
  }
  // Nothing below can fail the load any more. The old instances must go before their ids are
  // overwritten.
  ReleaseAnimations();
  description = std::move(read);
  hintAnim = PlayAnimation(description.hint_anim);
  // Counters marked random are not listed; OrdinaryKinds keeps the listed names out of the general
  // deal.
  fixedCounterNames.clear();
  for (const TSpecialCounter& counter : description.special_counters_pos)
    if (!counter.random) fixedCounterNames.insert(counter.type_name);
  puzzle = description.Puzzle;
  board.width = description.width;
  board.height = description.height;
  board.cellWidth = description.width_segment;
  board.cellHeight = description.height_segment;
  board.origin = description.Puzzle.field_data.position;
  // Needs the board's size set above, and must come before the bonus cells below, which are sized
  // by cellTypes and read bonusIndices.
  ParseBoardMatrices();

  backCounterSprite = ObjectSprite(description.back_counter_spt);
  promptSprite = ObjectSprite("spt_prompt_cell");
  wallSprite = ObjectSprite(description.wall_spt);
  const std::string* checks[5] = {&description.back_counter_check_spt1, &description.back_counter_check_spt2,
                                  &description.back_counter_check_spt3, &description.back_counter_check_spt4,
                                  &description.back_counter_check_spt5};
  for (int i = 0; i < 5; ++i) layerSprites[i] = ObjectSprite(*checks[i]);
  promptAlpha = 0.0f;
  promptStep = 300.0f;
  arrowAnim = PlayAnimation(description.divide_anim_arroy);
  gunAnim = PlayAnimation(description.gun_anim);
  trapAnim = PlayAnimation(description.trap_anim);
  hintTimer = RandomFloat(description.prompt_time_min_limit, description.prompt_time_max_limit);
  arrowTimer = RandomFloat(description.divide_min_lim, description.divide_max_lim);

  board.bonusCells.assign(board.cellTypes.size(), TMatch3BonusCell{});
  for (size_t i = 0; i < board.bonusCells.size(); ++i) {
    // 0 means no bonus. The first record with the cell's index supplies the animation; later ones
    // with the same index are ignored.
    const int index = board.bonusIndices[i];
    if (index == 0) continue;
    for (const TBonusDesc& bonus : description.bonuses_desc_array)
      if (bonus.index == index) {
        board.bonusCells[i].animation = PlayAnimation(bonus.animation);
        break;
      }
  }
  gunReloadTimer = description.time_spawn_period;
  rowPushTimer = description.time_spawn_period;
  return true;
}

// Peel counts and bonus states of the right length are kept, which lets restored ones through. A
// board of 56 cells that finds 48 peel counts starts with 56 zeros instead.
void CMatch3Mini::ParseBoardMatrices() {
  // Beyond its text the fill reads 0: the cell starts empty.
  board.ReadMatrices({description.words, description.iterations_matrix, description.alpha_matrix,
                      description.spec_obj_matrix, description.matrix_fill, description.bonus_matrix},
                     hasSavedState, Match3ShortFill::kReadsZero);
  // Restored lists of another length cannot describe this board.
  const size_t n = board.cellTypes.size();
  if (board.peelCounts.size() != n) board.peelCounts.assign(n, 0);
  if (board.bonusStates.size() != n) board.bonusStates.assign(n, 0);
  board.ResetPieces();
}

// Gives the name's index in the goal table, so "find_objects" is 3 and "pair_cells" is 6. An
// unknown or empty name gives -1.
int CMatch3Mini::GoalKindFromName(const std::string& name) {
  for (int i = 0; i < 9; ++i)
    if (name == Match3MiniGoalTable[i]) return i;
  return -1;
}

CProfile* CMatch3Mini::Profile() { return GetProfileManager().GetCurrentProfile(); }

int CMatch3Mini::ProfileDifficulty() {
  const CProfile* profile = Profile();
  // Capped while still unsigned, so a huge stored value becomes 3 and not a negative number.
  return profile ? static_cast<int>(std::min<uint32_t>(profile->options.difficulty, 3)) : 0;
}

int CMatch3Mini::BoardDifficulty() const { return dealtDifficulty >= 0 ? dealtDifficulty : ProfileDifficulty(); }

// Difficulty 0 needs runs of 3, 1 needs 4, and both 2 and 3 need 5.
int CMatch3Mini::MinRunLength() const { return 3 + std::min(BoardDifficulty(), 2); }

// The index in random_objects is what pieces carry as pieceKind and what a saved board stores, so
// the order of that list matters.
int CMatch3Mini::GetKindIndex(const std::string& name) const {
  const auto& list = description.random_objects;
  const auto it = std::find(list.begin(), list.end(), name);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool CMatch3Mini::IsSpecialCounterType(const THidingObjectDesc* desc) const {
  return desc && fixedCounterNames.count(desc->type) != 0;
}

bool CMatch3Mini::GetSpecialCounterName(int cell, std::string* name) const {
  if (!board.IsCell(cell) || board.width <= 0) return false;
  // Cells are numbered row by row: on a board 8 wide, cell 19 is x 3, y 2.
  const int x = cell % board.width, y = cell / board.width;
  for (const TSpecialCounter& counter : description.special_counters_pos)
    if (counter.x == x && counter.y == y) {
      *name = counter.type_name;
      return true;
    }
  return false;
}

// The name is written only when true is returned. BuildBoard takes it as the cover for a cell that
// still has layers.
bool CMatch3Mini::GetSpecialObjectName(int cell, std::string* name) const {
  if (!board.IsCell(cell)) return false;
  const int special = board.specialObjects[static_cast<size_t>(cell)];
  for (const TSpecialObjectUp& object : description.special_objects_up)
    if (object.index == special) {
      *name = object.name;
      return true;
    }
  return false;
}

bool CMatch3Mini::RotateField(bool counterClockwise) {
  PlaySound("rotate_field");
  return board.RotateField(counterClockwise);
}

// The mode is read from the parameter and the profile before BuildBoard, because the deal depends
// on it. The profile is saved near the end, once the stored mode is final.
bool CMatch3Mini::Init() {
  CPuzzleGame::Init();
  TutorialEventFlags[0] = 0;  // levelAccepted
  swapSpeedScale = 1000.0f;
  goalKind = GoalKindFromName(GetParam("game_accept"));
  if (goalKind < 0 && !GetParam("game_accept").empty())
    LogMini("Small match-three: unknown \"game_accept\" \"" + GetParam("game_accept") + "\"");
  goalParam = ParamInt(GetParam("game_accept_param"));
  playMode = ParamInt(GetParam("game_type"));
  CProfile* profile = Profile();
  int* storedMode = profile ? &profile->progress.GetGameProgress(CurrentPlayer).match3Mode : nullptr;
  if (storedMode) {
    // -1 means no mode has been stored yet: the first start records the level's mode, and later
    // starts let the stored mode win over it.
    if (*storedMode == -1)
      *storedMode = playMode;
    else
      playMode = *storedMode;
  }
  noSpawn = ParamInt(GetParam("no_spawn"));
  clickLimit = ParamInt(GetParam("click_limit"));
  // Zero and negative limits both become -1, the value for no limit.
  if (clickLimit <= 0) clickLimit = -1;
  bonusArtefact = GetParam("bonus_artefact");
  // A value of 0 keeps the member's default (5, 50 and 15 for these three), so a level cannot set
  // them to 0.
  if (const int v = ParamInt(GetParam("bonus_score_coeff"))) bonusScoreCoeff = v;
  if (const int v = ParamInt(GetParam("one_counter_score"))) oneCounterScore = v;
  if (const int v = ParamInt(GetParam("retry_score_coeff"))) retryScoreCoeff = v;
  disableRotate = ParamInt(GetParam("disable_rotate")) != 0;
  if (CBaseGui* splash = Control("exit_splash")) {
    const TGame* played = CurrentGameDesc ? CurrentGameDesc : desc;
    if (CBaseGui* ok = splash->FindChild("button_ok"); ok && !(played && played->no_active_continue))
      ok->SetEnabled(true);
  }
  if (arrowSpendAnim == -1) arrowSpendAnim = PlayAnimation("arrow_spend");
  for (const char* name : {"left_rotate_btn", "right_rotate_btn"})
    if (CBaseGui* button = Control(name)) {
      button->SetVisible(playMode != 4);
      button->SetEnabled(false);
    }
  BuildBoard();
  ScatterPieces();
  // Read after BuildBoard, which sets gun_default_strings to 0 while restoring. The result is then
  // -1, and ResolveMatches treats anything up to 0 as no rows left.
  gunRowsLeft = description.gun_default_strings - 1;
  for (int i = 0; i < 5; ++i) {
    modeButtons[i] = Control(kModeButtons[i]);
    if (modeButtons[i])
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, modeButtons[i], this, &ModeButtonClicked, false);
  }
  ShowMatch3ModeButtons(true);
  if (findCounters.empty()) BuildFindList(GetParam("finds"));

  // Modes the level leaves out.
  const std::string skip = GetParam("skip_types");
  const char* skippable[4] = {"classic", "group", "spend", "stretch"};
  for (int i = 0; i < 4; ++i)
    if (modeButtons[i] && skip.find(skippable[i]) != std::string::npos) modeButtons[i]->SetEnabled(false);
  // If the current mode's button is missing or disabled, one of the enabled modes is drawn:
  // skipping "classic" and "group" in mode 0 leaves 2 and 3 to choose from. With none enabled the
  // mode stays.
  std::vector<int> enabled;
  for (int i = 0; i < 4; ++i)
    if (modeButtons[i] && modeButtons[i]->IsEnabled()) enabled.push_back(i);
  if (!enabled.empty() && std::find(enabled.begin(), enabled.end(), playMode) == enabled.end()) {
    playMode = enabled[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(enabled.size()) - 1))];
    if (storedMode) *storedMode = playMode;
  }
  if (playMode >= 0 && playMode < 4)
    if (auto* box = dynamic_cast<CCheckBox*>(modeButtons[playMode])) box->SetChecked(true);

  borderSprite = ObjectSprite(description.border_spt);
  dynamicBorderSprite = ObjectSprite(description.dynamic_border_spt);
  if (profile) profile->SerializeSave(false);
  PlaySound("level_start");
  // The pair and fallen goals' tutorials, raised for the tutorial runner.
  if (goalKind == 6) TutorialEvents.firstPairGame = true;
  if (goalKind == 5) TutorialEvents.firstFallenGame = true;
  CScreenTransform& transform = GetScreenTransform();
  // The vertical offset has the opposite sign to the description's: an origin of (10, 20) gives
  // offsets of 10 and -20.
  transform.offsetX = description.start_origin.x;
  transform.offsetY = -description.start_origin.y;
  return true;
}

// A control that is none of the mode buttons keeps the mode and still deals a new board. The order
// matters: old pieces are collected, playMode is set, the board lets go of its pieces, and only
// then does BuildBoard deal.
void CMatch3Mini::ChangeGameType(CBaseGui* control) {
  int mode = playMode;
  for (int i = 0; i < 5; ++i)
    if (control && control == modeButtons[i]) mode = i;
  noMoves = false;
  currentClicks = 0;
  if (CProfile* profile = Profile()) {
    profile->progress.GetGameProgress(CurrentPlayer).match3Mode = mode;
    profile->SerializeSave(false);
  }
  selectedPiece = nullptr;
  if (gunPiece) {
    gWorldObjectRegistry.RemoveObject(gunPiece, false);
    gunPiece = nullptr;
  }
  std::fill(savedState.objects_matrix.begin(), savedState.objects_matrix.end(), -1);
  // The new board is dealt, not the saved one brought back.
  hasSavedState = false;
  // Collected before ResetPieces and overlays.clear() below drop the board's own pointers to these
  // pieces.
  previousPieces.clear();
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (CMatch3WorldObject* piece = board.GetPieceAt(cell)) previousPieces[cell] = piece;
  // Covers share the map with the pieces beneath them, so their keys start far above the cell
  // numbers. This holds while a board has no more than 10000 cells.
  int key = 10000;
  for (const auto& [cell, over] : overlays)
    if (over) previousPieces[key++] = over;
  playMode = mode;
  hintCells.clear();
  std::fill(std::begin(hintMove), std::end(hintMove), -1);
  std::fill(board.peelCounts.begin(), board.peelCounts.end(), 0);
  startState = M3S_LEAVING;
  // Only the found count restarts; the required count stays.
  for (auto& [name, counter] : findCounters) counter.first = 0;
  gScoreCounter.Reset();
  // The old pieces stay in the field until they have left; the new board
  // gets its own pieces.
  board.ResetPieces();
  overlays.clear();
  BuildBoard();
  PlaySound("change_game_type");
}

void CMatch3Mini::OnModeButton(CBaseGui* control) {
  if (startState != M3S_PLAYING || !control) return;
  for (int i = 0; i < 5; ++i)
    if (control == modeButtons[i]) {
      if (i != playMode) ChangeGameType(control);
      break;
    }
  // Set again even when the click changed nothing, so a click on the current mode's own box cannot
  // leave it unchecked.
  if (playMode >= 0 && playMode < 4)
    if (auto* box = dynamic_cast<CCheckBox*>(modeButtons[playMode])) box->SetChecked(true);
}

void RegisterMatch3MiniGameMode() {
  GameModeRegistry().Register(51, "CMatch3Mini", [] { return std::unique_ptr<CBaseGame>(new CMatch3Mini()); });
}
