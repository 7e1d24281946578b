/*
 * Pulls JSON from borrowed text one token at a time, with pos_ as the only cursor and first_flags_
 * as a stack holding one flag per open array or object. Record readers drive it through
 * begin_object/next_key or begin_array/next_element and read each member themselves, while
 * read_value builds a whole value tree from the same calls, recursing for nested values. Every
 * container is opened through enter_container, so the stack size is the current depth and
 * max_depth_ caps it. Each failure is returned, not thrown, and error_at positions it as a
 * one-based line and byte column.
 */
#include "settings/json_text_reader.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "settings/utf8.hpp"

namespace chimelo {
namespace {

// Checked only at offset 0 when no value starts there, so the error names the mark instead of the
// generic "expected value".
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Gives the value of one hex digit in either case, or -1 so read_hex4 can report an invalid
// escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal exponent of the first significant digit of a JSON number text, saturated; used
// only to tell an overflow from an underflow when the double conversion is out of range.
long long magnitude_exponent(std::string_view num) {
  // Leading zeros of the integer part are not counted, and zeros after the point that come before
  // the first nonzero digit lower the result: "0.00123" gives 0 digits and 2 zeros, so -3, and
  // "123e5" gives 2 + 5 = 7.
  std::size_t i = (num[0] == '-') ? 1 : 0;
  long long int_digits = 0;
  long long leading_frac_zeros = 0;
  bool seen_nonzero = false;
  for (; i < num.size() && is_digit(num[i]); ++i) {
    if (num[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++int_digits;
  }
  if (i < num.size() && num[i] == '.') {
    for (++i; i < num.size() && is_digit(num[i]); ++i) {
      if (!seen_nonzero) {
        if (num[i] != '0') {
          seen_nonzero = true;
        } else {
          ++leading_frac_zeros;
        }
      }
    }
  }
  long long exp = 0;
  if (i < num.size() && (num[i] == 'e' || num[i] == 'E')) {
    ++i;
    bool negative = false;
    // Indexing after the 'e' relies on read_number having checked that a sign or digit follows it.
    if (num[i] == '+' || num[i] == '-') negative = num[i++] == '-';
    for (; i < num.size() && is_digit(num[i]); ++i) {
      // Caps the exponent near ten digits so that a huge exponent cannot overflow; only the sign
      // of the result is used.
      if (exp < 1'000'000'000) exp = exp * 10 + (num[i] - '0');
    }
    if (negative) exp = -exp;
  }
  // E.g. "1e400" gives 400 (an overflow) and "1e-400" gives -400 (an underflow).
  return (int_digits > 0 ? int_digits - 1 : -leading_frac_zeros - 1) + exp;
}

}  // namespace

JsonTextReader::JsonTextReader(std::string_view text, int max_depth)
    : text_(text), max_depth_(max_depth) {}

void JsonTextReader::skip_whitespace() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    ++pos_;
  }
}

ReadError JsonTextReader::error_at(std::string_view message, std::size_t offset) const {
  std::size_t line = 1;
  std::size_t line_start = 0;
  const std::size_t end = offset < text_.size() ? offset : text_.size();
  for (std::size_t i = 0; i < end; ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  std::string out(message);
  out += " at line ";
  out += std::to_string(line);
  out += " column ";
  out += std::to_string(offset - line_start + 1);
  return ReadError{std::move(out)};
}

JsonTextReader::Next JsonTextReader::peek() {
  skip_whitespace();
  if (pos_ >= text_.size()) return Next::End;
  switch (text_[pos_]) {
    case '{':
      return Next::Object;
    case '[':
      return Next::Array;
    case '"':
      return Next::String;
    case 't':
      return Next::True;
    case 'f':
      return Next::False;
    case 'n':
      return Next::Null;
    default:
      // Only the first byte is classified, so "tru" still reports True and read_literal reports
      // the fault.
      return (text_[pos_] == '-' || is_digit(text_[pos_])) ? Next::Number : Next::Invalid;
  }
}

ReadStatus JsonTextReader::enter_container() {
  // The stack holds one flag per open container, so its size is the depth; the bracket that would
  // go past max_depth_ fails before it is consumed.
  if (first_flags_.size() >= static_cast<std::size_t>(max_depth_)) {
    return error_here("recursion limit exceeded");
  }
  ++pos_;
  // '1' marks that no key or element has been taken yet, so the first one needs no comma.
  first_flags_.push_back('1');
  return read_ok();
}

ReadStatus JsonTextReader::begin_object() {
  if (peek() != Next::Object) return error_here("expected `{`");
  return enter_container();
}

ReadStatus JsonTextReader::begin_array() {
  if (peek() != Next::Array) return error_here("expected `[`");
  return enter_container();
}

// The caller must consume each key's value before calling again; a value left unread is met by the
// comma check as "expected `,` or `}`". The empty-stack check does not test that the innermost
// container is an object.
ReadResult<std::optional<std::string>> JsonTextReader::next_key(std::size_t* key_offset) {
  if (first_flags_.empty()) return error_here("no open object");
  skip_whitespace();
  if (pos_ >= text_.size()) return error_here("EOF while parsing an object");
  const bool first = first_flags_.back() == '1';
  // A closing brace ends the object whether or not keys came before, so "{}" reads as empty while
  // "{,}" and "{"a":1,}" are refused.
  if (text_[pos_] == '}') {
    ++pos_;
    first_flags_.pop_back();
    return std::optional<std::string>{};
  }
  if (!first) {
    if (text_[pos_] != ',') return error_here("expected `,` or `}`");
    ++pos_;
    skip_whitespace();
    // Looks past the comma only for '}', so that case is named a trailing comma instead of a bad
    // key.
    if (pos_ < text_.size() && text_[pos_] == '}') return error_here("trailing comma");
  }
  first_flags_.back() = '0';
  skip_whitespace();
  if (pos_ >= text_.size()) return error_here("EOF while parsing an object");
  if (text_[pos_] != '"') return error_here("key must be a string");
  // The offset of the opening quote lets a caller position an error at the key itself rather than
  // after its colon.
  if (key_offset) *key_offset = pos_;
  // read_string consumes the opening quote itself, which is why the quote was checked here first.
  auto key = read_string();
  if (!key) return ReadError{key.error()};
  skip_whitespace();
  if (pos_ >= text_.size()) return error_here("EOF while parsing an object");
  if (text_[pos_] != ':') return error_here("expected `:`");
  ++pos_;
  return std::optional<std::string>{std::move(*key)};
}

// As with next_key, the caller reads the element after each true before calling again.
ReadResult<bool> JsonTextReader::next_element() {
  if (first_flags_.empty()) return error_here("no open array");
  skip_whitespace();
  if (pos_ >= text_.size()) return error_here("EOF while parsing a list");
  const bool first = first_flags_.back() == '1';
  if (text_[pos_] == ']') {
    ++pos_;
    first_flags_.pop_back();
    return false;
  }
  if (!first) {
    if (text_[pos_] != ',') return error_here("expected `,` or `]`");
    ++pos_;
    skip_whitespace();
    if (pos_ < text_.size() && text_[pos_] == ']') return error_here("trailing comma");
  }
  first_flags_.back() = '0';
  return true;
}

// Used after a known count of elements, so the array may not go on: a third element in a
// two-element form gives "trailing characters" pointing at that element.
ReadStatus JsonTextReader::end_fixed_array() {
  if (first_flags_.empty()) return error_here("no open array");
  skip_whitespace();
  if (pos_ >= text_.size()) return error_here("EOF while parsing a list");
  if (text_[pos_] == ']') {
    ++pos_;
    first_flags_.pop_back();
    return read_ok();
  }
  if (text_[pos_] == ',') {
    ++pos_;
    skip_whitespace();
    if (pos_ < text_.size() && text_[pos_] == ']') return error_here("trailing comma");
  }
  return error_here("trailing characters");
}

ReadStatus JsonTextReader::expect_end() {
  skip_whitespace();
  if (pos_ < text_.size()) return error_here("trailing characters");
  return read_ok();
}

ReadStatus JsonTextReader::read_literal(std::string_view word) {
  if (text_.substr(pos_, word.size()) != word) {
    // Point at the first byte that differs.
    std::size_t i = 0;
    while (pos_ + i < text_.size() && i < word.size() && text_[pos_ + i] == word[i]) ++i;
    if (pos_ + i >= text_.size()) return error_at("EOF while parsing a value", pos_ + i);
    return error_at("expected ident", pos_ + i);
  }
  pos_ += word.size();
  return read_ok();
}

ReadResult<JsonValue> JsonTextReader::read_value() {
  switch (peek()) {
    case Next::End:
      return error_here("EOF while parsing a value");
    case Next::Invalid:
      // peek has already skipped whitespace, so pos_ is 0 only when the mark is the very first
      // byte; a mark after whitespace is reported as "expected value".
      if (pos_ == 0 && text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        return error_here("unexpected byte order mark");
      }
      return error_here("expected value");
    case Next::Null:
      if (auto st = read_literal("null"); !st) return ReadError{st.error()};
      return JsonValue(nullptr);
    case Next::True:
      if (auto st = read_literal("true"); !st) return ReadError{st.error()};
      return JsonValue(true);
    case Next::False:
      if (auto st = read_literal("false"); !st) return ReadError{st.error()};
      return JsonValue(false);
    case Next::Number:
      return read_number();
    case Next::String: {
      auto s = read_string();
      if (!s) return ReadError{s.error()};
      return JsonValue(std::move(*s));
    }
    case Next::Array: {
      // begin_array peeks again and goes through enter_container, which is where the depth limit
      // stops the recursion of read_value.
      if (auto st = begin_array(); !st) return ReadError{st.error()};
      JsonValue array = JsonValue::array();
      for (;;) {
        auto more = next_element();
        if (!more) return ReadError{more.error()};
        if (!*more) break;
        auto element = read_value();
        if (!element) return element;
        array.push_back(std::move(*element));
      }
      return array;
    }
    case Next::Object: {
      if (auto st = begin_object(); !st) return ReadError{st.error()};
      JsonValue object = JsonValue::object();
      for (;;) {
        auto key = next_key();
        if (!key) return ReadError{key.error()};
        if (!key->has_value()) break;
        auto value = read_value();
        if (!value) return value;
        // A repeated key keeps its last value.
        object[**key] = std::move(*value);
      }
      return object;
    }
  }
  return error_here("expected value");
}

// Precondition: pos_ is at the opening quote, as read_value and next_key ensure. Raw bytes are
// kept as UTF-8 and escapes are decoded into UTF-8.
ReadResult<std::string> JsonTextReader::read_string() {
  ++pos_;  // opening quote
  std::string out;
  for (;;) {
    // Copy a run of plain bytes at once.
    std::size_t run = pos_;
    while (run < text_.size()) {
      const auto b = static_cast<unsigned char>(text_[run]);
      // A run stops at anything that needs a check: the closing quote, a backslash, a control byte
      // or a non-ASCII byte.
      if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
      ++run;
    }
    out.append(text_.substr(pos_, run - pos_));
    pos_ = run;
    if (pos_ >= text_.size()) return error_here("EOF while parsing a string");
    const auto b = static_cast<unsigned char>(text_[pos_]);
    if (b == '"') {
      ++pos_;
      return out;
    }
    if (b < 0x20)
      return error_here("control character (\\u0000-\\u001F) found while parsing a string");
    if (b >= 0x80) {
      // Each non-ASCII sequence is checked whole, where 0 means ill-formed, and copied unchanged.
      const std::size_t len = utf8::sequence_length(text_.substr(pos_));
      if (len == 0) return error_here("invalid UTF-8 in string");
      out.append(text_.substr(pos_, len));
      pos_ += len;
      continue;
    }
    // Escape sequence.
    const std::size_t escape_start = pos_;
    ++pos_;
    if (pos_ >= text_.size()) return error_here("EOF while parsing a string");
    const char e = text_[pos_++];
    switch (e) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        // Four hex digits: -2 when the text ends first, -1 on another character.
        auto read_hex4 = [this]() -> long {
          long v = 0;
          for (std::size_t i = 0; i < 4; ++i) {
            if (pos_ + i >= text_.size()) return -2;
            const int h = hex_value(text_[pos_ + i]);
            if (h < 0) return -1;
            v = v * 16 + h;
          }
          // Only a complete group of four digits moves pos_, so the errors below can point back at
          // escape_start.
          pos_ += 4;
          return v;
        };
        long unit = read_hex4();
        // An escape cut off by the end of the text is reported at the text end, not at the escape.
        if (unit == -2) return error_at("EOF while parsing a string", text_.size());
        if (unit < 0) return error_at("invalid escape", escape_start);
        std::uint32_t cp = static_cast<std::uint32_t>(unit);
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
          return error_at("lone trailing surrogate in hex escape", escape_start);
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (text_.substr(pos_, 2) != "\\u") {
            return error_at("lone leading surrogate in hex escape", escape_start);
          }
          pos_ += 2;
          const long low = read_hex4();
          if (low == -2) return error_at("EOF while parsing a string", text_.size());
          // pos_ - 2 is the backslash of the second escape, since read_hex4 did not advance.
          if (low < 0) return error_at("invalid escape", pos_ - 2);
          if (low < 0xDC00 || low > 0xDFFF) {
            return error_at("lone leading surrogate in hex escape", escape_start);
          }
          cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
        }
        utf8::append(out, cp);
        break;
      }
      default:
        return error_at("invalid escape", escape_start);
    }
  }
}

// Precondition from peek: pos_ is at '-' or a digit. The token is first scanned to its end by the
// JSON number grammar, then converted.
ReadResult<JsonValue> JsonTextReader::read_number() {
  const std::size_t start = pos_;
  bool negative = false;
  if (text_[pos_] == '-') {
    negative = true;
    ++pos_;
  }
  auto eof_or_invalid = [this]() -> ReadError {
    return pos_ >= text_.size() ? error_here("EOF while parsing a value")
                                : error_here("invalid number");
  };
  if (pos_ >= text_.size() || !is_digit(text_[pos_])) return eof_or_invalid();
  if (text_[pos_] == '0') {
    ++pos_;
    // A leading zero may not be followed by more digits: "01" fails at the '1'.
    if (pos_ < text_.size() && is_digit(text_[pos_])) return error_here("invalid number");
  } else {
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  }
  const std::size_t int_end = pos_;
  bool is_float = false;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    is_float = true;
    ++pos_;
    // "1." and "1e" fail here, with an EOF message when the text ends at that spot.
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) return eof_or_invalid();
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    is_float = true;
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) return eof_or_invalid();
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  }
  const std::string_view token = text_.substr(start, pos_ - start);

  // Without a point or exponent, non-negative values up to 2^64 - 1 become unsigned and negative
  // ones down to -2^63 signed; "-0" becomes the integer 0.
  if (!is_float) {
    // Integers keep an integer kind while they fit; beyond 64 bits they become doubles.
    const std::string_view digits =
        text_.substr(negative ? start + 1 : start, int_end - (negative ? start + 1 : start));
    std::uint64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec == std::errc() && ptr == digits.data() + digits.size()) {
      if (!negative) return JsonValue(magnitude);
      constexpr std::uint64_t kMinMagnitude =
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
      if (magnitude < kMinMagnitude) return JsonValue(-static_cast<std::int64_t>(magnitude));
      // -2^63 is set directly, since its magnitude 2^63 does not fit in int64 to be negated.
      if (magnitude == kMinMagnitude) return JsonValue(std::numeric_limits<std::int64_t>::min());
    }
  }
  // Fractions, exponents and integers beyond 64 bits land here: 18446744073709551616 reads as the
  // double 2^64.
  double value = 0;
  const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  // When the conversion reports out of range, magnitude_exponent tells the cases apart: "1e400"
  // fails, while "1e-400" becomes 0.0 and "-1e-400" becomes -0.0.
  if (ec == std::errc::result_out_of_range) {
    if (magnitude_exponent(token) > 0) return error_at("number out of range", start);
    value = negative ? -0.0 : 0.0;  // underflow reads as zero
  } else if (ec != std::errc() || ptr != token.data() + token.size()) {
    // The grammar has already been checked, so this only catches a conversion that fails or stops
    // short of the token's end.
    return error_at("invalid number", start);
  }
  return JsonValue(value);
}

}  // namespace chimelo
