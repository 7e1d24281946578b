/*
 * Reads settings values of a few fixed kinds, either from an already parsed JSON value tree or
 * straight from a JsonTextReader, and builds the error messages both paths share. The text
 * overloads for scalars read one value and hand it to the value-tree overload, so a wrong kind
 * gives the same wording either way, while lists are read element by element through the matching
 * read overload. Each reader assigns `out` only after the whole value has converted, so on an
 * error the caller's value is left as it was. Messages take the form "invalid type: <found>,
 * expected <kind>", where describe() names what was found.
 */
#include "settings/json_kinds.hpp"

#include <limits>

#include "settings/json_write.hpp"

namespace chimelo::json_kinds {
namespace {

// Names of the expected kinds, placed after "expected" in messages; the number kinds go by "i64"
// and "f64".
constexpr std::string_view kString = "a string";
constexpr std::string_view kBoolean = "a boolean";
constexpr std::string_view kInt64 = "i64";
constexpr std::string_view kF64 = "f64";
constexpr std::string_view kSequence = "a sequence";

// Reads one scalar from text and converts it with the value-tree rule, so both inputs give the
// same messages; a conversion error points at the start of the value.
template <class T, class Convert>
ReadStatus read_scalar_text(T& out, JsonTextReader& reader, std::string_view expected,
                            Convert convert) {
  // A map or list is never read here: wrong_kind_at reports it at its start without consuming it.
  const auto next = reader.peek();
  if (next == JsonTextReader::Next::Object || next == JsonTextReader::Next::Array) {
    return wrong_kind_at(reader, expected);
  }
  const std::size_t start = reader.offset();
  auto value = reader.read_value();
  if (!value) return ReadError{value.error()};
  T converted{};
  // The value has already been consumed, so the conversion error is moved back to `start`, the
  // offset where the value began.
  if (auto st = convert(converted, *value); !st) return reader.error_at(st.error(), start);
  out = std::move(converted);
  return read_ok();
}

template <class T>
ReadStatus read_list_text(std::vector<T>& out, JsonTextReader& reader) {
  // Any other start, a scalar included, is reported through wrong_kind_at with the sequence kind.
  if (reader.peek() != JsonTextReader::Next::Array) return wrong_kind_at(reader, kSequence);
  if (auto st = reader.begin_array(); !st) return st;
  std::vector<T> list;
  for (;;) {
    auto more = reader.next_element();
    // next_element yields an error, false after the last element, or true before each element.
    if (!more) return ReadError{more.error()};
    if (!*more) break;
    T element{};
    // The first element that fails ends the read and its error is returned; `out` keeps its old
    // list.
    if (auto st = read(element, reader); !st) return st;
    list.push_back(std::move(element));
  }
  out = std::move(list);
  return read_ok();
}

template <class T>
ReadStatus read_list_value(std::vector<T>& out, const JsonValue& value) {
  // Same rule as the text form: a non-array is an invalid type, and a failing element returns its
  // error without touching `out`.
  if (!value.is_array()) return invalid_type(describe(value), kSequence);
  std::vector<T> list;
  list.reserve(value.size());
  for (const auto& element : value) {
    T item{};
    if (auto st = read(item, element); !st) return st;
    list.push_back(std::move(item));
  }
  out = std::move(list);
  return read_ok();
}

}  // namespace

std::string describe(const JsonValue& value) {
  // Names a value for error messages together with its content; integer 5 gives "integer `5`", and
  // a string is written in JSON form after "string ".
  switch (value.type()) {
    case JsonValue::value_t::null:
      return "null";
    case JsonValue::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case JsonValue::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case JsonValue::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case JsonValue::value_t::number_float: {
      std::string out = "floating point `";
      append_json_double(out, value.get<double>());
      return out + "`";
    }
    case JsonValue::value_t::string: {
      std::string out = "string ";
      append_json_string(out, value.get_ref<const std::string&>());
      return out;
    }
    case JsonValue::value_t::array:
      return "sequence";
    case JsonValue::value_t::object:
      return "map";
    case JsonValue::value_t::binary:
      return "byte array";
    // A discarded value falls through to the "unit value" name below.
    case JsonValue::value_t::discarded:
      break;
  }
  return "unit value";
}

// These builders give plain messages with no position; the text readers place them with error_at.
ReadError invalid_type(std::string_view found, std::string_view expected) {
  return ReadError{"invalid type: " + std::string(found) + ", expected " + std::string(expected)};
}

ReadError invalid_value(std::string_view found, std::string_view expected) {
  return ReadError{"invalid value: " + std::string(found) + ", expected " + std::string(expected)};
}

ReadError invalid_length(std::size_t length, std::string_view expected) {
  return ReadError{"invalid length " + std::to_string(length) + ", expected " +
                   std::string(expected)};
}

ReadError duplicate_field(std::string_view key) {
  return ReadError{"duplicate field `" + std::string(key) + "`"};
}

ReadError missing_field(std::string_view key) {
  return ReadError{"missing field `" + std::string(key) + "`"};
}

ReadStatus read(std::string& out, const JsonValue& value) {
  if (!value.is_string()) return invalid_type(describe(value), kString);
  out = value.get_ref<const std::string&>();
  return read_ok();
}

ReadStatus read(bool& out, const JsonValue& value) {
  if (!value.is_boolean()) return invalid_type(describe(value), kBoolean);
  out = value.get<bool>();
  return read_ok();
}

ReadStatus read(std::int64_t& out, const JsonValue& value) {
  // Each number kind is checked on its own: a blind conversion would turn 5.5 into 5 and
  // 18446744073709551615 into -1.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    out = value.get_ref<const JsonValue::number_integer_t&>();
    return read_ok();
  }
  // Unsigned values above INT64_MAX are refused rather than wrapped: 18446744073709551615 gives
  // "invalid value: integer `18446744073709551615`, expected i64".
  if (value.is_number_unsigned()) {
    const auto u = value.get_ref<const JsonValue::number_unsigned_t&>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return invalid_value(describe(value), kInt64);
    }
    out = static_cast<std::int64_t>(u);
    return read_ok();
  }
  return invalid_type(describe(value), kInt64);
}

ReadStatus read(double& out, const JsonValue& value) {
  if (value.is_number_float()) {
    out = value.get_ref<const JsonValue::number_float_t&>();
  } else if (value.is_number_unsigned()) {
    out = static_cast<double>(value.get_ref<const JsonValue::number_unsigned_t&>());
  } else if (value.is_number_integer()) {
    out = static_cast<double>(value.get_ref<const JsonValue::number_integer_t&>());
  } else {
    return invalid_type(describe(value), kF64);
  }
  return read_ok();
}

ReadStatus read(std::vector<std::string>& out, const JsonValue& value) {
  return read_list_value(out, value);
}

ReadStatus read(std::vector<std::int64_t>& out, const JsonValue& value) {
  return read_list_value(out, value);
}

ReadStatus read(JsonValue& out, const JsonValue& value) {
  // Takes any JSON value as it is, with no kind check.
  out = value;
  return read_ok();
}

ReadStatus read(std::string& out, JsonTextReader& reader) {
  return read_scalar_text(out, reader, kString,
                          [](std::string& o, const JsonValue& v) { return read(o, v); });
}

ReadStatus read(bool& out, JsonTextReader& reader) {
  return read_scalar_text(out, reader, kBoolean,
                          [](bool& o, const JsonValue& v) { return read(o, v); });
}

ReadStatus read(std::int64_t& out, JsonTextReader& reader) {
  return read_scalar_text(out, reader, kInt64,
                          [](std::int64_t& o, const JsonValue& v) { return read(o, v); });
}

ReadStatus read(double& out, JsonTextReader& reader) {
  return read_scalar_text(out, reader, kF64,
                          [](double& o, const JsonValue& v) { return read(o, v); });
}

ReadStatus read(std::vector<std::string>& out, JsonTextReader& reader) {
  return read_list_text(out, reader);
}

ReadStatus read(std::vector<std::int64_t>& out, JsonTextReader& reader) {
  return read_list_text(out, reader);
}

ReadStatus read(JsonValue& out, JsonTextReader& reader) {
  // The whole value, of any kind, is taken from the text; only a reader error can fail it.
  auto value = reader.read_value();
  if (!value) return ReadError{value.error()};
  out = std::move(*value);
  return read_ok();
}

ReadError wrong_kind_at(JsonTextReader& reader, std::string_view expected) {
  // Expecting a string where the text has 5 gives "invalid type: integer `5`, expected a string",
  // placed at the offset of the 5.
  const auto next = reader.peek();
  const std::size_t start = reader.offset();
  if (next == JsonTextReader::Next::Object)
    return reader.error_at(invalid_type("map", expected).message, start);
  if (next == JsonTextReader::Next::Array) {
    return reader.error_at(invalid_type("sequence", expected).message, start);
  }
  // A scalar is read only to name it; if that read fails, the reader's own error is returned
  // instead.
  auto value = reader.read_value();
  if (!value) return ReadError{value.error()};
  return reader.error_at(invalid_type(describe(*value), expected).message, start);
}

}  // namespace chimelo::json_kinds
