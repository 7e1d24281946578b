#include "settings/defaults.hpp"

#include <utility>

#include "settings/reminder_id.hpp"

namespace chimelo {
namespace {

// Every built-in reminder shares these values; the kind-specific ones are still filled so the
// editor shows sensible values when the user switches the kind.
Reminder builtin(std::string name, std::string kind, std::int64_t interval_minutes,
                 std::vector<std::string> times, std::string emoji, std::string message) {
  Reminder r;
  r.id = new_reminder_id();
  r.name = std::move(name);
  r.enabled = true;
  r.kind = std::move(kind);
  r.intervalMinutes = interval_minutes;
  r.startTime = "09:00";
  r.endTime = "18:00";
  r.times = std::move(times);
  r.weekdays = {0, 1, 2, 3, 4, 5, 6};
  r.emoji = std::move(emoji);
  r.message = std::move(message);
  r.soundOn = true;
  r.durationSeconds = 10;
  r.style = "image";
  r.dim = false;
  return r;
}

}  // namespace

Settings default_settings() {
  Settings s;
  // Ids are drawn in table order: each call to builtin() takes the next counter value.
  s.reminders.push_back(builtin("물 마시기", "interval", 50, {"09:00"},
                                "\xF0\x9F\x92\xA7",  // U+1F4A7 droplet
                                "물 마실 시간이에요!"));
  s.reminders.push_back(builtin("스트레칭", "interval", 90, {"09:00"},
                                "\xF0\x9F\xA7\x98",  // U+1F9D8 person in lotus position
                                "자세 펴고 어깨 쫙~ 스트레칭!"));
  s.reminders.push_back(builtin("영양제\xC2\xB7약", "daily", 50, {"09:00", "21:00"},
                                "\xF0\x9F\x92\x8A",  // U+1F48A pill
                                "영양제\xC2\xB7약 먹을 시간이에요!"));
  return s;
}

}  // namespace chimelo
