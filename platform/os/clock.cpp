// The millisecond clock on SDL's tick counter.
#include "platform/os/clock.h"

#include <SDL2/SDL_timer.h>

namespace plat {
namespace {

class SdlClock final : public IClock {
 public:
  uint32_t Milliseconds() override { return SDL_GetTicks(); }
  void Sleep(uint32_t ms) override { SDL_Delay(ms); }
};

}  // namespace

IClock& SystemClock() {
  static SdlClock clock;
  return clock;
}

}  // namespace plat
