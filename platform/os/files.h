// File services the C++ library does not give: fsync, and the one writer of
// files that must be either the old or the new version, never torn.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Pushes a written file's data to the disk.
bool SyncFile(std::FILE* file);

// The steps of a whole-file write, in the order they run.
enum class WriteStep { Open, Write, Sync, Close, Rename, FolderSync };
enum class StepOutcome {
  Go,    // the step runs
  Fail,  // the step fails as the system would (EIO)
  Stop,  // the write ends here as a killed process would: nothing is cleaned up
};
// Tests: asked before each step; `index` counts the pieces of Write and is 0
// for the other steps. An empty hook lets every step run.
using WriteStepHook = std::function<StepOutcome(WriteStep step, int index)>;
void SetWriteStepHook(WriteStepHook hook);

// Bytes handed to one write call; a larger file takes several.
inline constexpr size_t kWritePiece = 64 * 1024;

// Writes the file whole or not at all: a temporary beside the target (named
// ".wtmp-<hex>", created exclusively with mode 0600, never through a link),
// every write checked, fsync, close checked, renamed over the target, then
// the folder synced so the rename itself survives a power cut. On failure
// the temporary is removed and the target is untouched; *error says which
// step failed and why. A private file that already holds exactly these bytes
// is left as it is.
bool WriteWholeFile(const std::string& path, std::string_view contents, std::string* error);

// Whether a file name is one of the writer's temporaries (left behind only by
// a process that died while writing).
bool IsWriteTemporaryName(std::string_view fileName);

}  // namespace plat
