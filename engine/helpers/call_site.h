// Where a function was called from, filled in at the call site when a
// default argument asks for TCallSite::Here(): the caller's file, line and
// function. The seams' getters take one to name the caller of a call that
// finds them neutral.
#pragma once

struct TCallSite {
  static constexpr TCallSite Here(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                                  const char* function = __builtin_FUNCTION()) {
    return {file, line, function};
  }
  const char* file;
  int line;
  const char* function;
};
