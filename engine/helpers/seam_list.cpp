// The registered seams and their installed-provider questions, the neutral
// calls noted once start-up has begun, and the refusal of a second provider.
#include "engine/helpers/seam_list.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "engine/core/eng.h"

namespace {

// Keeps the register of seams and reports faults in their use while the checks are on. The list is
// a function-local static, so registrations from other files' static initialisers find it
// constructed. It has no lock and relies on registration being over before threads read it; the
// noted calls, which come from any thread, share one mutex.
std::vector<std::pair<std::string, bool (*)()>>& Seams() {
  static std::vector<std::pair<std::string, bool (*)()>> seams;
  return seams;
}

// Atomic because getters on any thread read it without the mutex.
std::atomic<bool> gChecksOn{false};

// The neutral calls noted, and the seams already reported.
struct TNeutralCalls {
  std::mutex lock;
  std::set<std::string> reported;
  std::vector<std::string> calls;
};

TNeutralCalls& Noted() {
  static TNeutralCalls noted;
  return noted;
}

void LogSeamFault(const std::string& line) {
  if (ENG* eng = GetEngine())
    eng->System_Log("%s", line.c_str());
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

bool RegisterSeam(const char* name, bool (*installed)()) {
  // Seams with a null name or question are skipped, so the queries can call each question
  // unchecked.
  if (name && installed) Seams().emplace_back(name, installed);
  return true;
}

std::vector<std::string> RegisteredSeams() {
  std::vector<std::string> names;
  for (const auto& [name, installed] : Seams()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> NeutralSeams() {
  std::vector<std::string> names;
  for (const auto& [name, installed] : Seams())
    if (!installed()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

void BeginSeamChecks() { gChecksOn = true; }
void EndSeamChecks() { gChecksOn = false; }
bool SeamChecksOn() { return gChecksOn; }

void NoteNeutralCall(const char* seam, const TCallSite& where) {
  if (!gChecksOn || !seam) return;
  TNeutralCalls& noted = Noted();
  std::string call;
  {
    std::lock_guard<std::mutex> guard(noted.lock);
    // The insert both tests and marks the seam under one lock, so of two threads arriving together
    // only one reports it.
    if (!noted.reported.insert(seam).second) return;
    call = std::string(seam) + ": " + (where.function ? where.function : "?") + " at " +
           (where.file ? where.file : "?") + ":" + std::to_string(where.line);
    noted.calls.push_back(call);
  }
  // Logged after the mutex is released: a neutral call made from within the logging would
  // otherwise lock it twice on one thread.
  LogSeamFault("Seams: called while still neutral after start-up began, " + call);
}

std::vector<std::string> NeutralCalls() {
  TNeutralCalls& noted = Noted();
  std::lock_guard<std::mutex> guard(noted.lock);
  // The copy is made before the guard lets go.
  return noted.calls;
}

void ClearNeutralCalls() {
  TNeutralCalls& noted = Noted();
  std::lock_guard<std::mutex> guard(noted.lock);
  // Both are emptied together; a seam left in reported would never be noted again.
  noted.reported.clear();
  noted.calls.clear();
}

bool AcceptProvider(const char* seam, const void* current, const void* next) {
  if (!gChecksOn || !next || !current || current == next) return true;
  LogSeamFault(std::string("Seams: a second provider for ") + (seam ? seam : "a seam") +
               " is refused; the one installed first stays");
  return false;
}
