/*
 * Converts a WindowDescription to and from a JSON object with camelCase keys, and MessageBoxTexts
 * to and from a three-element array. One field list serves both directions: it hands each member
 * to a visitor, and overloaded encode and decode functions pick the wire form by the member's
 * type. Sizes and positions travel as two-number arrays, and empty optionals travel as null.
 * Decoding never returns part of a description: it fails and names the first key that is missing
 * or has the wrong shape.
 */
#include "shell/gtk/host/window_description_json.hpp"

#include <optional>
#include <string>
#include <utility>

namespace chimelo::shell::gtk {

namespace {

using json = nlohmann::json;

// Calls `visit(key, member)` for every member of the description. The structured binding
// stops the build when a member is added or removed: this list must then follow.
template <class Description, class Visit>
void window_description_fields(Description& d, Visit&& visit) {
  // The bindings follow declaration order, not names, so this list must keep the struct's order;
  // if two members of the same type swapped places, the build would still pass but their keys
  // would be exchanged.
  auto& [label, page, title, inner_size, min_inner_size, max_inner_size, position, centered,
         decorated, shadow, transparent, resizable, always_on_top, skip_taskbar, all_workspaces,
         above_everything, focused, visible, init_script, message_box] = d;
  visit("label", label);
  visit("page", page);
  visit("title", title);
  visit("innerSize", inner_size);
  visit("minInnerSize", min_inner_size);
  visit("maxInnerSize", max_inner_size);
  visit("position", position);
  visit("centered", centered);
  visit("decorated", decorated);
  visit("shadow", shadow);
  visit("transparent", transparent);
  visit("resizable", resizable);
  visit("alwaysOnTop", always_on_top);
  visit("skipTaskbar", skip_taskbar);
  visit("allWorkspaces", all_workspaces);
  visit("aboveEverything", above_everything);
  visit("focused", focused);
  visit("visible", visible);
  visit("initScript", init_script);
  visit("messageBox", message_box);
}

json encode(const std::string& v) {
  return v;
}
json encode(bool v) {
  return v;
}
json encode(const LogicalSize& v) {
  return json::array({v.width, v.height});
}
json encode(const LogicalPosition& v) {
  return json::array({v.x, v.y});
}
json encode(const MessageBoxTexts& v) {
  return json::array({v.title, v.ok, v.cancel});
}
template <class T>
json encode(const std::optional<T>& v) {
  // An empty optional becomes JSON null rather than a missing key, because the decoder requires
  // every key to be present.
  return v ? encode(*v) : json(nullptr);
}

bool decode(const json& j, std::string& v) {
  if (!j.is_string()) return false;
  v = j.get<std::string>();
  return true;
}
bool decode(const json& j, bool& v) {
  if (!j.is_boolean()) return false;
  v = j.get<bool>();
  return true;
}
bool decode_pair(const json& j, double& a, double& b) {
  // Accepts exactly two numbers, so integers such as [800, 600] are read as doubles, while
  // strings, nulls or a third element reject the whole pair.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  a = j[0].get<double>();
  b = j[1].get<double>();
  return true;
}
bool decode(const json& j, LogicalSize& v) {
  return decode_pair(j, v.width, v.height);
}
bool decode(const json& j, LogicalPosition& v) {
  return decode_pair(j, v.x, v.y);
}
bool decode(const json& j, MessageBoxTexts& v) {
  // The strings must be in the order title, ok, cancel. Fields decoded before a failing one are
  // already written into v, so callers decode into a scratch value.
  return j.is_array() && j.size() == 3 && decode(j[0], v.title) && decode(j[1], v.ok) &&
         decode(j[2], v.cancel);
}
template <class T>
bool decode(const json& j, std::optional<T>& v) {
  // Null means the field is unset. Any other value must decode as T, which is built fresh so that
  // v is left untouched on failure.
  if (j.is_null()) {
    v.reset();
    return true;
  }
  T value{};
  if (!decode(j, value)) return false;
  v = std::move(value);
  return true;
}

}  // namespace

json window_description_to_json(const WindowDescription& description) {
  // Every listed key is written, with empty optionals as null, so the output has the complete
  // shape that window_description_from_json checks for.
  json out = json::object();
  window_description_fields(
      description, [&out](const char* key, const auto& member) { out[key] = encode(member); });
  return out;
}

Result<WindowDescription> window_description_from_json(const json& value) {
  using R = Result<WindowDescription>;
  if (!value.is_object()) return R::failure("a window description must be an object");
  WindowDescription description;
  std::string bad;
  window_description_fields(description, [&](const char* key, auto& member) {
    // Once one key has failed, the rest are skipped, so the message names the first bad key in
    // list order and not the last.
    if (!bad.empty()) return;
    auto it = value.find(key);
    // A missing key fails even for an optional member, since absence must be sent as null. Keys
    // the list does not name are ignored.
    if (it == value.end() || !decode(*it, member)) bad = key;
  });
  if (!bad.empty()) return R::failure("window description: bad or missing field " + bad);
  return R::of(std::move(description));
}

json message_box_texts_to_json(const MessageBoxTexts& texts) {
  return encode(texts);
}

std::optional<MessageBoxTexts> message_box_texts_from_json(const json& value) {
  MessageBoxTexts texts;
  // Any shape other than three strings gives no texts, not a partial set.
  if (!decode(value, texts)) return std::nullopt;
  return texts;
}

}  // namespace chimelo::shell::gtk
