// Builders for scheduler tests: reminders and clock readings on a fixed
// calendar (day 0 is Monday 2024-01-01).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/scheduler.hpp"
#include "settings/records.hpp"

namespace chimelo::scheduler::testing {

// 2024-01-01 00:00:00 in the test calendar's own zone.
inline constexpr std::int64_t kDay0 = 1704067200;

// Builds a reading on the fixed calendar without any time zone. For example, day 2 at 09:05 gives
// now_ts kDay0 + 172800 + 32700, date key 20240103 and weekday 3. Weekdays use 0 = Sunday, so day
// 0 (Monday) is weekday 1.
inline ClockReading at(int day, int hour, int minute, int second = 0) {
  ClockReading reading;
  reading.now_ts = kDay0 + std::int64_t{day} * 86400 + hour * 3600 + minute * 60 + second;
  // Days 0..27 stay in January 2024.
  reading.date_key = "202401" + std::string(day < 9 ? "0" : "") + std::to_string(day + 1);
  reading.weekday = (1 + day) % 7;
  reading.hour = hour;
  reading.minute = minute;
  return reading;
}

// The name is copied from the id; passing empty start and end texts gives a reminder whose active
// window never excludes it.
inline chimelo::Reminder interval_reminder(std::string id, std::int64_t minutes,
                                           std::string start = "09:00", std::string end = "18:00") {
  chimelo::Reminder r;
  r.id = std::move(id);
  r.name = r.id;
  r.kind = "interval";
  r.intervalMinutes = minutes;
  r.startTime = std::move(start);
  r.endTime = std::move(end);
  return r;
}

// The default weekday list holds every value from 0 to 6, so the reminder is allowed on all days.
inline chimelo::Reminder daily_reminder(std::string id, std::vector<std::string> times,
                                        std::vector<std::int64_t> weekdays = {0, 1, 2, 3, 4, 5,
                                                                              6}) {
  chimelo::Reminder r;
  r.id = std::move(id);
  r.name = r.id;
  r.kind = "daily";
  r.times = std::move(times);
  r.weekdays = std::move(weekdays);
  return r;
}

inline chimelo::Settings settings_with(std::vector<chimelo::Reminder> reminders) {
  chimelo::Settings s;
  s.reminders = std::move(reminders);
  return s;
}

// Reduces shown or stored reminders to their ids, keeping their order, for comparison with
// expected id lists.
inline std::vector<std::string> ids(const std::vector<chimelo::Reminder>& reminders) {
  std::vector<std::string> out;
  for (const auto& r : reminders) out.push_back(r.id);
  return out;
}

}  // namespace chimelo::scheduler::testing
