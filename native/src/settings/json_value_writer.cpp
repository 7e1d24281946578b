/*
 * Writes value trees as JSON text: JsonObjectOut and JsonArrayOut place the commas, line breaks
 * and indents, and append_json_value recurses into each member at the layout they give. A
 * container writes its opening bracket on construction; key() or element() must come before each
 * value, and close() after the last.
 */
#include "settings/json_value_writer.hpp"

#include "settings/json_write.hpp"

namespace chimelo {
namespace {

// Two spaces per level, so a member at level 2 starts after four spaces.
void new_line(std::string& out, int level) {
  out += '\n';
  out.append(static_cast<std::size_t>(level) * 2, ' ');
}

}  // namespace

JsonLayout JsonObjectOut::key(std::string_view key) {
  if (!empty_) out_ += ',';
  empty_ = false;
  if (layout_.indented) new_line(out_, layout_.level + 1);
  append_json_string(out_, key);
  out_ += layout_.indented ? ": " : ":";
  return layout_.inner();
}

// Only a non-empty container gets a line break before its bracket, so empty ones print as "{}" and
// "[]".
void JsonObjectOut::close() {
  if (layout_.indented && !empty_) new_line(out_, layout_.level);
  out_ += '}';
}

JsonLayout JsonArrayOut::element() {
  if (!empty_) out_ += ',';
  empty_ = false;
  if (layout_.indented) new_line(out_, layout_.level + 1);
  return layout_.inner();
}

void JsonArrayOut::close() {
  if (layout_.indented && !empty_) new_line(out_, layout_.level);
  out_ += ']';
}

void append_json_value(std::string& out, const JsonValue& value, JsonLayout layout) {
  switch (value.type()) {
    case JsonValue::value_t::null:
    // Kinds that have no JSON text are written as null.
    case JsonValue::value_t::discarded:
    case JsonValue::value_t::binary:
      out += "null";
      return;
    case JsonValue::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case JsonValue::value_t::number_integer:
      out += std::to_string(value.get_ref<const JsonValue::number_integer_t&>());
      return;
    case JsonValue::value_t::number_unsigned:
      out += std::to_string(value.get_ref<const JsonValue::number_unsigned_t&>());
      return;
    case JsonValue::value_t::number_float:
      append_json_double(out, value.get_ref<const JsonValue::number_float_t&>());
      return;
    case JsonValue::value_t::string:
      append_json_string(out, value.get_ref<const std::string&>());
      return;
    case JsonValue::value_t::array: {
      JsonArrayOut array(out, layout);
      // element() runs as an argument, before the nested value is appended, so its comma and
      // indent come first.
      for (const auto& element : value) append_json_value(out, element, array.element());
      array.close();
      return;
    }
    case JsonValue::value_t::object: {
      // The tree keeps keys in ascending byte order, so they are written in that order.
      JsonObjectOut object(out, layout);
      for (const auto& [key, member] : value.items()) {
        append_json_value(out, member, object.key(key));
      }
      object.close();
      return;
    }
  }
}

}  // namespace chimelo
