// Counts put into a text that comes from data: the text is never used as a
// format. Each "%d" takes the next number in order, "%%" becomes "%", and
// everything else, further "%d" tokens included, is copied as written.
#pragma once

#include <string>
#include <vector>

std::wstring FillCounts(const std::wstring& text, const std::vector<int>& numbers);
