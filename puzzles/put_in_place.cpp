// The places: the links, the lit places an item can reach, the move and
// the solve test.
#include "puzzles/put_in_place.h"

#include <algorithm>

#include "engine/helpers/draw_helpers.h"
#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"

CGamePutInPlace::~CGamePutInPlace() {
  SetHintButtonState(0);
  places.clear();
}

// The place map holds pointers into Objects(), so it is emptied and refilled on each load, and the
// object list must not grow or move afterwards. The setup runs even when the template's load
// fails; only the returned value tells.
bool CGamePutInPlace::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  places.clear();
  links.clear();
  carried = nullptr;
  hovered = nullptr;
  play_state = kIdle;
  for (TSpriteStates& object : Objects()) {
    if (!IsPlace(object)) continue;
    std::vector<int>& ids = links[object.mutex];
    ids.clear();
    size_t start = 0;
    // Cuts the text at each bar and skips empty parts: "2||5" gives 2 and 5, and a closing bar
    // adds nothing. After the last part start lies one past the text's length, which ends the
    // loop.
    while (start <= object.neighbors.size() && !object.neighbors.empty()) {
      size_t bar = object.neighbors.find('|', start);
      if (bar == std::string::npos) bar = object.neighbors.size();
      if (bar > start) ids.push_back(DecimalValue(object.neighbors.substr(start, bar - start)));
      start = bar + 1;
    }
    SetActive(object, false);
    places[object.mutex] = &object;
  }
  // A game opened without a save never reads one: the items' own places
  // are known from the start.
  RefreshOccupancy();
  load_time = puzzle_input::NowMs();
  return loaded;
}

// Runs backwards because Render draws in list order, so of two overlapping objects the later one
// lies on top and must win.
TSpriteStates* CGamePutInPlace::FindCandidateAt(const engVector& point) {
  std::vector<TSpriteStates>& objects = Objects();
  for (size_t k = objects.size(); k-- > 0;) {
    TSpriteStates& object = objects[k];
    const bool candidate = play_state == kCarrying ? IsPlace(object) : IsItem(object);
    if (candidate && HitTestObject(point, &object)) return &object;
  }
  return nullptr;
}

// A place counts as taken only when an item has exactly its coordinates; accept_good_state carries
// that mark. Every place also goes dark here, so call it only when no choice of places is being
// shown.
void CGamePutInPlace::RefreshOccupancy() {
  for (auto& [id, place] : places) {
    place->accept_good_state = false;
    SetActive(*place, false);
    for (const TSpriteStates& item : Objects())
      if (IsItem(item) && item.position.x == place->position.x && item.position.y == place->position.y)
        place->accept_good_state = true;
  }
}

bool CGamePutInPlace::AllInPlace() {
  for (const TSpriteStates& item : Objects())
    if (IsItem(item) && !(item.position.x == item.need_position.x && item.position.y == item.need_position.y))
      return false;
  return true;
}

// Walks the links depth first, and visited stops it on rings. A taken place is neither lit nor
// passed: with links 1-2-3, an item on 1 and another on 2, place 3 stays dark unless another way
// leads there. An id without a place ends its branch.
void CGamePutInPlace::ActivateReachable(int id, std::set<int>& visited) {
  if (!visited.insert(id).second) return;
  const auto found = places.find(id);
  if (found == places.end() || found->second->accept_good_state) return;
  SetActive(*found->second, true);
  for (const int next : links[id]) ActivateReachable(next, visited);
}

// Positions are matched to objects by index, so a save fits only the same object order; with
// unequal lengths the surplus on either side is ignored.
bool CGamePutInPlace::LoadState(const char* text) {
  TSerializeEngVectorArray record;
  const bool read = ReadMiniGameState(text, &record);
  if (read) {
    const size_t n = std::min(Objects().size(), record.eng_vec_array.size());
    for (size_t i = 0; i < n; ++i) Objects()[i].position = record.eng_vec_array[i];
  }
  RefreshOccupancy();
  return read;
}

void CGamePutInPlace::Update(float /*dt*/) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(load_time, kInputDelayMs)) return;
    TSpriteStates* under = FindCandidateAt(puzzle_input::Mouse());
    SetObjectCursor(under);
    // Look 2 is given only below 2 and look 1 only below 3, so the carried item keeps look 3 while
    // the pointer moves about.
    if (under && under->mutex != 0 && under->spriteIndex < 2) SetObjectStateChecked(under, 2);
    if (hovered && hovered != under && hovered->mutex != 0 && hovered->spriteIndex < 3)
      SetObjectStateChecked(hovered, 1);
    hovered = under;

    if (puzzle_input::LeftPressed()) {
      if (play_state == kIdle && under && IsItem(*under)) {
        carried = under;
        play_state = kCarrying;
        hovered = nullptr;
        SetObjectStateChecked(carried, 3);
        puzzle_input::PlayNamed(carried->user_sound1);
        // The item's own place is found by equal coordinates. The walk starts from its neighbours,
        // as that place is itself taken and would end the walk at once.
        for (auto& [id, place] : places) {
          if (!(place->position.x == carried->position.x && place->position.y == carried->position.y)) continue;
          std::set<int> visited;
          for (const int next : links[id]) ActivateReachable(next, visited);
          break;
        }
      } else if (play_state == kCarrying && carried) {
        if (under && IsPlace(*under) && IsActive(*under)) {
          // The place's position is copied unchanged, which lets the exact comparisons in
          // RefreshOccupancy and AllInPlace succeed. On a dark place the item simply stays where
          // it was, since carrying never moves it.
          carried->position = under->position;
          puzzle_input::PlayNamed(carried->user_sound2);
        }
        for (auto& [id, place] : places) SetActive(*place, false);
        SetObjectStateChecked(carried, 1);
        carried = nullptr;
        play_state = kIdle;
        solved = AllInPlace();
        RefreshOccupancy();
      }
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGamePutInPlace::Render() {
  const uint32_t colour = FadeColour();
  const engVector origin = desc.Puzzle.field_data.position;
  for (TSpriteStates& object : Objects()) {
    if (object.statesImages.empty() || !object.statesImages[0] || !IsActive(object)) continue;
    RenderSprite(object.statesImages[0], origin.x + object.position.x, origin.y + object.position.y, 0.0f, 1.0f, 0.0f,
                 &colour);
  }
}
