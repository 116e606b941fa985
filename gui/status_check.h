// CStatusCheck (type "StatusCheck"): a horizontal bar with a slider, its
// child button. The slider is dragged, or the bar clicked, and the bar's
// picture is cut off at the slider; every change of the value made by the
// player raises event 16. Owners set the value with SetPercent, silently
// (volume sliders, progress bars).
#pragma once

#include <memory>

#include "engine/helpers/vector.h"
#include "gui/base_gui.h"

class CButton;

class CStatusCheck : public CBaseGui {
 public:
  CStatusCheck() = default;
  ~CStatusCheck() override = default;

  // The bar cut at the slider (plus the edge width), then the control.
  void Render() override;
  // Clicks on the bar and drags of the slider.
  void Update(float dt) override;
  // "cur_pos_per", "act_but_id", "width_edge"; the slider is placed and every
  // child button keeps its pressed state while the mouse leaves it.
  bool Init() override;
  std::unique_ptr<CBaseGui> Clone() override;

  // Stores the value (percent) and moves the slider to it; no event.
  void SetPercent(float percent);
  float GetPercent() const { return bar_.value; }
  int GetSliderId() const { return bar_.sliderId; }
  int GetEdgeWidth() const { return bar_.edgeWidth; }
  bool IsDragging() const { return bar_.dragging != 0; }

  void CopyFrom(const CStatusCheck& other);

 private:
  CButton* Slider();
  // The slider to x (clamped by the caller) and the value from it; event 16
  // when the value changed. Nothing for a bar without width.
  void MoveSliderTo(CButton* slider, float nx);
  // A click on the bar's pixel px (0 to width - 1): the whole percent
  // nearest to it, the first pixel 0 and the last 100, and the slider at
  // that value's place.
  void ClickTo(CButton* slider, float px);
  // The slider follows the mouse's horizontal movement, within [0, width].
  void DragStep(CButton* slider, float mx, float my, float width);

  // What a copy carries, in one piece, so that none of it can be left out.
  struct Fields {
    float value = 0.0f;
    int sliderId = 0;
    engVector dragAnchor;
    int dragging = 0;
    bool sliderWasPressed = false;
    bool mouseWasDown = false;
    int edgeWidth = 0;
  };
  Fields bar_;
};
