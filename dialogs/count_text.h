// Counts put into a text that comes from data: the text is never used as a
// format. Each "%d" takes the next number in order, "%%" becomes "%", and
// everything else, further "%d" tokens included, is copied as written.
// Also the prices that data files give the shop, the pets and the laboratory.
#pragma once

#include <string>
#include <vector>

std::wstring FillCounts(const std::wstring& text, const std::vector<int>& numbers);

// A price written in data: its leading decimal number (0 when none leads).
// False, *price left alone, for a number below 0 or beyond an int's range:
// such a price would pay the player, or wrap, and its good is not offered.
bool PriceFromText(const char* text, int* price);
