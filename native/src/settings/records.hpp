// The three records that hold all user configuration, with the values their fields take when
// a reader finds their key absent.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace chimelo {

// A JSON value tree: objects keep each key once, in ascending byte order; numbers keep their
// kind (unsigned integer, signed integer, floating point).
using JsonValue = nlohmann::json;

// A reminder's keys beyond its 17 named ones, in ascending byte order of the key.
using ExtraKeys = std::map<std::string, JsonValue, std::less<>>;

// Shared by the default settings and the settings readers.
inline constexpr std::string_view default_ui_size = "s";
inline constexpr std::string_view default_body_font = "Gamja Flower";
inline constexpr std::string_view default_title_color = "#614630";

// U+1F514 BELL.
inline constexpr std::string_view default_reminder_emoji = "\xF0\x9F\x94\x94";

// One font file that the user added.
struct CustomFont {
  std::string name;  // label in the pages' font list
  std::string path;  // font file; `bodyFont` holds this path while the font is selected

  bool operator==(const CustomFont&) const = default;
};

// One reminder. Member names are the JSON keys; member order is the key order when written.
// Default values are those a reader gives an absent key (`id`, `name`, `kind` have none).
struct Reminder {
  std::string id;
  std::string name;
  bool enabled = true;
  std::string kind;  // "daily"; anything else is an interval reminder
  std::int64_t intervalMinutes = 50;
  std::string startTime = "09:00";
  std::string endTime = "18:00";
  std::vector<std::string> times;
  std::vector<std::int64_t> weekdays{0, 1, 2, 3, 4, 5, 6};  // 0 = Sunday; empty allows every day
  std::string emoji{default_reminder_emoji};
  std::string message;
  std::string imagePath;
  bool soundOn = true;
  std::string soundPath;
  std::int64_t durationSeconds = 10;  // 0: stays until clicked
  std::string style = "image";
  bool dim = false;
  ExtraKeys extra;  // every other key of the JSON object (the pages' toast layout keys...)

  // Note: JsonValue equality treats 1 and 1.0 as equal; compare kinds separately if it matters.
  bool operator==(const Reminder&) const = default;
};

// The whole configuration. Member names are the JSON keys; member order is the key order when
// written. Default values are those a reader gives an absent key: note `reminders` is empty
// here, the three built-in reminders come only from `default_settings()`.
struct Settings {
  std::string language = "ko";
  std::string theme = "white";
  std::string bodyFont{default_body_font};
  std::vector<CustomFont> customFonts;
  std::string homeBg;
  std::string homeBgColor;
  bool homeBgDefault = false;
  bool homeBgRepeat = false;
  double homeBgScrim = 0.5;
  std::string titleColor{default_title_color};
  std::string listFontColor;
  std::string listColor;
  double listOpacity = 1.0;
  std::string uiSize{default_ui_size};
  double homeHeight = 0.0;  // 0 means the standard 428
  bool alwaysOnTop = false;
  bool titleInBar = false;
  bool autostart = false;
  bool idlePause = true;
  std::int64_t idleMinutes = 5;
  JsonValue toastDefaults;  // any JSON value, null by default
  std::vector<Reminder> reminders;

  bool operator==(const Settings&) const = default;
};

}  // namespace chimelo
