// The system clock and sleeper used by the scheduler thread.
#include <time.h>

#include <cstdio>
#include <thread>

#include "core/scheduler.hpp"

namespace chimelo::scheduler {

namespace {

ClockReading reading_at(std::chrono::system_clock::time_point now) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch());

  ClockReading reading;
  reading.now_ts = seconds.count();

  // Re-read the zone each tick so a change of time zone reaches daily times.
  tzset();
  const time_t t = static_cast<time_t>(reading.now_ts);
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) {
    // Out of the zone library's range; fall back to UTC fields.
    gmtime_r(&t, &local);
  }
  char key[32];
  std::snprintf(key, sizeof key, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  reading.date_key = key;
  reading.weekday = local.tm_wday;
  reading.hour = local.tm_hour;
  reading.minute = local.tm_min;
  return reading;
}

}  // namespace

ClockReading read_system_clock() {
  return reading_at(std::chrono::system_clock::now());
}

ClockReading read_system_clock_next_tick() {
  return reading_at(std::chrono::system_clock::now() + kTickPeriod);
}

bool sleep_system(std::chrono::seconds period) {
  std::this_thread::sleep_for(period);
  return true;
}

}  // namespace chimelo::scheduler
