// The records as JSON text: every key in record order, then a reminder's extra keys.
#include <cstdint>

#include "settings/json_value_writer.hpp"
#include "settings/json_write.hpp"

namespace chimelo {
namespace {

// A write is one pass with no intermediate tree, into a buffer sized up front from the
// record so that it seldom grows and moves.
constexpr std::size_t kInitialBuffer = 128;
// The Settings hint adds kPerReminder for each reminder, plus the byte lengths of homeBg and
// bodyFont, to this base.
constexpr std::size_t kSettingsBase = 1024;
constexpr std::size_t kPerReminder = 768;  // a pretty reminder with a few layout keys

// For example, two reminders, a 100-byte homeBg and the 12-byte default font give 1024 + 2 * 768 +
// 100 + 12 = 2672 bytes reserved.
std::size_t size_hint(const Settings& s) {
  return kSettingsBase + s.reminders.size() * kPerReminder + s.homeBg.size() + s.bodyFont.size();
}
// Reminder and CustomFont reach this template. For Settings the plain overload above is preferred,
// since overload resolution favours a non-template when the match is equally good.
template <class Record>
std::size_t size_hint(const Record&) {
  return kInitialBuffer;
}

// Scalar writers append only the value and ignore the layout; only containers use the layout, for
// their nested contents.
void put(std::string& out, const std::string& v, JsonLayout) {
  append_json_string(out, v);
}
void put(std::string& out, bool v, JsonLayout) {
  out += v ? "true" : "false";
}
void put(std::string& out, std::int64_t v, JsonLayout) {
  out += std::to_string(v);
}
void put(std::string& out, double v, JsonLayout) {
  append_json_double(out, v);
}
void put(std::string& out, const JsonValue& v, JsonLayout layout) {
  append_json_value(out, v, layout);
}
// These are declared before the vector template because its element call must find them.
// Argument-dependent lookup would not find them, since they live in the unnamed namespace and not
// in the records' own namespace.
void put(std::string& out, const CustomFont& font, JsonLayout layout);
void put(std::string& out, const Reminder& reminder, JsonLayout layout);

// Calls element() once before each element and close() after the last, so an empty vector still
// writes a complete empty array.
template <class T>
void put(std::string& out, const std::vector<T>& list, JsonLayout layout) {
  JsonArrayOut array(out, layout);
  for (const auto& element : list) put(out, element, array.element());
  array.close();
}

void put(std::string& out, const CustomFont& font, JsonLayout layout) {
  JsonObjectOut o(out, layout);
  put(out, font.name, o.key("name"));
  put(out, font.path, o.key("path"));
  o.close();
}

// The named keys go out in the same order as the Reminder members and the reader's kNamedKeys.
void put(std::string& out, const Reminder& r, JsonLayout layout) {
  JsonObjectOut o(out, layout);
  put(out, r.id, o.key("id"));
  put(out, r.name, o.key("name"));
  put(out, r.enabled, o.key("enabled"));
  put(out, r.kind, o.key("kind"));
  put(out, r.intervalMinutes, o.key("intervalMinutes"));
  put(out, r.startTime, o.key("startTime"));
  put(out, r.endTime, o.key("endTime"));
  put(out, r.times, o.key("times"));
  put(out, r.weekdays, o.key("weekdays"));
  put(out, r.emoji, o.key("emoji"));
  put(out, r.message, o.key("message"));
  put(out, r.imagePath, o.key("imagePath"));
  put(out, r.soundOn, o.key("soundOn"));
  put(out, r.soundPath, o.key("soundPath"));
  put(out, r.durationSeconds, o.key("durationSeconds"));
  put(out, r.style, o.key("style"));
  put(out, r.dim, o.key("dim"));
  // The map keeps byte order, so the extra keys follow `dim` sorted.
  for (const auto& [key, value] : r.extra) put(out, value, o.key(key));
  o.close();
}

// All 22 keys are written every time, in Settings member order, even those still at their
// defaults.
void put(std::string& out, const Settings& s, JsonLayout layout) {
  JsonObjectOut o(out, layout);
  put(out, s.language, o.key("language"));
  put(out, s.theme, o.key("theme"));
  put(out, s.bodyFont, o.key("bodyFont"));
  put(out, s.customFonts, o.key("customFonts"));
  put(out, s.homeBg, o.key("homeBg"));
  put(out, s.homeBgColor, o.key("homeBgColor"));
  put(out, s.homeBgDefault, o.key("homeBgDefault"));
  put(out, s.homeBgRepeat, o.key("homeBgRepeat"));
  put(out, s.homeBgScrim, o.key("homeBgScrim"));
  put(out, s.titleColor, o.key("titleColor"));
  put(out, s.listFontColor, o.key("listFontColor"));
  put(out, s.listColor, o.key("listColor"));
  put(out, s.listOpacity, o.key("listOpacity"));
  put(out, s.uiSize, o.key("uiSize"));
  put(out, s.homeHeight, o.key("homeHeight"));
  put(out, s.alwaysOnTop, o.key("alwaysOnTop"));
  put(out, s.titleInBar, o.key("titleInBar"));
  put(out, s.autostart, o.key("autostart"));
  put(out, s.idlePause, o.key("idlePause"));
  put(out, s.idleMinutes, o.key("idleMinutes"));
  put(out, s.toastDefaults, o.key("toastDefaults"));
  put(out, s.reminders, o.key("reminders"));
  o.close();
}

// Reserves the hint first so that the single put pass seldom reallocates; the returned string is
// the whole document.
template <class Record>
std::string write(const Record& record, JsonLayout layout) {
  std::string out;
  out.reserve(size_hint(record));
  put(out, record, layout);
  return out;
}

}  // namespace

// Each public writer pairs one record type with one layout; pretty and compact go through the same
// put calls, so they write the same keys in the same order.
std::string settings_to_json_pretty(const Settings& s) {
  return write(s, JsonLayout::pretty());
}
std::string settings_to_json_compact(const Settings& s) {
  return write(s, JsonLayout::compact());
}
std::string reminder_to_json_compact(const Reminder& r) {
  return write(r, JsonLayout::compact());
}
std::string reminder_to_json_pretty(const Reminder& r) {
  return write(r, JsonLayout::pretty());
}
std::string custom_font_to_json_compact(const CustomFont& f) {
  return write(f, JsonLayout::compact());
}
std::string custom_font_to_json_pretty(const CustomFont& f) {
  return write(f, JsonLayout::pretty());
}

}  // namespace chimelo
