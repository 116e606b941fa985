// The list of seams: every slot where a higher folder installs a provider
// registers here with the question whether one is installed, so that a run
// can name the seams still answering with their neutral stand-ins. Main
// thread only (registration runs during static initialisation).
#pragma once

#include <string>
#include <vector>

// Registers a seam under the name of its interface; returns true so that a
// file-scope constant can call it. Called once per seam.
bool RegisterSeam(const char* name, bool (*installed)());
// The names of the registered seams, sorted.
std::vector<std::string> RegisteredSeams();
// The names of the registered seams that have no provider installed, sorted.
std::vector<std::string> NeutralSeams();
