// Kind checks shared by the record readers: each field type reads from a value tree or from
// JSON text with the same rules and the same messages (text messages add the position).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/json_text_reader.hpp"
#include "settings/read_result.hpp"
#include "settings/records.hpp"

namespace chimelo::json_kinds {

// How a message names a value found: "null", "boolean `true`", "integer `5`",
// "floating point `5.5`", "string \"x\"", "sequence", "map".
std::string describe(const JsonValue& value);

ReadError invalid_type(std::string_view found, std::string_view expected);
ReadError invalid_value(std::string_view found, std::string_view expected);
ReadError invalid_length(std::size_t length, std::string_view expected);
ReadError duplicate_field(std::string_view key);
ReadError missing_field(std::string_view key);

// From a value tree. Integers must be whole-number kinds within int64 (5.5, 5e0 and 1.0 are
// wrong kinds; 2^63 and above a wrong value); a double accepts every number kind.
ReadStatus read(std::string& out, const JsonValue& value);
ReadStatus read(bool& out, const JsonValue& value);
ReadStatus read(std::int64_t& out, const JsonValue& value);
ReadStatus read(double& out, const JsonValue& value);
ReadStatus read(std::vector<std::string>& out, const JsonValue& value);
ReadStatus read(std::vector<std::int64_t>& out, const JsonValue& value);
ReadStatus read(JsonValue& out, const JsonValue& value);

// From text at the reader's position; the value is consumed when the read succeeds.
ReadStatus read(std::string& out, JsonTextReader& reader);
ReadStatus read(bool& out, JsonTextReader& reader);
ReadStatus read(std::int64_t& out, JsonTextReader& reader);
ReadStatus read(double& out, JsonTextReader& reader);
ReadStatus read(std::vector<std::string>& out, JsonTextReader& reader);
ReadStatus read(std::vector<std::int64_t>& out, JsonTextReader& reader);
ReadStatus read(JsonValue& out, JsonTextReader& reader);

// Type error for a value of the wrong kind at the reader's position, naming `expected`.
// Arrays and objects are refused without reading them; a scalar is read first so the message
// can name it (a syntax error in it wins).
ReadError wrong_kind_at(JsonTextReader& reader, std::string_view expected);

}  // namespace chimelo::json_kinds
