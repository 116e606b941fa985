// The switches of the command line that subsystems below the shell read
// ("cheats_on" is CheatsOn in service_seams.h), and the start-up log that
// "log_adv" turns on: "debug_adv.log", one line per call, each stamped with
// the local time. The game puts it in the per-user folder: its first lines
// come before that folder is known, so they are kept until it is.
#pragma once

#include <string>

// "log_adv": the start-up and profile steps write the start-up log.
extern bool& LogAdvFlag;
// "fast_hint": read by the play controller.
extern bool& FastHintFlag;

inline constexpr const char* kStartupLogFile = "debug_adv.log";

// With LogAdvFlag set, appends "h:m:s.ms : , message \n" to the start-up log
// (opened for appending and closed again each time), in the working folder
// until the log is held or placed. Nothing without the flag or when the
// file cannot be opened.
void WriteStartupLog(const std::wstring& message);
// From now on the start-up log's lines are kept in memory until
// PlaceStartupLog says where the log goes.
void HoldStartupLog();
// The start-up log goes to "debug_adv.log" in the folder, beginning with the
// lines kept; an empty folder (the game has none) sends the lines kept, and
// later ones, to stderr.
void PlaceStartupLog(const std::string& folder);
// Whether lines are being kept for a log not placed yet.
bool IsStartupLogHeld();
// The line as written, for the given time of day.
std::string FormatStartupLogLine(int hour, int minute, int second, int millisecond,
                                 const std::wstring& message);
