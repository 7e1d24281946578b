// Runs one JSON text through both input paths of a reader: straight from the text, and
// parsed into a value tree first. Both must agree, except that text errors carry a position.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "settings/json_read.hpp"
#include "test_support.hpp"

namespace chimelo::testing {

enum class ReadPath { Text, Value };

inline const char* path_name(ReadPath p) {
  return p == ReadPath::Text ? "text" : "value";
}

template <class T>
ReadResult<T> read_via(ReadPath path, const std::string& json,
                       ReadResult<T> (*from_text)(std::string_view),
                       ReadResult<T> (*from_value)(const JsonValue&)) {
  if (path == ReadPath::Text) return from_text(json);
  auto tree = parse_json_text(json);
  if (!tree) {
    ADD_FAILURE() << "fixture is not valid JSON: " << tree.error();
    return ReadError{tree.error()};
  }
  return from_value(*tree);
}

// Checks an error message: exactly `expected` from a value tree, `expected` plus
// " at line L column C" from text.
inline ::testing::AssertionResult error_matches(ReadPath path, const std::string& actual,
                                                const std::string& expected) {
  if (path == ReadPath::Value) {
    if (actual == expected) return ::testing::AssertionSuccess();
  } else {
    // " at line L column C" must follow, and nothing else.
    if (actual.starts_with(expected)) {
      const std::string_view rest = std::string_view(actual).substr(expected.size());
      const std::size_t column = rest.find(" column ");
      if (rest.starts_with(" at line ") && column != std::string_view::npos &&
          all_digits(rest.substr(9, column - 9)) && all_digits(rest.substr(column + 8))) {
        return ::testing::AssertionSuccess();
      }
    }
  }
  return ::testing::AssertionFailure()
         << path_name(path) << " path: got \"" << actual << "\", want \"" << expected << "\"";
}

}  // namespace chimelo::testing
