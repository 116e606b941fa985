// The switches of the command line that subsystems below the shell read
// ("cheats_on" is CheatsOn in service_seams.h), and the start-up log that
// "log_adv" turns on: "debug_adv.log" in the working folder, one line per
// call, each stamped with the local time.
#pragma once

#include <string>

// "log_adv": the start-up and profile steps write the start-up log.
extern bool& LogAdvFlag;
// "fast_hint": read by the play controller.
extern bool& FastHintFlag;

inline constexpr const char* kStartupLogFile = "debug_adv.log";

// With LogAdvFlag set, appends "h:m:s.ms : , message \n" to the start-up log
// (opened for appending and closed again each time). Nothing without the
// flag or when the file cannot be opened.
void WriteStartupLog(const std::wstring& message);
// The line as written, for the given time of day.
std::string FormatStartupLogLine(int hour, int minute, int second, int millisecond,
                                 const std::wstring& message);
