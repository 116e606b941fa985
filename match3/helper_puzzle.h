// The picture puzzle played beside a hidden-object scene (game types 64 and
// 641): its pieces wait in a scrolling two-column strip inside the head-up
// display and are clicked down onto the picture. Every object already found
// in the scene puts four pieces in place when the puzzle opens; every fourth
// piece the player places finds the scene's next listed object. The scene's
// game stays the current game while this one runs in the mini window.
// Main thread only.
#pragma once

#include <array>
#include <vector>

#include "engine/helpers/vector.h"
#include "minigames/strange_puzzle.h"

class CBaseGui;
class CEngSprite;

enum StripSlotMotion : int {
  STRIP_SLOT_STILL = 0,
  STRIP_SLOT_RETURNING = 1,  // the piece flies back into the cell
  STRIP_SLOT_SHIFTING = 2,   // the piece moves in from the next cell
  STRIP_SLOT_SCROLLING = 3,
};

// One cell of the strip; its piece belongs to the description's list.
struct TStripSlot {
  int index = 0;
  engVector cellOrigin;    // top-left corner of the cell
  engVector scrollTarget;  // only y is used
  engVector pieceTarget;   // the piece's position when centred in the cell
  engVector cellSize;
  TSpriteStates* piece = nullptr;
  int motion = STRIP_SLOT_STILL;
};

class CHelperPuzzle : public CStrangePuzzleGame {
 public:
  // Type ids ("mutex") of the description's objects.
  static constexpr int kPieceId = 0;
  static constexpr int kStripBackId = 42;
  static constexpr int kLampCount = 4;  // ids 1 to 4
  static constexpr int kShownSlots = 6;
  static constexpr int kPiecesPerFind = 4;
  static constexpr float kLampsLitSeconds = 1.0f;
  // A piece dropped on a wrong place flies back slowly enough to be seen
  // going (at 10 it was back in its cell within a frame or two).
  static constexpr float kReturnSpeed = 3.0f;
  static constexpr float kShiftSpeed = 3.0f;
  static constexpr float kScrollSpeed = 600.0f;
  static constexpr float kStripPieceScale = 0.9f;
  static constexpr float kHitScale = 1.1f;

  CHelperPuzzle() = default;
  ~CHelperPuzzle() override;

  bool Init() override;
  void Update(float dt) override;
  void Render() override;
  void RenderFlyingEffects() override;
  bool SetsUpOwnScene() override { return false; }
  bool CheckSolved() override;
  TSpriteStates* HitTestObject(const engVector& point, TSpriteStates* object) override;
  void UpdateObjects(float dt) override;
  void OnObjectPressed(int index) override;
  bool IsHoverEnabled(TSpriteStates* object) override;
  bool IsSingleActiveObject() override { return false; }
  bool IsObjectDrawn(int index) override;
  // The skip: every piece still loose goes to its place and counts as one
  // the player placed, so that the finds it pays are made.
  void VerifySolution() override;

  void BuildStrip();
  void PlacePiecesForFoundObjects();
  void ScrollUp();
  void ScrollDown();
  void ShowHelp();
  bool IsInStrip(const engVector& point) const;
  // The slot holding the piece, or null.
  TStripSlot* SlotOf(const TSpriteStates* piece);

  // The strip rectangle, in game space from the game origin.
  int stripLeft = 0;
  int stripTop = 0;
  int stripWidth = 1000;
  int stripHeight = 1000;
  engVector leftOrigin{10.0f, 10.0f};
  engVector leftCellSize{150.0f, 150.0f};
  engVector rightOrigin{125.0f, 125.0f};
  engVector rightCellSize{150.0f, 150.0f};
  std::vector<TStripSlot> slots;
  int topIndex = -1;
  int placedCount = 0;
  int rewardProgress = 0;  // 0 to 4: pieces placed beyond four per found object
  int returningCount = 0;
  CBaseGui* arrowUp = nullptr;  // controls of "right_menu", not owned
  CBaseGui* arrowDown = nullptr;
  bool scrollIdle = true;
  bool released = false;  // the button has been up since the pick-up
  CEngSprite* borderSprite = nullptr;
  TSpriteStates* stripBack = nullptr;  // into the description's list
  std::array<TSpriteStates*, kLampCount> lamps{};
  bool progressObjectsKnown = false;
  float rewardTimer = 0.0f;
  CBaseGui* helpButton = nullptr;

 private:
  void ReadPoints();
  void FindProgressObjects();
  void UpdateSlot(TStripSlot& slot, float dt);
  // Ends a slot's running motion at once, as its arrival would.
  void FinishSlotMotion(TStripSlot& slot);
  void FinishAllSlotMotions();
  void ScrollStrip(float d);
  void RenderProgressObjects();
  void RenderStrip();
  void ReleaseHeld();
  // One more piece in place: every fourth finds the scene's next listed object.
  void CountPlacedPiece();
  static engVector PieceSize(const TSpriteStates& piece);
  static void OnArrowUp(void* source, void* owner);
  static void OnArrowDown(void* source, void* owner);
  static void OnHelp(void* source, void* owner);
};
