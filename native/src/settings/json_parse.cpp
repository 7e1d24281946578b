#include "settings/json_read.hpp"

namespace chimelo {

ReadResult<JsonValue> parse_json_text(std::string_view text) {
  JsonTextReader reader(text);
  auto value = reader.read_value();
  if (!value) return value;
  if (auto st = reader.expect_end(); !st) return ReadError{st.error()};
  return value;
}

}  // namespace chimelo
