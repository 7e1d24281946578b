/*
 * Checks that one call to read_system_clock gives a UTC timestamp taken between two surrounding
 * system_clock reads, together with local calendar fields that match the current TZ. Each zone is
 * set through a TimeZone guard. The expected fields are rebuilt by shifting the timestamp by a
 * known offset and formatting it as UTC, so the check does not rely on the system's zone data.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/scheduler.hpp"

namespace chimelo::scheduler {
namespace {

// Sets TZ for one test and restores it afterwards.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // When TZ was unset, saved_ stays empty, so the destructor unsets TZ again instead of setting
    // it to an empty string.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// The fields a reading must have for `ts` in the current TZ.
ClockReading expected_fields(std::int64_t ts, int offset_seconds) {
  // Adding the zone offset and formatting with gmtime_r gives the local wall-clock fields: for
  // KST-9, a ts of 0 becomes 09:00 on 1970-01-01.
  const time_t shifted = static_cast<time_t>(ts + offset_seconds);
  struct tm t {};
  gmtime_r(&shifted, &t);
  char key[16];
  // %Y%m%d writes eight digits plus the terminator, which fits in the 16-byte buffer.
  std::strftime(key, sizeof key, "%Y%m%d", &t);
  return ClockReading{ts, key, t.tm_wday, t.tm_hour, t.tm_min};
}

TEST(SystemClock, OneReadingGivesUtcSecondsAndLocalFields) {
  // POSIX TZ offsets count westward as positive, so KST-9 is nine hours ahead of UTC and XYZ+11:30
  // is eleven and a half hours behind, hence the negative offset.
  for (const auto& [zone, offset] : {std::pair{"UTC0", 0}, std::pair{"KST-9", 9 * 3600},
                                     std::pair{"XYZ+11:30", -(11 * 3600 + 1800)}}) {
    SCOPED_TRACE(zone);
    const TimeZone tz(zone);
    // now_ts is whole seconds, so both bounds are floored the same way before the range check.
    const auto before = std::chrono::floor<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const ClockReading reading = read_system_clock();
    const auto after = std::chrono::floor<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    ASSERT_GE(reading.now_ts, before);
    ASSERT_LE(reading.now_ts, after);

    const ClockReading expected = expected_fields(reading.now_ts, offset);
    EXPECT_EQ(reading.date_key, expected.date_key);
    EXPECT_EQ(reading.weekday, expected.weekday);
    EXPECT_EQ(reading.hour, expected.hour);
    EXPECT_EQ(reading.minute, expected.minute);
    EXPECT_EQ(reading.date_key.size(), 8u);
  }
}

}  // namespace
}  // namespace chimelo::scheduler
