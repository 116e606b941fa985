// The millisecond clock and sleep of the main loop; tests give a fake.
#pragma once

#include <cstdint>

namespace plat {

class IClock {
 public:
  virtual ~IClock() = default;
  virtual uint32_t Milliseconds() = 0;  // wraps after 49 days, as the loop expects
  virtual void Sleep(uint32_t ms) = 0;
};

IClock& SystemClock();

}  // namespace plat
