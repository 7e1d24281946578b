/*
 * Reads the named arguments of one page command. The constructor parses the text once. Each typed
 * reader goes through find, which turns an unparsed text or a missing key into the page's error
 * format, then converts the value with the kind, reminder or settings reader and wraps that
 * reader's error with the key.
 */
#include "app/command_args.hpp"

#include "settings/json_kinds.hpp"
#include "settings/json_read.hpp"

namespace chimelo::app {

CommandArgs::CommandArgs(std::string_view command, std::string_view args_json) : command_(command) {
  // One level for the argument object, so an argument may nest as deep as the settings file.
  ReadResult<JsonValue> parsed = parse_json_text(args_json, kMaxJsonDepth + 1);
  if (parsed) {
    args_ = std::move(parsed).value();
  } else {
    // The error is kept, and every later read reports it.
    parse_error_ = parsed.error();
  }
}

ReadError CommandArgs::invalid(std::string_view key, std::string_view cause) const {
  std::string message = "invalid args `";
  // With key "on" and command "c": "invalid args `on` for command `c`: " followed by the cause.
  message.append(key).append("` for command `").append(command_).append("`: ").append(cause);
  return ReadError{std::move(message)};
}

ReadResult<const JsonValue*> CommandArgs::find(std::string_view key) const {
  if (!parse_error_.empty()) return invalid(key, parse_error_);
  // Arguments that are not an object, such as an array or null, read as a missing key.
  if (args_.is_object()) {
    auto it = args_.find(std::string(key));
    if (it != args_.end()) return &*it;
  }
  // The whole message then names the command twice: "...`c`: command c missing required key on".
  std::string cause = "command ";
  cause.append(command_).append(" missing required key ").append(key);
  return invalid(key, cause);
}

ReadResult<bool> CommandArgs::boolean(std::string_view key) const {
  auto found = find(key);
  // find has already wrapped the error, so it is passed on unchanged.
  if (!found) return ReadError{found.error()};
  bool out = false;
  if (auto read = json_kinds::read(out, **found); !read) return invalid(key, read.error());
  return out;
}

ReadResult<std::string> CommandArgs::text(std::string_view key) const {
  auto found = find(key);
  if (!found) return ReadError{found.error()};
  std::string out;
  if (auto read = json_kinds::read(out, **found); !read) return invalid(key, read.error());
  return out;
}

ReadResult<JsonValue> CommandArgs::value(std::string_view key) const {
  auto found = find(key);
  if (!found) return ReadError{found.error()};
  // Copies the value out of the parsed arguments.
  return **found;
}

ReadResult<Reminder> CommandArgs::reminder(std::string_view key) const {
  auto found = find(key);
  if (!found) return ReadError{found.error()};
  ReadResult<Reminder> read = reminder_from_json_value(**found);
  if (!read) return invalid(key, read.error());
  return read;
}

ReadResult<Settings> CommandArgs::settings(std::string_view key) const {
  auto found = find(key);
  if (!found) return ReadError{found.error()};
  ReadResult<Settings> read = settings_from_json_value(**found);
  if (!read) return invalid(key, read.error());
  return read;
}

}  // namespace chimelo::app
