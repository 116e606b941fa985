// The flight target over the real inventory strip.
#include "gui/flight_target.h"

#include "gui/multi_element.h"
#include "media/curve_fly_effect.h"

namespace {

// Wraps the strip found anew for each question; never kept between frames.
class CStripTarget final : public IFlightTarget {
 public:
  float GetSegmentWidth() override { return strip->GetSegmentWidth(); }
  float GetSegmentHeight() override { return strip->GetSegmentHeight(); }
  bool HasCell(int index) override { return index >= 0 && index < strip->GetCellCount(); }
  engVector GetCellPosition(int index) override { return strip->GetCellPosition(index, true); }
  float GetFadeAlpha() override { return strip->GetFadeAlpha(); }

  CMultiElement* strip = nullptr;
};

CStripTarget gTarget;

IFlightTarget* FindInventoryStrip() {
  gTarget.strip = CMultiElement::GetInventoryWidget();
  return gTarget.strip ? &gTarget : nullptr;
}

}  // namespace

void InstallGuiFlightTarget(bool install) {
  SetFlightTargetFinder(install ? &FindInventoryStrip : nullptr);
  if (!install) gTarget.strip = nullptr;
}
