// What the engine object is built on: the operating system host, the clock,
// the drawing device and the sound output. The program uses the real ones; tests put fakes in place
// before the engine object is created.
#pragma once

#include <functional>
#include <memory>

namespace plat {
class IOsHost;
class IClock;
}  // namespace plat
namespace gpu {
class Device;
}  // namespace gpu
namespace audio {
class Output;
}  // namespace audio

struct EnginePlatform {
  plat::IOsHost* os = nullptr;    // null: the SDL host
  plat::IClock* clock = nullptr;  // null: the system clock
  std::function<std::unique_ptr<gpu::Device>()> makeDevice;  // empty: OpenGL
  std::function<std::unique_ptr<audio::Output>()> makeAudioOutput;  // empty: SDL audio
};

// Takes effect for engine objects created afterwards.
void SetEnginePlatform(const EnginePlatform& platform);
const EnginePlatform& GetEnginePlatform();
