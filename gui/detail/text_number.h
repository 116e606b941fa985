// Numbers from the texts of page files and property maps, read as the C
// library reads them: a text that does not start with a number gives 0.
// Integers beyond the range stop at its ends.
#pragma once

#include <climits>
#include <cstdlib>
#include <string>

inline int GuiTextToInt(const char* text) {
  if (!text) return 0;
  const long long value = std::strtoll(text, nullptr, 10);
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}
inline int GuiTextToInt(const std::string& text) { return GuiTextToInt(text.c_str()); }

inline float GuiTextToFloat(const char* text) { return text ? std::strtof(text, nullptr) : 0.0f; }
inline float GuiTextToFloat(const std::string& text) { return GuiTextToFloat(text.c_str()); }
