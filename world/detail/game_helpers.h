// What the game-mode base's files share: numbers read from parameter texts
// the way the data expects (a leading number, 0 without one, never
// overflowing), the play page's controls and the current profile.
#pragma once

#include <string>

class CBaseGui;
class CProfile;

namespace gamedetail {

// The play page, where the game's head-up display lives.
inline constexpr int kPlayPage = 2;

// The leading decimal number (optional blanks and sign), saturated; 0 when
// there is none.
int ParamInt(const std::string& text);
// The leading floating-point number, kept within float range; 0 when none.
float ParamFloat(const std::string& text);
// Truncation toward zero, saturated; 0 for NaN.
int TruncateToInt(float value);
int SaturatingAdd(int a, int b);
// The control of that name on the play page; null without one (or without a
// GUI).
CBaseGui* PageControl(const std::string& name);
CProfile* CurrentProfile();

}  // namespace gamedetail
