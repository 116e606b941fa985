// The tilting maze: the walls of the turned board, the ball's fall, the
// buttons, the drag around the board and the undone turn.
#include "puzzles/maze.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/sprite.h"
#include "engine/helpers/pixel_tests.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"

namespace {

// Each update runs in a fixed order: the ball falls first, then the pointer's object is found,
// then the board may turn against the ball's new position, and the solve test comes last.
// IsBlocked is the one wall test, shared by the fall and the turn, and it reads the board's
// current angle. Loading must find a board, a ball and a points entry before Update goes past the
// base update.
constexpr double kTwoPi = 6.2831854820251465;
constexpr double kQuarterTurn = 1.5707963705062866;
constexpr double kThreeQuarterTurns = 4.71238899230957;
constexpr float kPerSecond = 60.0f;  // the Parts' steps are per update at this rate

bool IsStepButton(const TSpriteStates* object) {
  return object && (object->mutex == 3 || object->mutex == 5);
}

// The direction from the centre to the point in [0, 2 pi).
double Heading(const engVector& point, const engVector& centre) {
  // atan2 gives negative angles for the upper half of the screen, so a full turn is added there:
  // -1.57 becomes 4.71.
  double a = std::atan2(point.y - centre.y, point.x - centre.x);
  if (a < 0.0) a += kTwoPi;
  return a;
}

}  // namespace

// Starting from the real pointer gives the first drag an earlier position to compare with.
CMaze::CMaze() { last_pointer = puzzle_input::Mouse(); }

bool CMaze::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  board = LastWithMutex(0);
  ball = LastWithMutex(1);
  plus_button = LastWithMutex(3);
  minus_button = LastWithMutex(5);
  held = hovered_button = nullptr;
  // Update uses board, ball and points[0] without further tests, so this flag must cover all
  // three.
  active = board && ball && !desc.points.empty();
  if (!active)
    puzzle_input::Log("Maze " + std::string(path ? path : "") + ": no " +
                      (!board  ? "board (mutex 0)"
                       : !ball ? "ball (mutex 1)"
                               : "entry in points") +
                      "; the puzzle stays still");
  return loaded;
}

bool CMaze::LoadState(const char* text) {
  TSerializeEngVectorArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  // The smaller count keeps both indexes in range when the record and the description differ in
  // length.
  const size_t n = std::min(Objects().size(), record.eng_vec_array.size());
  for (size_t i = 0; i < n; ++i) Extra(i).destinationPosition = Objects()[i].position;
  return true;
}

// Instead of turning the picture, the point is turned back by the board's angle and then looked up
// in the unturned picture. With the board at a quarter turn, a point 10 to the right of its
// position is read 10 above it. The hot spot shifts the result from the board's position to
// picture coordinates.
bool CMaze::IsBlocked(const engVector& point) {
  if (!board) return false;
  const size_t index = static_cast<size_t>(board->objectIndex);
  CEngSprite* shown = board->statesImages.empty() ? nullptr : board->statesImages[0];
  CEngSprite* walls = index < extras.size() && extras[index].mask2 ? extras[index].mask2 : shown;
  if (!walls) return false;
  const float dx = point.x - board->position.x, dy = point.y - board->position.y;
  const float c = std::cos(board->angle), s = std::sin(board->angle);
  engVector local(dx * c + dy * s, dy * c - dx * s);
  if (shown) local += engVector(shown->hotX, shown->hotY);
  return SpritePixelHit(walls, &local, 1.0f, 0.0f, false);
}

void CMaze::DropBall(float dt) {
  if (!board || !ball) return;
  // The wall is tested before each step, so the ball cannot skip a thin wall in a long frame. At
  // dt 0.04 the 7.2 units fall as 3, 3 and 1.2.
  for (float left = kFallSpeed * dt; left > 0.0f && !IsBlocked(ball->position); left -= kFallStep)
    ball->position.y += std::min(left, kFallStep);
  if (desc.divide_min_lim > 0.0f && ball->position.y > desc.divide_min_lim)
    ball->position.y = desc.divide_min_lim;
}

bool CMaze::Turn(float by) {
  const float saved = board->angle;
  const float most = std::fabs(by);
  // A long turn is split so that no wall jumps past the ball. The two tested points lie 10 above
  // the ball's position and 3 to either side.
  for (float done = 0.0f; done < most; done += step) {
    board->angle += std::copysign(std::min(step, most - done), by);
    const engVector at = ball->position;
    if (IsBlocked(at + engVector(-3.0f, -10.0f)) || IsBlocked(at + engVector(3.0f, -10.0f))) {
      // One blocked step gives up the whole turn, including the steps that had already passed.
      board->angle = saved;
      return false;
    }
  }
  return true;
}

void CMaze::LetGo() {
  if (!held) return;
  held->visible = true;
  held = nullptr;
}

void CMaze::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CTemplateMiniGame::Update(dt);
  if (!active) return;

  const engVector pointer = puzzle_input::Mouse();
  DropBall(dt);

  TSpriteStates* under = HitTestObject(pointer, nullptr);
  for (TSpriteStates& object : Objects())
    if (IsStepButton(&object) && &object != under) object.visible = true;
  if (hovered_button && hovered_button != under) SetObjectStateChecked(hovered_button, 1);
  if (IsStepButton(under)) {
    hovered_button = under;
    SetObjectStateChecked(under, 2);
  }

  if (puzzle_input::LeftHeld()) {
    if (under)
      held = under;
    else
      LetGo();
    SetObjectCursor(held);
    // At the default step this is 1.8 radians a second, whatever the frame rate or the speed of
    // the drag.
    const float turn = step * kPerSecond * dt;
    float by = 0.0f;
    const engVector& enabled = desc.points[0];
    if (held && held->mutex == 3 && enabled.x != 0.0f) {
      held->visible = false;
      by = turn;
    } else if (held && held->mutex == 5 && enabled.x != 0.0f) {
      held->visible = false;
      by = -turn;
    } else if (held && held->mutex == 0 && enabled.y != 0.0f) {
      const engVector centre = desc.Puzzle.field_data.position + board->position;
      double now = Heading(pointer, centre), before = Heading(last_pointer, centre);
      // Across the 0/2pi direction the drag turns the short way.
      if (before < kQuarterTurn && now > kThreeQuarterTurns) before += kTwoPi;
      // Going from 6.2 to 0.1, now becomes about 6.38, so the board goes on forwards instead of
      // turning back.
      if (now < kQuarterTurn && before > kThreeQuarterTurns) now += kTwoPi;
      if (before < now) by = turn;
      if (before > now) by = -turn;
    } else if (held && held->mutex == 6) {
      board->angle = 0.0f;
      ball->position = Extra(static_cast<size_t>(ball->objectIndex)).restoredPosition;
    }
    // The sound plays only for a turn that was kept.
    if (by != 0.0f && Turn(by)) puzzle_input::PlayNamedUnlessPlaying(board->user_sound1);
  } else {
    LetGo();
  }

  last_pointer = pointer;
  // DropBall cuts the fall off exactly at the line, so equality must count as solved.
  solved = desc.divide_min_lim > 0.0f ? ball->position.y >= desc.divide_min_lim
                                      : ball->position.y > kFloorWithoutLine;
}
