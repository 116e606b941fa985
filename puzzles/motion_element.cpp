// The sliding elements: the places' links, the click, the slide and the
// solve test.
#include "puzzles/motion_element.h"

#include <algorithm>
#include <cstdlib>

#include "engine/helpers/motion.h"
#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"

// A click starts a slide, later updates carry it on, and its end runs the solve test. Elements and
// places are matched by exactly equal positions, so an element must finish precisely on its
// place's coordinates to be found there again. The element's first_state holds the id of its
// place: it is derived after a load and overwritten when a slide starts. While one element slides,
// clicks start nothing new.
CMotionElement::~CMotionElement() { SetHintButtonState(0); }

// "3|12|" gives 3 and 12, while "3|12" gives only 3, because text after the last bar is dropped.
// An entry that is not a number reads as 0.
std::vector<int> CMotionElement::ParseNeighbors(const std::string& text) {
  std::vector<int> ids;
  size_t start = 0;
  for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
    ids.push_back(static_cast<int>(std::strtol(text.substr(start, bar - start).c_str(), nullptr, 10)));
    start = bar + 1;
  }
  return ids;
}

bool CMotionElement::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  // The lists run parallel to the objects, so CanMoveTo can use a place's object index directly.
  neighbor_lists.assign(Objects().size(), {});
  for (size_t i = 0; i < Objects().size(); ++i)
    if (!Objects()[i].neighbors.empty()) neighbor_lists[i] = ParseNeighbors(Objects()[i].neighbors);
  DerivePlaceIds();
  selected = nullptr;
  phase = kWaiting;
  input_start = puzzle_input::NowMs();
  return loaded;
}

TSpriteStates* CMotionElement::PlaceUnder(const TSpriteStates& object) {
  for (TSpriteStates& place : Objects())
    if (IsPlace(place) && place.position == object.position) return &place;
  return nullptr;
}

// This replaces whatever first_state the description gave an element that stands on a place.
void CMotionElement::DerivePlaceIds() {
  for (TSpriteStates& element : Objects())
    if (!IsPlace(element))
      if (const TSpriteStates* place = PlaceUnder(element)) element.first_state = place->first_state;
}

bool CMotionElement::IsFree(const TSpriteStates& place) {
  if (!IsPlace(place)) return false;
  for (const TSpriteStates& element : Objects())
    if (!IsPlace(element) && element.position == place.position) return false;
  return true;
}

// Links are read from the element's current place only, so a way back exists only if the other
// place lists this one too. The list holds place ids, not object indexes.
bool CMotionElement::CanMoveTo(const TSpriteStates& element, int placeId) {
  const TSpriteStates* place = PlaceUnder(element);
  if (!place) return false;
  const size_t index = static_cast<size_t>(place - Objects().data());
  if (index >= neighbor_lists.size()) return false;
  for (const int id : neighbor_lists[index])
    if (id == placeId) return true;
  return false;
}

// It compares ids, not positions, and an id already names the target during a slide. That is why
// Update calls it only on arrival.
bool CMotionElement::SolveTest() {
  for (const TSpriteStates& element : Objects())
    if (!IsPlace(element) && element.first_state != element.need_state) return false;
  return true;
}

bool CMotionElement::LoadState(const char* text) {
  TSerializeEngVectorArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  const size_t n = std::min(Objects().size(), record.eng_vec_array.size());
  for (size_t i = 0; i < n; ++i) {
    Objects()[i].position = record.eng_vec_array[i];
    Extra(i).destinationPosition = record.eng_vec_array[i];
  }
  // Where each element now stands decides its place id, so the solve test
  // sees the restored board.
  DerivePlaceIds();
  return true;
}

void CMotionElement::Update(float /*dt*/) {
  if (!puzzle_input::ModalDialogOpen()) {
    // The early return also skips the hint button's update during the delay.
    if (puzzle_input::Waiting(input_start, kInputDelayMs)) return;
    const bool pressed = puzzle_input::LeftPressed();
    const engVector mouse = puzzle_input::Mouse();
    // Only the normal and over looks are reset here, so the selected element keeps its look while
    // the pointer moves about.
    for (TSpriteStates& object : Objects())
      if (!object.statesImages.empty() && (object.spriteIndex == 1 || object.spriteIndex == 2))
        SetObjectState(&object, kNormalLook);
    TSpriteStates* under = HitTestObject(mouse, nullptr);
    SetObjectCursor(under);
    if (under && !IsPlace(*under) && under->spriteIndex <= kOverLook) SetObjectState(under, kOverLook);

    if (phase == kMoving && selected) {
      TTemplateObjectExtra& extra = Extra(static_cast<size_t>(selected - Objects().data()));
      if (!MoveTowards(&selected->position, &extra.destinationPosition, 1.0f)) {
        // MoveTowards has reported the end of the slide; the exact copy keeps the equality tests
        // in PlaceUnder and IsFree working.
        selected->position = extra.destinationPosition;
        phase = kWaiting;
        solved = SolveTest();
        SetObjectState(selected, kNormalLook);
        selected = nullptr;
      }
    } else if (phase == kWaiting && pressed && under && !IsPlace(*under)) {
      // After a click with nowhere to go, the element stays selected in the waiting phase, so its
      // look must be cleared before another is chosen.
      if (selected) SetObjectState(selected, kNormalLook);
      selected = under;
      SetObjectState(selected, kSelectedLook);
      for (TSpriteStates& place : Objects()) {
        if (!IsFree(place) || !CanMoveTo(*selected, place.first_state)) continue;
        puzzle_input::PlayNamed(selected->user_sound1);
        phase = kMoving;
        Extra(static_cast<size_t>(selected - Objects().data())).destinationPosition = place.position;
        // The element takes the new id at once, before it has moved.
        selected->first_state = place.first_state;
        break;
      }
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}
