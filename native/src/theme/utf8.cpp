#include "theme/utf8.hpp"

#include <cstddef>

namespace chimelo::theme {
namespace {

// Length of the well-formed sequence at `at`, or the length of its maximal
// ill-formed subpart as a negative number (at least -1).
int sequence_length(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;

  int need = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;  // no overlong forms
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }

  for (int i = 1; i <= need; ++i) {
    const std::size_t pos = at + static_cast<std::size_t>(i);
    if (pos >= s.size()) return -i;
    const unsigned char c = byte(pos);
    const unsigned char min = i == 1 ? lo : 0x80;
    const unsigned char max = i == 1 ? hi : 0xBF;
    if (c < min || c > max) return -i;
  }
  return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const int len = sequence_length(bytes, at);
    if (len < 0) return false;
    at += static_cast<std::size_t>(len);
  }
  return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const int len = sequence_length(bytes, at);
    if (len > 0) {
      out.append(bytes.substr(at, static_cast<std::size_t>(len)));
      at += static_cast<std::size_t>(len);
    } else {
      out.append("\uFFFD");
      at += static_cast<std::size_t>(-len);
    }
  }
  return out;
}

}  // namespace chimelo::theme
