// The SDL audio device as the sound output, and the output without a device.
#include <SDL2/SDL.h>

#include <cstring>

#include "platform/audio/output.h"

namespace audio {
namespace {

// Plays sound by letting SDL's audio thread call Callback, which passes the device's buffer to the
// stored render function. device_ doubles as the open flag: zero means closed and makes Close do
// nothing, so Open and the destructor can call it in either state. The second output has no device
// and refuses to open.
class SdlOutput final : public Output {
 public:
  ~SdlOutput() override { Close(); }

  bool Open(int sampleRate, RenderFn render, std::string* error) override {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    // Close above has waited out an earlier device's callback, so nothing reads render_ while it
    // is replaced.
    render_ = std::move(render);
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      if (error) *error = SDL_GetError();
      // Undoes the init above; with device_ still zero, a later Close will not quit the subsystem
      // again.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      render_ = nullptr;
      return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    description_ = driver ? driver : "audio";
    char* name = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && name) {
      description_ += std::string(": ") + name;
      SDL_free(name);
    } else {
      description_ += ": default device";
    }
    // SDL opens a device paused, so the first callback comes only after this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Close() override {
    if (device_ == 0) return;
    // Waits for a running callback to return.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Dropped only once the device is closed, because the callback reads render_ without a lock.
    render_ = nullptr;
  }

  std::string Description() const override { return description_; }

 private:
  static void SDLCALL Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlOutput*>(user);
    // len counts bytes: 8192 bytes at 8 per stereo frame make 1024 frames.
    const int frames = len / static_cast<int>(2 * sizeof(float));
    if (self->render_) {
      self->render_(reinterpret_cast<float*>(stream), frames);
    } else {
      std::memset(stream, 0, static_cast<size_t>(len));
    }
  }

  SDL_AudioDeviceID device_ = 0;
  RenderFn render_;
  std::string description_;
};

class NullOutput final : public Output {
 public:
  bool Open(int, RenderFn, std::string* error) override {
    if (error) *error = "no output device";
    return false;
  }
  void Close() override {}
  std::string Description() const override { return "none"; }
};

}  // namespace

std::unique_ptr<Output> CreateSdlOutput() { return std::make_unique<SdlOutput>(); }
std::unique_ptr<Output> CreateNullOutput() { return std::make_unique<NullOutput>(); }

}  // namespace audio
