// The colour web: pieces carried from node to node.
#include "minigames/color_web.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/hint_button.h"
#include "media/particle_effects.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

namespace {

// Lets the player carry pieces between nodes, one click to lift and one to put down, and ends with
// an effect once the colours fit. Loading reads the nodes and SnapToNodes ties each piece to one
// through the node's occupant pointer; Update keeps these ties current and asks CheckWeb after
// each successful drop. While a piece is held, its accept_good_state tells following the pointer
// (true) from gliding back (false). Node pointers stay valid because the node list is filled
// before pieces are tied and does not grow afterwards.
CEngSprite* Picture(const TSpriteStates& piece, size_t i) {
  return i < piece.statesImages.size() ? piece.statesImages[i] : nullptr;
}

engVector Half(const CEngSprite* sprite) {
  return sprite ? engVector(sprite->width * 0.5f, sprite->height * 0.5f) : engVector(0.0f, 0.0f);
}

engVector Hot(const CEngSprite* sprite) {
  return sprite ? engVector(sprite->hotX, sprite->hotY) : engVector(0.0f, 0.0f);
}

// Objects with a single picture are the web's own scenery; they are neither snapped nor picked up.
bool IsPiece(const TSpriteStates& object) { return object.statesImages.size() >= 2; }

}  // namespace

CColorWeb::~CColorWeb() {
  if (win_emitter != -1) gParticleEffectManager.Destroy(win_emitter);
  SetHintButtonState(0);
}

TWebNode CColorWeb::ParseNode(const std::string& text) {
  TWebNode node;
  ReadIdPoint(text, &node.id, &node.x, &node.y);
  return node;
}

engVector CColorWeb::Centre(const TSpriteStates& piece, CEngSprite* sprite) {
  // Position is where the hot spot lies, so the hot spot is taken off to reach the corner. A 40 by
  // 30 picture at (10, 20) with hot spot (5, 5) has its middle at (25, 30).
  return piece.position + Half(sprite) - Hot(sprite);
}

bool CColorWeb::LoadDescription(const char* path) {
  hovered_piece = nullptr;
  held_piece = nullptr;
  origin_node = nullptr;
  phase = kPlaying;
  nodes.clear();
  if (!CTemplateMiniGame::LoadDescription(path)) return false;
  // The effect is optional; -1 stands for no emitter, and an emitter from an earlier load is kept
  // instead of creating a second.
  if (win_emitter == -1 && !desc.accept_particle.empty() &&
      gParticleEffectManager.HasEffect(desc.accept_particle.c_str()))
    win_emitter = gParticleEffectManager.Create(desc.accept_particle.c_str());
  for (const std::string& text : desc.random_objects) nodes.push_back(ParseNode(text));
  // Needs the complete node list, since pieces are matched against it here.
  SnapToNodes();
  return true;
}

// Goes through the pieces in object order, and each takes the nearest node still free. If two
// pieces are closest to the same node, the earlier gets it and the later takes its next best.
// Occupants must be cleared beforehand, or their nodes are passed over.
void CColorWeb::SnapToNodes() {
  for (TSpriteStates& object : Objects()) {
    if (!IsPiece(object)) continue;
    CEngSprite* sprite = Picture(object, 1);
    const engVector centre = Centre(object, sprite);
    TWebNode* best = nullptr;
    float bestDistance = 0.0f;
    for (TWebNode& node : nodes) {
      if (node.occupant) continue;
      const float distance = (engVector(node.x, node.y) - centre).Length();
      if (!best || distance < bestDistance) {
        best = &node;
        bestDistance = distance;
      }
    }
    // With more pieces than nodes, the surplus pieces stay where they are.
    if (!best) continue;
    object.accept_good_state = true;
    SetObjectState(&object, 1);
    object.position = engVector(best->x, best->y) - Half(sprite) - Hot(sprite);
    best->occupant = &object;
  }
}

TSpriteStates* CColorWeb::PieceAt(const engVector& point) {
  // Only pieces are taken: the web's own pictures never leave their place.
  for (TSpriteStates& object : Objects())
    if (IsPiece(object) && PixelHit(Picture(object, 0), object, point)) return &object;
  return nullptr;
}

void CColorWeb::CheckWeb() {
  // Free nodes are skipped, so a web with more nodes than pieces can still be solved.
  for (const TWebNode& node : nodes)
    if (node.occupant && node.occupant->mutex != node.id) return;
  phase = kWinEffect;
  if (win_emitter != -1) {
    gParticleEffectManager.Move(win_emitter, desc.Puzzle.field_data.position + desc.arroy_pos, true);
    gParticleEffectManager.Start(win_emitter);
  }
}

void CColorWeb::Update(float dt) {
  if (phase == kWinEffect) {
    if (win_emitter != -1) gParticleEffectManager.Update(win_emitter, dt);
    // Without an emitter the puzzle is solved on the first update of this phase; otherwise it
    // waits for the effect to die out.
    if (win_emitter == -1 || !gParticleEffectManager.IsAlive(win_emitter)) solved = true;
    SetHintButtonState(solved ? 0 : 4);
    return;
  }
  const engVector mouse = puzzle_input::Mouse();
  const engVector field = desc.Puzzle.field_data.position;
  TSpriteStates* hovered = nullptr;
  if (!held_piece) {
    hovered = PieceAt(mouse);
    if (hovered && hovered->spriteIndex <= 2) {
      SetObjectCursor(hovered);
      SetObjectState(hovered, 2);
    }
  }
  // The held piece keeps its held look.
  if (hovered_piece && hovered_piece != hovered && hovered_piece != held_piece)
    SetObjectState(hovered_piece, 1);
  hovered_piece = hovered;

  if (held_piece && Picture(*held_piece, 3)) {
    TSpriteStates& piece = *held_piece;
    if (piece.accept_good_state) {
      CEngSprite* sprite = Picture(piece, 3);
      piece.position = mouse - field - Half(sprite) - Hot(sprite);
    } else if (!MoveTowards(&piece.position, &pick_position, kGlideSpeed)) {
      piece.accept_good_state = true;
      SetObjectState(&piece, 1);
      held_piece = nullptr;
    }
  }

  if (puzzle_input::LeftPressed()) {
    if (held_piece) {
      TSpriteStates& piece = *held_piece;
      CEngSprite* sprite = Picture(piece, 0);
      const engVector corner = piece.position - Hot(sprite);
      const int width = sprite ? static_cast<int>(sprite->width) : 0;
      const int height = sprite ? static_cast<int>(sprite->height) : 0;
      const engVector centre = Centre(piece, sprite);
      TWebNode* best = nullptr;
      float bestDistance = 0.0f;
      for (TWebNode& node : nodes) {
        // The piece's own origin node still counts as occupied, so a drop over it finds no target
        // and the piece glides back there.
        if (node.occupant || !sprite) continue;
        const int left = static_cast<int>(corner.x), top = static_cast<int>(corner.y);
        // The box test comes before the pixel test and leaves out the right and bottom edges: with
        // left 50 and width 40, a node at x 89 passes and one at 90 does not.
        if (node.x < left || node.y < top || node.x >= left + width || node.y >= top + height) continue;
        engVector local(node.x - corner.x, node.y - corner.y);
        if (!SpritePixelHit(sprite, &local, 1.0f, 0.0f, false)) continue;
        const float distance = (engVector(node.x, node.y) - centre).Length();
        if (!best || distance < bestDistance) {
          best = &node;
          bestDistance = distance;
        }
      }
      if (!best) {
        // The piece remains held while it glides, so no other can be lifted; a click on the way
        // repeats the drop test at its current position.
        piece.accept_good_state = false;
        puzzle_input::PlayNamed(desc.cursor);
      } else {
        // Must happen before CheckWeb: a stale occupant would be compared with the old node's
        // colour and could block the win.
        if (origin_node) origin_node->occupant = nullptr;
        SetObjectState(&piece, 1);
        // Fetched again because the look change above can put a different picture in entry 0.
        CEngSprite* shown = Picture(piece, 0);
        piece.position = engVector(best->x, best->y) - Half(shown) - Hot(shown);
        best->occupant = &piece;
        held_piece = nullptr;
        origin_node = nullptr;
        puzzle_input::PlayNamed(desc.user_sound2);
        CheckWeb();
      }
    } else if (hovered_piece) {
      held_piece = hovered_piece;
      origin_node = nullptr;
      for (TWebNode& node : nodes)
        if (node.occupant == held_piece) origin_node = &node;
      // The start of the lift is where a failed drop glides back to.
      pick_position = held_piece->position;
      // A piece the load left off the web follows the pointer as well.
      held_piece->accept_good_state = true;
      SetObjectState(held_piece, 3);
      puzzle_input::PlayNamed(desc.user_sound1);
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CColorWeb::Render() {
  const uint32_t colour = FadeColour();
  const engVector field = desc.Puzzle.field_data.position;
  const auto draw = [&](const TSpriteStates& object) {
    if (CEngSprite* sprite = Picture(object, 0))
      RenderSprite(sprite, field.x + object.position.x, field.y + object.position.y, 0.0f, 1.0f, 1.0f,
                   &colour);
  };
  for (const TSpriteStates& object : Objects())
    if (&object != held_piece) draw(object);
  if (held_piece) draw(*held_piece);
  if (win_emitter != -1) {
    // The top byte of the colour is its alpha, so the effect fades with the window: 0x80FFFFFF
    // gives 128.
    const int cap = static_cast<int>(colour >> 24);
    gParticleEffectManager.Render(win_emitter, &cap, false);
  }
}

std::string CColorWeb::SaveState() { return SaveObjectPositions(*this); }

bool CColorWeb::LoadState(const char* text) {
  if (!LoadObjectPositions(*this, text)) return false;
  held_piece = nullptr;
  origin_node = nullptr;
  // Without this SnapToNodes would find the nodes still taken by their earlier pieces.
  for (TWebNode& node : nodes) node.occupant = nullptr;
  SnapToNodes();
  return true;
}
