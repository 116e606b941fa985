// The card pairs (game type 54): face-down cards ("mutex" is the pair id, 0
// for objects that are not cards). The player turns two; a pair plays its
// particle effect and leaves the table, two different cards turn back. Each
// turn grows the card, shrinks it to nothing, changes its face and grows it
// back. Solved once no object stands at its starting place. Looks: picture
// 1 face down, 2 face down under the pointer, 3 face up. Presses count only
// 300 ms after the description was loaded. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/template_mini_game.h"

class CGameCard : public CTemplatePuzzle {
 public:
  enum : int { PHASE_PLAY = 0, PHASE_LEAVING = 1, PHASE_EFFECT = 9 };
  enum : int { LOOK_DOWN = 1, LOOK_HOVER = 2, LOOK_UP = 3 };
  static constexpr uint32_t kInputDelayMs = 300;
  static constexpr float kTurnSpeed = 5.0f;   // scale per second
  static constexpr float kTurnPeak = 1.3f;
  static constexpr float kEffectSeconds = 1.5f;
  static constexpr float kOffTable = 1500.0f;

  struct TFlip {
    int step = 0;  // 0 growing, 1 shrinking, 2 growing back, 3 done
    int card = -1;
    int face = LOOK_DOWN;
  };

  CGameCard() = default;
  ~CGameCard() override;

  bool Init() override;
  void Update(float dt) override;
  void Render() override;
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;

  void UpdateFlips(float dt);
  engVector CardCentre(int card);
  bool NoCardAtStart();
  // The emitter a card's pair effect plays on: its own, made on first use,
  // else the description's; -1 for none.
  int CardEmitter(int card);

  std::vector<TFlip> flips;
  std::vector<int> leaving;
  int phase = PHASE_PLAY;
  int first_card = -1;
  int second_card = -1;
  int hovered_card = -1;
  float effect_time = 0.0f;

 private:
  TSpriteStates* Card(int index);
  void Show(int card, int look) { SetObjectState(Card(card), look); }
};
