// The locker: removals on the release, the reset and the drawing.
#include "puzzles/locker.h"

#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

namespace {

// Removes elements on a click and tests what is left. Update moves the hover look from the
// previous object to the one under the pointer, then acts on a release: an element is hidden and
// RightElementsLeft sets solved, while the reset shows the elements again. The objects' visible
// flags are the whole progress, and they are what Render reads and the save keeps.
constexpr int kNormalLook = 1;
constexpr int kOverLook = 2;
constexpr int kPressedLook = 3;

}  // namespace

// Fails at the first element whose visible flag differs from its good mark, so a missing good
// element counts as much as a bad one left.
bool CLocker::RightElementsLeft() {
  for (const TSpriteStates& object : Objects())
    if (object.mutex == kElement && object.visible != object.accept_good_state) return false;
  return true;
}

void CLocker::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CTemplateMiniGame::Update(dt);
  TSpriteStates* under = HitTestObject(puzzle_input::Mouse(), nullptr);
  if (hovered && hovered != under) SetObjectStateChecked(hovered, kNormalLook);
  hovered = under;
  if (!hovered) return;
  SetObjectStateChecked(hovered, kOverLook);
  SetObjectCursor(hovered);
  if (hovered->mutex == 0 || !hovered->visible || !puzzle_input::LeftReleased()) return;
  if (hovered->mutex == kElement) {
    hovered->visible = false;
    puzzle_input::PlayNamed(hovered->user_sound1);
    solved = RightElementsLeft();
  } else if (hovered->mutex == kReset) {
    puzzle_input::PlayNamed(hovered->user_sound1);
    for (TSpriteStates& object : Objects())
      if (object.mutex == kElement) object.visible = true;
    // Lasts until the next update that finds the pointer here, which puts the over look back.
    SetObjectStateChecked(hovered, kPressedLook);
  }
}

void CLocker::Render() {
  std::vector<TSpriteStates>& objects = Objects();
  for (size_t i = 0; i < objects.size(); ++i) {
    TSpriteStates& object = objects[i];
    if (!object.visible || object.statesImages.empty()) continue;
    if (object.mutex == kReset)
      RenderObject(object, i, true);
    else
      RenderShownSprite(object);
  }
}

std::string CLocker::SaveState() { return SaveDrawnFlags(*this); }

bool CLocker::LoadState(const char* text) { return LoadDrawnFlags(*this, text); }
