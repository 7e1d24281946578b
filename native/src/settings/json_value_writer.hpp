// Building blocks of the JSON writers: the layout (compact, or pretty at a nesting level) and
// helpers that place the punctuation and white space of objects and arrays.
#pragma once

#include <string>
#include <string_view>

#include "settings/records.hpp"

namespace chimelo {

struct JsonLayout {
  bool indented = false;
  int level = 0;  // nesting level of the value being written (pretty only)

  static JsonLayout compact() { return {false, 0}; }
  static JsonLayout pretty_at(int level) { return {true, level}; }
  static JsonLayout pretty() { return pretty_at(0); }
  JsonLayout inner() const { return {indented, level + 1}; }
};

// Writes "{", entries, "}". Call key() before writing each value, then close().
class JsonObjectOut {
 public:
  JsonObjectOut(std::string& out, JsonLayout layout) : out_(out), layout_(layout) { out_ += '{'; }
  // Writes the separator, the line break and indent, the key and its colon; gives the layout
  // for the value.
  JsonLayout key(std::string_view key);
  void close();

 private:
  std::string& out_;
  JsonLayout layout_;
  bool empty_ = true;
};

// Writes "[", elements, "]". Call element() before writing each element, then close().
class JsonArrayOut {
 public:
  JsonArrayOut(std::string& out, JsonLayout layout) : out_(out), layout_(layout) { out_ += '['; }
  JsonLayout element();
  void close();

 private:
  std::string& out_;
  JsonLayout layout_;
  bool empty_ = true;
};

// Appends any value tree.
void append_json_value(std::string& out, const JsonValue& value, JsonLayout layout);

}  // namespace chimelo
