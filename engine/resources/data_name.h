// Names of files read from data (scripts, their includes and file
// parameters) must stay inside the data root: no absolute names, no drive
// letters and no ".." component.
#pragma once

#include <string_view>

bool StaysInDataRoot(std::string_view name);
