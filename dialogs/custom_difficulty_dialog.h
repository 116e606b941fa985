// The custom difficulty of the menu page ("CustomDifficlutyDialog"): five
// switches, the hint's recharge time, the skip switch and the skip's
// recharge time. It only holds the values while it is open; the main menu
// and the in-play offer copy them in before it shows and out when it closes
// with OK.
#pragma once

#include "gui/xdialog.h"
#include "play/menu_callbacks.h"

class CCheckBox;
class CStatusCheck;
class CText;

class CCustomDifficultyDialog : public CXDialog {
 public:
  static constexpr int kMinRecharge = 15;
  static constexpr int kMaxRecharge = 90;

  bool Init() override;
  // Ticks the boxes of the switches that are on, unticks the others, and
  // sets both bars from their values.
  int Show() override;

  TCustomDifficulty& Options() { return options_; }
  const TCustomDifficulty& Options() const { return options_; }

  // 0..100 percent onto 15..90 seconds, rounded half up, and back.
  static int RechargeFromPercent(float percent);
  static float PercentFromRecharge(int seconds);

 private:
  static void OnBoxClicked(void* source, void* owner);
  static void OnBarChanged(void* source, void* owner);
  void ReadBar(CStatusCheck* bar);

  TCustomDifficulty options_;
  CCheckBox* boxes_[6] = {};
  CStatusCheck* hintBar_ = nullptr;
  CText* hintText_ = nullptr;
  CStatusCheck* skipBar_ = nullptr;
  CText* skipText_ = nullptr;
};
