/*
 * Checks, repairs and encodes UTF-8 text. lead_of gives, for a lead byte, the full sequence length
 * and the allowed range of the second byte. valid_prefix counts how many bytes follow that
 * pattern. sequence_length accepts a sequence only when that count reaches the full length, while
 * ill_formed_prefix_length returns the partial count, so to_lossy can skip a whole broken run with
 * a single U+FFFD. is_valid walks the text with sequence_length, and append encodes a code point
 * without looking at the text.
 */
#include "settings/utf8.hpp"

namespace chimelo::utf8 {
namespace {

// Expected sequence length for a lead byte and the allowed range of the byte after it; the
// narrower ranges rule out overlong forms, surrogates and values above U+10FFFF.
struct Lead {
  std::size_t length;  // 0: not a lead byte
  unsigned char second_lo;
  unsigned char second_hi;
};

// Example: 0xE0 needs 3 bytes whose second byte is 0xA0 to 0xBF, so the overlong E0 9F BF stops at
// its second byte.
Lead lead_of(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// How many bytes from the start of `s` fit the pattern of its lead byte.
std::size_t valid_prefix(std::string_view s, const Lead& lead) {
  // Counting starts at 1 because the lead byte has already matched, and it stops at the end of
  // `s`, so "\xE2\x82" gives 2 for a length of 3.
  std::size_t i = 1;
  for (; i < lead.length && i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const unsigned char lo = i == 1 ? lead.second_lo : 0x80;
    const unsigned char hi = i == 1 ? lead.second_hi : 0xBF;
    if (b < lo || b > hi) break;
  }
  return i;
}

}  // namespace

std::size_t sequence_length(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  const Lead lead = lead_of(b0);
  if (lead.length == 0) return 0;
  // A sequence cut short or broken partway gives 0 here, not its partial count.
  return valid_prefix(s, lead) == lead.length ? lead.length : 0;
}

std::size_t ill_formed_prefix_length(std::string_view s) {
  if (s.empty()) return 0;
  const Lead lead = lead_of(static_cast<unsigned char>(s[0]));
  // A stray continuation byte or a byte such as 0xC0 that leads nothing is a one-byte ill-formed
  // part, so the caller always advances.
  if (lead.length == 0) return 1;
  return valid_prefix(s, lead);
}

std::string to_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t at = 0;
  while (at < s.size()) {
    // Example: "\xE2\x82A" gives length 0 and an ill-formed prefix of 2, so one U+FFFD is written
    // and then 'A'.
    const std::size_t length = sequence_length(s.substr(at));
    if (length > 0) {
      out.append(s.substr(at, length));
      at += length;
    } else {
      out.append("\xEF\xBF\xBD");
      at += ill_formed_prefix_length(s.substr(at));
    }
  }
  return out;
}

bool is_valid(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t len = sequence_length(s.substr(i));
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// The branch follows the bits the code point needs (7, 11, 16 or 21). Example: U+20AC gives E2 82
// AC.
void append(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace chimelo::utf8
