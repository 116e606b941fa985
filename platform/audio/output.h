// Where mixed sound goes: an output device that pulls interleaved stereo
// float frames from a render function on its own thread. The program uses the
// SDL audio device; tests pull frames themselves or use an output that never
// opens (no device: the engine runs silent).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace audio {

// Fills `frames` interleaved stereo frames (2 floats each) at the output rate.
using RenderFn = std::function<void(float* out, int frames)>;

class Output {
 public:
  virtual ~Output() = default;
  // Opens the default device at `sampleRate` and starts pulling from `render`.
  virtual bool Open(int sampleRate, RenderFn render, std::string* error) = 0;
  // Stops pulling; once it returns, `render` is not called again.
  virtual void Close() = 0;
  virtual std::string Description() const = 0;
};

// The default SDL audio device, 32-bit float stereo.
std::unique_ptr<Output> CreateSdlOutput();
// An output with no device: Open always fails.
std::unique_ptr<Output> CreateNullOutput();

}  // namespace audio
