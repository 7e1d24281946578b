#pragma once

#include <cstdint>
#include <vector>

namespace chimelo::shell {

/// An image in 8-bit RGBA, rows top to bottom, no padding (rgba.size() == width * height * 4).
struct Icon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  bool operator==(const Icon&) const = default;
};

}  // namespace chimelo::shell
