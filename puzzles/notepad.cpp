// The notepad: its pages and the two buttons that turn them.
#include "puzzles/notepad.h"

#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

// Loading sorts the objects into pages and buttons, and a press then changes one page number that
// decides which page is drawn. Render also sets the buttons' active flags, which Update reads to
// decide whether to show a cursor.
bool CNotePadGame::LoadDescription(const char* path) {
  const bool loaded = CPressButtonsGame::LoadDescription(path);
  IndexPages();
  return loaded;
}

// The stored pointers lead into the object list, so they must be collected again after each load.
// If two objects share a button's mutex, the later one is kept.
void CNotePadGame::IndexPages() {
  pages.clear();
  previous_button = nullptr;
  next_button = nullptr;
  for (TSpriteStates& object : Objects()) {
    if (object.mutex == 0) pages.push_back(&object);
    if (object.mutex == 1) previous_button = &object;
    if (object.mutex == 2) next_button = &object;
  }
}

bool CNotePadGame::Init() {
  InitField();
  UpdatePageButtons();
  return true;
}

void CNotePadGame::UpdatePageButtons() {
  if (previous_button) previous_button->interactionState = page <= 0 ? 3 : 0;
  // With three pages, the next button takes state 3 on page 2, because 2 + 1 equals the count.
  if (next_button) next_button->interactionState = page + 1 == PageCount() ? 3 : 0;
}

bool CNotePadGame::IsObjectDrawn(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Objects().size()) return false;
  const TSpriteStates& object = Objects()[static_cast<size_t>(index)];
  if (object.mutex != 0) return true;
  // The page is matched by address, so an object's place in the description does not matter.
  return page >= 0 && page < PageCount() && pages[static_cast<size_t>(page)] == &object;
}

void CNotePadGame::Render() {
  if (previous_button) Extra(static_cast<size_t>(previous_button - Objects().data())).active = page != 0;
  if (next_button) Extra(static_cast<size_t>(next_button - Objects().data())).active = page < PageCount() - 1;
  CTemplateMiniGame::Render();
}

TSpriteStates* CNotePadGame::FindButtonAt(const engVector& point) {
  for (TSpriteStates& object : Objects())
    if (object.mutex != 0 && HitTestObject(point, &object)) return &object;
  return nullptr;
}

void CNotePadGame::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CTemplateMiniGame::Update(dt);
  TSpriteStates* button = FindButtonAt(puzzle_input::Mouse());
  if (button && Extra(static_cast<size_t>(button - Objects().data())).active) SetObjectCursor(button);
}

void CNotePadGame::OnObjectPressed(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Objects().size()) return;
  TSpriteStates& object = Objects()[static_cast<size_t>(index)];
  if (object.mutex == 1 || object.mutex == 2) {
    page += object.mutex == 1 ? -1 : 1;
    // With three pages, a press on next at page 2 gives 3 and is cut back to 2. The lower limit
    // comes second so that an empty notepad ends on 0 and not -1.
    if (page > PageCount() - 1) page = PageCount() - 1;
    if (page < 0) page = 0;
    puzzle_input::PlayNamed(object.user_sound1);
  }
  UpdatePageButtons();
}
