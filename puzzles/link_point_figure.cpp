// The link-point figure puzzle: reading the figure, the hover, the segment
// check and the saved point states.
#include "puzzles/link_point_figure.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/sound_desc.h"

namespace {

// The "neighbors" pieces between "|", blanks removed.
std::vector<std::string> Pieces(const std::string& text) {
  // A text of "id=3 | start_point" gives "id=3" and "start_point", so the prefix tests in
  // LoadDescription need not allow for blanks.
  std::vector<std::string> pieces;
  SplitString(&pieces, text, "|");
  for (std::string& piece : pieces)
    piece.erase(std::remove_if(piece.begin(), piece.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
                piece.end());
  return pieces;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A saved number as an int: cut toward zero; false past the int range.
bool SavedInt(float value, int* out) {
  const double cut = std::trunc(static_cast<double>(value));
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too. 2.9
  // passes as 2 and -2.9 as -2.
  if (!(cut >= std::numeric_limits<int>::min() && cut <= std::numeric_limits<int>::max())) return false;
  *out = static_cast<int>(cut);
  return true;
}

constexpr size_t kOpenKeyLength = 16;  // "open_next_point="

}  // namespace

CLinkPointFigureGame::~CLinkPointFigureGame() {
  SetHintButtonState(0);
  segments.clear();
  points.clear();
}

bool CLinkPointFigureGame::LoadDescription(const char* path) {
  // The points, the segments and the hovered pointer all refer to elements of Objects(), so they
  // are dropped before the load can replace those elements.
  points.clear();
  segments.clear();
  hovered = nullptr;
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  for (TSpriteStates& o : Objects()) {
    const std::vector<std::string> pieces = Pieces(o.neighbors);
    if (o.mutex == kPointType) {
      bool hasId = false, start = false;
      int id = 0;
      for (const std::string& piece : pieces) {
        if (StartsWith(piece, "id=")) {
          // Skips the three characters of "id=", so "id=7" gives 7; text that is not a number
          // gives 0.
          id = std::atoi(piece.c_str() + 3);
          hasId = true;
        } else if (StartsWith(piece, "start_point")) {
          start = true;
        }
      }
      // A point without an id stays out of the map, so it is not hit, drawn or saved here.
      if (!hasId) continue;
      // With a repeated id the later object takes over the entry.
      points[id] = FigurePoint{&o, id, 0.0f};
      // The picture counts match the looks: selected is 3 and needs four pictures, normal is 1 and
      // needs two. With fewer the point keeps the look it was loaded with.
      if (start && o.statesImages.size() >= 4)
        SetObjectState(&o, kSelected);
      else if (!start && o.statesImages.size() >= 2)
        SetObjectState(&o, kNormal);
    } else if (o.mutex == kSegmentType && pieces.size() >= 2) {
      FigureSegment segment{&o, std::atoi(pieces[0].c_str()), std::atoi(pieces[1].c_str()), -1};
      // The id follows "open_next_point="; a shorter piece names none and
      // reads as 0.
      if (pieces.size() >= 3)
        segment.opens = pieces[2].size() > kOpenKeyLength ? std::atoi(pieces[2].c_str() + kOpenKeyLength) : 0;
      // Stays hidden until CheckSegments or LoadState finds its ends ready.
      o.visible = false;
      segments.push_back(segment);
    }
  }
  return loaded;
}

FigurePoint* CLinkPointFigureGame::PointAt(const engVector& point) {
  const engVector origin = desc.Puzzle.field_data.position;
  for (auto& [id, entry] : points) {
    TSpriteStates& o = *entry.object;
    if (o.statesImages.empty() || !o.statesImages[0]) continue;
    CEngSprite* sprite = o.statesImages[0];
    // Turns the game-space point into a place on the picture, measured from its corner by way of
    // the hot spot. With origin 100, object 50, hotX 10 and a pointer at 145, the local x is 5.
    engVector local(point.x - origin.x - o.position.x + sprite->hotX, point.y - origin.y - o.position.y + sprite->hotY);
    if (SpritePixelHit(sprite, &local, 1.0f, 0.0f, true)) return &entry;
  }
  return nullptr;
}

// The channel is remembered by sound name, so two points that share a sound also share the check,
// and moving between them does not start it twice.
void CLinkPointFigureGame::PlayUnlessPlaying(const std::string& name) {
  ISceneSoundPlayer* player = GetSceneSoundPlayer();
  if (name.empty() || !player) return;
  auto found = hover_channels.find(name);
  if (found != hover_channels.end() && player->IsChannelPlaying(found->second)) return;
  hover_channels[name] = player->PlaySound(name, false);
}

void CLinkPointFigureGame::Update(float dt) {
  FigurePoint* under = PointAt(puzzle_input::Mouse());
  TSpriteStates* p = under ? under->object : nullptr;
  // Selected, error and linked points are past the hovered look and do not react to the pointer.
  if (p && p->mutex == kPointType && p->spriteIndex <= kHovered) {
    SetObjectCursor(p);
    SetObjectState(p, kHovered);
    if (p != hovered) PlayUnlessPlaying(p->user_sound3);
    hovered = p;
  }
  // The look is tested as well because a click may have made this point selected, linked or wrong,
  // and leaving it must not set it back to normal.
  if (hovered && hovered != p && hovered->spriteIndex == kHovered) {
    SetObjectState(hovered, kNormal);
    hovered = nullptr;
  }
  for (auto& [id, entry] : points) {
    TSpriteStates& o = *entry.object;
    if (!o.visible || o.spriteIndex != kError) continue;
    // CheckSegments starts this at 0. With frames of 0.25 s it reads 0.25, 0.5 and 0.75, and the
    // third frame brings the normal look back.
    entry.errorTimer += dt;
    if (entry.errorTimer >= kErrorSeconds) SetObjectState(&o, kNormal);
  }
  // Runs after the hover step above, so a point the pointer has just reached already has the
  // hovered look and takes the press in the same frame.
  if (puzzle_input::LeftPressed() && p && p->mutex == kPointType && p->spriteIndex == kHovered) {
    // The selected look has to be set first, since CheckSegments judges a segment by the looks of
    // its ends.
    SetObjectState(p, kSelected);
    CheckSegments(*under);
  }
  SetHintButtonState(solved ? 0 : 4);
}

// When it returns false, neither output is written.
bool CLinkPointFigureGame::Ends(const FigureSegment& segment, TSpriteStates** a, TSpriteStates** b) {
  const auto first = points.find(segment.firstEnd), second = points.find(segment.secondEnd);
  if (first == points.end() || second == points.end()) return false;
  *a = first->second.object;
  *b = second->second.object;
  return true;
}

bool CLinkPointFigureGame::EndsReady(const FigureSegment& segment) {
  TSpriteStates *a = nullptr, *b = nullptr;
  if (!Ends(segment, &a, &b)) return false;
  if (segment.opens != -1) return a->spriteIndex == kLinked && b->spriteIndex == kLinked;
  const auto ready = [](const TSpriteStates* o) { return o->spriteIndex == kSelected || o->spriteIndex == kLinked; };
  return ready(a) && ready(b);
}

// Two passes in a fixed order: the first links ends, the second tests the segments that open a
// point against those new looks. If a click links 1 and 2, a segment 1-2 that opens 4 can show in
// the same click.
void CLinkPointFigureGame::CheckSegments(FigurePoint& p) {
  bool linked = false;
  for (FigureSegment& segment : segments) {
    // Linked ends count as ready, so one click can complete several segments: with 1 and 2 linked,
    // clicking 3 shows both 1-3 and 2-3.
    if (segment.object->visible || segment.opens != -1 || !EndsReady(segment)) continue;
    TSpriteStates *a = nullptr, *b = nullptr;
    // The result needs no test, because EndsReady has just found both ids.
    Ends(segment, &a, &b);
    segment.object->visible = true;
    puzzle_input::PlayNamed(a->user_sound1);
    SetObjectState(a, kLinked);
    SetObjectState(b, kLinked);
    linked = true;
  }
  for (FigureSegment& segment : segments) {
    if (segment.object->visible || segment.opens == -1 || !EndsReady(segment)) continue;
    segment.object->visible = true;
    // Looked up with find because operator[] would add an entry with a null object for an unknown
    // id.
    const auto opened = points.find(segment.opens);
    if (opened != points.end()) SetObjectState(opened->second.object, kSelected);
  }
  const size_t shown = static_cast<size_t>(
      std::count_if(segments.begin(), segments.end(), [](const FigureSegment& s) { return s.object->visible; }));
  if (shown == segments.size()) solved = true;
  if (linked) return;
  // Nothing linked: the point loses its selection when it has an error look.
  p.errorTimer = 0.0f;
  // With fewer than five pictures the point stays selected, so a later click on its neighbour can
  // still complete their segment.
  if (p.object->statesImages.size() >= 5) SetObjectState(p.object, kError);
  puzzle_input::PlayNamed(p.object->user_sound2);
}

void CLinkPointFigureGame::Render() {
  const uint32_t colour = FadeColour();
  const engVector origin = desc.Puzzle.field_data.position;
  const auto draw = [&](const TSpriteStates& o) {
    if (o.visible && !o.statesImages.empty())
      RenderSprite(o.statesImages[0], origin.x + o.position.x, origin.y + o.position.y, 0.0f, 1.0f, 1.0f, &colour);
  };
  // Segments go first so that the points cover the line ends.
  for (const FigureSegment& segment : segments) draw(*segment.object);
  for (const auto& [id, entry] : points) draw(*entry.object);
}

std::string CLinkPointFigureGame::SaveState() {
  TSerializeEngVectorArray record;
  // A linked point 3 is stored as (3, 5). Segments are not stored, as LoadState works them out
  // from the looks.
  for (const auto& [id, entry] : points)
    record.eng_vec_array.emplace_back(static_cast<float>(id), static_cast<float>(entry.object->spriteIndex));
  return WriteMiniGameState(record);
}

bool CLinkPointFigureGame::LoadState(const char* text) {
  TSerializeEngVectorArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  for (const engVector& saved : record.eng_vec_array) {
    int id = 0, state = 0;
    if (!SavedInt(saved.x, &id) || !SavedInt(saved.y, &state)) continue;
    const auto found = points.find(id);
    if (found != points.end()) SetObjectState(found->second.object, state);
  }
  // Has to follow the whole loop above, since a segment's two ends may stand anywhere in the
  // record. Opened points need no step here because their look was saved with the rest.
  for (FigureSegment& segment : segments)
    if (EndsReady(segment)) segment.object->visible = true;
  return true;
}
