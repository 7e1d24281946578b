// Readers of JSON into the records, from JSON text or from a JSON value tree. They check JSON
// kinds only, never content, and give a complete record or an error message.
//
// Messages: "invalid type: <found>, expected <expected>", "invalid value: <found>, expected
// <expected>", "invalid length <n>, expected <expected>", "duplicate field `<key>`",
// "missing field `<key>`", and the text syntax errors. Messages from text end with
// " at line L column C"; messages from a value tree carry no position.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "settings/json_text_reader.hpp"
#include "settings/read_result.hpp"
#include "settings/records.hpp"

namespace chimelo {

// Parses a whole JSON text (one value, only whitespace around it) into a value tree. Refuses
// a leading byte order mark, nesting deeper than kMaxJsonDepth, invalid UTF-8 and numbers out
// of the double range; keeps number kinds (unsigned, signed, floating point). A repeated key
// keeps its last value. Use it for command arguments and any other untrusted JSON text.
// `max_depth` is raised only for envelopes (a request, an argument object) around a value
// that may itself nest kMaxJsonDepth deep, such as settings read from the file.
ReadResult<JsonValue> parse_json_text(std::string_view text, int max_depth = kMaxJsonDepth);

// Reads a Reminder from a value tree (keys visited in byte order). A reminder without `id`
// takes a new id from the process-wide counter.
ReadResult<Reminder> reminder_from_json_value(const JsonValue& value);

// Reads one Reminder value at the reader's position and leaves the reader after it. Keys are
// visited in document order; a repeated named key is a "duplicate field" error.
ReadResult<Reminder> reminder_from_json_text(JsonTextReader& reader);

// Reads a Reminder from a whole JSON text (only whitespace may follow it).
ReadResult<Reminder> reminder_from_json_text(std::string_view text);

// Reads a CustomFont (object with `name` and `path`, or the array [name, path]).
ReadResult<CustomFont> custom_font_from_json_value(const JsonValue& value);
ReadResult<CustomFont> custom_font_from_json_text(JsonTextReader& reader);

// Reads the `customFonts` list: an array whose every element reads as a CustomFont.
ReadResult<std::vector<CustomFont>> custom_fonts_from_json_value(const JsonValue& value);
ReadResult<std::vector<CustomFont>> custom_fonts_from_json_text(JsonTextReader& reader);

// Row of the settings key table (1 = `language` ... 22 = `reminders`) whose key equals `key`
// byte for byte, or nullopt.
std::optional<std::size_t> settings_field_of_key(std::string_view key);

// Reads Settings from a value tree (object or array form). Absent keys take the reader
// defaults of `Settings` (no reminders); unknown keys are passed over.
ReadResult<Settings> settings_from_json_value(const JsonValue& value);

// Reads Settings from a whole JSON text, e.g. the settings file. Only whitespace (space, tab,
// line feed, carriage return) may come before or after the value; a byte order mark fails.
ReadResult<Settings> settings_from_json_text(std::string_view text);

}  // namespace chimelo
