// An engine on the fake platform for the services' tests: frames run one at
// a time on a fake clock, the mixed sound is pulled by the test instead of a
// device, resource files and virtual-file-system files come from memory, and
// the engine log can be read back.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "platform/audio/output.h"
#include "tests/support/fake_platform.h"
#include "tests/support/served_files.h"

namespace servicetest {

constexpr int kRate = 44100;

// A 32-bit float WAV of `frames` mono frames of one value (values come back
// exactly from the decoder).
std::string ConstantWav(int frames, float value);

// An output that opens and is pulled by the test.
class PulledOutput final : public audio::Output {
 public:
  bool Open(int, audio::RenderFn render, std::string* error) override;
  void Close() override;
  std::string Description() const override { return "pulled test output"; }
  // `frames` stereo frames of the engine's mix.
  std::vector<float> Pull(int frames);

  bool refuse = false;

 private:
  std::mutex mutex_;
  audio::RenderFn render_;
};

// Resource files served by the engine's load hook. A name can be held: its
// load then waits until the test releases it.
using ServedFiles = test::FileServer;

// Files of the virtual file system (documents read through it).
void PutVfsFile(const std::string& name, const std::string& text);
void ClearVfsFiles();

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs one frame of `ms` milliseconds on the fake clock; `body` runs inside
  // it (engine timer 0 then holds the frame time).
  void RunFrame(const std::function<void()>& body, uint32_t ms = 100);
  std::string Log() const;
  std::vector<float> Mix(int frames) { return output->Pull(frames); }

  // Set before SetUp runs the engine (in the test's constructor).
  bool windowed = true;
  bool refuseDevice = false;

  test::ScopedFakePlatform fake;
  ENG* eng = nullptr;
  PulledOutput* output = nullptr;
  std::string logPath;
};

// Root mean square of the left side over the frames.
double LeftRms(const std::vector<float>& stereo);

}  // namespace servicetest
