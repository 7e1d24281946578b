// Turns the build's container key setting (64 hex digits) into bytes at
// compile time, so a malformed setting fails the build instead of a run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace chimelo::theme::detail {

constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr bool is_key_hex(std::string_view hex) {
  if (hex.size() != 64) return false;
  for (char c : hex) {
    if (hex_digit_value(c) < 0) return false;
  }
  return true;
}

constexpr std::array<std::uint8_t, 32> key_from_hex(std::string_view hex) {
  std::array<std::uint8_t, 32> key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<std::uint8_t>(hex_digit_value(hex[2 * i]) * 16 +
                                       hex_digit_value(hex[2 * i + 1]));
  }
  return key;
}

}  // namespace chimelo::theme::detail
