// Counts in data texts: the numbers go into the "%d" tokens in order, "%%"
// becomes "%", and everything else is copied as written (the text is never
// used as a format). Tokens beyond the numbers given stay as they are.
#pragma once

#include <initializer_list>
#include <string>

std::wstring FillCounts(const std::wstring& text, std::initializer_list<int> numbers);
