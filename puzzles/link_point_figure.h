// The link-point figure puzzle (game type 73): a figure drawn by clicking its
// points ("mutex" 1, "neighbors" "id=<n>", and "start_point" for the point
// that starts selected). A segment picture ("mutex" 42, "neighbors" the ids
// of its two ends, and "open_next_point=<id>" for a segment that opens a
// point) shows once both its ends are selected or linked; a segment that
// opens a point shows once both its ends are linked by others, and the
// point it opens becomes selected, a new start. A click that completes no
// segment shows the point's error look for 0.75 s. Solved when every
// segment shows. Each point's state is the saved state. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "minigames/template_mini_game.h"

struct FigurePoint {
  TSpriteStates* object = nullptr;
  int id = 0;
  float errorTimer = 0.0f;  // seconds
};

struct FigureSegment {
  TSpriteStates* object = nullptr;
  int firstEnd = 0;
  int secondEnd = 0;
  int opens = -1;  // the id of the point it opens, -1 for none
};

class CLinkPointFigureGame : public CTemplatePuzzle {
 public:
  static constexpr int kPointType = 1;
  static constexpr int kSegmentType = 42;
  // Point states (looks): normal, under the pointer, selected or opened,
  // the error look, linked.
  enum PointState : int { kNormal = 1, kHovered = 2, kSelected = 3, kError = 4, kLinked = 5 };
  static constexpr float kErrorSeconds = 0.75f;

  CLinkPointFigureGame() = default;
  ~CLinkPointFigureGame() override;

  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  // (id, state) of every point, by ascending id.
  std::string SaveState() override;
  // The states of the points named (unknown ids skipped), then the segments
  // their ends show.
  bool LoadState(const char* text) override;

  // The first point, by ascending id, whose shown picture's bounds hold the
  // game-space point; null for none.
  FigurePoint* PointAt(const engVector& point);
  // After a click on p: shows the segments it completes, opens points, and
  // shows p's error look when it linked nothing.
  void CheckSegments(FigurePoint& p);

  std::map<int, FigurePoint> points;
  TSpriteStates* hovered = nullptr;
  std::vector<FigureSegment> segments;

 private:
  // The two ends of a segment, when both ids are points.
  bool Ends(const FigureSegment& segment, TSpriteStates** a, TSpriteStates** b);
  // Whether a segment without a point to open shows: both ends selected or
  // linked; with one: both linked.
  bool EndsReady(const FigureSegment& segment);
  void PlayUnlessPlaying(const std::string& name);

  std::map<std::string, int> hover_channels;  // by sound name
};
