/*
 * Checks default_settings against a golden JSON file and against a table of built-in values.
 * Reminder ids come from the shared reminder_id_counter and change with every call. The golden
 * comparison therefore masks them, and a separate test checks that the three built-ins take
 * consecutive counter values in list order.
 */
#include "settings/defaults.hpp"

#include <gtest/gtest.h>

#include "settings/json_write.hpp"
#include "settings/reminder_id.hpp"
#include "test_support.hpp"

namespace chimelo {
namespace {

TEST(DefaultSettingsTest, PrettyFileMatchesGoldenWithIdsMasked) {
  const std::string written = settings_to_json_pretty(default_settings());
  std::string golden =
      testing::read_file(std::string(CHIMELO_TEST_DATA_DIR) + "/settings/default_settings.json");
  // Guards the back() calls below, which need a non-empty string.
  ASSERT_FALSE(golden.empty());
  if (golden.back() == '\n') golden.pop_back();  // tolerate an editor's final line feed
  EXPECT_EQ(testing::mask_reminder_ids(written), golden);
  // The pretty writer ends at the closing brace with no final line feed.
  EXPECT_EQ(written.back(), '}');
}

TEST(DefaultSettingsTest, BuiltInsTakeConsecutiveIdsInTableOrder) {
  // peek_counter gives the value the next id will take, so the built-ins must end in _next, _next
  // + 1 and _next + 2.
  const auto next = reminder_id_counter().peek_counter();
  const Settings s = default_settings();
  ASSERT_EQ(s.reminders.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(s.reminders[i].id.starts_with("r")) << s.reminders[i].id;
    EXPECT_TRUE(s.reminders[i].id.ends_with("_" + std::to_string(next + i))) << s.reminders[i].id;
  }
  // Each call draws new ids.
  EXPECT_NE(default_settings().reminders[0].id, s.reminders[0].id);
}

TEST(DefaultSettingsTest, BuiltInRemindersHoldTheTabledValues) {
  const Settings s = default_settings();
  struct Expected {
    const char* name;
    const char* kind;
    std::int64_t interval;
    std::vector<std::string> times;
    const char* emoji;
    const char* message;
  };
  // The third built-in is daily but still carries an interval of 50 minutes.
  const Expected expected[] = {
      {"물 마시기", "interval", 50, {"09:00"}, "\U0001F4A7", "물 마실 시간이에요!"},
      {"스트레칭", "interval", 90, {"09:00"}, "\U0001F9D8", "자세 펴고 어깨 쫙~ 스트레칭!"},
      {"영양제\u00B7약",
       "daily",
       50,
       {"09:00", "21:00"},
       "\U0001F48A",
       "영양제\u00B7약 먹을 시간이에요!"},
  };
  ASSERT_EQ(s.reminders.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const Reminder& r = s.reminders[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(r.name, expected[i].name);
    EXPECT_EQ(r.kind, expected[i].kind);
    EXPECT_EQ(r.intervalMinutes, expected[i].interval);
    EXPECT_EQ(r.times, expected[i].times);
    EXPECT_EQ(r.emoji, expected[i].emoji);
    EXPECT_EQ(r.message, expected[i].message);
    EXPECT_TRUE(r.enabled);
    // All three built-ins share the same window, weekdays, sound, duration and style defaults.
    EXPECT_EQ(r.startTime, "09:00");
    EXPECT_EQ(r.endTime, "18:00");
    EXPECT_EQ(r.weekdays, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(r.soundOn);
    EXPECT_EQ(r.durationSeconds, 10);
    EXPECT_EQ(r.style, "image");
    EXPECT_FALSE(r.dim);
    EXPECT_TRUE(r.imagePath.empty());
    EXPECT_TRUE(r.soundPath.empty());
    EXPECT_TRUE(r.extra.empty());
  }
}

}  // namespace
}  // namespace chimelo
