// The colour web (game type 74): coloured pieces ("mutex" the colour) sit on
// the nodes of a web ("random_objects": "id=..|x=..|y=.."). A click picks a
// piece up, the next puts it on the nearest free node under an opaque pixel
// of it, or sends it gliding back. Once every occupied node carries a piece
// of its own colour the "accept_particle" effect plays; solved when it ends.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "minigames/template_mini_game.h"

struct TWebNode {
  int id = -1;  // the colour it asks for
  float x = -1.0f;
  float y = -1.0f;
  TSpriteStates* occupant = nullptr;
};

class CColorWeb : public CTemplatePuzzle {
 public:
  static constexpr int kPlaying = 0;
  static constexpr int kWinEffect = 10;
  static constexpr float kGlideSpeed = 10.0f;

  CColorWeb() = default;
  ~CColorWeb() override;

  void Update(float dt) override;
  void Render() override;
  // Every object's position ("eng_vec_array").
  std::string SaveState() override;
  // The positions back, then every piece onto the free node nearest to it.
  // False (nothing changed) for a missing, damaged or foreign text.
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;

  // One node from its "id=", "x=", "y=" parts; what is missing stays -1.
  static TWebNode ParseNode(const std::string& text);
  // Every piece (two pictures or more) onto the nearest free node.
  void SnapToNodes();
  // The first piece whose shown picture is opaque under the point.
  TSpriteStates* PieceAt(const engVector& point);
  // Starts the win effect when every occupied node has its colour.
  void CheckWeb();
  // Where the piece's shown picture has its middle (object space).
  static engVector Centre(const TSpriteStates& piece, CEngSprite* sprite);

  std::vector<TWebNode> nodes;
  int win_emitter = -1;
  int phase = kPlaying;
  TSpriteStates* hovered_piece = nullptr;
  TSpriteStates* held_piece = nullptr;
  engVector pick_position;
  TWebNode* origin_node = nullptr;
};
