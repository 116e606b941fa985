// The match-three game's construction, its description and the board's
// answers to the game interface.
#include "match3/match3.h"
#include "match3/match3_mini.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>

#include "engine/core/eng.h"
#include "engine/helpers/screen_transform.h"
#include "engine/helpers/text_convert.h"
#include "engine/resources/vfs_files.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "play/game_mode_factory.h"
#include "play/scene_scroller.h"
#include "play/toolbar_helpers.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "schema/sound_desc.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "world/world_registry.h"
#include "xmlbind/xml_document.h"

namespace {

void LogMatch3Problem(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

float RandomFloat(float a, float b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

// A playing instance of the named animation; -1 for no name or an unknown
// one.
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

// The number of cells of a "words" text: every character but a blank.
long long CountCells(const std::string& words) {
  return static_cast<long long>(std::count_if(words.begin(), words.end(), [](char c) { return c != ' '; }));
}

// The text in the local code page, whole: the conversion cuts its result at
// 4095 units, so a large board's matrices go through in pieces cut between
// characters.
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

// Reads the description document of a text or of the file it names.
bool ReadDescriptionDocument(const char* text, TiXmlDocument* document, std::string* problem) {
  std::string error;
  if (ParseXmlText(document, text, &error)) return true;
  uint32 size = 0;
  void* buffer = VfsReadFile(text, &size);
  if (!buffer) {
    *problem = "neither an XML text nor a readable file";
    return false;
  }
  const std::string fileText(static_cast<const char*>(buffer), size);
  VfsFreeBuffer(buffer);
  document->Clear();
  if (!ParseXmlText(document, fileText, &error)) {
    *problem = "the file does not parse (" + error + ")";
    return false;
  }
  return true;
}

// A short name of the description for log lines: the file name, or the
// start of an inline text.
std::string DescriptionName(const char* text) {
  std::string name(text);
  if (name.size() > 60) name = name.substr(0, 60) + "...";
  for (char& c : name)
    if (c == '\n' || c == '\r') c = ' ';
  return name;
}

}  // namespace

CMatch3::CMatch3() = default;

CMatch3::~CMatch3() {
  // The mode buttons outlive the game.
  gEventDispatcher.RemoveOwner(this);
  if (CurrentGame != this) HideMatch3BoardButtons();
  StopCounterIcons();
  ReleaseDescriptionAnimations();
  CAnimationManager& animations = GetAnimationManager();
  animations.ReleaseInstance(arrowSpendAnim);
  ReleaseEffects();
  if (backFx != -1) gParticleEffectManager.Destroy(backFx);
  if (backFxUp != -1) gParticleEffectManager.Destroy(backFxUp);
  // Cells that outlive the game must not reach back into it.
  hoveredPiece = nullptr;
  selectedPiece = nullptr;
}

void CMatch3::ReleaseDescriptionAnimations() {
  CAnimationManager& animations = GetAnimationManager();
  for (int* id : {&hintAnim, &arrowAnim, &gunAnim, &trapAnim})
    if (*id != -1) animations.ReleaseInstance(*id);
  for (TMatch3BonusCell& cell : board.bonusCells)
    if (cell.animation != -1) animations.ReleaseInstance(cell.animation);
  hintAnim = arrowAnim = gunAnim = trapAnim = -1;
}

bool CMatch3::LoadScene(const TGame* record) {
  restored = false;
  if (!record) return false;
  return ReadDescription(record->path.c_str(), true);
}

bool CMatch3::LoadDescription(const char* text) { return ReadDescription(text, false); }

bool CMatch3::ReadDescription(const char* text, bool levelBoard) {
  if (!text) {
    LogMatch3Problem("Match-three description: none given");
    return false;
  }
  TiXmlDocument document;
  std::string problem;
  if (!ReadDescriptionDocument(text, &document, &problem)) {
    LogMatch3Problem("Match-three description \"" + DescriptionName(text) + "\": " + problem);
    return false;
  }
  const TiXmlElement* root = XmlDocumentRoot(document, kWordsDescRoot);
  if (!root) {
    LogMatch3Problem("Match-three description \"" + DescriptionName(text) +
                     "\": the root is not \"TWordsDesc\"");
    return false;
  }
  TWordsDesc read;
  const bool readWhole = ReadXmlRecord(root, &read);
  // The whole texts are converted: the cells of "words" are counted on them.
  read.words = ConvertWhole(read.words);
  read.iterations_matrix = ConvertWhole(read.iterations_matrix);
  const long long cells = CountCells(read.words);
  if (read.width <= 0 || read.height <= 0 ||
      static_cast<long long>(read.width) * static_cast<long long>(read.height) != cells) {
    LogMatch3Problem("Match-three description \"" + DescriptionName(text) + "\": a board of " +
                     std::to_string(read.width) + " x " + std::to_string(read.height) + " does not fit the " +
                     std::to_string(cells) + " cells of \"words\"" +
                     (readWhole ? "" : " (it lacks members the record requires)"));
    return false;
  }
  // A level's board whose cells hold no run of the needed length with a
  // piece beside it to swap in could only ever be dealt dead.
  if (const int m = MinRunLength(); levelBoard && !LayoutHoldsMove(read, m)) {
    LogMatch3Problem("Match-three description \"" + DescriptionName(text) + "\": no move of " +
                     std::to_string(m) + " can exist on its cells; the board is not loaded");
    return false;
  }

  ReleaseDescriptionAnimations();
  description = std::move(read);
  descriptionName = DescriptionName(text);
  deadFillLogged = false;
  puzzle = description.Puzzle;
  hintAnim = PlayAnimation(description.hint_anim);
  specialCounterTypes.clear();
  for (const TSpecialCounter& counter : description.special_counters_pos)
    if (!counter.random) specialCounterTypes.insert(counter.type_name);
  activeImageSprite = ObjectSprite(description.Puzzle.active_image);

  board.width = description.width;
  board.height = description.height;
  board.cellWidth = description.width_segment;
  board.cellHeight = description.height_segment;
  board.origin = description.Puzzle.field_data.position;
  ParseBoardMatrices();

  backCounterSprite = ObjectSprite(description.back_counter_spt);
  const std::string* checks[5] = {&description.back_counter_check_spt1, &description.back_counter_check_spt2,
                                  &description.back_counter_check_spt3, &description.back_counter_check_spt4,
                                  &description.back_counter_check_spt5};
  for (int i = 0; i < 5; ++i) counterCheckSprites[i] = ObjectSprite(*checks[i]);
  arrowAnim = PlayAnimation(description.divide_anim_arroy);
  gunAnim = PlayAnimation(description.gun_anim);
  trapAnim = PlayAnimation(description.trap_anim);
  arrowHiddenTimer = RandomFloat(description.divide_min_lim, description.divide_max_lim);
  hintTimer = RandomFloat(description.prompt_time_min_limit, description.prompt_time_max_limit);

  board.bonusCells.assign(board.cellTypes.size(), TMatch3BonusCell{});
  for (size_t i = 0; i < board.bonusCells.size(); ++i) {
    const int index = board.bonusIndices[i];
    if (index == 0) continue;
    for (const TBonusDesc& bonus : description.bonuses_desc_array) {
      if (bonus.index != index) continue;
      board.bonusCells[i].animation = PlayAnimation(bonus.animation);
      break;
    }
  }
  spawnTimer = description.time_spawn_period;
  return true;
}

void CMatch3::ParseBoardMatrices() {
  // A fill matrix shorter than the board gives no fill at all.
  board.ReadMatrices({description.words, description.iterations_matrix, description.alpha_matrix,
                      description.spec_obj_matrix, description.matrix_fill, description.bonus_matrix},
                     restored, Match3ShortFill::kNoFill);
  board.ResetPieces();
}

bool CMatch3::IsSpecialCounterType(const THidingObjectDesc* piece) const {
  return piece && specialCounterTypes.count(piece->type) != 0;
}

bool CMatch3::RotateField(bool counterClockwise) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound("rotate_field", false);
  return board.RotateField(counterClockwise);
}

bool CMatch3::GetScrollCorrection(engVector* offset) {
  const CScreenTransform& transform = GetScreenTransform();
  return CMatch3Board::ScrollCorrection(engVector(transform.offsetX, transform.offsetY),
                                        GetSceneScroller().lastInputDelta, board.cellWidth, board.cellHeight,
                                        offset);
}

CMatch3WorldObject* CMatch3::GetPieceAtPoint(float x, float y, int* index) {
  const CScreenTransform& transform = GetScreenTransform();
  const int cell = board.CellIndexAt(x + transform.offsetX, y - transform.offsetY);
  CMatch3WorldObject* piece = board.GetPieceAt(cell);
  if (piece && index) *index = cell;
  return piece;
}

void CMatch3::ForgetSelectedPiece(const CMatch3WorldObject* piece) {
  if (piece && selectedPiece == piece) selectedPiece = nullptr;
}

void CMatch3::EmptyCellOf(const CMatch3WorldObject* piece) {
  if (!piece) return;
  // A piece that goes while its cell still names it (one cleared after the
  // board stopped its own updates, at the level's end) leaves the cell empty,
  // so nothing reads it later nor takes a new piece at its address for it.
  const int cell = board.GetPieceCell(piece);
  if (cell >= 0 && board.GetPieceAt(cell) == piece) board.SetPiece(cell, nullptr);
}

void RegisterMatch3GameModes() {
  GameModeRegistry().Register(14, "CMatch3", [] { return std::unique_ptr<CBaseGame>(new CMatch3()); });
  RegisterMatch3MiniGameMode();
}
