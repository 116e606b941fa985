// The word search: its description, selection, list, drawing and state.
#include "minigames/find_words.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/text_convert.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "schema/minigame_states.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"
#include "world/score_counter.h"
#include "world/world_registry.h"

namespace {

constexpr int kPlayPage = 2;
// Update writes this into end_point when the pointer is over no cell, and Render compares
// end_point.x with it exactly. That works because the value is stored as it is and never computed.
constexpr float kNoPoint = -100.0f;
// Zones are inset so that a line grazing a cell's corner does not take it.
constexpr float kZoneInset = 4.0f;
constexpr float kLineHalfWidth = 0.1f;

// Null when there is no live GUI manager, so callers test the result or pass it through
// dynamic_cast, which keeps a null pointer null.
CBaseGui* PlayControl(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

std::wstring Lower(const std::wstring& text) { return ToLowerWide(text); }

// Takes its own copy, so the caller keeps the forward text. It works on wide text because
// reversing UTF-8 bytes would break up letters that take more than one byte.
std::wstring Reversed(std::wstring text) {
  std::reverse(text.begin(), text.end());
  return text;
}

std::wstring Wide(const std::string& text) {
  std::wstring out;
  Utf8ToWide(text, out);
  return out;
}

// Strictly within the tolerance of the angle.
bool Near(float a, float target, float tolerance) { return std::fabs(a - target) < tolerance; }

}  // namespace

// strtoul stops at the first character that is no hex digit, so "0xFF8000" gives 0xFF8000 and "12
// zz" gives 0x12. Only a text with no digit at its start leaves end at p and yields 0.
uint32_t ParseHexColour(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  char* end = nullptr;
  const unsigned long value = std::strtoul(p, &end, 16);
  if (end == p) return 0;
  return static_cast<uint32_t>(value);
}

CFindWords::CFindWords() { end_point = engVector(0.0f, 0.0f); }

// The button outlives the game, so it is hidden here after Init showed it. RemoveOwner drops the
// click subscription, which was made with this object as its owner and must not remain once the
// object is gone.
CFindWords::~CFindWords() {
  if (help_button) help_button->SetVisible(false);
  gEventDispatcher.RemoveOwner(this);
}

// ---- Description ----

bool CFindWords::LoadDescription(const char* path) {
  if (!path || !*path) return false;
  // Read into a local first, so that a failed load leaves desc as it was.
  TWordsDesc read;
  if (!LoadWordsDesc(path, &read)) return false;
  desc = std::move(read);
  const int side = PuzzleGridSide(desc.Puzzle.field_data);
  // The letters are counted in bytes, one for each cell: with a side of 10 and 90 bytes, cells 90
  // to 99 have no letter and LetterOf returns 0 for them. An empty text is not reported, since
  // templates without letters load through here too.
  if (!desc.words.empty() && desc.words.size() < static_cast<size_t>(side * side))
    if (ENG* eng = GetEngine())
      eng->System_Log("Word search %s: \"words\" holds %d letters for %d cells; the cells past its end hold none",
                      path, static_cast<int>(desc.words.size()), side * side);
  for (size_t i = 0; i < desc.Sprites_Desc_States.size(); ++i)
    desc.Sprites_Desc_States[i].objectIndex = static_cast<int>(i);
  // The game's origin is where the window placed it: the play controller
  // sets the game's picture position from the window before the load.
  game_origin = picturePos;
  // The shift must come before the copy into puzzle, because CellCentre, the zones and the drawing
  // all read puzzle.field_data. A field at (40, 30) with the origin at (100, 50) ends at (140,
  // 80). As desc was just replaced, a repeated load does not add the origin twice.
  desc.Puzzle.field_data.position = desc.Puzzle.field_data.position + game_origin;
  puzzle = desc.Puzzle;
  desc.mask_sprite = gWorldObjectRegistry.GetSprite(desc.mask_spt.c_str());
  return true;
}

bool CFindWords::LoadFromRecord(TLocationProgress* record, bool inside) {
  // Only the found words are put back after a refusal; other state that the base restore touched
  // is not rolled back here.
  const auto before = found_words;
  if (CPuzzleGame::LoadFromRecord(record, inside)) return true;
  found_words = before;
  return false;
}

// ---- Life cycle ----

bool CFindWords::Init() {
  CPuzzleGame::Init();
  BuildFindList(GetParam("finds"));
  // atoi gives 0 for an empty or unreadable parameter, and found words then score nothing.
  char_score = std::atoi(GetParam("char_score").c_str());
  line_sprite = gResources ? gResources->GetSprite("spt_word_line") : nullptr;
  // Both colours come from desc, so the description has to be loaded before Init. An empty text
  // gives 0, and Render replaces the top byte of either colour in any case.
  drag_line_colour = ParseHexColour(desc.color_cast);
  found_line_colour = ParseHexColour(desc.color_stat);
  help_button = PlayControl("minigame_help_button");
  if (help_button) {
    help_button->SetVisible(true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, help_button, this, &CFindWords::OnHelpClicked, false);
  }
  return true;
}

// Static, and neither argument is used: the dialog is looked up by name on each click. A missing
// dialog, or a control of another type, makes the click do nothing.
void CFindWords::OnHelpClicked(void* /*source*/, void* /*owner*/) {
  if (auto* dialog = dynamic_cast<CXDialog*>(PlayControl("minigame_help_dialog"))) dialog->Show();
}

// ---- Geometry ----

bool CFindWords::DirectionPasses(const engVector& direction, float w, float h) {
  // A zero vector gives the angle 0 and passes, so the pointer may rest on the first cell itself.
  const float a = std::atan2(direction.y, direction.x);
  // The diagonals follow the shape of the cell rather than 45 degrees. Cells of 60 x 40 give d =
  // 0.588, so the diagonals accepted lie near 0.588, 2.554, -0.588 and -2.554.
  const float d = std::atan2(h, w);
  const float pi = 3.14159265f;
  for (const float target : {0.0f, d, pi - d, -d, -(pi - d)})
    if (Near(a, target, 0.05f)) return true;
  // Down, left and up, as y grows downwards. Left needs only the positive side of pi: centres in
  // one row differ by exactly 0 in y, and atan2 of 0 and a negative x is +pi.
  return (a > 1.52f && a < 1.62f) || (a > 3.09f && a < 3.19f) || (a > -1.62f && a < -1.52f);
}

// Indices run row by row. With a side of 10 and a field of 600 x 400, index 23 is column 3, row 2,
// and its centre lies (210, 100) from the field's corner. Without a grid the corner itself is
// returned, which avoids a division by zero.
engVector CFindWords::CellCentre(int gridIndex) const {
  const TMiniGameField& field = puzzle.field_data;
  const int side = GridSide();
  if (side <= 0) return field.position;
  const float w = static_cast<float>(field.width) / static_cast<float>(side);
  const float h = static_cast<float>(field.height) / static_cast<float>(side);
  const int column = gridIndex % side, row = gridIndex / side;
  return field.position + engVector(static_cast<float>(column) * w + w / 2, static_cast<float>(row) * h + h / 2);
}

// The 0 serves as "no letter": Update does not start a selection on such a piece, and
// EvaluateSelection leaves it out of the word.
char CFindWords::LetterOf(int piece) const {
  if (piece < 0 || static_cast<size_t>(piece) >= desc.words.size()) return 0;
  return desc.words[static_cast<size_t>(piece)];
}

// Each zone keeps a copy of its cell's piece number and a rectangle in game space, so the zones
// must be built again whenever the cells or the field change.
void CFindWords::BuildCellZones() {
  zones.clear();
  const TMiniGameField& field = puzzle.field_data;
  const int side = GridSide();
  if (side <= 0) return;
  const float w = static_cast<float>(field.width) / static_cast<float>(side);
  const float h = static_cast<float>(field.height) / static_cast<float>(side);
  for (const auto& [key, cell] : cells) {
    const float x0 = field.position.x + static_cast<float>(key.first) * w;
    const float y0 = field.position.y + static_cast<float>(key.second) * h;
    TWordZone zone;
    zone.piece = cell.piece;
    // A cell of 60 x 40 at the origin gets the corners (4, 4) and (56, 36).
    zone.polygon.AddPoint(engVector(x0 + kZoneInset, y0 + kZoneInset));
    zone.polygon.AddPoint(engVector(x0 + w - kZoneInset, y0 + kZoneInset));
    zone.polygon.AddPoint(engVector(x0 + w - kZoneInset, y0 + h - kZoneInset));
    zone.polygon.AddPoint(engVector(x0 + kZoneInset, y0 + h - kZoneInset));
    zones.push_back(std::move(zone));
  }
}

// ---- The list ----

void CFindWords::RefreshFindList() {
  auto* list = dynamic_cast<CBaseListBox*>(listWidget);
  if (!list) return;
  list->ClearItems();
  std::vector<std::wstring> found;
  for (const auto& [word, pieces] : found_words) found.push_back(Lower(Wide(word)));
  // The list may show fewer words than remain. Starred entries come first, and later ones move up
  // as found words leave room.
  const int limit = std::min(findCount, GetMaxListEntries());
  for (const auto* entries : {&starredEntries, &findEntries})
    for (const TFindListEntry& entry : *entries) {
      if (list->GetItemCount() >= limit) return;
      const std::wstring name = Wide(entry.type);
      const std::wstring lower = Lower(name);
      const std::wstring back = Reversed(lower);
      // A found word is stored in the order it was selected, so "TAC" must also strike out the
      // entry "cat"; hence the comparison with both readings.
      if (std::any_of(found.begin(), found.end(), [&](const std::wstring& w) { return w == lower || w == back; }))
        continue;
      list->AddItem(name, 0, nullptr);
    }
}

void CFindWords::EvaluateSelection() {
  auto* list = dynamic_cast<CBaseListBox*>(listWidget);
  if (list) {
    std::string bytes;
    for (const int piece : selection)
      if (const char letter = LetterOf(piece)) bytes.push_back(letter);
    const std::wstring word = Wide(bytes);
    const std::wstring lower = Lower(word), back = Reversed(lower);
    // The words shown in the list are the ones compared, so an entry still waiting beyond the
    // display limit cannot be found yet. An empty word skips the loop.
    for (int i = 0; i < list->GetItemCount() && !word.empty(); ++i) {
      CListBoxBaseElement* item = list->GetItem(i);
      if (!item) continue;
      const std::wstring text = Lower(item->text);
      if (text != lower && text != back) continue;
      // Must be stored before RefreshFindList, which drops entries by looking at found_words.
      found_words[bytes] = std::set<int>(selection.begin(), selection.end());
      // Five selected pieces at a char_score of 10 add 50 points.
      gScoreCounter.AddPoints(static_cast<int>(selection.size()) * char_score, false);
      RefreshFindList();
      if (!desc.user_sound1.empty()) GetSoundManager().PlaySound(desc.user_sound1.c_str(), false);
      // RefreshFindList has just cleared and refilled the list, so item and the loop index no
      // longer describe it. Leaving here also keeps one selection from scoring twice.
      break;
    }
  }
  selection.clear();
}

// ---- The frame ----

void CFindWords::Update(float dt) {
  if (!GamePaused) {
    CBaseGame::Update(dt);
    const bool pressed = IsGameMouseButtonHeld();
    // True only in the frame where the button goes down. Starting and ending a selection both need
    // this, so holding the button from the first press does not end it.
    const bool freshPress = pressed && !button_down_before;
    if (auto* list = dynamic_cast<CBaseListBox*>(listWidget)) {
      const bool wasSolved = solved;
      solved = list->GetItemCount() == 0;
      if (solved) {
        // Achievements are checked on the change to solved, not in each frame that finds the list
        // empty.
        if (!wasSolved) {
          CheckAchievement(ACHIEVEMENT_END);
          CheckAchievement(ACHIEVEMENT_SPEED);
        }
        solved = !GamePaused;
      }
    }
    if (place_desc_text) place_desc_text->SetVisible(false);

    const TMiniGameField& field = puzzle.field_data;
    const int side = GridSide();
    engVector mouse;
    GetGameMousePos(&mouse.x, &mouse.y);
    const TFieldCellKey key = CellFromPoint(mouse, field);
    // The row-major grid index, or -1 off the field: with a side of 10, column 3 of row 2 gives
    // 23.
    const int under = key.first < 0 || side <= 0 ? -1 : key.second * side + key.first;
    switch (drag_state) {
      case 0:
        if (freshPress && under >= 0 && cells.count(key) && LetterOf(cells.at(key).piece)) {
          anchor_cell = under;
          drag_state = 1;
          selection = {cells.at(key).piece};
          anchor_point = end_point = CellCentre(under);
        }
        break;
      // The selection is rebuilt from nothing in every frame, from the anchor to the cell now
      // under the pointer, so moving back shortens it. Off the grid or in a crooked direction it
      // stays empty.
      case 1: {
        if (anchor_cell == -1) {
          drag_state = 0;
          break;
        }
        anchor_point = CellCentre(anchor_cell);
        selection.clear();
        end_point = engVector(kNoPoint, kNoPoint);
        if (under >= 0) {
          end_point = CellCentre(under);
          const float w = static_cast<float>(field.width) / static_cast<float>(side);
          const float h = static_cast<float>(field.height) / static_cast<float>(side);
          if (DirectionPasses(end_point - anchor_point, w, h)) {
            // The line runs between cell centres, so where the pointer lies within the last cell
            // does not matter.
            MakeSegmentPolygon(&line_polygon, &anchor_point, &end_point, kLineHalfWidth);
            std::vector<std::pair<float, int>> hits;
            for (const TWordZone& zone : zones) {
              engVector crossing;
              if (!zone.polygon.Intersects(&line_polygon, &crossing, true, &anchor_point)) continue;
              hits.emplace_back((crossing - anchor_point).Length(), zone.piece);
            }
            // The zones are visited in their stored order, not along the line. Sorting by distance
            // from the anchor makes the letters read outwards from the first press, so hits at
            // distances 120, 60 and 180 are taken as 60, 120, 180.
            std::stable_sort(hits.begin(), hits.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& hit : hits) selection.push_back(hit.second);
          }
        }
        // A second press always ends the attempt, even off the grid, where the empty selection
        // matches nothing. State 2 lasts until the next unpaused update, which returns to idle
        // through the default branch.
        if (freshPress) {
          EvaluateSelection();
          drag_state = 2;
        }
        break;
      }
      default:
        drag_state = 0;
        break;
    }
    if (remainingWidget && listWidget)
      if (auto* text = dynamic_cast<CText*>(remainingWidget)) {
        // Counts every entry, not just those displayed: 12 plain and 3 starred entries with 4
        // words found leave 11.
        const int left = static_cast<int>(findEntries.size() + starredEntries.size()) -
                         static_cast<int>(found_words.size());
        text->SetTextA(std::to_string(left).c_str());
      }
    button_down_before = pressed;
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CFindWords::Render() {
  CFieldMiniGame::Render();
  const TMiniGameField& field = puzzle.field_data;
  const int side = GridSide();
  const uint32_t white = FadeColour();
  if (side > 0) {
    const float w = static_cast<float>(field.width) / static_cast<float>(side);
    const float h = static_cast<float>(field.height) / static_cast<float>(side);
    // Pieces of the current selection and of all found words share the PIECE_LOOK_HOME sprite; the
    // others use PIECE_LOOK_AWAY.
    std::set<int> lit(selection.begin(), selection.end());
    for (const auto& [word, pieces] : found_words) lit.insert(pieces.begin(), pieces.end());
    std::set<int> flying;
    for (const TFieldFlyEffect& flight : flights) flying.insert(flight.piece);
    for (const auto& [key, cell] : cells) {
      if (flying.count(cell.piece)) continue;
      const auto sprite = cell.sprites.find(lit.count(cell.piece) ? PIECE_LOOK_HOME : PIECE_LOOK_AWAY);
      if (sprite == cell.sprites.end() || !sprite->second) continue;
      RenderSprite(sprite->second, field.position.x + static_cast<float>(key.first) * w,
                   field.position.y + static_cast<float>(key.second) * h, 0.0f, 1.0f, 0.0f, &white);
    }
  }
  // The fade's top byte replaces that of the description's colours, so the lines fade with the
  // letters: a fade of 0x80FFFFFF and a colour of 0xFF00FF00 give 0x8000FF00.
  const uint32_t alpha = white & 0xFF000000u;
  if (line_sprite && drag_state == 1 && end_point.x != kNoPoint) {
    engVector mouse;
    GetGameMousePos(&mouse.x, &mouse.y);
    const uint32_t colour = (drag_line_colour & 0x00FFFFFFu) | alpha;
    // Drawn to the pointer itself, while the selection uses the centre of the cell beneath it.
    DrawSpriteSegment(line_sprite, anchor_point.x, anchor_point.y, mouse.x, mouse.y, &colour);
  }
  if (line_sprite) {
    const uint32_t colour = (found_line_colour & 0x00FFFFFFu) | alpha;
    for (const auto& [word, pieces] : found_words) {
      if (pieces.empty()) continue;
      // Pieces are never shuffled: a piece's grid index is its own number.
      const engVector from = CellCentre(*pieces.begin());
      // The set is in ascending order, so from is the end of the word with the lowest index.
      // Pieces 23, 34 and 45 draw 23-23, 23-34 and 23-45, and the last segment covers the whole
      // word.
      for (const int piece : pieces) {
        const engVector to = CellCentre(piece);
        DrawSpriteSegment(line_sprite, from.x, from.y, to.x, to.y, &colour);
      }
    }
  }
  if (help_button && help_button->IsVisible()) help_button->Render();
}

// ---- State ----

std::string CFindWords::GetProgressText() {
  return "(" + std::to_string(found_words.size()) + "/" + std::to_string(findCount) + ")";
}

std::string CFindWords::SaveState() {
  TMiniGameWordsSerialize state;
  for (const auto& [key, cell] : cells) state.fields.push_back({key.first, key.second, cell.piece});
  // findings and indicies run in parallel: item k of one belongs to item k of the other, and
  // LoadState pairs them by position.
  for (const auto& [word, pieces] : found_words) {
    state.findings.push_back(word);
    state.indicies.push_back({std::vector<int>(pieces.begin(), pieces.end())});
  }
  return WriteMiniGameState(state);
}

bool CFindWords::LoadState(const char* text) {
  TMiniGameWordsSerialize state;
  if (!ReadMiniGameState(text, &state)) return false;
  // The layout goes into restored_layout, and cells is not touched here.
  for (const TMiniGameFieldSerialize& entry : state.fields) restored_layout[{entry.x, entry.y}] = entry.i;
  for (size_t k = 0; k < state.findings.size(); ++k) {
    std::set<int> pieces;
    // A word without an index list is still restored as found, with an empty set that Render
    // skips. Words already in found_words stay unless the same key is read.
    if (k < state.indicies.size()) pieces.insert(state.indicies[k].indicies.begin(), state.indicies[k].indicies.end());
    found_words[state.findings[k]] = std::move(pieces);
  }
  return true;
}
