// The start-up log.
#include "services/command_switches.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/helpers/text_convert.h"
#include "engine/helpers/text_format.h"
#include "services/game_context.h"

namespace {

// Where the start-up log goes: the working folder's file at first; held in
// memory; a placed file; or stderr.
enum class StartupLogPlace { kWorkingFolder, kHeld, kFile, kStderr };
StartupLogPlace gPlace = StartupLogPlace::kWorkingFolder;
std::string gHeldLines;
std::string gLogPath = kStartupLogFile;

[[maybe_unused]] const bool gResetRegistered = [] {
  AddGameContextReset([] {
    gPlace = StartupLogPlace::kWorkingFolder;
    gHeldLines.clear();
    gLogPath = kStartupLogFile;
  });
  return true;
}();

void Append(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "a+");
  if (!file) return;
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

void ToStderr(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::string FormatStartupLogLine(int hour, int minute, int second, int millisecond,
                                 const std::wstring& message) {
  std::string text;
  WideToUtf8(message, text);
  // The message is data: it goes in as an argument, never as the format.
  return FormatText("%d:%d:%d.%d : , %s \n", hour, minute, second, millisecond, text.c_str());
}

void WriteStartupLog(const std::wstring& message) {
  if (!LogAdvFlag) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::string line =
      FormatStartupLogLine(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms), message);
  switch (gPlace) {
    case StartupLogPlace::kHeld: gHeldLines += line; return;
    case StartupLogPlace::kStderr: ToStderr(line); return;
    default: Append(gLogPath, line); return;
  }
}

void HoldStartupLog() {
  gPlace = StartupLogPlace::kHeld;
  gHeldLines.clear();
}

void PlaceStartupLog(const std::string& folder) {
  const std::string lines = std::move(gHeldLines);
  gHeldLines.clear();
  if (folder.empty()) {
    gPlace = StartupLogPlace::kStderr;
    if (!lines.empty()) ToStderr(lines);
    return;
  }
  gPlace = StartupLogPlace::kFile;
  gLogPath = folder + "/" + kStartupLogFile;
  if (!lines.empty()) Append(gLogPath, lines);
}

bool IsStartupLogHeld() { return gPlace == StartupLogPlace::kHeld; }
