/*
 * Parses one value with a depth-limited text reader, then allows only trailing whitespace.
 */
#include "settings/json_read.hpp"

namespace chimelo {

ReadResult<JsonValue> parse_json_text(std::string_view text, int max_depth) {
  JsonTextReader reader(text, max_depth);
  auto value = reader.read_value();
  if (!value) return value;
  if (auto st = reader.expect_end(); !st) return ReadError{st.error()};
  return value;
}

}  // namespace chimelo
