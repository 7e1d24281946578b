// The named arguments of one page command, read from their JSON text with the error texts
// the pages see: "invalid args `<key>` for command `<command>`: <cause>".
#pragma once

#include <string>
#include <string_view>

#include "settings/read_result.hpp"
#include "settings/records.hpp"

namespace chimelo::app {

class CommandArgs {
 public:
  // Parses `args_json` with the depth-limited reader. A text that does not parse leaves no
  // arguments; reading one then reports the parse error as its cause.
  CommandArgs(std::string_view command, std::string_view args_json);

  // A JSON boolean.
  ReadResult<bool> boolean(std::string_view key) const;
  // A JSON string, copied.
  ReadResult<std::string> text(std::string_view key) const;
  // Any JSON value, null included, copied.
  ReadResult<JsonValue> value(std::string_view key) const;
  // A Reminder, by the reminder reader.
  ReadResult<Reminder> reminder(std::string_view key) const;
  // Settings, by the settings reader (absent keys take their defaults).
  ReadResult<Settings> settings(std::string_view key) const;

 private:
  // The argument's value, or the error for a missing key / unparsable argument text.
  ReadResult<const JsonValue*> find(std::string_view key) const;
  ReadError invalid(std::string_view key, std::string_view cause) const;

  std::string command_;
  JsonValue args_;
  std::string parse_error_;  // empty when the text parsed
};

}  // namespace chimelo::app
