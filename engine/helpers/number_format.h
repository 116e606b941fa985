// Numbers and clock times as wide text for the fonts, names compared without
// regard to case, lists written as one string split into pieces, and random
// integers in a range. All text is built through FormatTextW and copied at
// once into the returned string.
#pragma once

#include <string>
#include <vector>

// Decimal with "," between groups of three digits: 1234567 gives 1,234,567,
// -1234 gives -1,234.
std::wstring FormatThousands(int value);
// Decimal, a zero put in front of a single character: 7 gives 07, -5 stays -5.
std::wstring FormatTwoDigits(int value);
// Hours, minutes and seconds, each at least two digits: 3725 gives 01:02:05.
// Negative seconds give negative parts (C division).
std::wstring FormatClock(int seconds);
// Minutes and seconds of the time within its hour: 125 and 3725 give 02:05.
std::wstring FormatClockShort(int seconds);

// Only the letters A to Z become a to z; accented and other letters stay.
std::wstring ToLowerWide(std::wstring text);

// Appends to *out (not cleared) the pieces of text between any of the
// separators. Empty pieces before and between separators are dropped, but the
// piece after the last separator is always appended: "a||b|" gives a, b and
// an empty piece; an empty text gives one empty piece.
void SplitString(std::vector<std::string>* out, const std::string& text, const std::string& separators);

// a when a >= b; otherwise the engine's Random_Int(a, b) (a without an engine).
int RandomIntSafe(int a, int b);
// A value from a to b (a when b <= a) drawn from the rand-style generator,
// each of a .. b - 1 with a share 1 / (b - a + 0.9) and b the rest. With
// reseed the generator is seeded first with the clock's milliseconds, also
// when nothing is drawn.
int RandomInRange(int a, int b, bool reseed);
