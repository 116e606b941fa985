// The crossing bars.
#include "minigames/door_police.h"

#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/grid_vector.h"
#include "gui/hint_button.h"
#include "media/particle_effects.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"

namespace {
// Lets bars be dragged and turned until their lines cover the targets and cross one another.
// Update picks a bar under the mouse, moves or turns it, and has RebuildCovered refresh the
// covered list after a change. A release then asks AllBarsCrossing, which reads that list and the
// bars' lines, and success starts the waiting mode that leads to the solved flag. The pointers in
// grabbed, hovered and covered refer to elements of Objects(), so they must not outlive them.
// Object positions are relative to the field's origin.
constexpr float kEighthTurn = 0.7853982f;
constexpr float kTwoPi = 6.2831855f;

// Bars and targets are measured by their first picture whatever their state, so hovering a bar
// does not change its length.
CEngSprite* Shown(const TSpriteStates& object) {
  return object.statesImages.empty() ? nullptr : object.statesImages[0];
}

// A bar's line through its truncated ends, the one with the smaller x first.
struct TBarLine {
  double x1, y1, x2, y2, a, b, c;
};

TBarLine LineOf(const engVector& p1, const engVector& p2) {
  // Whole coordinates keep a, b and c whole, so bars parallel after truncation give a determinant
  // of exactly 0 in Cross.
  TBarLine l{std::trunc(p1.x), std::trunc(p1.y), std::trunc(p2.x), std::trunc(p2.y), 0, 0, 0};
  if (l.x1 >= l.x2) {
    std::swap(l.x1, l.x2);
    std::swap(l.y1, l.y2);
  }
  // The line is a*x + b*y + c = 0. Ends (0, 10) and (10, 0) give a = 10, b = 10 and c = -100.
  l.a = l.y1 - l.y2;
  l.b = l.x2 - l.x1;
  l.c = l.x1 * l.y2 - l.x2 * l.y1;
  return l;
}

bool Within(double v, double e1, double e2) { return v >= std::min(e1, e2) && v <= std::max(e1, e2); }

bool Cross(const TBarLine& p, const TBarLine& q) {
  const double d = p.a * q.b - p.b * q.a;
  // Bars lying along the same line also end here, so a lengthwise overlap is no crossing.
  if (d == 0.0) return false;  // parallel
  // Cramer's rule gives the common point. Bars (0, 0)-(10, 10) and (0, 10)-(10, 0) have d = -200,
  // so x = -1000 / -200 = 5 and y = 1000 / 200 = 5.
  const double x = (q.c * p.b - p.c * q.b) / d;
  const double y = (q.c * p.a - q.a * p.c) / (p.b * q.a - p.a * q.b);
  if (std::fabs(p.a * x + p.b * y + p.c) >= 0.1 || std::fabs(q.a * x + q.b * y + q.c) >= 0.1) return false;
  // The equations describe endless lines, so the point must also lie within both bars; the limits
  // are inclusive.
  return Within(x, p.x1, p.x2) && Within(x, q.x1, q.x2) && Within(y, p.y1, p.y2) && Within(y, q.y1, q.y2);
}
}  // namespace

CDoorPolice::~CDoorPolice() {
  covered.clear();
  if (accept_fx != -1) gParticleEffectManager.Destroy(accept_fx);
  SetHintButtonState(0);
}

bool CDoorPolice::LoadDescription(const char* path) {
  // Reset before the base load, so even a failed load leaves no bar held and no target listed.
  grabbed = hovered = nullptr;
  covered.clear();
  mode = kPlaying;
  end_time = 0.0f;
  if (!CTemplateMiniGame::LoadDescription(path)) return false;
  target_count = static_cast<int>(std::count_if(Objects().begin(), Objects().end(), IsTarget));
  // The effect is created once and kept over later loads; the destructor destroys it.
  if (accept_fx == -1 && !desc.accept_particle.empty() &&
      gParticleEffectManager.HasEffect(desc.accept_particle.c_str()))
    accept_fx = gParticleEffectManager.Create(desc.accept_particle.c_str());
  const long bars = std::count_if(Objects().begin(), Objects().end(), IsBar);
  if (bars < 2)
    if (ENG* eng = GetEngine())
      eng->System_Log(
          "Crossing bars %s: %d bar(s); a bar needs another to cross, the puzzle cannot be solved", path,
          static_cast<int>(bars));
  return true;
}

TSpriteStates* CDoorPolice::PickBar(const engVector& point) {
  const engVector origin = desc.Puzzle.field_data.position;
  const engVector local = point - origin;
  for (size_t k = Objects().size(); k-- > 0;) {
    TSpriteStates& object = Objects()[k];
    if (!IsBar(object)) continue;
    const float a = object.angle;
    const float dx = local.x - object.position.x, dy = local.y - object.position.y;
    // The point is turned back by the bar's angle about its position, into the unturned picture's
    // frame. With a quarter turn, the offset (0, 50) becomes (50, 0).
    const engVector back(std::cos(a) * dx + std::sin(a) * dy + object.position.x,
                         object.position.y + std::cos(a) * dy - std::sin(a) * dx);
    if (HitTestObject(back + origin, &object)) return &object;
  }
  return nullptr;
}

void CDoorPolice::BarEnds(const TSpriteStates& bar, engVector* p1, engVector* p2) {
  const CEngSprite* sprite = Shown(bar);
  // The position is the bar's middle: a 200 wide bar at (300, 100) with angle 0 ends at (200, 100)
  // and (400, 100). Without a picture both ends are the position.
  const float half = sprite ? sprite->width * 0.5f : 0.0f;
  const engVector along(std::cos(bar.angle) * half, std::sin(bar.angle) * half);
  *p1 = bar.position - along;
  *p2 = bar.position + along;
}

void CDoorPolice::RebuildCovered() {
  covered.clear();
  for (TSpriteStates& bar : Objects()) {
    if (!IsBar(bar) || !Shown(bar)) continue;
    engVector p1, p2;
    BarEnds(bar, &p1, &p2);
    for (TSpriteStates& target : Objects()) {
      CEngSprite* sprite = Shown(target);
      if (!IsTarget(target) || !sprite) continue;
      // The line may pass at most half the shorter side from the middle, 15 for a 40 by 30
      // picture.
      const float half = std::min(sprite->width, sprite->height) * 0.5f;
      const engVector middle = target.position - engVector(sprite->hotX, sprite->hotY) +
                               engVector(sprite->width / 2, sprite->height / 2);
      const engVector u = p2 - p1, t = middle - p1;
      float phi = std::atan2(u.y, u.x) - std::atan2(t.y, t.x);
      if (phi < 0.0f) phi += kTwoPi;
      // The length of t times the sine of its angle to the bar is the distance to the line, which
      // is not cut at the bar's ends. For u = (200, 0) and t = (50, 10) it is 10.
      const float distance = std::fabs(std::sin(phi)) * t.Length();
      // A target under two bars is listed once, because AllBarsCrossing compares the list's size
      // with target_count.
      if (distance <= half && std::find(covered.begin(), covered.end(), &target) == covered.end())
        covered.push_back(&target);
    }
  }
}

bool CDoorPolice::AllBarsCrossing() {
  if (static_cast<int>(covered.size()) != target_count) return false;
  std::vector<TBarLine> lines;
  for (const TSpriteStates& bar : Objects()) {
    if (!IsBar(bar)) continue;
    engVector p1, p2;
    BarEnds(bar, &p1, &p2);
    lines.push_back(LineOf(p1, p2));
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    bool crossed = false;
    for (size_t j = 0; j < lines.size() && !crossed; ++j) crossed = j != i && Cross(lines[i], lines[j]);
    if (!crossed) return false;
  }
  return true;
}

void CDoorPolice::Update(float dt) {
  if (!GamePaused) {
    if (accept_fx != -1) gParticleEffectManager.Update(accept_fx, dt);
    if (mode == kPlaying) {
      const engVector mouse = puzzle_input::Mouse();
      TSpriteStates* bar = PickBar(mouse);
      if (bar && bar->spriteIndex < 2) SetObjectStateChecked(bar, 2);
      // A grabbed bar is in state 3 and keeps it when the mouse slips off; the release returns it
      // to 1.
      if (hovered && hovered != bar && hovered->spriteIndex < 3) SetObjectStateChecked(hovered, 1);
      hovered = bar;
      if (bar && puzzle_input::LeftPressed()) {
        grabbed = bar;
        grab_start = bar->position;
        puzzle_input::PlayNamed(bar->press_sound);
        SetObjectStateChecked(bar, 3);
      }
      // Handled before the drag step, so mouse movement in the release frame no longer moves the
      // bar.
      if (grabbed && puzzle_input::LeftReleased()) {
        TSpriteStates& released = *grabbed;
        // A position exactly equal to grab_start marks a click, any other a drag.
        if (released.position.x == grab_start.x && released.position.y == grab_start.y && desc.type_no_demo) {
          released.angle += kEighthTurn;
          if (released.angle >= kTwoPi) released.angle -= kTwoPi;
          puzzle_input::PlayNamed(released.user_sound_rotate);
          // A turn needs its own rebuild before the check below; drags rebuild as they move.
          RebuildCovered();
        } else {
          puzzle_input::PlayNamed(released.user_sound_place);
        }
        if (AllBarsCrossing()) {
          mode = kSolvedWaiting;
          if (accept_fx != -1) {
            gParticleEffectManager.Move(accept_fx, desc.Puzzle.field_data.position + desc.arroy_pos, true);
            gParticleEffectManager.Start(accept_fx);
          }
        }
        SetObjectStateChecked(&released, 1);
        grabbed = nullptr;
        gameCursorIndex = 0;
        puzzle_input::SelectCursor(0);
      }
      if (grabbed) {
        gameCursorIndex = -1;
        puzzle_input::SelectCursor(-1);
        if (VectorDiffers(mouse, prev_mouse_pos)) {
          // Adding the mouse's step, not its position, keeps the bar gripped at the same point.
          grabbed->position = grabbed->position + (mouse - prev_mouse_pos);
          RebuildCovered();
        }
      } else {
        SetObjectCursor(bar);
      }
      prev_mouse_pos = mouse;
    } else if (mode == kSolvedWaiting) {
      end_time += dt;
      if (end_time > desc.steam_time) solved = true;
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CDoorPolice::Render() {
  RenderTemplateOnly();
  const uint32_t colour = FadeColour();
  const engVector origin = desc.Puzzle.field_data.position;
  for (const TSpriteStates* target : covered)
    if (CEngSprite* sprite = Shown(*target))
      RenderSprite(sprite, origin.x + target->position.x, origin.y + target->position.y, 0.0f, 1.0f, 1.0f,
                   &colour);
  if (accept_fx != -1) {
    const int cap = static_cast<int>(colour >> 24);
    gParticleEffectManager.Render(accept_fx, &cap, false);
  }
}

std::string CDoorPolice::SaveState() {
  std::vector<TSpriteFlower> list;
  // Entries follow the object order, since LoadState matches them by index and ignores the names.
  for (const TSpriteStates& object : Objects()) {
    TSpriteFlower item;
    item.spt_name = object.States.empty() ? std::string() : object.States[0];
    item.coord = object.position;
    item.angle = object.angle;
    list.push_back(item);
  }
  return WriteMiniGameState(list);
}

bool CDoorPolice::LoadState(const char* text) {
  std::vector<TSpriteFlower> list;
  if (!ReadMiniGameState(text, &list)) return false;
  const size_t n = std::min(list.size(), Objects().size());
  for (size_t i = 0; i < n; ++i) {
    Objects()[i].position = list[i].coord;
    Objects()[i].angle = list[i].angle;
  }
  RebuildCovered();
  return true;
}
