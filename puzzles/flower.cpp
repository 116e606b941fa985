// The flower: the palette's carried brush, the order around each flower and
// the saved parts.
#include "puzzles/flower.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/resources/resource_manager.h"
#include "gui/button.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/palette.h"
#include "minigames/template_puzzle_input.h"
#include "play/game_controller.h"
#include "play/location_loader.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"

namespace {

// Turns clicks with a carried brush into the ordered treatment of one flower at a time. While a
// painted brush is carried, Update lets RefreshLooks reset the current flower's looks, then
// PlaceTool finds the touched part and, on a click, adds it to treated. That whole list is checked
// against DoubledCycle after each click: a mistake empties it, a full list moves current_flower
// on. A part's look has no field of its own but is whichever later picture entry 0 equals, so
// drawing, rules and saving all read the picture list. LoadState rebuilds treated from those looks
// and the saved starting place.
constexpr int kPlayPage = 2;
constexpr int kSolvedFlowers = 2;
// Parts with a sequence outside 0 to 5 never enter the cycle, so a click on one fails the order
// test.
constexpr int kLastSequence = 5;
constexpr float kTouchThreshold = 0.2f;

CXPalette* Palette() {
  CGuiManager* gui = LiveGuiManager();
  return gui ? dynamic_cast<CXPalette*>(gui->FindControl(kPlayPage, "main_palette")) : nullptr;
}

void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

}  // namespace

CFlower::~CFlower() {
  treated.clear();
  if (rightMenu)
    if (auto* hint = dynamic_cast<CButton*>(rightMenu->FindChild("ButtonHint"))) hint->SetRememberedState(0);
}

// ---- Parts and their looks ----

bool CFlower::Shows(const TSpriteStates& part, int look) {
  const std::vector<CEngSprite*>& images = part.statesImages;
  // Compares picture pointers, so two looks that share one picture cannot be told apart.
  return look > 0 && static_cast<size_t>(look) < images.size() && images[0] == images[static_cast<size_t>(look)];
}

// Only entry 0 is overwritten; the later entries remain the source from which each look can be
// shown again. A look the part lacks changes nothing.
void CFlower::ShowLook(TSpriteStates& part, int look) {
  std::vector<CEngSprite*>& images = part.statesImages;
  if (look > 0 && static_cast<size_t>(look) < images.size()) images[0] = images[static_cast<size_t>(look)];
}

int CFlower::CountFlowerParts(int flower) const {
  return static_cast<int>(std::count_if(desc.Sprites_Desc_States.begin(), desc.Sprites_Desc_States.end(),
                                        [flower](const TSpriteStates& o) { return o.mutex == flower; }));
}

// Doubling turns the wrap into a plain run: parts A, B, C give A B C A B C, in which an order
// begun at C reads on as C A B. Parts of equal sequence keep their description order.
std::vector<TSpriteStates*> CFlower::DoubledCycle(int flower) {
  std::vector<TSpriteStates*> cycle;
  for (int s = 0; s <= kLastSequence; ++s)
    for (TSpriteStates& o : Objects())
      if (o.mutex == flower && o.sequence == s) cycle.push_back(&o);
  const size_t n = cycle.size();
  // The count is fixed beforehand because the list grows inside the loop.
  for (size_t i = 0; i < n; ++i) cycle.push_back(cycle[i]);
  return cycle;
}

// For the cycle A B C, the clicks B, C, A match entries 1 to 3, while B, A fails at entry 2, which
// is C. A first part that is not in the cycle leaves start at 0 and fails on the first comparison.
bool CFlower::IsTreatedOrderValid(const std::vector<TSpriteStates*>& parts, int flower) {
  if (parts.empty()) return false;
  const std::vector<TSpriteStates*> cycle = DoubledCycle(flower);
  const size_t n = cycle.size() / 2;
  size_t start = 0;
  for (size_t i = 0; i < n; ++i)
    if (cycle[i] == parts.front()) {
      start = i;
      break;
    }
  for (size_t j = 0; j < parts.size(); ++j)
    if (start + j >= cycle.size() || cycle[start + j] != parts[j]) return false;
  return true;
}

TSpriteStates* CFlower::FindTargetPart(CEngSprite* carried, const engVector& point, int flower) {
  if (!carried) return nullptr;
  for (TSpriteStates& o : Objects()) {
    if (o.mutex != flower || o.statesImages.empty() || !o.statesImages[0]) continue;
    if (SpriteQuadsIntersect(o.statesImages[0], o.position.x, o.position.y, carried, point.x, point.y, 0.0f,
                             kTouchThreshold, 0))
      return &o;
  }
  return nullptr;
}

CEngSprite* CFlower::CarriedPicture(const CXPalette& palette) {
  const TPaletteElementXML* brush = palette.selectedBrush;
  if (!brush) return nullptr;
  return brush->big_sprite_mask_spt ? brush->big_sprite_mask_spt : brush->big_sprite_spt;
}

// Without a current game, a controller or location resources the pointer counts as over no exit,
// and play goes on.
bool CFlower::IsOverExitArea(const engVector& pointer) {
  CGameController* controller = GetGameController();
  CEngResourceManager* resources = LocationResources();
  if (!CurrentGame || !controller || !resources) return false;
  for (auto& [number, slot] : controller->WindowList()) {
    const TGame* held = slot.game ? slot.game->desc : nullptr;
    if (!held || held->mask_exit.empty()) continue;
    CEngSprite* mask = resources->GetSprite(held->mask_exit.c_str());
    const engVector local = pointer - held->mask_exit_pos;
    if (mask && SpritePixelHit(mask, &local, 1.0f, 0.0f, false)) return true;
  }
  return false;
}

// ---- The frame ----

void CFlower::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CTemplateMiniGame::Update(dt);
  const engVector pointer = puzzle_input::Mouse();
  const bool pressed = puzzle_input::LeftPressed();
  CXPalette* palette = Palette();
  // Stays idle when there is no palette, so clicks on parts can still show their hints below.
  int mode = CXPalette::kIdle;
  carrying = false;
  if (palette) {
    mode = palette->state;
    carrying = palette->selectedPaint != nullptr;
    const auto select = [this](int cursor) {
      gameCursorIndex = cursor;
      puzzle_input::SelectCursor(cursor);
    };
    if (palette->hoverCursor != 0) select(palette->hoverCursor);
    // Comes after the hover cursor so that a tool in hand overrides it.
    if (mode != CXPalette::kIdle && mode != CXPalette::kLaidDown) select(-1);
  }
  const bool overExit = IsOverExitArea(pointer);
  if (palette && mode != CXPalette::kLaidDown) palette->drawCarriedBrush = !overExit;
  // A click on an exit area must not also treat a part or show a hint beneath it.
  if (overExit) return;
  if (palette && mode == CXPalette::kPaintedBrush && carrying) {
    // Has to run before PlaceTool: it turns last frame's under-tool look back to normal, so only
    // the part touched now shows it.
    if (!RefreshLooks()) return;
    PlaceTool(*palette, pointer, pressed);
  }
  if (mode == CXPalette::kIdle || mode == CXPalette::kLaidDown) {
    TSpriteStates* under = HitTestObject(pointer, nullptr);
    if (under && IsPart(*under)) {
      SetObjectCursor(under);
      if (pressed) ShowObjectHint(under);
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

bool CFlower::RefreshLooks() {
  for (TSpriteStates& o : Objects()) {
    // Parts without every look cannot be placed on.
    if (IsPart(o) && o.statesImages.size() < static_cast<size_t>(kLookCount)) return false;
    if (o.mutex != current_flower) continue;
    if (!Shows(o, kTreated) && !Shows(o, kWrong)) ShowLook(o, kNormal);
    // With the mistake at 1000 ms the wrong look still stands at 1500 and goes at 1501, if a frame
    // falls there.
    if (error_time != 0 && puzzle_input::NowMs() - error_time > kWrongLookMs && Shows(o, kWrong)) {
      ShowLook(o, kNormal);
      error_time = 0;
    }
  }
  return true;
}

void CFlower::PlaceTool(CXPalette& palette, const engVector& pointer, bool pressed) {
  TSpriteStates* target = FindTargetPart(CarriedPicture(palette), pointer - palette.grabOffset, current_flower);
  if (!target) return;
  if (!Shows(*target, kTreated) && !Shows(*target, kWrong)) ShowLook(*target, kUnderTool);
  if (!pressed) return;
  ShowLook(*target, kTreated);
  // A part already treated is added again as well, and the order test then rejects it: after A the
  // cycle A B C expects B, not A.
  treated.push_back(target);
  if (!IsTreatedOrderValid(treated, current_flower)) {
    // The other parts lose their treated look together with the list, so looks and treated stay in
    // step and at most one part is left wrong.
    for (TSpriteStates& o : Objects())
      if (o.mutex == current_flower && &o != target) ShowLook(o, kNormal);
    ShowLook(*target, kWrong);
    ShowHintObjectDialog(target->error_dialog);
    // The wrong part is not kept as a new beginning; the next click may start at any part.
    treated.clear();
    // 0 means none pending, so the very first millisecond counts as 1.
    error_time = std::max<uint32_t>(1, puzzle_input::NowMs());
    return;
  }
  // Comparing sizes is enough, since a list that passed the order test and is no longer than the
  // cycle holds no part twice. The second test keeps current_flower from passing 2 once both
  // flowers are done.
  if (static_cast<int>(treated.size()) < CountFlowerParts(current_flower) || current_flower >= kSolvedFlowers)
    return;
  for (TSpriteStates& o : Objects())
    if (o.mutex == current_flower) ShowLook(o, kComplete);
  ++current_flower;
  treated.clear();
  if (current_flower == kSolvedFlowers)
    solved = true;
  else
    ShowHintObjectDialog(desc.bonus_matrix);
}

void CFlower::Render() {
  // Positions are screen points as stored, in the pictures' own colours.
  for (TSpriteStates& o : Objects())
    if (!o.statesImages.empty() && o.statesImages[0])
      RenderSprite(o.statesImages[0], o.position.x, o.position.y, 0.0f, 1.0f, 0.0f, nullptr);
}

// ---- Saved state ----

std::string CFlower::SaveState() {
  // The first treated part's place among the current flower's parts.
  int firstPlace = -1;
  // The looks tell which parts are treated but not where the order began, so that place is saved
  // too; it stays -1 when nothing is treated.
  if (!treated.empty()) {
    int place = 0;
    for (TSpriteStates& o : Objects()) {
      if (o.mutex != current_flower) continue;
      if (&o == treated.front()) {
        firstPlace = place;
        break;
      }
      ++place;
    }
  }
  std::vector<TSpriteFlower> records;
  for (TSpriteStates& o : Objects()) {
    if (!IsPart(o)) continue;
    TSpriteFlower& record = records.emplace_back();
    for (size_t k = 1; k < o.statesImages.size(); ++k)
      if (o.statesImages[k] == o.statesImages[0]) {
        record.spt_number = static_cast<int>(k);
        break;
      }
    if (static_cast<size_t>(record.spt_number) < o.States.size())
      record.spt_name = o.States[static_cast<size_t>(record.spt_number)];
    record.coord = o.position;
    // The starting place and the current flower are the same in every record; LoadState ends up
    // with those of the last one it reads.
    record.coormove = firstPlace;
    record.activflower = current_flower;
    record.angle = o.angle;
  }
  return WriteMiniGameState(records);
}

bool CFlower::LoadState(const char* text) {
  std::vector<TSpriteFlower> records;
  if (!ReadMiniGameState(text, &records)) return false;
  std::vector<TSpriteStates>& objects = Objects();
  // The save writes the parts alone, so its records go to the parts in
  // order: a decoration before a part must not shift them.
  std::vector<TSpriteStates*> parts;
  for (TSpriteStates& o : objects)
    if (IsPart(o)) parts.push_back(&o);
  const size_t n = std::min(parts.size(), records.size());
  // A record naming a look the part lacks, or no flower, is not this game's.
  for (size_t i = 0; i < n; ++i) {
    const TSpriteFlower& record = records[i];
    // The flower may equal kSolvedFlowers, which is what a solved game saves. All records are
    // checked before the first is applied, so a refusal leaves the puzzle untouched.
    if (record.activflower < 0 || record.activflower > kSolvedFlowers || record.spt_number < 0 ||
        static_cast<size_t>(record.spt_number) >= parts[i]->statesImages.size()) {
      Log("Flower: the saved part " + std::to_string(i) + " does not fit the description; the puzzle starts afresh");
      return false;
    }
  }
  treated.clear();
  int firstPlace = 0;
  for (size_t i = 0; i < n; ++i) {
    TSpriteStates& part = *parts[i];
    const TSpriteFlower& record = records[i];
    current_flower = record.activflower;
    firstPlace = record.coormove;
    part.position = record.coord;
    part.statesImages[0] = part.statesImages[static_cast<size_t>(record.spt_number)];
  }
  // The palette starts from nothing: it would otherwise stay in its painted
  // state with no brush, and no paint could be taken up again.
  if (CXPalette* palette = Palette()) {
    palette->selectedBrush = palette->selectedPaint = nullptr;
    palette->state = CXPalette::kIdle;
  }
  // A negative place means no part was treated at the save, so the list stays empty.
  if (firstPlace < 0) return true;
  int place = 0;
  TSpriteStates* first = nullptr;
  int treatedCount = 0;
  for (TSpriteStates& o : objects) {
    if (o.mutex != current_flower) continue;
    if (Shows(o, kTreated)) ++treatedCount;
    // Counts places over the same parts in the same order as SaveState, or the number would name
    // another part.
    if (place++ == firstPlace) first = &o;
  }
  if (!first) return true;
  treated.push_back(first);
  const std::vector<TSpriteStates*> cycle = DoubledCycle(current_flower);
  const auto at = std::find(cycle.begin(), cycle.end(), first);
  // Treated parts form one unbroken run of the cycle, so its start and length restore it: for A B
  // C D with first C and three treated, the list becomes C, D, A. If first is not in the cycle,
  // the loop does not run.
  for (auto next = at; next != cycle.end() && static_cast<int>(treated.size()) < treatedCount; ++next)
    if (next != at) treated.push_back(*next);
  return true;
}
