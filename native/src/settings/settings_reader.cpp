// Reading Settings, CustomFont and the customFonts list from a value tree or from JSON text.
#include <algorithm>
#include <array>
#include <bitset>
#include <utility>

#include "settings/json_kinds.hpp"
#include "settings/json_read.hpp"

namespace chimelo {
namespace {

// Message parts passed to json_kinds errors: the expected type, the expected array length, and the
// text for arrays that are too long.
constexpr std::string_view kSettingsExpected = "struct Settings";
constexpr std::string_view kFontExpected = "struct CustomFont";
constexpr std::string_view kFontLength = "struct CustomFont with 2 elements";
constexpr std::string_view kFewerElements = "fewer elements in array";
constexpr std::string_view kSequence = "a sequence";

// Row i matches the Settings member and the with_field case at i; settings_field_of_key returns i
// + 1.
constexpr std::array<std::string_view, 22> kSettingsKeys = {
    "language",      "theme",        "bodyFont",      "customFonts", "homeBg",        "homeBgColor",
    "homeBgDefault", "homeBgRepeat", "homeBgScrim",   "titleColor",  "listFontColor", "listColor",
    "listOpacity",   "uiSize",       "homeHeight",    "alwaysOnTop", "titleInBar",    "autostart",
    "idlePause",     "idleMinutes",  "toastDefaults", "reminders"};

// Element readers for the two record lists, so the list rule below serves both.
ReadStatus read_element(CustomFont& out, const JsonValue& value) {
  // Adapters to ReadStatus; on failure `out` is left untouched.
  auto font = custom_font_from_json_value(value);
  if (!font) return ReadError{font.error()};
  out = std::move(*font);
  return read_ok();
}
ReadStatus read_element(CustomFont& out, JsonTextReader& reader) {
  auto font = custom_font_from_json_text(reader);
  if (!font) return ReadError{font.error()};
  out = std::move(*font);
  return read_ok();
}
ReadStatus read_element(Reminder& out, const JsonValue& value) {
  auto reminder = reminder_from_json_value(value);
  if (!reminder) return ReadError{reminder.error()};
  out = std::move(*reminder);
  return read_ok();
}
ReadStatus read_element(Reminder& out, JsonTextReader& reader) {
  auto reminder = reminder_from_json_text(reader);
  if (!reminder) return ReadError{reminder.error()};
  out = std::move(*reminder);
  return read_ok();
}

// The list rule: an array whose elements are read in order; the first failure ends it.
template <class T>
ReadStatus read_record_list(std::vector<T>& out, const JsonValue& value) {
  // Builds the list apart from `out` and assigns it only at the end, so a failing element leaves
  // `out` as it was. The element's error is returned without its index.
  if (!value.is_array()) {
    return json_kinds::invalid_type(json_kinds::describe(value), kSequence);
  }
  std::vector<T> list;
  list.reserve(value.size());
  for (const auto& element : value) {
    T item;
    if (auto st = read_element(item, element); !st) return st;
    list.push_back(std::move(item));
  }
  out = std::move(list);
  return read_ok();
}

template <class T>
ReadStatus read_record_list(std::vector<T>& out, JsonTextReader& reader) {
  // Same rule for text; next_element returning false marks the closing bracket, and an empty array
  // gives an empty list.
  if (reader.peek() != JsonTextReader::Next::Array) {
    return json_kinds::wrong_kind_at(reader, kSequence);
  }
  if (auto st = reader.begin_array(); !st) return st;
  std::vector<T> list;
  for (;;) {
    auto more = reader.next_element();
    if (!more) return ReadError{more.error()};
    if (!*more) break;
    T item;
    if (auto st = read_element(item, reader); !st) return st;
    list.push_back(std::move(item));
  }
  out = std::move(list);
  return read_ok();
}

// One field read from either source: record lists by the list rule, the rest by kind.
template <class Source>
struct FieldReader {
  // The plain overloads for the two record vectors are preferred over the template, so those lists
  // go through the list rule; every other member, toastDefaults included, is read by its kind.
  Source& source;
  ReadStatus operator()(std::vector<CustomFont>& out) { return read_record_list(out, source); }
  ReadStatus operator()(std::vector<Reminder>& out) { return read_record_list(out, source); }
  template <class T>
  ReadStatus operator()(T& out) {
    return json_kinds::read(out, source);
  }
};

// Calls `f` with the member of `s` at zero-based row `index` of kSettingsKeys.
template <class F>
ReadStatus with_field(Settings& s, std::size_t index, F&& f) {
  // Callers pass rows 0 to 21, so the default case is reached only for 21, which is reminders.
  switch (index) {
    case 0:
      return f(s.language);
    case 1:
      return f(s.theme);
    case 2:
      return f(s.bodyFont);
    case 3:
      return f(s.customFonts);
    case 4:
      return f(s.homeBg);
    case 5:
      return f(s.homeBgColor);
    case 6:
      return f(s.homeBgDefault);
    case 7:
      return f(s.homeBgRepeat);
    case 8:
      return f(s.homeBgScrim);
    case 9:
      return f(s.titleColor);
    case 10:
      return f(s.listFontColor);
    case 11:
      return f(s.listColor);
    case 12:
      return f(s.listOpacity);
    case 13:
      return f(s.uiSize);
    case 14:
      return f(s.homeHeight);
    case 15:
      return f(s.alwaysOnTop);
    case 16:
      return f(s.titleInBar);
    case 17:
      return f(s.autostart);
    case 18:
      return f(s.idlePause);
    case 19:
      return f(s.idleMinutes);
    case 20:
      return f(s.toastDefaults);
    default:
      return f(s.reminders);
  }
}

ReadResult<Settings> settings_object_from_text(JsonTextReader& reader) {
  // Keys may come in any order; each known key is read at most once.
  if (auto st = reader.begin_object(); !st) return ReadError{st.error()};
  // Fields start at the reader defaults; absent keys simply keep them.
  Settings settings;
  std::bitset<22> seen;
  FieldReader<JsonTextReader> read_field{reader};
  for (;;) {
    std::size_t key_offset = 0;
    auto key = reader.next_key(&key_offset);
    if (!key) return ReadError{key.error()};
    if (!key->has_value()) break;
    // Rows are 1-based, so the member index is row - 1.
    const auto row = settings_field_of_key(**key);
    if (!row) {
      // Not ours: it must still be well-formed JSON.
      if (auto skipped = reader.read_value(); !skipped) return ReadError{skipped.error()};
      continue;
    }
    const std::size_t i = *row - 1;
    // The duplicate is reported at the repeated key's position.
    if (seen[i]) return reader.error_at(json_kinds::duplicate_field(**key).message, key_offset);
    seen.set(i);
    if (auto st = with_field(settings, i, read_field); !st) return ReadError{st.error()};
  }
  return settings;
}

// In the array form, fields are read by position in kSettingsKeys order. For example,
// ["en","dark"] sets language and theme and leaves the other 20 fields at their defaults.
ReadResult<Settings> settings_array_from_text(JsonTextReader& reader) {
  if (auto st = reader.begin_array(); !st) return ReadError{st.error()};
  Settings settings;
  FieldReader<JsonTextReader> read_field{reader};
  for (std::size_t i = 0; i < kSettingsKeys.size(); ++i) {
    auto more = reader.next_element();
    if (!more) return ReadError{more.error()};
    // An array that ends early returns with the rest of the fields at their defaults.
    if (!*more) return settings;
    if (auto st = with_field(settings, i, read_field); !st) return ReadError{st.error()};
  }
  // After all 22 elements, end_fixed_array handles any further element or the closing bracket.
  if (auto st = reader.end_fixed_array(); !st) return ReadError{st.error()};
  return settings;
}

}  // namespace

// Gives a 1-based row, so "language" gives 1 and "reminders" gives 22; any other key gives
// nullopt.
std::optional<std::size_t> settings_field_of_key(std::string_view key) {
  for (std::size_t i = 0; i < kSettingsKeys.size(); ++i) {
    if (kSettingsKeys[i] == key) return i + 1;
  }
  return std::nullopt;
}

// Accepts an object that needs both name and path and ignores other keys, or an array of exactly
// [name, path]; any other kind is a type error.
ReadResult<CustomFont> custom_font_from_json_value(const JsonValue& value) {
  CustomFont font;
  if (value.is_object()) {
    bool has_name = false;
    bool has_path = false;
    for (const auto& [key, field_value] : value.items()) {
      if (key == "name") {
        has_name = true;
        if (auto st = json_kinds::read(font.name, field_value); !st) return ReadError{st.error()};
      } else if (key == "path") {
        has_path = true;
        if (auto st = json_kinds::read(font.path, field_value); !st) return ReadError{st.error()};
      }
    }
    if (!has_name) return json_kinds::missing_field("name");
    if (!has_path) return json_kinds::missing_field("path");
    return font;
  }
  if (value.is_array()) {
    // Errors come in reading order: [] reports length 0, and ["A"] reads the name and then reports
    // length 1.
    if (value.empty()) return json_kinds::invalid_length(0, kFontLength);
    if (auto st = json_kinds::read(font.name, value[0]); !st) return ReadError{st.error()};
    if (value.size() < 2) return json_kinds::invalid_length(1, kFontLength);
    if (auto st = json_kinds::read(font.path, value[1]); !st) return ReadError{st.error()};
    // Too many elements are noticed only after both are read; for example, ["A","a.ttf","x"]
    // reports length 3.
    if (value.size() > 2) return json_kinds::invalid_length(value.size(), kFewerElements);
    return font;
  }
  return json_kinds::invalid_type(json_kinds::describe(value), kFontExpected);
}

ReadResult<CustomFont> custom_font_from_json_text(JsonTextReader& reader) {
  CustomFont font;
  const auto next = reader.peek();
  if (next == JsonTextReader::Next::Object) {
    if (auto st = reader.begin_object(); !st) return ReadError{st.error()};
    bool has_name = false;
    bool has_path = false;
    for (;;) {
      std::size_t key_offset = 0;
      auto key = reader.next_key(&key_offset);
      if (!key) return ReadError{key.error()};
      if (!key->has_value()) break;
      const std::string& name = **key;
      // Points at the flag for the key, or null for a key that is neither name nor path.
      bool* seen = name == "name" ? &has_name : name == "path" ? &has_path : nullptr;
      if (!seen) {
        if (auto skipped = reader.read_value(); !skipped) return ReadError{skipped.error()};
        continue;
      }
      if (*seen) return reader.error_at(json_kinds::duplicate_field(name).message, key_offset);
      *seen = true;
      // Reads straight into the member that matches the key.
      auto st = json_kinds::read(name == "name" ? font.name : font.path, reader);
      if (!st) return ReadError{st.error()};
    }
    // Missing keys are reported at the reader's position after the closing brace.
    if (!has_name) return reader.error_here(json_kinds::missing_field("name").message);
    if (!has_path) return reader.error_here(json_kinds::missing_field("path").message);
    return font;
  }
  if (next == JsonTextReader::Next::Array) {
    if (auto st = reader.begin_array(); !st) return ReadError{st.error()};
    // Positions 0 and 1 of the array fill name and path.
    std::string* slots[] = {&font.name, &font.path};
    for (std::size_t i = 0; i < 2; ++i) {
      auto more = reader.next_element();
      if (!more) return ReadError{more.error()};
      if (!*more) {
        // i counts the elements read so far, so [] reports 0 and ["A"] reports 1.
        return reader.error_here(json_kinds::invalid_length(i, kFontLength).message);
      }
      if (auto st = json_kinds::read(*slots[i], reader); !st) return ReadError{st.error()};
    }
    // Any third element or a missing closing bracket fails here.
    if (auto st = reader.end_fixed_array(); !st) return ReadError{st.error()};
    return font;
  }
  return json_kinds::wrong_kind_at(reader, kFontExpected);
}

// Both list readers return either the whole list or the first failing element's error.
ReadResult<std::vector<CustomFont>> custom_fonts_from_json_value(const JsonValue& value) {
  std::vector<CustomFont> fonts;
  if (auto st = read_record_list(fonts, value); !st) return ReadError{st.error()};
  return fonts;
}

ReadResult<std::vector<CustomFont>> custom_fonts_from_json_text(JsonTextReader& reader) {
  std::vector<CustomFont> fonts;
  if (auto st = read_record_list(fonts, reader); !st) return ReadError{st.error()};
  return fonts;
}

// The value form has no duplicate check because tree keys are unique; unknown keys are skipped
// without inspection.
ReadResult<Settings> settings_from_json_value(const JsonValue& value) {
  Settings settings;
  if (value.is_object()) {
    // A value tree visits keys in byte order and never repeats one.
    for (const auto& [key, field_value] : value.items()) {
      const auto row = settings_field_of_key(key);
      if (!row) continue;
      FieldReader<const JsonValue> read_this{field_value};
      if (auto st = with_field(settings, *row - 1, read_this); !st) return ReadError{st.error()};
    }
    return settings;
  }
  if (value.is_array()) {
    // Reads the first min(size, 22) elements before checking the length. So a 23-element array
    // reports invalid length 23 only if all 22 reads succeed; otherwise it gives the first field
    // error.
    const std::size_t rows = std::min(value.size(), kSettingsKeys.size());
    for (std::size_t i = 0; i < rows; ++i) {
      FieldReader<const JsonValue> read_this{value[i]};
      if (auto st = with_field(settings, i, read_this); !st) return ReadError{st.error()};
    }
    if (value.size() > kSettingsKeys.size()) {
      return json_kinds::invalid_length(value.size(), kFewerElements);
    }
    return settings;
  }
  return json_kinds::invalid_type(json_kinds::describe(value), kSettingsExpected);
}

ReadResult<Settings> settings_from_json_text(std::string_view text) {
  JsonTextReader reader(text);
  // This placeholder error is replaced in both cases that continue past the switch.
  ReadResult<Settings> settings = ReadError{};
  switch (reader.peek()) {
    case JsonTextReader::Next::Object:
      settings = settings_object_from_text(reader);
      break;
    case JsonTextReader::Next::Array:
      settings = settings_array_from_text(reader);
      break;
    default:
      // A scalar is the wrong kind; an empty or malformed text gives the syntax error.
      return json_kinds::wrong_kind_at(reader, kSettingsExpected);
  }
  if (!settings) return settings;
  // Text after the top-level value, apart from whitespace, is rejected even when the settings
  // themselves read correctly.
  if (auto st = reader.expect_end(); !st) return ReadError{st.error()};
  return settings;
}

}  // namespace chimelo
