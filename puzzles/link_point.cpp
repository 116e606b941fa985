// The link-points puzzle: the chains, the error signs and the saved lines.
#include "puzzles/link_point.h"

#include <cmath>

#include "engine/core/eng.h"
#include "engine/helpers/draw_helpers.h"
#include "gui/hint_button.h"
#include "minigames/game_eyes.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"

namespace {

const engVector kLineMark(-100.0f, -100.0f);

}  // namespace

CLinkPointGame::~CLinkPointGame() {
  lines.clear();
  error_signs.clear();
  SetHintButtonState(0);
}

bool CLinkPointGame::LoadDescription(const char* path) {
  const bool loaded = LoadDescriptionTimed(path);
  error_sign = nullptr;
  chain_head = current_point = nullptr;
  hover.Reset();
  for (TSpriteStates& o : Objects()) {
    // An empty text is one empty piece, read as 0 like any empty piece.
    NeighborList(o) = o.neighbors.empty() ? std::vector<int>{0} : CGameEyes::ParseIndices(o.neighbors);
    if (o.mutex == kErrorSignType) {
      error_sign = &o;
      // Hidden so that the object loop in Render skips it; its picture is drawn at the entries of
      // error_signs instead. With several such objects the last one is used.
      o.visible = false;
    }
  }
  if (!error_sign && !Objects().empty())
    if (ENG* eng = GetEngine())
      eng->System_Log("Link-points puzzle %s: no error sign (an object of \"mutex\" %d); wrong clicks show none",
                      path ? path : "", kErrorSignType);
  lines.clear();
  line_index = 0;
  if (!Objects().empty()) {
    TSpriteStates& first = Objects().front();
    chain_head = current_point = &first;
    // The linked look needs at least four pictures; with fewer the first point keeps its look, but
    // its line still starts below.
    if (first.statesImages.size() > 3) SetObjectState(&first, kLinked);
    lines.push_back({desc.Puzzle.field_data.position + first.position});
  }
  return loaded;
}

// Compares addresses, not values: with object 4 current, p needs a first entry of 4 and the mutex
// of the chain's head. An index outside the object list is refused before it is used.
bool CLinkPointGame::IsValidLink(TSpriteStates& p) {
  const std::vector<int>& from = NeighborList(p);
  if (!chain_head || chain_head->mutex != p.mutex || !current_point || from.empty()) return false;
  return from[0] >= 0 && static_cast<size_t>(from[0]) < Objects().size() &&
         &Objects()[static_cast<size_t>(from[0])] == current_point;
}

void CLinkPointGame::StartChain(TSpriteStates& head) {
  chain_head = current_point = &head;
  SetObjectState(&head, kLinked);
  lines.push_back({desc.Puzzle.field_data.position + head.position});
}

void CLinkPointGame::Link(TSpriteStates& p) {
  SetObjectState(&p, kLinked);
  current_point = &p;
  if (HasLine()) lines[static_cast<size_t>(line_index)].push_back(desc.Puzzle.field_data.position + p.position);
  const std::vector<int>& from = NeighborList(p);
  // Only a second entry of exactly -1 ends the chain; entries 4 and 7 just link the point.
  if (from.size() < 2 || from[1] != -1) return;
  // The chain ends here: the next one begins at its first point.
  const int next = chain_head->mutex + 1;
  for (TSpriteStates& o : Objects())
    if (o.mutex == next) {
      ++line_index;
      StartChain(o);
      return;
    }
  // Reached when no object carries the next chain number. Update turns this into solved on a later
  // frame, and presses are ignored from here on.
  state = kFinished;
}

void CLinkPointGame::Update(float /*dt*/) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    TSpriteStates* under = HitTestObject(puzzle_input::Mouse(), nullptr);
    SetObjectCursor(under);
    hover.Hover(*this, under, true);
    if (state == kPlaying) {
      if (puzzle_input::LeftPressed() && under) {
        // The sign goes to the point's own position, not the pointer's. A press on a point that
        // already has the linked look leaves none.
        if (IsValidLink(*under))
          Link(*under);
        else if (under->spriteIndex < kLinked && error_sign)
          error_signs.push_back({under->position.x, under->position.y, puzzle_input::NowMs()});
      }
    } else if (state == kFinished) {
      solved = true;
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CLinkPointGame::Render() {
  const uint32_t colour = FadeColour();
  const engVector origin = desc.Puzzle.field_data.position;
  for (TSpriteStates& o : Objects())
    if (!o.statesImages.empty() && o.visible)
      RenderSprite(o.statesImages[0], origin.x + o.position.x, origin.y + o.position.y, o.angle, 1.0f, 1.0f, &colour);
  for (const std::vector<engVector>& line : lines)
    for (size_t i = 1; i < line.size(); ++i)
      DrawThickLine(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y, colour, 0.0f, 0.0f);
  if (!error_sign || error_sign->statesImages.empty()) return;
  // The age is an unsigned difference, so it survives a wrap of the clock: a sign set at
  // 4294967290 and read at 10 is 16 ms old.
  const uint32_t now = puzzle_input::NowMs();
  // Whole seconds; in double, so no lifetime read from data overflows.
  const double lifetimeMs = std::trunc(static_cast<double>(error_sign->max_height)) * 1000.0;
  for (auto sign = error_signs.begin(); sign != error_signs.end(); ++sign) {
    RenderSprite(error_sign->statesImages[0], origin.x + sign->x, origin.y + sign->y, error_sign->angle, 1.0f, 1.0f,
                 &colour);
    // One sign expires a frame; those after it wait for the next.
    if (static_cast<double>(now - sign->time) > lifetimeMs) {
      // The erase invalidates the iterator, so the loop has to be left at once.
      error_signs.erase(sign);
      return;
    }
  }
}

// Two lines A-B and C are stored as mark, A, B, mark, C. Taking the origin off lets LoadState
// compare the points with object positions.
std::string CLinkPointGame::SaveState() {
  TSerializeEngVectorArray record;
  const engVector origin = desc.Puzzle.field_data.position;
  for (const std::vector<engVector>& line : lines) {
    record.eng_vec_array.push_back(kLineMark);
    for (const engVector& point : line) record.eng_vec_array.push_back(point - origin);
  }
  return WriteMiniGameState(record);
}

bool CLinkPointGame::LoadState(const char* text) {
  TSerializeEngVectorArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  lines.clear();
  // The first mark raises this to 0, the index of the first line StartChain pushes.
  line_index = -1;
  bool newLine = false;
  const engVector origin = desc.Puzzle.field_data.position;
  for (const engVector& c : record.eng_vec_array) {
    TSpriteStates* e = nullptr;
    for (TSpriteStates& o : Objects())
      if (o.position == c) {
        e = &o;
        break;
      }
    // Tested before the mark, so the first known point after a mark opens the line. An unknown one
    // leaves newLine set, and the next known point opens it instead.
    if (newLine && e) {
      StartChain(*e);
      newLine = false;
    } else if (c == kLineMark) {
      ++line_index;
      newLine = true;
    } else if (e && HasLine()) {
      SetObjectState(e, kLinked);
      current_point = e;
      lines[static_cast<size_t>(line_index)].push_back(origin + c);
    }
  }
  return true;
}
