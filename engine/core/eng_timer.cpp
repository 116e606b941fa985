// The ten indexed timers, the random generator and the ini file.
#include <cstdio>
#include <cstdlib>

#include "engine/core/ini_file.h"
#include "engine/detail/eng_impl.h"
#include "engine/helpers/random_stream.h"
#include "platform/os/clock.h"

namespace {

// The play's random stream: one for the whole process, shared by every
// engine object, and drawn from by the main thread only. It takes neither a
// lock nor an atomic step on purpose: the boards are dealt from it, and a
// draw from another thread would make a deal depend on that thread's timing;
// unguarded, such a draw is a race the thread checker's build reports. Other
// threads keep a stream of their own (engine/helpers/random_stream.h).
uint32 g_seed = 0;

bool ValidTimer(int i) { return i >= 0 && i < ENG_TIMER_COUNT; }

// Ini_GetString's result: one buffer per thread, overwritten by that thread's
// next call.
std::string& IniStringBuffer() {
  thread_local std::string buffer;
  return buffer;
}

}  // namespace

void ENG_Impl::AdvanceTimers(float dt) {
  for (TEngineTimer& t : timers_) {
    if (t.paused) continue;
    const float next = t.time + dt;
    t.delta = next - t.time;
    t.time = next;
  }
}

float ENG_Impl::Timer_GetTime(int i) {
  ENG_GUARD();
  return ValidTimer(i) ? timers_[i].time : -1.0f;
}

float ENG_Impl::Timer_GetDelta(int i) {
  ENG_GUARD();
  return ValidTimer(i) ? timers_[i].delta : 0.0f;
}

void ENG_Impl::Timer_Pause(int i) {
  ENG_GUARD();
  if (!ValidTimer(i)) return;
  timers_[i].delta = 0;
  timers_[i].paused = true;
}

void ENG_Impl::Timer_Resume(int i) {
  ENG_GUARD();
  if (ValidTimer(i)) timers_[i].paused = false;
}

bool ENG_Impl::Timer_IsPaused(int i) {
  ENG_GUARD();
  return ValidTimer(i) ? timers_[i].paused : true;
}

int ENG_Impl::Timer_GetFPS() {
  ENG_GUARD();
  return fps_;
}

// The stream's three operations take no engine lock (see g_seed).
void ENG_Impl::Random_Seed(int seed) {
  g_seed = seed != 0 ? static_cast<uint32>(seed) : clock_->Milliseconds();
}

int ENG_Impl::Random_Int(int min, int max) { return RandomIntFrom(&g_seed, min, max); }

float ENG_Impl::Random_Float(float min, float max) { return RandomFloatFrom(&g_seed, min, max); }

// ---- The ini file ----

void ENG_Impl::Ini_SetInt(const char* section, const char* key, int value) {
  ENG_GUARD();
  if (iniFile_.empty() || !section || !key) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  ini::WriteValue(iniFile_, section, key, text);
}

int ENG_Impl::Ini_GetInt(const char* section, const char* key, int def) {
  ENG_GUARD();
  if (iniFile_.empty() || !section || !key) return def;
  const auto v = ini::ReadValue(iniFile_, section, key);
  if (!v || v->empty()) return def;
  return std::atoi(v->substr(0, 255).c_str());
}

void ENG_Impl::Ini_SetFloat(const char* section, const char* key, float value) {
  ENG_GUARD();
  if (iniFile_.empty() || !section || !key) return;
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  ini::WriteValue(iniFile_, section, key, text);
}

float ENG_Impl::Ini_GetFloat(const char* section, const char* key, float def) {
  ENG_GUARD();
  if (iniFile_.empty() || !section || !key) return def;
  const auto v = ini::ReadValue(iniFile_, section, key);
  if (!v || v->empty()) return def;
  return static_cast<float>(std::atof(v->substr(0, 255).c_str()));
}

void ENG_Impl::Ini_SetString(const char* section, const char* key, const char* value) {
  ENG_GUARD();
  if (iniFile_.empty() || !section || !key) return;
  ini::WriteValue(iniFile_, section, key, value ? value : "");
}

const char* ENG_Impl::Ini_GetString(const char* section, const char* key, const char* def) {
  ENG_GUARD();
  std::optional<std::string> v;
  if (!iniFile_.empty() && section && key) v = ini::ReadValue(iniFile_, section, key);
  std::string& result = IniStringBuffer();
  result = v ? *v : std::string(def ? def : "");
  // The buffer holds 255 characters.
  if (result.size() > 255) result.resize(255);
  return result.c_str();
}
