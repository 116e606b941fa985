// The bytes of a whole video file held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace plat {

// The bytes of a whole video file, and how to give them back (may be empty
// when the bytes need no release). The decoder keeps them until it is gone.
struct VideoBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
  std::function<void()> release;
};

}  // namespace plat
