// The link-points puzzle (game type 56): points are linked one after another
// into chains, each point only from the point its "neighbors" names first
// (an index into the description's objects); a second entry of -1 ends the
// chain, and the chain of the next "mutex" begins at its first point. A line
// follows each chain. A wrong click on a point not yet linked leaves the
// error sign (the object of "mutex" 100, hidden as an object) there for
// "max_height" seconds. Solved once the last chain ends. Input waits 300 ms
// after the load. The lines are the saved state. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"
#include "puzzles/piece_picks.h"

struct LinkErrorSign {
  float x = 0.0f, y = 0.0f;  // relative to the game origin
  uint32_t time = 0;         // ms
};

class CLinkPointGame : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 300;
  static constexpr int kErrorSignType = 100;
  enum State : int { kPlaying = 0, kFinished = 10 };
  // The look of a linked point.
  static constexpr int kLinked = 3;

  CLinkPointGame() = default;
  ~CLinkPointGame() override;

  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  // Each line as the point (-100, -100) and then its points, relative to the
  // game origin.
  std::string SaveState() override;
  // The lines back, each point found by its exact position (an unknown one
  // is skipped); the last point saved is the current one.
  bool LoadState(const char* text) override;

  // A point's "neighbors" as numbers; empty for none.
  static std::vector<int>& NeighborList(TSpriteStates& o) { return o.runtimeList1; }
  // Whether a click on p links it to the current point.
  bool IsValidLink(TSpriteStates& p);

  TSpriteStates* chain_head = nullptr;
  TSpriteStates* current_point = nullptr;
  TPiecePicks hover;  // only its hovered piece
  TSpriteStates* error_sign = nullptr;
  int state = kPlaying;
  std::vector<LinkErrorSign> error_signs;
  int line_index = 0;
  std::vector<std::vector<engVector>> lines;  // game space

 private:
  void Link(TSpriteStates& p);
  // Starts the line of a chain at its first point.
  void StartChain(TSpriteStates& head);
  bool HasLine() const { return line_index >= 0 && static_cast<size_t>(line_index) < lines.size(); }
};
