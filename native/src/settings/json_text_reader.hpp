// A pull reader over JSON text that keeps document order, so record readers can report the
// first fault in the document and spot repeated keys. Nesting is limited to kMaxJsonDepth
// arrays and objects; deeper input is a read error. Errors carry " at line L column C".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/read_result.hpp"
#include "settings/records.hpp"

namespace chimelo {

// Deepest nesting of arrays and objects a JSON text may have.
inline constexpr int kMaxJsonDepth = 128;

class JsonTextReader {
 public:
  // What the next value starts with.
  enum class Next { Object, Array, String, Number, True, False, Null, End, Invalid };

  // Reads `text`; the text is borrowed and must outlive the reader. `max_depth` above
  // kMaxJsonDepth is for envelopes around a value that itself may nest kMaxJsonDepth deep.
  explicit JsonTextReader(std::string_view text, int max_depth = kMaxJsonDepth);

  // Skips space, tab, line feed and carriage return, then tells what the next value is.
  Next peek();

  // Reads one whole value (any kind) into a value tree. A repeated key inside an object keeps
  // its last value.
  ReadResult<JsonValue> read_value();

  // Consumes the "{" of an object (the next value must be one).
  ReadStatus begin_object();
  // Moves to the next key of the open object and consumes its ":". Gives the key, or nullopt
  // after consuming the closing "}". `key_offset` receives the offset where the key starts.
  ReadResult<std::optional<std::string>> next_key(std::size_t* key_offset = nullptr);

  // Consumes the "[" of an array (the next value must be one).
  ReadStatus begin_array();
  // Tells whether another element follows (consuming the "," between elements), or consumes
  // the closing "]" and gives false.
  ReadResult<bool> next_element();
  // Ends an array read with a fixed number of elements: the closing "]" must follow. Otherwise
  // a "trailing comma" error (only "," and "]" follow) or a "trailing characters" error.
  ReadStatus end_fixed_array();

  // After the top-level value: only whitespace may remain ("trailing characters" otherwise).
  ReadStatus expect_end();

  // Current byte offset into the text.
  std::size_t offset() const { return pos_; }
  // `message` followed by " at line L column C" for the byte at `offset`.
  ReadError error_at(std::string_view message, std::size_t offset) const;
  // `message` positioned at the current offset.
  ReadError error_here(std::string_view message) const { return error_at(message, pos_); }

 private:
  void skip_whitespace();
  ReadResult<std::string> read_string();
  ReadResult<JsonValue> read_number();
  ReadStatus read_literal(std::string_view word);
  ReadStatus enter_container();

  std::string_view text_;
  int max_depth_;
  std::size_t pos_ = 0;
  // One entry per open array or object: '1' until its first element or key has been taken.
  std::string first_flags_;
};

}  // namespace chimelo
