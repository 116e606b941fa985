// CCheckBox: a button (type "CheckBox") that a click toggles between checked
// (state 2) and unchecked (state 0 or 1). Check boxes with a non-zero "mutex"
// on one interface form one radio group, whatever their values: checking one
// unchecks the others. With keep-checked set a click does not uncheck.
#pragma once

#include <memory>

#include "gui/button.h"

class CCheckBox : public CButton {
 public:
  CCheckBox() = default;
  ~CCheckBox() override = default;

  void Update(float dt) override;
  // The button's keys; then the box test, the pressed look and the radio
  // group from "mutex" (0 when absent).
  bool Init() override;
  std::unique_ptr<CBaseGui> Clone() override;
  bool Swap(CAnimObject& other) override;
  int GetRadioGroup() override { return box_.radioGroup; }

  // State 2 and checked, or state 0 and unchecked; then the radio
  // exclusion. No event.
  void SetChecked(bool checked);
  bool IsChecked() const { return box_.checked; }
  void SetKeepChecked(bool keep) { box_.keepChecked = keep; }
  bool GetKeepChecked() const { return box_.keepChecked; }

  void CopyFrom(const CCheckBox& other);

 private:
  // With a radio group and the value true: every other enabled box of a
  // radio group in the interface that holds this one is set to state 0 and
  // unchecked, without events.
  void ExcludeOthers(bool checked);
  void PressDown();

  // What a copy (and a swap) carries, in one piece, so that none of it
  // can be left out.
  struct Fields {
    int radioGroup = -1;
    bool checked = false;
    bool keepChecked = false;
  };
  Fields box_;
};
