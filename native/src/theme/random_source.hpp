// Source of random bytes, injectable so tests can fix a container's nonce.
#pragma once

#include <cstdint>
#include <span>

namespace chimelo::theme {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Fills `out` from the front with as many random bytes as the source can
  // give; bytes it cannot fill are left as they were. Never throws.
  virtual void fill(std::span<std::uint8_t> out) noexcept = 0;
};

// The operating system's source (getrandom(2)).
RandomSource& system_random_source();

}  // namespace chimelo::theme
