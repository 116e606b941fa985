// Number texts of the data: the leading whole number of a text.
#pragma once

#include <climits>
#include <cstdlib>
#include <string>

namespace play_detail {

// The whole number a text begins with after blanks ("3abc" and " 3" give 3),
// 0 when there is none; values beyond an int are clamped.
inline int LeadingInt(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace play_detail
