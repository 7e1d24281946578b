// The theme file container ("quibeS2"):
//
//   offset 0   4 bytes   magic "QS2" 0x01
//   offset 4   12 bytes  nonce, fresh random bytes for every file
//   offset 16  32 bytes  tag = SHA-256(key || nonce || enciphered body)
//   offset 48  N bytes   body = document XOR keystream(key, nonce)
//
// Keystream block i = SHA-256(key || nonce || u64le(i)). The tag is checked
// before anything is deciphered; it does not cover the magic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "theme/random_source.hpp"

namespace chimelo::theme {

inline constexpr std::size_t kThemeMagicSize = 4;
inline constexpr std::size_t kThemeNonceSize = 12;
inline constexpr std::size_t kThemeTagSize = 32;
inline constexpr std::size_t kThemeHeaderSize =
    kThemeMagicSize + kThemeNonceSize + kThemeTagSize;  // 48

inline constexpr std::array<std::uint8_t, kThemeMagicSize> kThemeMagic{'Q', 'S', '2', 0x01};

using ThemeNonce = std::array<std::uint8_t, kThemeNonceSize>;
using ThemeTag = std::array<std::uint8_t, kThemeTagSize>;
using ThemeKey = std::array<std::uint8_t, 32>;

// The key built into this program (a build setting, the same in every build
// that must read another's files). Never log or show it.
const ThemeKey& builtin_theme_key();

// True when `file` has at least 4 bytes and begins with the magic.
bool has_theme_magic(std::span<const std::uint8_t> file);

// SHA-256 of key, nonce and the enciphered body.
ThemeTag theme_container_tag(const ThemeKey& key, const ThemeNonce& nonce,
                             std::span<const std::uint8_t> body);

// XORs the keystream over `buffer` in place; enciphers and deciphers.
void theme_container_keystream(const ThemeKey& key, const ThemeNonce& nonce,
                               std::span<std::uint8_t> buffer);

// Seals `document` (its bytes as given) into a container of size N + 48.
// Nonce bytes the random source cannot fill stay zero; never fails.
std::vector<std::uint8_t> encode_theme_container(const ThemeKey& key, std::string_view document,
                                                 RandomSource& random);
std::vector<std::uint8_t> encode_theme_container(std::string_view document);

// Opens a container (a file that begins with the magic). Nothing for a file
// shorter than 48 bytes, a tag that does not match, or a deciphered body
// that is not valid UTF-8.
std::optional<std::string> decode_theme_container(const ThemeKey& key,
                                                  std::span<const std::uint8_t> file);
std::optional<std::string> decode_theme_container(std::span<const std::uint8_t> file);

}  // namespace chimelo::theme
