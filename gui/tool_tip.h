// CToolTip: a modeless dialog that shows a title, a description and an extra
// line over a background of three stacked pieces (the children "up",
// "middle" and "down"); the middle piece is cut to the height of the texts,
// and each piece overlaps the one above it by one pixel. The mouse passes
// through it: it never takes a hit.
#pragma once

#include <memory>
#include <string>

#include "gui/xdialog.h"

class CText;

class CToolTip : public CXDialog {
 public:
  static constexpr float kDefaultMiddleHeight = 100.0f;

  CToolTip() = default;
  ~CToolTip() override = default;

  bool HitTest(float px, float py) const override;
  // The dialog's drawing, then the pieces placed for the next frame.
  void Render() override;
  // Negative coordinates become 0.
  void SetPosition(float nx, float ny) override;
  // The dialog's keys, then the children looked up by name.
  bool Init() override;
  std::unique_ptr<CBaseGui> Clone() override;
  // Visible, then opened (modeless: it never enters the modal list but takes
  // the keyboard focus).
  int Show() override;
  // Hidden, then closed.
  void Close(int result) override;
  bool IsModeless() override { return true; }

  void SetTitle(const std::wstring& text);
  // Only with the description text and all three pieces: the middle height
  // becomes the description's y plus its measured height.
  void SetDescription(const std::wstring& text);
  // Only with the extra text. An empty one changes nothing more; another
  // moves under the description (once that is set) and the middle height
  // becomes its y plus its text height.
  void SetExtraText(const std::wstring& text);
  void SetTextLineSpacing(int pixels);

  float GetMiddleHeight() const { return middleHeight_; }
  CBaseGui* GetUp() const { return up_; }
  CBaseGui* GetMiddle() const { return middle_; }
  CBaseGui* GetDown() const { return down_; }

  void CopyFrom(const CToolTip& other);

 private:
  // The children again (after a copy the pointers would name the original's).
  void FindChildren();

  CBaseGui* up_ = nullptr;
  CBaseGui* middle_ = nullptr;
  CBaseGui* down_ = nullptr;
  float middleHeight_ = kDefaultMiddleHeight;
  float descriptionBottom_ = 0.0f;  // the description's y plus its height, once set
  CBaseGui* descSprite_ = nullptr;  // looked up, not used here
  CText* title_ = nullptr;
  CText* description_ = nullptr;
  CText* extra_ = nullptr;
};
