/*
 * Seals and opens theme documents with a 32-byte key fixed at build time: the body is XORed with a
 * SHA-256 counter-mode keystream, and a SHA-256 tag over key, nonce and enciphered body
 * authenticates it. Encoding draws the nonce, enciphers, then tags. Decoding recomputes and
 * compares the tag before deciphering, and then requires valid UTF-8. Both directions share
 * theme_container_keystream, because XOR with the same stream undoes itself.
 */
#include "theme/theme_container.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "settings/utf8.hpp"
#include "theme/theme_key.hpp"

#ifndef CHIMELO_THEME_KEY_HEX
#error "CHIMELO_THEME_KEY_HEX (64 hex digits) must be set by the build"
#endif

namespace chimelo::theme {
namespace {

// Fails the build, not the run, when the macro is not exactly 64 hex digits.
static_assert(detail::is_key_hex(CHIMELO_THEME_KEY_HEX),
              "CHIMELO_THEME_KEY_HEX must be exactly 64 hex digits");

constexpr ThemeKey kBuiltinKey = detail::key_from_hex(CHIMELO_THEME_KEY_HEX);

struct ChecksumFree {
  void operator()(GChecksum* checksum) const { g_checksum_free(checksum); }
};
using Checksum = std::unique_ptr<GChecksum, ChecksumFree>;

// SHA-256 over the concatenation of `parts`.
template <std::size_t Count>
std::array<std::uint8_t, 32> sha256(const std::array<std::span<const std::uint8_t>, Count>& parts) {
  Checksum checksum(g_checksum_new(G_CHECKSUM_SHA256));
  for (const auto& part : parts) {
    // GChecksum takes a signed length; feed very large parts in pieces.
    std::span<const std::uint8_t> rest = part;
    while (!rest.empty()) {
      // 1 << 30 bytes fits in a gssize on any platform, so a larger part goes in over several
      // updates.
      const std::size_t chunk = std::min<std::size_t>(rest.size(), 1u << 30);
      g_checksum_update(checksum.get(), rest.data(), static_cast<gssize>(chunk));
      rest = rest.subspan(chunk);
    }
  }
  std::array<std::uint8_t, 32> digest{};
  gsize length = digest.size();
  g_checksum_get_digest(checksum.get(), digest.data(), &length);
  return digest;
}

// b must hold at least a.size() bytes. Every byte pair is examined with no early exit, so the time
// taken does not depend on where the first difference lies.
bool equal_in_constant_time(const ThemeTag& a, std::span<const std::uint8_t> b) {
  std::uint8_t diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

}  // namespace

const ThemeKey& builtin_theme_key() {
  return kBuiltinKey;
}

bool has_theme_magic(std::span<const std::uint8_t> file) {
  return file.size() >= kThemeMagic.size() &&
         std::equal(kThemeMagic.begin(), kThemeMagic.end(), file.begin());
}

ThemeTag theme_container_tag(const ThemeKey& key, const ThemeNonce& nonce,
                             std::span<const std::uint8_t> body) {
  return sha256<3>({key, nonce, body});
}

void theme_container_keystream(const ThemeKey& key, const ThemeNonce& nonce,
                               std::span<std::uint8_t> buffer) {
  std::array<std::uint8_t, 8> counter{};
  // Block n covers bytes 32n to 32n+31, with the counter as 8 little-endian bytes. A 70-byte
  // buffer uses blocks 0, 1 and 2, and the last uses only 6 stream bytes. An empty buffer runs no
  // block.
  for (std::uint64_t block = 0; block * 32 < buffer.size(); ++block) {
    for (std::size_t i = 0; i < counter.size(); ++i) {
      counter[i] = static_cast<std::uint8_t>(block >> (8 * i));
    }
    const auto stream = sha256<3>({key, nonce, counter});
    const std::size_t begin = static_cast<std::size_t>(block) * 32;
    const std::size_t end = std::min(buffer.size(), begin + 32);
    for (std::size_t i = begin; i < end; ++i) {
      buffer[i] ^= stream[i - begin];
    }
  }
}

std::vector<std::uint8_t> encode_theme_container(const ThemeKey& key, std::string_view document,
                                                 RandomSource& random) {
  ThemeNonce nonce{};
  random.fill(nonce);

  std::vector<std::uint8_t> body(document.begin(), document.end());
  theme_container_keystream(key, nonce, body);
  // The tag covers the enciphered bytes, so decoding can check it before deciphering anything.
  const ThemeTag tag = theme_container_tag(key, nonce, body);

  std::vector<std::uint8_t> file;
  file.reserve(kThemeHeaderSize + body.size());
  file.insert(file.end(), kThemeMagic.begin(), kThemeMagic.end());
  file.insert(file.end(), nonce.begin(), nonce.end());
  file.insert(file.end(), tag.begin(), tag.end());
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<std::uint8_t> encode_theme_container(std::string_view document) {
  return encode_theme_container(kBuiltinKey, document, system_random_source());
}

std::optional<std::string> decode_theme_container(const ThemeKey& key,
                                                  std::span<const std::uint8_t> file) {
  // The magic bytes are skipped, not compared; has_theme_magic is the separate test. A 48-byte
  // file is a container for an empty document.
  if (file.size() < kThemeHeaderSize) return std::nullopt;

  ThemeNonce nonce{};
  std::copy_n(file.begin() + kThemeMagicSize, nonce.size(), nonce.begin());
  const auto stored_tag = file.subspan(kThemeMagicSize + kThemeNonceSize, kThemeTagSize);
  const auto body = file.subspan(kThemeHeaderSize);

  // Authenticate first: nothing is deciphered from a file that was changed.
  if (!equal_in_constant_time(theme_container_tag(key, nonce, body), stored_tag)) {
    return std::nullopt;
  }

  // Deciphers a copy, so `file` stays as given.
  std::string text(body.begin(), body.end());
  theme_container_keystream(key, nonce,
                            {reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
  if (!utf8::is_valid(text)) return std::nullopt;
  return text;
}

std::optional<std::string> decode_theme_container(std::span<const std::uint8_t> file) {
  return decode_theme_container(kBuiltinKey, file);
}

}  // namespace chimelo::theme
