// JSON text of strings, doubles and value trees, compact or pretty.
#include "settings/json_write.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "settings/json_value_writer.hpp"
#include "settings/utf8.hpp"

namespace chimelo {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Printable ASCII other than '"' and '\\' is copied as it is.
bool is_plain(unsigned char b) {
  return b >= 0x20 && b < 0x80 && b != '"' && b != '\\';
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs that need no escape are appended whole: most text is one run.
    std::size_t run = i;
    while (run < text.size() && is_plain(static_cast<unsigned char>(text[run]))) ++run;
    if (run > i) {
      out.append(text.data() + i, run - i);
      i = run;
      continue;
    }
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) {
      // Invalid UTF-8 cannot be written as JSON text; each ill-formed piece becomes U+FFFD.
      const std::size_t len = utf8::sequence_length(text.substr(i));
      if (len == 0) {
        out += kReplacementCharacter;
        i += utf8::ill_formed_prefix_length(text.substr(i));
      } else {
        out.append(text.substr(i, len));
        i += len;
      }
      continue;
    }
    switch (b) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (b < 0x20) {
          out += "\\u00";
          out += kHex[b >> 4];
          out += kHex[b & 0xF];
        } else {
          out += static_cast<char>(b);
        }
    }
    ++i;
  }
  out += '"';
}

void append_json_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // Shortest round-trip digits in scientific form ("d.ddde±XX"), then laid out by our rule:
  // plain decimal for 1e-6 <= |x| < 1e21, exponent form outside it.
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(result.ptr - buf));
  const std::size_t e_pos = sci.find('e');
  std::string_view mantissa = sci.substr(0, e_pos);
  const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
  if (!mantissa.empty() && mantissa[0] == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  const int n = static_cast<int>(digits.size());
  if (exponent < -6 || exponent > 20) {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    out += std::to_string(std::abs(exponent));
    return;
  }
  const int point = exponent + 1;  // digits before the decimal point
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(point - n), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(digits, static_cast<std::size_t>(point));
  }
}

std::string json_to_compact_text(const JsonValue& value) {
  std::string out;
  append_json_value(out, value, JsonLayout::compact());
  return out;
}

std::string json_to_pretty_text(const JsonValue& value) {
  std::string out;
  append_json_value(out, value, JsonLayout::pretty());
  return out;
}

}  // namespace chimelo
