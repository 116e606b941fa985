// The ten indexed timers, the random generator and the ini file.
#include <cstdio>
#include <cstdlib>

#include "engine/core/eng_impl.h"
#include "engine/core/ini_file.h"
#include "platform/os/clock.h"

namespace {

// One generator for the whole process, shared by every engine object.
uint32 g_seed = 0;

void StepSeed() { g_seed = g_seed * 214013u + 2531011u; }

bool ValidTimer(int i) { return i >= 0 && i < ENG_TIMER_COUNT; }

}  // namespace

void ENG_Impl::AdvanceTimers(float dt) {
  for (TEngineTimer& t : timers_) {
    if (t.paused) continue;
    const float next = t.time + dt;
    t.delta = next - t.time;
    t.time = next;
  }
}

float ENG_Impl::Timer_GetTime(int i) { return ValidTimer(i) ? timers_[i].time : -1.0f; }
float ENG_Impl::Timer_GetDelta(int i) { return ValidTimer(i) ? timers_[i].delta : 0.0f; }

void ENG_Impl::Timer_Pause(int i) {
  if (!ValidTimer(i)) return;
  timers_[i].delta = 0;
  timers_[i].paused = true;
}

void ENG_Impl::Timer_Resume(int i) {
  if (ValidTimer(i)) timers_[i].paused = false;
}

bool ENG_Impl::Timer_IsPaused(int i) { return ValidTimer(i) ? timers_[i].paused : true; }

void ENG_Impl::Random_Seed(int seed) {
  g_seed = seed != 0 ? static_cast<uint32>(seed) : clock_->Milliseconds();
}

int ENG_Impl::Random_Int(int min, int max) {
  StepSeed();
  const uint32 value = g_seed ^ (g_seed >> 15);
  // Unsigned arithmetic: no overflow, and the whole 32-bit range (a span of
  // 0) gives the value itself instead of dividing by zero.
  const uint32 span = static_cast<uint32>(max) - static_cast<uint32>(min) + 1u;
  const uint32 offset = span == 0 ? value : value % span;
  return static_cast<int>(static_cast<uint32>(min) + offset);
}

float ENG_Impl::Random_Float(float min, float max) {
  StepSeed();
  constexpr float kInv = 1.0f / 65535.0f;
  return min + (max - min) * static_cast<float>(g_seed >> 16) * kInv;
}

// ---- The ini file ----

void ENG_Impl::Ini_SetInt(const char* section, const char* key, int value) {
  if (iniFile_.empty() || !section || !key) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  ini::WriteValue(iniFile_, section, key, text);
}

int ENG_Impl::Ini_GetInt(const char* section, const char* key, int def) {
  if (iniFile_.empty() || !section || !key) return def;
  const auto v = ini::ReadValue(iniFile_, section, key);
  if (!v || v->empty()) return def;
  return std::atoi(v->substr(0, 255).c_str());
}

void ENG_Impl::Ini_SetFloat(const char* section, const char* key, float value) {
  if (iniFile_.empty() || !section || !key) return;
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  ini::WriteValue(iniFile_, section, key, text);
}

float ENG_Impl::Ini_GetFloat(const char* section, const char* key, float def) {
  if (iniFile_.empty() || !section || !key) return def;
  const auto v = ini::ReadValue(iniFile_, section, key);
  if (!v || v->empty()) return def;
  return static_cast<float>(std::atof(v->substr(0, 255).c_str()));
}

void ENG_Impl::Ini_SetString(const char* section, const char* key, const char* value) {
  if (iniFile_.empty() || !section || !key) return;
  ini::WriteValue(iniFile_, section, key, value ? value : "");
}

const char* ENG_Impl::Ini_GetString(const char* section, const char* key, const char* def) {
  std::optional<std::string> v;
  if (!iniFile_.empty() && section && key) v = ini::ReadValue(iniFile_, section, key);
  iniString_ = v ? *v : std::string(def ? def : "");
  // The buffer holds 255 characters.
  if (iniString_.size() > 255) iniString_.resize(255);
  return iniString_.c_str();
}
