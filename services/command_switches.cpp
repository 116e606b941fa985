// The start-up log.
#include "services/command_switches.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/helpers/text_convert.h"
#include "engine/helpers/text_format.h"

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
  std::FILE* file = std::fopen(kStartupLogFile, "a+");
  if (!file) return;
  std::fputs(line.c_str(), file);
  std::fclose(file);
}
