// Writers of the records and of value trees as JSON text. They cannot fail.
//
// Forms: compact has no white space between tokens; pretty puts each object entry and array
// element on its own line with a two-space indent, ": " after keys, "{}" / "[]" when empty,
// and no line feed after the last bracket.
// Values: strings as UTF-8 with only '"', '\\' and control characters escaped (invalid UTF-8
// becomes U+FFFD); doubles in the shortest text that reads back the same, whole values with
// ".0", exponent form ("1e+21", "1.5e-7") when the magnitude is below 1e-6 or at least 1e21,
// non-finite values as null; objects in a value tree in ascending byte order of their keys.
#pragma once

#include <string>
#include <string_view>

#include "settings/records.hpp"

namespace chimelo {

// The 22 keys of Settings in record order, pretty (the settings file) or compact.
std::string settings_to_json_pretty(const Settings& settings);
std::string settings_to_json_compact(const Settings& settings);

// The 17 named keys of a Reminder in record order, then its extra keys in byte order.
std::string reminder_to_json_compact(const Reminder& reminder);
std::string reminder_to_json_pretty(const Reminder& reminder);

// `name`, then `path`.
std::string custom_font_to_json_compact(const CustomFont& font);
std::string custom_font_to_json_pretty(const CustomFont& font);

// Any value tree, compact or pretty (e.g. replies, the layout editor's area).
std::string json_to_compact_text(const JsonValue& value);
std::string json_to_pretty_text(const JsonValue& value);

// Appends `text` as a JSON string literal, quotes included.
void append_json_string(std::string& out, std::string_view text);

// Appends a double by the rule above.
void append_json_double(std::string& out, double value);

}  // namespace chimelo
