// The helper match-three: its board, the reconciliation with the scene on
// opening, the frame's states (input, swap, clearing, falling), the lamps,
// the reward to the scene and the drawing.
#include "match3/helper_match3.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/multi_element.h"
#include "gui/xdialog.h"
#include "match3/match3_board.h"
#include "match3/match3_deal.h"
#include "match3/match3_modes.h"
#include "media/animation_manager.h"
#include "play/game_mode_factory.h"
#include "profiles/profile.h"
#include "schema/location_records.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"
#include "world/find_object.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

constexpr int kPlayPage = 2;
// Scenes of this game_type are measured by the cells of the inventory strip and rewarded by using
// up one item. Other scenes are measured by their found counts and rewarded through
// FindAllRemaining.
constexpr int kRevertGameType = 43;
// Pieces cover 333 units a second at speed 1; the description's "step" is
// given per frame of a 60 Hz game.
constexpr float kUnitsPerSpeed = 333.0f / 60.0f;

CBaseGui* PlayControl(const char* name) {
  // The manager may be gone when the destructor runs. Null then passes through RightMenuChild and
  // Show without harm.
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

CBaseGui* RightMenuChild(const char* name) {
  CBaseGui* menu = PlayControl("right_menu");
  return menu ? menu->FindChild(name) : nullptr;
}

void Show(CBaseGui* control, bool shown) {
  if (control) control->SetVisible(shown);
}

void PlaySoundNamed(const std::string& name) {
  if (!name.empty()) GetSoundManager().PlaySound(name.c_str(), false);
}

float RandomFloat(float a, float b) {
  // Without an engine the lower bound is the answer, so a caller still gets a value within its
  // range.
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

bool KeyDown(int key) {
  ENG* eng = GetEngine();
  return eng && eng->Input_KeyDown(key);
}

bool KeyHeld(int key) {
  ENG* eng = GetEngine();
  return eng && eng->Input_GetKeyState(key);
}

void LogHelper(const char* line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line);
}

// A new instance of the named animation, playing from its start; -1 for
// none.
int StartAnimation(const std::string& name) {
  if (name.empty()) return -1;
  CAnimationManager& animations = GetAnimationManager();
  const int id = animations.CreateInstance(name.c_str());
  if (id != -1) animations.Play(id, true, true);
  return id;
}

bool Stopped(int id) {
  // An animation that is not playing counts as stopped even when it has not finished, so
  // UpdateClearing cannot wait forever on a halted one.
  CAnimationManager& animations = GetAnimationManager();
  return animations.IsFinished(id) || !animations.IsPlaying(id);
}

CEngSprite* FirstSprite(const TSpriteStates* object) {
  // Accepts null, so the result of KindOf can be passed in untested.
  return object && !object->statesImages.empty() ? object->statesImages.front() : nullptr;
}

// The integer at character 2j of a matrix text, 0 past its end; kept
// within 0 and kMaxCount.
int MatrixValue(const std::string& text, int j) {
  // Each cell takes one digit and one separator: in "1,0,2" cell 2 reads character 4 and gets 2. A
  // number of two digits would push all later cells out of place.
  const size_t at = static_cast<size_t>(j) * 2;
  if (at >= text.size()) return 0;
  const long value = std::strtol(text.c_str() + at, nullptr, 10);
  return static_cast<int>(std::clamp(value, 0L, static_cast<long>(CGameMatch3FromHidden::kMaxCount)));
}

// A saved or described number as a count: finite, within 0 and kMaxCount.
int CountFrom(float value) {
  // Turning an infinite or not-a-number float into an int is undefined, so such values become 0
  // before the clamp. Fractions are cut: 2.9 gives 2.
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(CGameMatch3FromHidden::kMaxCount)));
}

}  // namespace

// ---- Life cycle ----

CGameMatch3FromHidden::~CGameMatch3FromHidden() {
  // The animation manager owns the instances and the game holds just their ids, so the destructor
  // must release each one by hand.
  SetHintButtonState(0);
  CAnimationManager& animations = GetAnimationManager();
  animations.ReleaseInstance(hint.animation);
  for (int cell = 0; cell < CellCount(); ++cell) {
    ClearPiece(cell);
    // This animation belongs to the cell and not to its piece, so ClearPiece does not release it.
    animations.ReleaseInstance(cells[static_cast<size_t>(cell)].layerClearAnim);
  }
  cells.clear();
  Show(help_button, false);
  // Only this helper's own button comes back: the picture helper's belongs
  // to scenes that have one.
  Show(RightMenuChild("ButtonSwitchToHelperMatch3"), true);
  Show(RightMenuChild("ButtonSwitchToHiddenGame"), false);
}

uint32_t CGameMatch3FromHidden::NowMs() {
  ENG* eng = GetEngine();
  const double seconds = eng ? eng->Timer_GetTime(0) : 0.0;
  // The 32-bit count wraps after about 49.7 days. Update subtracts two such times as unsigned
  // numbers, which stays right across one wrap.
  return static_cast<uint32_t>(std::llround(seconds * 1000.0));
}

bool CGameMatch3FromHidden::Init() {
  CFieldMiniGame::Init();
  help_button = RightMenuChild("ButtonHelperGameHelp");
  if (help_button) {
    // The first point of the description, if there is one, overrides the button's place in the
    // menu.
    if (!desc.points.empty()) help_button->MoveTo(desc.points[0].x, desc.points[0].y);
    help_button->SetVisible(true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, help_button, this,
                               &CGameMatch3FromHidden::OnHelpClicked, false);
  }
  return true;
}

void CGameMatch3FromHidden::OnHelpClicked(void* /*source*/, void* owner) {
  if (auto* self = static_cast<CGameMatch3FromHidden*>(owner)) self->ShowHelp();
}

void CGameMatch3FromHidden::ShowHelp() {
  auto* dialog = dynamic_cast<CXDialog*>(PlayControl("HelperGame_Help_Dialog"));
  if (!dialog) return;
  CInterface* page = dialog->GetChildInterface();
  // The picture is looked up in the resources of the dialog's own page. If it or one of the two
  // controls is missing, the dialog still opens with the image it had.
  CEngResourceManager* resources = page ? page->GetResourceManager() : nullptr;
  CEngSprite* picture = resources ? resources->GetSprite("spt_match3") : nullptr;
  CBaseGui* image = dialog->FindChild("MainImage");
  CBaseGui* back = dialog->FindChild("MainBackGround");
  if (picture && image && back) {
    image->SetSprite(picture);
    // Centres the picture on the background: at x 100 and 400 wide, a picture of 200 goes to 100 +
    // 200 - 100 = 200.
    image->SetPosition(back->x + static_cast<float>(back->size.width) / 2.0f - picture->width / 2.0f,
                       back->y + static_cast<float>(back->size.height) / 2.0f - picture->height / 2.0f);
  }
  // The picture helper shares the dialog with words of its own.
  if (CBaseGui* words = dialog->FindChild("title")) words->SetVisible(true);
  if (CBaseGui* words = dialog->FindChild("title_picture")) words->SetVisible(false);
  dialog->Show();
}

// ---- Description and board ----

bool CGameMatch3FromHidden::LoadDescription(const char* path) {
  // 1.
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  // 2.
  hidden_game = CurrentGame == this ? nullptr : dynamic_cast<CFindObject*>(CurrentGame);
  // 3. A second load keeps the board; the objects were read anew.
  SortTemplateObjects();
  // Pieces refer to their kind by index and not by pointer, which is why a kept board still works
  // after kinds has been filled anew.
  if (cells.empty()) BuildBoard();
  // 4.
  speed = desc.step != 0.0f ? desc.step : 50.0f;
  // Update does nothing until kInputDelayMs have passed since this moment.
  load_time = NowMs();
  frame_sprite = desc.dynamic_border_spt.empty() ? nullptr : gWorldObjectRegistry.GetSprite(desc.dynamic_border_spt.c_str());
  // Released before the hint is reset below, or its id would be lost and the instance would stay
  // behind.
  GetAnimationManager().ReleaseInstance(hint.animation);
  hint = THelperMatchHint();
  hint.animation = desc.hint_anim.empty() ? -1 : GetAnimationManager().CreateInstance(desc.hint_anim.c_str());
  // min_time_limit serves here as the seconds without a move before a hint, and max_time_limit as
  // the number of times the hint animation plays. Zero in either means 5.
  hint_delay = desc.min_time_limit != 0.0f ? desc.min_time_limit : 5.0f;
  hint.allowed = desc.max_time_limit != 0.0f ? CountFrom(desc.max_time_limit) : 5;
  // All lamps start dark. LoadState runs after this and lights those that the state of the board
  // calls for.
  lamp_lit.assign(lamps.size(), false);
  all_lamps = false;
  all_lamps_timer = 0.0f;
  return loaded;
}

bool CGameMatch3FromHidden::LoadScene(const TGame* description) {
  if (!description) return false;
  CFieldMiniGame::LoadScene(description);
  const bool loaded = LoadDescription(description->path.c_str());
  // A fresh board needs this too: without a saved text LoadState still matches the board to the
  // scene and rerolls ready lines. Its false answer just means that nothing was read, so it is
  // ignored.
  LoadState(nullptr);
  return loaded;
}

void CGameMatch3FromHidden::SortTemplateObjects() {
  // These lists point into Objects(), so they must be rebuilt whenever the description has been
  // read again; old pointers would dangle.
  kinds.clear();
  lamps.clear();
  layer_object = nullptr;
  for (TSpriteStates& object : Objects()) {
    if (object.mutex == 1) kinds.push_back(&object);
    // The mutex value sorts the objects: 1 is a kind of piece, 2 the layer, 3 a lamp. If several
    // carry 2, the last one is used.
    if (object.mutex == 2) layer_object = &object;
    if (object.mutex == 3) lamps.push_back(&object);
  }
}

void CGameMatch3FromHidden::BuildBoard() {
  // On a bad size cells stays empty, BoardReady answers false, and the methods that index by row
  // and column return early.
  if (desc.width <= 0 || desc.height <= 0 || desc.width > kMaxSide || desc.height > kMaxSide) {
    LogHelper("Helper match-three: \"width\" and \"height\" must lie within 1 and 64; the board stays empty");
    return;
  }
  const int count = desc.width * desc.height;
  cells.assign(static_cast<size_t>(count), THelperMatchCell());
  const engVector origin = BoardOrigin();
  const std::vector<int> dealt = DealKinds();
  for (int j = 0; j < count; ++j) {
    THelperMatchCell& cell = cells[static_cast<size_t>(j)];
    // Cells lie row by row: with a width of 8, cell 10 is column 2 of row 1.
    const int column = j % desc.width, row = j / desc.width;
    cell.position = origin + engVector(static_cast<float>(column) * static_cast<float>(desc.width_segment),
                                       static_cast<float>(row) * static_cast<float>(desc.height_segment));
    // GiveKind ignores -1, so a cell the deal could not fill simply stays empty.
    GiveKind(j, dealt[static_cast<size_t>(j)]);
    cell.layers = layer_object ? MatrixValue(desc.matrix_fill, j) : 0;
    // 0 and 1 act alike here: FindMatches adds a hit before UpdateClearing compares, so in both
    // cases the first line takes a layer.
    cell.hitsNeeded = MatrixValue(desc.iterations_matrix, j);
    // The piece starts on its cell, so it does not slide in from elsewhere.
    cell.piece.drawn = cell.position;
  }
}

std::vector<int> CGameMatch3FromHidden::DealKinds() const {
  const int count = desc.width * desc.height;
  // Kinds drawn alike are one kind to the deal: the first of them stands
  // for them all.
  Match3Deal deal;
  for (size_t k = 0; k < kinds.size(); ++k) {
    size_t first = 0;
    while (first < k && !(FirstSprite(kinds[first]) && FirstSprite(kinds[first]) == FirstSprite(kinds[k]))) ++first;
    // Kinds with the same first sprite look the same to the player, so dealing them as different
    // kinds could hide a ready line. A kind without a sprite is like no other and is kept.
    if (first == k) deal.allowed.push_back(static_cast<int>(k));
  }
  deal.kinds.assign(static_cast<size_t>(count), -1);
  deal.holds.assign(static_cast<size_t>(count), 1);
  deal.fixed.assign(static_cast<size_t>(count), 0);
  deal.swappable.assign(kinds.size(), 1);
  deal.runLength = 3;
  const CMatch3Board board = PlainMatch3Board(desc.width, desc.height);
  // The move is tried only after a successful fill. On failure the deal is used as it stands, and
  // LoadState still rerolls the lines it finds.
  if (!FillDeal(board, &deal) || !DealMoveIfNone(board, &deal))
    LogHelper("Helper match-three: its kinds cannot be dealt without a line or with a move");
  return deal.kinds;
}

bool CGameMatch3FromHidden::BoardReady() const {
  // A second description may bring another width or height while the old cells are kept. Comparing
  // the counts stops row * width + column from running past the array.
  return desc.width > 0 && desc.height > 0 && desc.width <= kMaxSide && desc.height <= kMaxSide &&
         CellCount() == desc.width * desc.height;
}

engVector CGameMatch3FromHidden::BoardOrigin() const {
  // The corner of cell 0. Render places the frame and the lamps from the field position without
  // these border offsets.
  return desc.Puzzle.field_data.position + desc.border_local_position + desc.dynamic_border_local_position;
}

TSpriteStates* CGameMatch3FromHidden::KindOf(int cell) const {
  // Any number may be passed, -1 included, so callers can ask about the cell under the pointer or
  // the selected cell without a test of their own.
  if (cell < 0 || cell >= CellCount()) return nullptr;
  const int k = cells[static_cast<size_t>(cell)].piece.kindIndex;
  // The index is checked as well, since a later description may hold fewer kinds than the one that
  // filled the cell.
  return k >= 0 && k < static_cast<int>(kinds.size()) ? kinds[static_cast<size_t>(k)] : nullptr;
}

int CGameMatch3FromHidden::CellAtPoint(const engVector& point) const {
  if (cells.empty() || desc.width_segment <= 0 || desc.height_segment <= 0) return -1;
  const engVector origin = BoardOrigin();
  const float ws = static_cast<float>(desc.width_segment), hs = static_cast<float>(desc.height_segment);
  // floor and not a plain cast: with the origin at 100 and cells 60 wide, x = 95 gives -1 and is
  // refused, while a cast would give column 0. x = 225 gives column 2.
  const float column = std::floor((point.x - origin.x) / ws);
  const float row = std::floor((point.y - origin.y) / hs);
  // Also false for a point that is not a number.
  if (!(column >= 0.0f && row >= 0.0f && column < static_cast<float>(desc.width) &&
        row < static_cast<float>(desc.height)))
    return -1;
  const int cell = static_cast<int>(row) * desc.width + static_cast<int>(column);
  // The description may cover more cells than the board holds, so the number is checked against
  // the real count.
  return cell < CellCount() ? cell : -1;
}

bool CGameMatch3FromHidden::IsMouseOverGameArea() {
  if (CTemplateMiniGame::IsMouseOverGameArea()) return true;
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  return CellAtPoint(mouse) >= 0;
}

int CGameMatch3FromHidden::CountLayered() const {
  return static_cast<int>(
      std::count_if(cells.begin(), cells.end(), [](const THelperMatchCell& c) { return c.layers > 0; }));
}

void CGameMatch3FromHidden::GiveRandomKind(int cell) {
  // Without kinds nothing is drawn: the cell stays empty.
  if (kinds.empty()) return;
  // Nothing here avoids a line. Lines made by new pieces are found later by FallAndFill, or by the
  // loop in LoadState.
  GiveKind(cell, BoardRandomInt(0, static_cast<int>(kinds.size()) - 1));
}

void CGameMatch3FromHidden::GiveKind(int cell, int kindIndex) {
  // An index out of range leaves the old piece untouched; it does not empty the cell.
  if (cell < 0 || cell >= CellCount() || kindIndex < 0 || kindIndex >= static_cast<int>(kinds.size())) return;
  THelperMatchPiece& piece = cells[static_cast<size_t>(cell)].piece;
  piece.kindIndex = kindIndex;
  const TSpriteStates* kind = kinds[static_cast<size_t>(kindIndex)];
  CAnimationManager& animations = GetAnimationManager();
  animations.ReleaseInstance(piece.animations[HELPER_ANIM_IDLE]);
  if (!kind->Animations.empty() && !kind->Animations[0].empty())
    piece.animations[HELPER_ANIM_IDLE] = animations.CreateInstance(kind->Animations[0].c_str());
  // The delays are drawn between 30 and 60 seconds, so pieces dealt together do not all play their
  // idle animation at once.
  piece.idleDelay = RandomFloat(30.0f, 60.0f);
  piece.idleTimer = 0.0f;
}

void CGameMatch3FromHidden::ReleaseAnimation(int cell, int key) {
  if (cell < 0 || cell >= CellCount()) return;
  GetAnimationManager().ReleaseInstance(cells[static_cast<size_t>(cell)].piece.animations[static_cast<size_t>(key)]);
}

void CGameMatch3FromHidden::ClearPiece(int cell) {
  if (cell < 0 || cell >= CellCount()) return;
  // Relies on the animation keys running without a gap from HELPER_ANIM_IDLE to
  // HELPER_ANIM_SELECTED. The release must come before the reset below, which overwrites the ids.
  for (int key = HELPER_ANIM_IDLE; key <= HELPER_ANIM_SELECTED; ++key) ReleaseAnimation(cell, key);
  // Only the piece is reset. The cell keeps its layers and hits, which count over several pieces.
  cells[static_cast<size_t>(cell)].piece = THelperMatchPiece();
}

// ---- Save and restore ----

std::string CGameMatch3FromHidden::SaveState() {
  // One vector for each cell in board order: x holds the layers, y the kind index. Hits are not
  // written, so progress towards hitsNeeded is not kept in the save.
  TSerializeEngVectorArray record;
  record.eng_vec_array.reserve(cells.size());
  for (const THelperMatchCell& cell : cells)
    record.eng_vec_array.emplace_back(static_cast<float>(cell.layers), static_cast<float>(cell.piece.kindIndex));
  return WriteMiniGameState(record);
}

bool CGameMatch3FromHidden::LoadState(const char* text) {
  // 1. A text of another length restores the cells it covers.
  bool read = false;
  TSerializeEngVectorArray record;
  // A null, empty or unreadable text leaves the board as it was dealt, and the steps below still
  // run.
  if (text && *text && ReadMiniGameState(text, &record)) {
    const size_t n = std::min(cells.size(), record.eng_vec_array.size());
    for (size_t i = 0; i < n; ++i) {
      const engVector& saved = record.eng_vec_array[i];
      cells[i].layers = CountFrom(saved.x);
      // CountFrom would turn a negative number into 0, a valid kind. An empty cell saved as -1 is
      // therefore sorted out first, and the dealt piece stays in its place.
      const int kind = std::isfinite(saved.y) && saved.y >= 0.0f ? CountFrom(saved.y) : -1;
      // A piece that already has the saved kind is left alone and keeps its idle animation and
      // delay.
      if (kind >= 0 && kind < static_cast<int>(kinds.size()) && kind != cells[i].piece.kindIndex)
        GiveKind(static_cast<int>(i), kind);
    }
    read = true;
  }
  // 2.
  ReconcileWithScene();
  // 3. The start never offers a ready line; the rerolls are not matches.
  int rounds = 0;
  // Rerolled cells can form new lines, so the whole board is searched again each round. With a
  // single kind on a board three wide this would never end, hence the limit.
  while (FindMatches(false)) {
    if (++rounds > kMaxRerolls) {
      LogHelper("Helper match-three: the board keeps making lines; it starts with them");
      match_set.clear();
      break;
    }
    for (const int cell : match_set) {
      ClearPiece(cell);
      GiveRandomKind(cell);
      // ClearPiece has wiped the drawn position, so it is set back to the cell.
      cells[static_cast<size_t>(cell)].piece.drawn = cells[static_cast<size_t>(cell)].position;
    }
  }
  match_set.clear();
  // 4.
  layered = CountLayered();
  // A board without any layer, even one described that way, counts as solved from the start.
  solved = layered == 0 ? 1 : 0;
  sound_flag = true;
  return read;
}

void CGameMatch3FromHidden::ReconcileWithScene() {
  // Without a current game, a profile or a complete board there is nothing to compare with, and
  // the layers stay as loaded.
  if (!CurrentGame) return;
  layered = CountLayered();
  if (!GetProfileManager().GetCurrentProfile()) return;
  CFindObject* scene = HiddenGame();
  if (!BoardReady()) return;
  int n = 0;
  if (scene && scene->desc && scene->desc->game_type == kRevertGameType) {
    CMultiElement* strip = CMultiElement::GetInventoryWidget();
    // n is the number of layered cells too many. Each cell of the strip stands for kLayersPerFind
    // of them: at four to a find, 20 layered cells and 3 strip cells leave 8 to bare.
    n = layered - kLayersPerFind * (strip ? strip->GetCellCount() : 0);
  } else if (scene) {
    // Each entry of foundCounts stands for kLayersPerFind cells that should be bare on a board of
    // kFullBoardLayers. Subtracting the cells already bare leaves those still to clear.
    n = layered + kLayersPerFind * static_cast<int>(scene->foundCounts.size()) - kFullBoardLayers;
  }
  // Cells are picked at random, and a bare one is skipped without lowering n. The second condition
  // ends the loop when n is larger than the layered cells left.
  while (n >= 1 && CountLayered() > 0) {
    const int row = BoardRandomInt(0, desc.height - 1), column = BoardRandomInt(0, desc.width - 1);
    THelperMatchCell& cell = cells[static_cast<size_t>(row * desc.width + column)];
    if (cell.layers <= 0) continue;
    // The cell loses all its layers at once, because both sides of the comparison count cells and
    // not layers.
    cell.layers = 0;
    --n;
  }
  layered = CountLayered();
  // Lights as many lamps as cells are already cleared of the current group: with groups of four,
  // 18 layered cells give 2 lamps. The outer remainder turns a full group, such as 20, into 0
  // instead of 4.
  const int short_of_group = (kLayersPerFind - layered % kLayersPerFind) % kLayersPerFind;
  for (int i = 0; i < short_of_group; ++i) LightNextLamp();
}

// ---- Matches, falls, hints ----

bool CGameMatch3FromHidden::FindMatches(bool count) {
  // Emptied before any return, so match_set never keeps the cells of an earlier search.
  match_set.clear();
  const int w = desc.width, h = desc.height;
  if (!BoardReady()) return false;
  auto alike = [&](int a, int b) {
    const TSpriteStates* ka = KindOf(a);
    const TSpriteStates* kb = KindOf(b);
    if (!ka || !kb) return false;
    // Two kinds are also alike when they share a first sprite. Kinds without a sprite match only
    // themselves, and empty cells match nothing.
    if (ka == kb) return true;
    CEngSprite* sa = FirstSprite(ka);
    return sa && sa == FirstSprite(kb);
  };
  // One line of cells: every run of three or more alike joins the set.
  auto scan = [&](int first, int stride, int length) {
    int start = 0;
    // i runs one step past the last cell so that a run reaching the edge is closed too. For A A A
    // B the run closes at i = 3 with length 3, and cells 0 to 2 join the set.
    for (int i = 1; i <= length; ++i) {
      const bool goesOn = i < length && alike(first + (i - 1) * stride, first + i * stride);
      if (goesOn) continue;
      if (i - start >= 3 && KindOf(first + start * stride))
        for (int k = start; k < i; ++k) match_set.insert(first + k * stride);
      start = i;
    }
  };
  // Rows step by 1 and columns by the width. A cell in both a row and a column line is in the set
  // once and so gets one hit.
  for (int row = 0; row < h; ++row) scan(row * w, 1, w);
  for (int column = 0; column < w; ++column) scan(column, w, h);
  if (count)
    for (const int cell : match_set) {
      THelperMatchCell& c = cells[static_cast<size_t>(cell)];
      // The hit goes to the cell, not the piece; UpdateClearing compares it with hitsNeeded once
      // the clearing animations are over.
      ++c.hits;
      const TSpriteStates* kind = KindOf(cell);
      if (kind && kind->Animations.size() > 1) {
        ReleaseAnimation(cell, HELPER_ANIM_CLEARED);
        c.piece.animations[HELPER_ANIM_CLEARED] = StartAnimation(kind->Animations[1]);
        if (sound_flag) PlaySoundNamed(kind->user_sound2);
      }
    }
  return !match_set.empty();
}

bool CGameMatch3FromHidden::FallAndFill() {
  const int w = desc.width, h = desc.height;
  if (!BoardReady()) return false;
  // work tells UpdateFalling that another round is needed. moved tells that a piece has begun to
  // slide in this call, so it is too early to look for lines.
  bool work = false;
  bool moved = false;
  // 1. One row down per call, from the bottom up.
  for (int row = h - 1; row >= 1; --row)
    for (int column = 0; column < w; ++column) {
      // Going from the bottom up moves a whole column down by one row in a call. From the top
      // down, the same piece would be passed on through several empty cells at once.
      const int cell = row * w + column, above = cell - w;
      THelperMatchCell& c = cells[static_cast<size_t>(cell)];
      THelperMatchCell& upper = cells[static_cast<size_t>(above)];
      if (c.piece.kindIndex >= 0 || upper.piece.kindIndex < 0) continue;
      // The piece takes its animations and its drawn position with it. The cell above is reset
      // without a release, because the ids now belong to the lower cell.
      c.piece = upper.piece;
      upper.piece = THelperMatchPiece();
      // drawn still holds the old place, so UpdateFalling slides the piece from there to its new
      // cell.
      c.piece.target = c.position;
      c.piece.moving = true;
      moved = true;
      work = true;
    }
  // 2. The top row refills over a settled cell; a board of one row has none
  // below and refills at once.
  for (int column = 0; column < w; ++column) {
    THelperMatchCell& c = cells[static_cast<size_t>(column)];
    if (c.piece.kindIndex >= 0) continue;
    const THelperMatchCell* lower = h > 1 ? &cells[static_cast<size_t>(column + w)] : nullptr;
    // The piece below has just left the top row and is still sliding; a new one now would be drawn
    // over it.
    if (lower && lower->piece.moving) continue;
    GiveRandomKind(column);
    c.piece.drawn = c.position;
    // The new piece has an empty cell below it and must fall in the next round. Without kinds
    // nothing was placed, and asking for another round would never end.
    if (lower && lower->piece.kindIndex < 0 && !kinds.empty()) work = true;
  }
  // 3.
  if (!moved && FindMatches()) {
    play_state = HELPER_MATCH_CLEARING;
    work = true;
  }
  // 4.
  for (const int cell : landed) {
    THelperMatchCell& c = cells[static_cast<size_t>(cell)];
    const TSpriteStates* kind = KindOf(cell);
    // Pieces in a line play their clearing animation instead, and those sliding again have not
    // landed yet. Animations[2] is the landing one, after idle (0) and cleared (1).
    if (match_set.count(cell) || c.piece.moving || !kind || kind->Animations.size() <= 2) continue;
    ReleaseAnimation(cell, HELPER_ANIM_LANDED);
    c.piece.animations[HELPER_ANIM_LANDED] = StartAnimation(kind->Animations[2]);
  }
  return work;
}

bool CGameMatch3FromHidden::FindHintMove() {
  const int w = desc.width, h = desc.height;
  if (!BoardReady()) return false;
  std::vector<std::pair<int, int>> candidates;
  auto sameKind = [&](int a, int b) {
    const TSpriteStates* ka = KindOf(a);
    const TSpriteStates* kb = KindOf(b);
    return ka && kb && (ka == kb || (FirstSprite(ka) && FirstSprite(ka) == FirstSprite(kb)));
  };
  // A window of three along a line; (dx, dy) is the line's direction.
  auto window = [&](int x, int y, int dx, int dy) {
    int c[3];
    for (int i = 0; i < 3; ++i) {
      c[i] = (y + i * dy) * w + (x + i * dx);
      if (!KindOf(c[i])) return;
    }
    int odd = -1;
    // Looks for exactly two alike and the place of the third: A B A gives odd = 1. Three alike
    // leave odd at -1, as there is nothing to complete.
    if (sameKind(c[0], c[1]) && !sameKind(c[0], c[2])) odd = 2;
    else if (sameKind(c[0], c[2]) && !sameKind(c[0], c[1])) odd = 1;
    else if (sameKind(c[1], c[2]) && !sameKind(c[0], c[1])) odd = 0;
    if (odd < 0) return;
    const int pair = c[odd == 0 ? 1 : 0];
    const int ox = x + odd * dx, oy = y + odd * dy;
    // The cells beside the odd one, across the line. Swapping a piece like the pair in from there
    // completes the three.
    std::vector<std::pair<int, int>> beside = {{ox + dy, oy + dx}, {ox - dy, oy - dx}};
    // An odd cell at an end of the window can also be filled from beyond it. In A A B A the window
    // of the first three has odd = 2, and the A after it gives the move of cells 2 and 3.
    if (odd == 0) beside.push_back({ox - dx, oy - dy});
    if (odd == 2) beside.push_back({ox + dx, oy + dy});
    for (const auto& [nx, ny] : beside) {
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      const int neighbour = ny * w + nx;
      if (sameKind(neighbour, pair)) candidates.emplace_back(c[odd], neighbour);
    }
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x + 2 < w; ++x) window(x, y, 1, 0);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y + 2 < h; ++y) window(x, y, 0, 1);
  // With no move on the board no hint is shown, and UpdateInput asks again on the next frame
  // because idle_time stays above the delay.
  if (candidates.empty()) return false;
  const auto& chosen = candidates[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(candidates.size()) - 1))];
  hint.first = chosen.first;
  hint.second = chosen.second;
  return true;
}

void CGameMatch3FromHidden::ClearHint() {
  // Render skips a cell of -1, so nothing of the old hint can be drawn.
  hint.first = hint.second = -1;
  hint.shown = false;
  hint.repeats = 0;
  if (hint.animation != -1) GetAnimationManager().Rewind(hint.animation);
}

// ---- Lamps and the reward ----

void CGameMatch3FromHidden::LightNextLamp() {
  // Also stops the countdown of a full row of lamps, since the row changes now.
  all_lamps = false;
  if (lamps.empty()) return;
  lamp_lit.resize(lamps.size(), false);
  // A full row that Update has not darkened yet is darkened here, so this call lights the first
  // lamp of a new group.
  if (std::all_of(lamp_lit.begin(), lamp_lit.end(), [](bool lit) { return lit; }))
    std::fill(lamp_lit.begin(), lamp_lit.end(), false);
  for (size_t i = 0; i < lamp_lit.size(); ++i) {
    if (lamp_lit[i]) continue;
    lamp_lit[i] = true;
    // Lamps light in order, so reaching the last one means all are lit. Update keeps them lit for
    // kAllLampsSeconds and then darkens them.
    if (i + 1 == lamp_lit.size()) {
      all_lamps = true;
      all_lamps_timer = kAllLampsSeconds;
    }
    break;
  }
}

CFindObject* CGameMatch3FromHidden::HiddenGame() const {
  // The scene may have been replaced while the window stayed open.
  return hidden_game && static_cast<CBaseGame*>(hidden_game) == CurrentGame ? hidden_game : nullptr;
}

void CGameMatch3FromHidden::RewardHiddenGame() {
  CFindObject* scene = HiddenGame();
  // Once another scene has taken over there is nobody to reward; the layers stay cleared all the
  // same.
  if (!scene) return;
  if (!scene->desc || scene->desc->game_type != kRevertGameType) {
    scene->FindAllRemaining();
    return;
  }
  CMultiElement* strip = CMultiElement::GetInventoryWidget();
  if (!strip || strip->Cells().empty()) return;
  // A copy and not a reference: RemoveItem below changes the strip this name comes from, while the
  // name is still needed.
  const std::string item = strip->Cells().front().name;
  // Every object of the scene that takes the item goes to its last state.
  for (const auto& [number, field] : gWorldObjectRegistry.Fields()) {
    if (field.owner != scene) continue;
    for (CWorldObject* object : field.objects) {
      const TStateHidingObjDesc* state = object ? object->GetCurrentStateDesc() : nullptr;
      if (!state || !object->desc || object->desc->states.empty()) continue;
      // The accepted item names are split up in a scratch description, so the state shared by the
      // scene's objects is not changed.
      TStateHidingObjDesc names;
      names.inventory_cast_obj = state->inventory_cast_obj;
      names.FillCastItems();
      if (names.castItems.count(item))
        object->SetState(static_cast<int>(object->desc->states.size()) - 1);
    }
  }
  // Removes the item from the saved progress as well; taken from the strip alone, it would still
  // be in the profile.
  if (CProfile* profile = GetProfileManager().GetCurrentProfile())
    RemoveInventoryItemAll(profile->progress.GetGameProgress(CurrentPlayer).items, item);
  strip->RemoveItem(item);
  strip->RestoreItems();
}

// ---- The frame ----

bool CGameMatch3FromHidden::MovePiece(THelperMatchPiece& piece, float dt) const {
  const engVector d = piece.target - piece.drawn;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // At the default speed of 50 a piece covers 50 * 5.55 = 277.5 units a second, or 5.55 in a frame
  // of 0.02 seconds.
  const float step = speed * kUnitsPerSpeed * dt;
  // A step that would reach or pass the target lands exactly on it, so pieces never overshoot. It
  // also keeps the division below away from a length of zero.
  if (length < 1.0f || step >= length) {
    piece.drawn = piece.target;
    return false;
  }
  piece.drawn += d * (step / length);
  return true;
}

void CGameMatch3FromHidden::PlayDescSwapSound() {
  // A sound still playing goes on rather than starting over every frame.
  if (!sound_flag || desc.user_sound1.empty()) return;
  if (!GetSoundManager().IsSoundPlaying(desc.user_sound1.c_str())) PlaySoundNamed(desc.user_sound1);
}

void CGameMatch3FromHidden::Update(float dt) {
  // 1.
  if (GamePaused) {
    SetHintButtonState(solved ? 0 : 4);
    return;
  }
  // 2.
  if (NowMs() - load_time < kInputDelayMs) return;
  // The board stands still behind the help dialog: no animation, fall, lamp countdown or idle time
  // goes on.
  if (CBaseGui* help = PlayControl("HelperGame_Help_Dialog"); help && help->IsVisible()) return;
  // 3.
  if (all_lamps) {
    all_lamps_timer -= dt;
    if (all_lamps_timer <= 0.0f) {
      std::fill(lamp_lit.begin(), lamp_lit.end(), false);
      all_lamps = false;
    }
  }
  // 4.
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  // -1 off the board, which the pointer and input steps take to mean that no cell is there.
  const int under = CellAtPoint(mouse);
  UpdatePointer(under, mouse);
  // 5.
  UpdateCellAnimations(dt);
  // 6.
  switch (play_state) {
    // One state runs in a frame. A swap leads to clearing or back to input, clearing to falling,
    // and falling either to clearing again or to the settled state.
    case HELPER_MATCH_INPUT:
      UpdateInput(dt, under, mouse);
      break;
    case HELPER_MATCH_SWAPPING:
      UpdateSwap(dt);
      break;
    case HELPER_MATCH_CLEARING:
      UpdateClearing(dt);
      break;
    case HELPER_MATCH_FALLING:
      UpdateFalling(dt);
      break;
    case HELPER_MATCH_SETTLED:
      // A solved board stays settled, so it accepts no further moves.
      if (!solved) play_state = HELPER_MATCH_INPUT;
      break;
    default:
      break;
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameMatch3FromHidden::UpdatePointer(int under, const engVector& mouse) {
  // Compared with the last cell so that the sound plays once on entering a cell and not on every
  // frame over it.
  if (under != last_under) {
    last_under = under;
    if (sound_flag)
      if (const TSpriteStates* kind = KindOf(under)) PlaySoundNamed(kind->user_sound_rotate);
  }
  // Runs before UpdateInput in the same frame, so on the press itself the drag distance is zero
  // and the press counts as a click.
  if (under >= 0 && KeyDown(ENG_MOUSE_LEFT)) press_position = mouse;
}

void CGameMatch3FromHidden::UpdateCellAnimations(float dt) {
  CAnimationManager& animations = GetAnimationManager();
  for (THelperMatchCell& cell : cells) {
    THelperMatchPiece& piece = cell.piece;
    int& idle = piece.animations[HELPER_ANIM_IDLE];
    piece.idleTimer += dt;
    // The timer starts over even for a piece without an idle animation.
    if (piece.idleTimer >= piece.idleDelay) {
      piece.idleTimer = 0.0f;
      if (idle != -1) {
        animations.Stop(idle);
        animations.Play(idle, true, true);
      }
    }
    if (idle != -1) {
      animations.Update(idle, dt);
      if (animations.IsFinished(idle)) animations.Reset(idle);  // waits for its next idle delay
    }
    // The selection animation loops until UpdateInput releases it.
    if (int& chosen = piece.animations[HELPER_ANIM_SELECTED]; chosen != -1) {
      animations.Update(chosen, dt);
      if (animations.IsFinished(chosen)) animations.Play(chosen, true, true);
    }
    // These two play once and are released when they stop. The clearing animation is left out,
    // because UpdateClearing advances that one itself.
    for (int* id : {&cell.layerClearAnim, &piece.animations[HELPER_ANIM_LANDED]}) {
      if (*id == -1) continue;
      animations.Update(*id, dt);
      if (Stopped(*id)) animations.ReleaseInstance(*id);
    }
  }
}

void CGameMatch3FromHidden::Select(int cell, bool withSound) {
  // Does not release the animation of an earlier selection; UpdateInput does that before it calls
  // this for a new cell.
  selected = cell;
  const TSpriteStates* kind = KindOf(cell);
  if (kind && kind->Animations.size() > 3)
    cells[static_cast<size_t>(cell)].piece.animations[HELPER_ANIM_SELECTED] = StartAnimation(kind->Animations[3]);
  if (withSound && sound_flag && kind) PlaySoundNamed(kind->press_sound);
}

void CGameMatch3FromHidden::UpdateInput(float dt, int under, const engVector& mouse) {
  CAnimationManager& animations = GetAnimationManager();
  // 1. Hint upkeep.
  if (hint.shown) {
    if (hint.animation != -1) {
      animations.Update(hint.animation, dt);
      if (Stopped(hint.animation)) {
        // Counts finished plays: with 5 allowed, the fifth end clears the hint, and a new one
        // comes after a further hint_delay. A hint without an animation stays until a swap begins.
        ++hint.repeats;
        if (hint.repeats < hint.allowed) {
          animations.Play(hint.animation, true, true);
        } else {
          ClearHint();
          idle_time = 0.0f;
        }
      }
    }
  } else {
    // Time without a move is counted only while no hint is on show.
    idle_time += dt;
  }
  // 2. The target: a drag from the selected cell picks its neighbour that
  // way; a fresh press picks the cell under the pointer.
  int target = -1;
  const engVector drag = mouse - press_position;
  // The pointer must still be over the selected cell, so a drag acts as soon as it exceeds
  // kDragDistance and before it reaches the neighbour.
  if (KeyHeld(ENG_MOUSE_LEFT) && selected >= 0 && second < 0 && under == selected &&
      std::sqrt(drag.x * drag.x + drag.y * drag.y) > kDragDistance) {
    const engVector& p = cells[static_cast<size_t>(selected)].position;
    const float ws = static_cast<float>(desc.width_segment), hs = static_cast<float>(desc.height_segment);
    engVector point;
    // Aims at the middle of the next cell along the longer side of the drag. For a cell at x 100
    // that is 60 wide, a drag to the right gives 190, inside the next cell's 160 to 220. A drag
    // with equal sides counts as vertical.
    if (std::fabs(drag.y) < std::fabs(drag.x))
      point = engVector(p.x + ws / 2.0f + (mouse.x > press_position.x ? ws : -ws), p.y);
    else
      point = engVector(p.x, p.y + hs / 2.0f + (mouse.y > press_position.y ? hs : -hs));
    target = CellAtPoint(point);
  } else if (KeyDown(ENG_MOUSE_LEFT)) {
    target = under;
  }
  // 3. An empty cell is never picked.
  if (target >= 0 && KindOf(target)) {
    if (selected < 0) {
      Select(target, true);
    } else if (second < 0) {
      const engVector a = cells[static_cast<size_t>(selected)].position;
      const engVector b = cells[static_cast<size_t>(target)].position;
      // Neighbours share a row or a column and lie one cell apart, so diagonals are refused. The
      // selected cell itself passes this test too, which is why it is handled first below.
      const bool neighbour = std::fabs(a.x - b.x) <= static_cast<float>(desc.width_segment) &&
                             std::fabs(a.y - b.y) <= static_cast<float>(desc.height_segment) &&
                             (a.x == b.x || a.y == b.y);
      if (target == selected) {
        ReleaseAnimation(selected, HELPER_ANIM_SELECTED);
        selected = -1;
      } else if (neighbour) {
        second = target;
        play_state = HELPER_MATCH_SWAPPING;
        THelperMatchPiece& first = cells[static_cast<size_t>(selected)].piece;
        THelperMatchPiece& other = cells[static_cast<size_t>(second)].piece;
        // The pieces stay in their own cells while they slide. UpdateSwap exchanges them when both
        // have arrived, so the board data is unchanged until then.
        first.target = b;
        other.target = a;
        first.moving = other.moving = true;
        for (const THelperMatchPiece* piece : {&first, &other})
          if (piece->animations[HELPER_ANIM_IDLE] != -1) animations.Rewind(piece->animations[HELPER_ANIM_IDLE]);
        ReleaseAnimation(selected, HELPER_ANIM_SELECTED);
        ClearHint();
        idle_time = 0.0f;
        if (sound_flag) PlaySoundNamed(KindOf(target)->user_sound1);
        return;
      } else {
        // A press on a distant cell moves the selection there, without the press sound.
        ReleaseAnimation(selected, HELPER_ANIM_SELECTED);
        Select(target, false);
      }
    }
  }
  // 4.
  if (idle_time > hint_delay && !hint.shown && FindHintMove()) {
    hint.shown = true;
    if (hint.animation != -1) animations.Play(hint.animation, true, true);
  }
}

void CGameMatch3FromHidden::UpdateSwap(float dt) {
  idle_time = 0.0f;
  // Without two cells to swap, the state returns to input instead of indexing the board with -1.
  if (selected < 0 || second < 0) {
    play_state = HELPER_MATCH_INPUT;
    return;
  }
  THelperMatchCell& a = cells[static_cast<size_t>(selected)];
  THelperMatchCell& b = cells[static_cast<size_t>(second)];
  // Kept in two variables so that both pieces move in each frame; joined by || the second call
  // would be skipped while the first piece moves.
  const bool aMoving = MovePiece(a.piece, dt);
  const bool bMoving = MovePiece(b.piece, dt);
  PlayDescSwapSound();
  if (aMoving || bMoving) return;
  a.piece.moving = b.piece.moving = false;
  // Each piece has been drawn up to the other's cell, so after the exchange its drawn position
  // matches the cell that holds it.
  std::swap(a.piece, b.piece);
  if (FindMatches()) {
    selected = second = -1;
    play_state = HELPER_MATCH_CLEARING;
  } else if (turning_back) {
    turning_back = false;
    selected = second = -1;
    play_state = HELPER_MATCH_INPUT;
  } else {
    // No line was made: the pieces, already exchanged, slide back to where they came from and are
    // exchanged once more on arrival. turning_back marks that second trip, so it ends in the input
    // state.
    a.piece.target = b.position;
    b.piece.target = a.position;
    a.piece.moving = b.piece.moving = true;
    turning_back = true;
    if (sound_flag)
      if (const TSpriteStates* kind = KindOf(selected)) PlaySoundNamed(kind->user_sound1);
  }
}

void CGameMatch3FromHidden::UpdateClearing(float dt) {
  if (!match_set.empty()) {
    CAnimationManager& animations = GetAnimationManager();
    bool waiting = false;
    for (const int cell : match_set) {
      const int id = cells[static_cast<size_t>(cell)].piece.animations[HELPER_ANIM_CLEARED];
      // Kinds without a clearing animation do not hold the board up.
      if (id == -1) continue;
      animations.Update(id, dt);
      if (!Stopped(id)) waiting = true;
    }
    // Pieces leave together, once the slowest clearing animation has stopped.
    if (waiting) return;
    for (const int cell : match_set) {
      THelperMatchCell& c = cells[static_cast<size_t>(cell)];
      // With hitsNeeded at 2, the first line removes just the piece and keeps the hit; the second
      // takes a layer and sets the hits back to 0.
      const bool layerGoes = c.hits >= c.hitsNeeded;
      if (layerGoes && c.layers > 0 && layer_object) {
        animations.ReleaseInstance(c.layerClearAnim);
        c.layerClearAnim = StartAnimation(layer_object->dialog);
        if (sound_flag) PlaySoundNamed(layer_object->user_sound1);
      }
      ClearPiece(cell);
      if (!layerGoes) continue;
      c.hits = 0;
      const bool hadLayer = c.layers > 0;
      c.layers = std::max(0, c.layers - 1);
      // A cell that was already bare lights no lamp and cannot bring a reward.
      if (!hadLayer) continue;
      const int before = layered;
      layered = CountLayered();
      // A lamp lights for each layer taken, even when the cell has another one beneath it; the
      // reward below asks for a cell that became bare.
      LightNextLamp();
      // A find for every fourth cell cleared, not for a cell that keeps a
      // layer under the one that went.
      if (layered < before && layered % kLayersPerFind == 0) RewardHiddenGame();
    }
    match_set.clear();
  }
  // Set before the call, because FallAndFill puts the state back to clearing when nothing has to
  // fall and the refilled top row makes a line.
  play_state = HELPER_MATCH_FALLING;
  FallAndFill();
}

void CGameMatch3FromHidden::UpdateFalling(float dt) {
  idle_time = 0.0f;
  bool moved = false;
  for (int cell = 0; cell < CellCount(); ++cell) {
    THelperMatchPiece& piece = cells[static_cast<size_t>(cell)].piece;
    if (!piece.moving) continue;
    landed.insert(cell);
    // Also set in the frame in which the last piece arrives, so the next round begins one frame
    // later with all pieces at rest.
    moved = true;
    if (!MovePiece(piece, dt)) piece.moving = false;
  }
  if (moved) return;
  // Another row has to fall or a line was found. The landed cells are dropped, so the next round
  // collects its own.
  if (FallAndFill()) {
    landed.clear();
    return;
  }
  for (const int cell : landed) {
    THelperMatchPiece& piece = cells[static_cast<size_t>(cell)].piece;
    const TSpriteStates* kind = KindOf(cell);
    // FallAndFill may have started this animation already, and a second start would overwrite its
    // id.
    if (piece.animations[HELPER_ANIM_LANDED] == -1 && kind && kind->Animations.size() > 2)
      piece.animations[HELPER_ANIM_LANDED] = StartAnimation(kind->Animations[2]);
  }
  landed.clear();
  play_state = HELPER_MATCH_SETTLED;
  // Decided only when the board has come to rest, so the falls after the last layer are still
  // seen.
  solved = AllLayersCleared() ? 1 : 0;
}

// ---- Drawing ----

void CGameMatch3FromHidden::Render() {
  const uint32_t colour = FadeColour();
  CAnimationManager& animations = GetAnimationManager();
  const engVector origin = desc.Puzzle.field_data.position;
  // 1.
  if (frame_sprite) {
    const engVector at = origin + desc.dynamic_border_local_position;
    RenderSprite(frame_sprite, at.x, at.y, 0.0f, 1.0f, 0.0f, &colour);
  }
  // The help button is the right menu's child: the menu draws it in its place.
  for (size_t i = 0; i < lamps.size() && i < lamp_lit.size(); ++i)
    if (lamp_lit[i])
      if (CEngSprite* sprite = FirstSprite(lamps[i])) {
        const engVector at = origin + lamps[i]->position;
        RenderSprite(sprite, at.x, at.y, 0.0f, 1.0f, 0.0f, &colour);
      }
  // 2.
  for (const THelperMatchCell& cell : cells) {
    // The number of layers picks the picture, with index 0 for a bare cell. A count beyond the
    // pictures draws nothing.
    if (layer_object && cell.layers >= 0 && static_cast<size_t>(cell.layers) < layer_object->statesImages.size())
      if (CEngSprite* sprite = layer_object->statesImages[static_cast<size_t>(cell.layers)])
        RenderSprite(sprite, cell.position.x, cell.position.y, 0.0f, 1.0f, 0.0f, &colour);
    // Layers are drawn in a loop of their own before the pieces, so a sliding piece is not covered
    // by the layer of a neighbouring cell.
    if (cell.layerClearAnim != -1) animations.Render(cell.layerClearAnim, cell.position.x, cell.position.y);
  }
  // 3.
  for (int cell = 0; cell < CellCount(); ++cell) RenderPiece(cell, cell == last_under, colour);
  // 4.
  if (hint.shown)
    for (const int cell : {hint.first, hint.second}) {
      if (cell < 0 || cell >= CellCount()) continue;
      const engVector at = cells[static_cast<size_t>(cell)].position;
      if (hint.animation != -1) {
        animations.Render(hint.animation, at.x, at.y);
      } else if (CEngSprite* sprite = FirstSprite(KindOf(cell))) {
        // Drawn anew each frame, so without a hint animation the two pieces tremble between 0.9
        // and 1.1 of their size.
        const float scale = RandomFloat(0.9f, 1.1f);
        RenderSprite(sprite, at.x - sprite->width * (scale - 1.0f) / 2.0f, at.y - sprite->height * (scale - 1.0f) / 2.0f,
                     0.0f, scale, 0.0f, &colour);
      }
    }
}

void CGameMatch3FromHidden::RenderPiece(int cell, bool hovered, uint32_t colour) {
  const TSpriteStates* kind = KindOf(cell);
  if (!kind) return;
  CAnimationManager& animations = GetAnimationManager();
  const THelperMatchPiece& piece = cells[static_cast<size_t>(cell)].piece;
  const engVector at = piece.drawn;
  // The first of these that is playing replaces both the sprite and the idle animation; clearing
  // goes before selection, and selection before landing.
  for (const int key : {HELPER_ANIM_CLEARED, HELPER_ANIM_SELECTED, HELPER_ANIM_LANDED}) {
    const int id = piece.animations[static_cast<size_t>(key)];
    if (id != -1 && animations.IsPlaying(id)) {
      animations.Render(id, at.x, at.y);
      return;
    }
  }
  if (CEngSprite* sprite = FirstSprite(kind)) {
    // The piece under the pointer grows by a tenth about its centre: 60 wide, it is drawn 66 wide
    // and 3 further left.
    const float scale = hovered ? 1.1f : 1.0f;
    RenderSprite(sprite, at.x - sprite->width * (scale - 1.0f) / 2.0f, at.y - sprite->height * (scale - 1.0f) / 2.0f,
                 0.0f, scale, 0.0f, &colour);
  }
  // The idle animation is drawn over the sprite and does not replace it.
  if (piece.animations[HELPER_ANIM_IDLE] != -1) animations.Render(piece.animations[HELPER_ANIM_IDLE], at.x, at.y);
}

void RegisterHelperMatch3GameMode() {
  // Gives the registry a maker for this mode, so the code that starts it needs neither the class
  // nor its header; the maker hands over ownership.
  GameModeRegistry().Register(65, "CGameMatch3FromHidden",
                              [] { return std::unique_ptr<CBaseGame>(new CGameMatch3FromHidden()); });
}
