// MP_String: the particle wrapper's narrow text (file names of effects and
// first-interval copies).
#pragma once

#include <cstddef>
#include <string>

class MP_String {
 public:
  MP_String() = default;
  // Converts from a C string as freely as the C string is used (null: empty).
  MP_String(const char* text) : text_(text ? text : "") {}
  MP_String(const MP_String&) = default;
  MP_String& operator=(const MP_String&) = default;
  MP_String& operator=(const char* text) {
    text_ = text ? text : "";
    return *this;
  }

  MP_String& operator+=(const MP_String& other) {
    text_ += other.text_;
    return *this;
  }
  MP_String& operator+=(const char* text) {
    if (text) text_ += text;
    return *this;
  }
  MP_String& operator+=(char c) {
    text_ += c;
    return *this;
  }
  // The same length and bytes.
  bool operator==(const MP_String& other) const { return text_ == other.text_; }

  const char* c_str() const { return text_.c_str(); }
  size_t length() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

 private:
  std::string text_;
};
