// The classic jigsaw (game type 13): a picture cut along the regions of a
// mask image into irregular pieces that lie scattered and turned by quarter
// turns around the board. The player drags each piece home, turning it
// upright with the wheel or the right button; a piece dropped upright within
// 20 units of its place locks there and scores. Three check buttons of the
// play page switch the guide layers (faint picture, thumbnail, cell
// outlines). The profile's difficulty picks the mask pair. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/eng_types.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/helpers/vector.h"
#include "minigames/field_mini_game.h"
#include "schema/play_desc.h"
#include "schema/progress_records.h"

class CBaseGui;
class CEngSprite;
class CProfile;

// A whole-image sprite with the texture it alone uses.
struct TOwnedPicture {
  TOwnedPicture() = default;
  ~TOwnedPicture() { Release(); }
  TOwnedPicture(const TOwnedPicture&) = delete;
  TOwnedPicture& operator=(const TOwnedPicture&) = delete;
  void Release();
  CEngSprite* get() const { return sprite.get(); }

  std::unique_ptr<CEngSprite> sprite;
  TextureHandle texture = 0;
};

struct TLoosePiece {
  float x = 0.0f;  // the piece's centre, game space
  float y = 0.0f;
  int quarter_turns = 4;  // 1 to 4; 4 is upright
};

class CClassicPuzzle : public CFieldMiniGame {
 public:
  static constexpr float kLockDistance = 20.0f;
  static constexpr float kQuarterTurn = 1.5707964f;

  CClassicPuzzle() = default;
  ~CClassicPuzzle() override;

  bool Init() override;
  void Update(float dt) override;
  void Render() override;
  bool IsGoalReached() override { return IsSolved(); }
  bool IsSolved() override { return loose.empty(); }
  bool LoadScene(const TGame* description) override;
  bool SaveToRecord(TLocationProgress* record) override;
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;
  // The difficulty the pieces were cut with and the cell corner of every
  // placed piece.
  std::string SaveState() override;
  // False, with nothing changed, for a missing, damaged or foreign text, no
  // current profile, or a state saved under another difficulty.
  bool LoadState(const char* text) override;

  // The "Puzzle" document as text, or, when the text does not parse, the
  // file it names. False (no pieces) for no text, another root, or a picture
  // that cannot be cut.
  bool LoadPuzzleDescription(const char* text);
  bool BuildPuzzle();
  void ClearPuzzle();
  // The first loose piece (in `loose` order) with an opaque pixel under the
  // point; null for none.
  CEngSprite* PieceAt(const engVector& point);
  // Locks the piece when it is upright and near its place.
  void DropPiece(CEngSprite* piece);
  // Where the piece's centre goes when it is home; false for a piece not cut
  // here.
  bool TargetOf(CEngSprite* piece, engVector* target) const;
  void OnSettingsClosed();

  TClassicPuzzleDesc desc;
  TRegionMap pieces;
  std::map<TRegionPoint, CEngSprite*, RegionPointLess> placed;
  std::map<CEngSprite*, TLoosePiece> loose;
  TOwnedPicture picture_sprite, mask_sprite, back_sprite;
  CEngSprite* current_piece = nullptr;
  int drag_phase = 0;  // 0 free, 1 pressed on a piece, 2 dragging, 3 dropping
  engVector last_mouse;
  bool last_left = false;
  bool last_right = false;
  int built_mode = 0;
  int bonus = 0;
  bool show_image = true;
  bool show_picture = true;
  bool show_cells = true;

 private:
  // The three layer buttons of the play page, their flags and profile bytes.
  struct TLayerButton {
    const char* name;
    bool CClassicPuzzle::*flag;
    uint8_t TProfileOptions::*byte;
  };
  static const TLayerButton kLayerButtons[3];
  static void OnLayerOn(void* source, void* owner);
  static void OnLayerOff(void* source, void* owner);
  static void OnSettingsClosedEvent(void* source, void* owner);
  void SetLayer(void* source, bool on);
  static CProfile* Profile();
};
