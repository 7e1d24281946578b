/*
 * Decodes base64 one group of four characters at a time, using a 256-entry table built at compile
 * time that maps each alphabet character to its 6-bit value and every other byte to kInvalid. Any
 * break from the strict form gives nullopt, never partial output.
 */
#include "theme/base64.hpp"

#include <array>

namespace chimelo::theme {
namespace {

constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}

constexpr auto kDecode = make_decode_table();

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_base64_strict(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;

  std::size_t padding = 0;
  // Padding is counted only from the end; an '=' anywhere else fails later as a data character
  // missing from the table.
  if (!text.empty() && text.back() == '=') {
    padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  }

  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    const std::size_t data_chars = last ? 4 - padding : 4;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char c = text[at + i];
      std::uint8_t value = 0;
      if (i < data_chars) {
        value = kDecode[static_cast<unsigned char>(c)];
        if (value == kInvalid) return std::nullopt;
      } else if (c != '=') {
        return std::nullopt;
      }
      group = (group << 6) | value;
    }
    // Bits of the last data character that carry no byte must be zero.
    if (padding == 2 && last && (group & 0xFFFF) != 0) return std::nullopt;
    if (padding == 1 && last && (group & 0xFF) != 0) return std::nullopt;

    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (data_chars >= 3) out.push_back(static_cast<std::uint8_t>(group >> 8));
    if (data_chars == 4) out.push_back(static_cast<std::uint8_t>(group));
  }
  return out;
}

}  // namespace chimelo::theme
