// The list of seams: every slot where a higher folder installs a provider
// registers here with the question whether one is installed, so that a run
// can name the seams still answering with their neutral stand-ins.
// Registration runs during static initialisation.
//
// Start-up begins the checks and installs every provider in one step. From
// then on until shutdown begins to take them away:
// - a seam that answers with its neutral stand-in is a fault: the getter
//   notes the call (NoteNeutralCall), which writes one log line naming the
//   seam and the caller (once per seam) and keeps it for the tests that
//   start the shell;
// - a seam holds one provider: installing a second, different one while the
//   first is in place is refused with a log line (AcceptProvider), so
//   providers that must both be heard are composed into one by the floor
//   above.
// A unit test of one floor alone never begins the checks: the neutral
// answers serve it quietly and it may swap its fakes freely.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/call_site.h"

// Registers a seam under the name of its interface; returns true so that a
// file-scope constant can call it. Called once per seam.
bool RegisterSeam(const char* name, bool (*installed)());
// The names of the registered seams, sorted.
std::vector<std::string> RegisteredSeams();
// The names of the registered seams that have no provider installed, sorted.
std::vector<std::string> NeutralSeams();

// The checks: on from the start of start-up's installation step until
// shutdown removes the providers. Any thread.
void BeginSeamChecks();
void EndSeamChecks();
bool SeamChecksOn();
// A call answered by the seam's neutral stand-in; noted only while the
// checks are on, and once per seam. Any thread.
void NoteNeutralCall(const char* seam, const TCallSite& where);
// The calls noted since the last ClearNeutralCalls, one text per seam
// ("<seam>: <function> at <file>:<line>"), in the order they came.
std::vector<std::string> NeutralCalls();
void ClearNeutralCalls();

// Whether `next` may take the place of `current` on the seam: always to
// remove the provider (null), to install the first one or the same one
// again, and anything while the checks are off; a different one while
// another is installed is refused with a log line naming the seam.
bool AcceptProvider(const char* seam, const void* current, const void* next);
// The same for a seam whose provider is a plain function.
template <class R, class... Args>
bool AcceptProvider(const char* seam, R (*current)(Args...), R (*next)(Args...)) {
  return AcceptProvider(seam, reinterpret_cast<const void*>(current), reinterpret_cast<const void*>(next));
}

// The getter's answer: the installed provider, else the neutral one with the
// call noted.
template <class T>
T& SeamAnswer(T* installed, T& neutral, const char* seam, const TCallSite& where) {
  if (installed) return *installed;
  NoteNeutralCall(seam, where);
  return neutral;
}

// The same for a seam whose neutral answer is no provider at all (null).
template <class T>
T* SeamPointer(T* installed, const char* seam, const TCallSite& where) {
  if (!installed) NoteNeutralCall(seam, where);
  return installed;
}

// One seam's slot: its name, its neutral stand-in and the installed
// provider. Get answers as SeamAnswer does; Install refuses a second,
// different provider (AcceptProvider) and says whether it took this one.
template <class T>
struct TSeamSlot {
  explicit TSeamSlot(const char* seam) : name(seam) {}
  T& Get(const TCallSite& where) { return SeamAnswer(installed, neutral, name, where); }
  bool Install(T* provider) {
    if (!AcceptProvider(name, installed, provider)) return false;
    installed = provider;
    return true;
  }
  const char* name;
  T neutral;
  T* installed = nullptr;
};
