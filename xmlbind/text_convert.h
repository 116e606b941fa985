// Conversions between the text of XML leaves and their values: int, unsigned,
// float, bool and string, with the standard stream forms of the classic
// locale.
#pragma once

#include <string>

// Converts the text into *value. A null text, a text that does not start with
// a value of the type (after blanks) and a number out of the type's range
// leave *value as it was. Only the longest leading value is taken ("12abc"
// gives 12); a bool takes the integers 0 and 1 only.
template <class T>
void TextToValue(const char* text, T* value);

template <> void TextToValue<int>(const char* text, int* value);
template <> void TextToValue<unsigned>(const char* text, unsigned* value);
template <> void TextToValue<float>(const char* text, float* value);
template <> void TextToValue<bool>(const char* text, bool* value);

// A count or price written as a whole number: decimal digits only, blanks
// around them allowed, from 0 to 2147483647. False for anything else (no
// text, a sign, letters, a fraction or exponent, a number beyond an int),
// *value left alone: unlike TextToValue, nothing is read from a leading part.
bool WholeCountFromText(const char* text, int* value);

// The text of a value: decimal integers, floats like %g with six significant
// digits, bools as 1 or 0, strings up to their first NUL. The result lives in
// one buffer per type and thread, overwritten by the next call for the type.
template <class T>
const char* ValueToText(const T& value);

template <> const char* ValueToText<int>(const int& value);
template <> const char* ValueToText<unsigned>(const unsigned& value);
template <> const char* ValueToText<float>(const float& value);
template <> const char* ValueToText<bool>(const bool& value);
template <> const char* ValueToText<std::string>(const std::string& value);
