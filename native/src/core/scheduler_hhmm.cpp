// Parsing of "HH:MM" time texts for the scheduler.
#include <array>

#include "core/scheduler.hpp"

namespace chimelo::scheduler {
namespace {

bool is_ascii_white_space(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The Unicode White_Space characters beyond ASCII, UTF-8 encoded.
constexpr std::array<std::string_view, 19> kWideWhiteSpace{
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

// Byte length of the white-space character at the front (or back) of `text`, 0 if none.
std::size_t white_space_at(std::string_view text, bool front) {
  if (text.empty()) return 0;
  const auto edge = static_cast<unsigned char>(front ? text.front() : text.back());
  if (edge < 0x80) return is_ascii_white_space(edge) ? 1 : 0;
  for (std::string_view ws : kWideWhiteSpace) {
    if (front ? text.starts_with(ws) : text.ends_with(ws)) return ws.size();
  }
  return 0;
}

std::string_view trim_white_space(std::string_view text) {
  while (const std::size_t n = white_space_at(text, true)) text.remove_prefix(n);
  while (const std::size_t n = white_space_at(text, false)) text.remove_suffix(n);
  return text;
}

// An optional single sign, then one or more ASCII digits, nothing else,
// within the signed 64-bit range.
std::optional<std::int64_t> parse_int64(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Accumulate towards the sign so INT64_MIN is reachable.
  std::int64_t value = 0;
  for (char c : text) {
    const std::int64_t digit = c - '0';
    if (__builtin_mul_overflow(value, 10, &value)) return std::nullopt;
    if (negative ? __builtin_sub_overflow(value, digit, &value)
                 : __builtin_add_overflow(value, digit, &value)) {
      return std::nullopt;
    }
  }
  return value;
}

}  // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> parse_hhmm(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view first = text.substr(0, colon);
  std::string_view second = text.substr(colon + 1);
  second = second.substr(0, second.find(':'));

  const auto hours = parse_int64(trim_white_space(first));
  if (!hours) return std::nullopt;
  const auto minutes = parse_int64(trim_white_space(second));
  if (!minutes) return std::nullopt;
  return std::pair{*hours, *minutes};
}

}  // namespace chimelo::scheduler
