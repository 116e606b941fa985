// The lock of parts (game type 27): loose parts (any "mutex" but 10 and
// -1, the "mutex" being the part's kind) are taken up with a click and
// dropped with another onto the lock's slots ("mutex" 10; hidden until a
// part fills one, their pictures showing the filled slot). A part dropped
// on no slot or on a filled one, and the part of a filled slot clicked,
// fly back spinning to where they started, one arriving per frame. With
// every slot filled by parts of one kind the opening animation
// ("fire_anim" at "fire_position") plays and the lock is solved at its
// end; without one at once. Nothing is saved. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "minigames/template_mini_game.h"

class COpenLockGame : public CTemplatePuzzle {
 public:
  static constexpr int kSlot = 10;
  static constexpr int kDecoration = -1;
  static constexpr int kIdle = 0;
  static constexpr int kCarrying = 1;
  static constexpr int kReturning = 2;
  static constexpr int kOpening = 3;
  // The spin of a returning part, 8 pi / r a frame at 60 frames a second.
  static constexpr float kSpinPerSecond = 60.0f * 25.132742f;

  COpenLockGame() = default;
  ~COpenLockGame() override;

  // The word-search initialisation and the opening animation's instance.
  bool Init() override;
  // The template's load; every slot hidden and counted, nothing held.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  // Every shown object but the held part.
  bool IsObjectDrawn(int index) override;

  bool IsActive(const TSpriteStates& object) { return Extra(Index(object)).active; }
  void SetActive(TSpriteStates& object, bool on) { Extra(Index(object)).active = on; }
  size_t Index(const TSpriteStates& object) const {
    return static_cast<size_t>(&object - desc.Sprites_Desc_States.data());
  }
  engVector StartOf(const TSpriteStates& object) { return Extra(Index(object)).referencePosition; }
  static CEngSprite* FirstPicture(const TSpriteStates& object) {
    return object.statesImages.empty() ? nullptr : object.statesImages[0];
  }
  TSpriteStates* FindObjectOfTypeAt(const engVector& point, int mutex);
  // The first slot the part's picture overlaps, filled or not.
  TSpriteStates* FindSlotFor(TSpriteStates& part);
  bool IsLockComplete();

  TSpriteStates* held = nullptr;
  engVector grab_offset;
  std::vector<TSpriteStates*> returning;
  std::vector<std::pair<TSpriteStates*, TSpriteStates*>> inserted;  // {slot, part}
  int slot_count = 0;
  int fire_animation = -1;
  int play_state = kIdle;
  // Where the last refused part was let go; each lock has its own.
  engVector drop_point;

 private:
  void SendBack(TSpriteStates& part);
};
