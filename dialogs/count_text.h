// Counts put into a text that comes from data: the text is never used as a
// format. Each "%d" takes the next number in order, "%%" becomes "%", and
// everything else, further "%d" tokens included, is copied as written.
// Also the log line of a price that data files give the shop, the pets or
// the laboratory and that cannot be taken.
#pragma once

#include <string>
#include <vector>

std::wstring FillCounts(const std::wstring& text, const std::vector<int>& numbers);

// The one log line of a good whose price in the shop's, the pets' or the
// laboratory's data is no whole count (WholeCountFromText): read as 0 or from
// its leading digits it would be free or cheap, below 0 it would pay the
// player, so the good is not offered.
void LogRefusedPrice(const char* area, const std::string& file, const std::string& good);
