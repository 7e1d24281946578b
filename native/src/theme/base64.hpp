// Strict base64 decoding (RFC 4648 standard alphabet).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace chimelo::theme {

// Decodes `text`, which must be padded with '=' to a multiple of four
// characters, hold nothing outside the alphabet (no white space), and have
// zero in the unused low bits of its last character. Nothing on any error.
std::optional<std::vector<std::uint8_t>> decode_base64_strict(std::string_view text);

}  // namespace chimelo::theme
