// Shared by the fuzz targets: one engine on the fake platform (the null
// drawing device, a sound output that only the target pulls), files served
// from memory to the engine's load hook and to the virtual file system, and a
// check that stops the run when a property of the readers breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/eng.h"

namespace fuzz {

// The engine, made and started at the first call, its program folder a
// scratch folder of this process. Its log goes nowhere.
ENG* Engine();

// Serves the bytes under that name (compared exactly) until ClearServed; the
// default is served for every other name (none: the file is missing).
void Serve(const std::string& name, std::string bytes);
void ServeDefault(std::string bytes);
void ClearServed();

// Splits the input at its zero bytes into at most `maxFiles` files (zero
// bytes past the last split are dropped) and serves them as
// prefix + "0.xml", prefix + "1.xml", ...; the number of files served.
size_t ServeZeroSeparatedFiles(const uint8_t* data, size_t size, size_t maxFiles, const std::string& prefix);

// For the dialogs that draw from a resource script: clears what was served,
// then serves a blank 8x8 picture for every name and "r.res", a script of
// one texture and one sprite on it. The caller serves its own files after.
void ServeBlankPictureAndScript();

// A folder of this process for what a reader takes only from the disk.
const std::string& ScratchFolder();
// Writes the bytes whole to a file of the scratch folder; its full path.
std::string WriteScratchFile(const std::string& name, const std::string& bytes);

inline std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Stops the run (the fuzzer keeps the input) when the property does not hold.
void Require(bool holds, const char* what);

}  // namespace fuzz
