// The start-up log.
#include "services/command_switches.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/helpers/held_log.h"
#include "engine/helpers/text_convert.h"
#include "engine/helpers/text_format.h"
#include "services/game_context.h"

namespace {

// The start-up log: the working folder's file until it is held or placed.
CHeldLog StartupDefault() {
  CHeldLog log;
  log.SetFile(kStartupLogFile);
  return log;
}
CHeldLog gLog = StartupDefault();

// The initialiser runs for its side effect: it registers a step that replaces the whole log
// object, so neither a hold nor a placed folder outlasts a context reset.
[[maybe_unused]] const bool gResetRegistered = [] {
  AddGameContextReset([] { gLog = StartupDefault(); });
  return true;
}();

}  // namespace

// The numbers are not padded: 9, 5, 7 and 4 with the message "start" give "9:5:7.4 : , start " and
// a line feed.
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
  // The remainder keeps the part below one second: 1700000000123 ms since the epoch gives 123.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::string line =
      FormatStartupLogLine(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms), message);
  gLog.Write(line);
}

void HoldStartupLog() { gLog.Hold(); }

// The separator is added here, so a folder "save" gives "save/debug_adv.log".
void PlaceStartupLog(const std::string& folder) {
  if (folder.empty())
    gLog.ToStderr();
  else
    gLog.PlaceIn(folder + "/" + kStartupLogFile, false);
}

bool IsStartupLogHeld() { return gLog.IsHeld(); }
