/*
 * Drives scheduler_tick directly on a SchedulerState and Settings, one reading at a time, to pin
 * the scheduling rules. Interval reminders are armed on first sight, fire once when due and re-arm
 * from the firing tick. They lose their next_due entry outside an inclusive active window that may
 * wrap past midnight. Daily reminders fire once per time text and date key on allowed weekdays,
 * and the fired keys are dropped when the date key changes. The tests also cover pausing, disabled
 * reminders, saturation of huge values, reminders sharing an id, and the order and content of what
 * is returned.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/scheduler.hpp"
#include "scheduler_test_support.hpp"

namespace chimelo::scheduler {
namespace {

using testing::at;
using testing::daily_reminder;
using testing::ids;
using testing::interval_reminder;
using testing::settings_with;
using Ids = std::vector<std::string>;

// One tick of a scenario: when it runs, what it shows, and the next-due
// entry of reminder "r" afterwards (nullopt: no entry).
struct Step {
  ClockReading now;
  Ids shown;
  std::optional<std::int64_t> next_due;
};

// After every tick, checks both the returned ids and reminder r's next_due entry, so one step can
// pin arming, firing and dropping.
void run_steps(state::SchedulerState& state, const chimelo::Settings& settings,
               const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i) + " at " + step.now.date_key + " " +
                 std::to_string(step.now.hour) + ":" + std::to_string(step.now.minute));
    EXPECT_EQ(ids(scheduler_tick(state, settings, false, step.now)), step.shown);
    const auto entry = state.next_due.find("r");
    // A missing entry compares as nullopt.
    EXPECT_EQ(entry == state.next_due.end() ? std::nullopt : std::optional{entry->second},
              step.next_due);
  }
}

TEST(SchedulerTick, IntervalReminderArmsFiresRearmsAndLeavesItsWindow) {
  state::SchedulerState state;
  state.next_due["r"] = 0;  // stale entry from earlier in the run
  const auto settings = settings_with({interval_reminder("r", 50)});
  // Arming adds 50 minutes to the tick that first sees r inside the window: 09:00:05 + 3000 s =
  // 09:50:05.
  const auto armed = at(0, 9, 0, 5).now_ts + 50 * 60;
  // Re-arming counts from the firing tick, not from the old due time: 09:50:20 + 3000 s =
  // 10:40:20, so 10:40:19 is one second early.
  const auto refire = at(0, 9, 50, 20).now_ts + 50 * 60;
  // At 17:59:00, long after 10:40:20, r fires only once and re-arms for 18:49:00, which the
  // 18:00:40 tick leaves in place.
  run_steps(state, settings,
            {
                {at(0, 8, 59, 50), {}, std::nullopt},  // outside: entry dropped
                {at(0, 9, 0, 5), {}, armed},           // first sight arms, no pop-up
                {at(0, 9, 50, 4), {}, armed},          // one second early
                {at(0, 9, 50, 20), {"r"}, refire},     // due: fires, re-arms from now
                {at(0, 10, 40, 19), {}, refire},
                {at(0, 17, 59, 0), {"r"}, at(0, 17, 59, 0).now_ts + 3000},
                {at(0, 18, 0, 40), {}, at(0, 17, 59, 0).now_ts + 3000},  // end minute inside
                {at(0, 18, 1, 0), {}, std::nullopt},                     // outside again
            });
}

TEST(SchedulerTick, OverdueIntervalFiresOnceThenCountsFromThatTick) {
  state::SchedulerState state;
  // Due at 10:00 but first seen at 13:07:30, r gives one pop-up rather than one per missed
  // interval, and the next due is 13:57:30.
  state.next_due["r"] = at(0, 10, 0).now_ts;
  const auto settings = settings_with({interval_reminder("r", 50)});
  run_steps(state, settings,
            {
                {at(0, 13, 7, 30), {"r"}, at(0, 13, 7, 30).now_ts + 3000},
                {at(0, 13, 7, 45), {}, at(0, 13, 7, 30).now_ts + 3000},
            });
}

TEST(SchedulerTick, ActiveWindowBoundsAreInclusiveAndMayWrapMidnight) {
  struct Case {
    const char* start;
    const char* end;
    int hour;
    int minute;
    bool inside;
  };
  // Both bounds become minutes of the day as hours * 60 + minutes. When start exceeds end the
  // window wraps, so 22:00-06:00 covers now >= 1320 or now <= 360, and equal bounds cover only
  // that one minute. If either bound fails to parse, no window applies.
  const Case cases[] = {
      {"09:00", "18:00", 9, 0, true},
      {"09:00", "18:00", 18, 0, true},
      {"09:00", "18:00", 8, 59, false},
      {"09:00", "18:00", 18, 1, false},
      {"22:00", "06:00", 23, 30, true},
      {"22:00", "06:00", 5, 59, true},
      {"22:00", "06:00", 6, 0, true},
      {"22:00", "06:00", 12, 0, false},
      {"22:00", "06:00", 21, 59, false},
      {"12:30", "12:30", 12, 30, true},
      {"12:30", "12:30", 12, 31, false},
      {"12:30", "12:30", 12, 29, false},
      {"9", "18:00", 3, 0, true},  // unparsable start: no window at all
      {"09:00", "6pm", 23, 0, true},
      {"", "", 0, 0, true},
      {"7:75", "8:00", 8, 15, true},  // 7:75 is minute 495 = 08:15
      {"7:75", "8:00", 8, 14, false},
      {"-1:30", "00:10", 0, 5, true},     // start -30 <= now
      {"24:00", "23:00", 23, 30, false},  // start 1440 > end: wraps, but no minute reaches 1440
      {"9223372036854775807:59", "00:00", 0, 0, true},   // saturates instead of overflowing
      {"00:00", "-9223372036854775808:-1", 0, 0, true},  // end saturates to the minimum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "-" + c.end + " at " + std::to_string(c.hour) + ":" +
                 std::to_string(c.minute));
    state::SchedulerState state;
    state.next_due["r"] = 0;  // overdue: fires when inside, dropped when outside
    const auto settings = settings_with({interval_reminder("r", 5, c.start, c.end)});
    const auto shown = scheduler_tick(state, settings, false, at(0, c.hour, c.minute));
    EXPECT_EQ(shown.size(), c.inside ? 1u : 0u);
    // Inside the window, firing re-arms r, so the entry stays; outside, the entry is removed.
    EXPECT_EQ(state.next_due.contains("r"), c.inside);
  }
}

TEST(SchedulerTick, IntervalBelowOneMinuteCountsAsOne) {
  for (std::int64_t minutes :
       {std::int64_t{0}, std::int64_t{-5}, std::numeric_limits<std::int64_t>::min()}) {
    SCOPED_TRACE(minutes);
    state::SchedulerState state;
    const auto settings = settings_with({interval_reminder("r", minutes)});
    run_steps(state, settings,
              {
                  {at(0, 10, 0, 0), {}, at(0, 10, 1, 0).now_ts},
                  {at(0, 10, 0, 45), {}, at(0, 10, 1, 0).now_ts},
                  {at(0, 10, 1, 0), {"r"}, at(0, 10, 2, 0).now_ts},
              });
  }
}

TEST(SchedulerTick, HugeIntervalSaturatesAndNeverFires) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // kMax and kMax / 60 + 1 overflow when turned into seconds; kMax / 60 fits as seconds but
  // overflows once added to now_ts. Each of them must saturate next_due to kMax.
  for (std::int64_t minutes : {kMax, kMax / 60 + 1, kMax / 60}) {
    SCOPED_TRACE(minutes);
    state::SchedulerState state;
    const auto settings = settings_with({interval_reminder("r", minutes, "", "")});
    ClockReading now = at(0, 10, 0);
    EXPECT_TRUE(scheduler_tick(state, settings, false, now).empty());
    EXPECT_EQ(state.next_due.at("r"), kMax);
    // A reminder fires once now_ts reaches next_due, so kMax - 1 still falls short.
    now.now_ts = kMax - 1;  // the far future still is not due
    EXPECT_TRUE(scheduler_tick(state, settings, false, now).empty());
  }
}

TEST(SchedulerTick, ClearedNextDueRearmsWithoutFiring) {
  state::SchedulerState state;
  const auto settings = settings_with({interval_reminder("r", 1)});
  scheduler_tick(state, settings, false, at(0, 10, 0));
  state.next_due.clear();  // what a settings save does
  // r was armed for 10:01, but after the clear, 10:05 counts as first sight and only re-arms, even
  // though the old due time has passed.
  run_steps(state, settings,
            {
                {at(0, 10, 5), {}, at(0, 10, 6).now_ts},
                {at(0, 10, 6), {"r"}, at(0, 10, 7).now_ts},
            });
}

TEST(SchedulerTick, KindIsDailyOnlyWhenExactlyLowerCase) {
  // Only the exact text daily selects daily handling; every other kind, including an empty one,
  // falls back to interval handling.
  for (const char* kind : {"Daily", "DAILY", "daily ", "", "interval", "weekly"}) {
    SCOPED_TRACE(kind);
    state::SchedulerState state;
    auto reminder = daily_reminder("r", {"10:00"});
    reminder.kind = kind;
    reminder.intervalMinutes = 1;
    const auto settings = settings_with({reminder});
    // Treated as an interval reminder: armed, not fired at its daily time.
    EXPECT_TRUE(scheduler_tick(state, settings, false, at(0, 10, 0)).empty());
    EXPECT_TRUE(state.next_due.contains("r"));
    // No daily key is recorded, so the 10:00 time was never checked.
    EXPECT_TRUE(state.fired.empty());
  }
}

TEST(SchedulerTick, DailyTimeFiresOnceInItsMinuteOnAllowedDays) {
  state::SchedulerState state;
  // Weekdays 1 to 5 are Monday to Friday under the 0 = Sunday numbering.
  const auto settings = settings_with({daily_reminder("d", {"09:00"}, {1, 2, 3, 4, 5})});
  struct Tick {
    ClockReading now;
    bool shown;
  };
  // After the 09:00:05 pop-up, later ticks in that minute find the key already fired, and 09:01:05
  // is past the minute. Day 7 at 09:00:59 still lies in the 09:00 minute.
  const Tick ticks[] = {
      {at(0, 8, 59, 50), false}, {at(0, 9, 0, 5), true},  // Monday
      {at(0, 9, 0, 20), false},  {at(0, 9, 0, 35), false}, {at(0, 9, 0, 50), false},
      {at(0, 9, 1, 5), false},   {at(1, 9, 0, 10), true},   // Tuesday: new date key
      {at(5, 9, 0, 10), false},  {at(6, 9, 0, 10), false},  // Saturday, Sunday
      {at(7, 9, 0, 59), true},                              // Monday again
  };
  for (const auto& tick : ticks) {
    SCOPED_TRACE(tick.now.date_key + " " + std::to_string(tick.now.now_ts));
    EXPECT_EQ(scheduler_tick(state, settings, false, tick.now).size(), tick.shown ? 1u : 0u);
  }
  EXPECT_EQ(state.today, "20240108");
  // Earlier days' keys were dropped as each new date key arrived, leaving only day 7's key.
  EXPECT_EQ(state.fired, (std::unordered_set<std::string>{"d|09:00|20240108"}));
}

TEST(SchedulerTick, DailyWeekdaysAndTimesEdgeCases) {
  struct Case {
    const char* what;
    std::vector<std::string> times;
    std::vector<std::int64_t> weekdays;
    int day;  // 0 = Monday
    std::size_t shown;
  };
  // Times are keyed by their text, so three spellings of 09:00 fire three times, while a repeated
  // text shares one key. Daily times are not folded into minutes of the day: 33:-1440 would give
  // 1980 - 1440 = 540 = 09:00 under the window arithmetic, yet it does not fire.
  const Case cases[] = {
      {"empty weekdays allow every day", {"09:00"}, {}, 5, 1},
      {"out-of-range weekdays never match", {"09:00"}, {7, -1, 8, -6}, 0, 0},
      {"weekday 1 is Monday", {"09:00"}, {1}, 0, 1},
      {"weekday 0 is Sunday", {"09:00"}, {0}, 6, 1},
      {"differently written times are two keys", {"9:00", "09:00", " 9:0"}, {}, 0, 3},
      {"the same text twice fires once", {"09:00", "09:00"}, {}, 0, 1},
      {"9am and 25:00 never fire", {"9am", "25:00", "33:-1440"}, {}, 0, 0},
      {"only the current minute", {"08:59", "09:01", "10:00"}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    state::SchedulerState state;
    const auto settings = settings_with({daily_reminder("d", c.times, c.weekdays)});
    // Every case ticks at 09:00:20 on the given day, and the number shown must equal the number of
    // keys recorded.
    EXPECT_EQ(scheduler_tick(state, settings, false, at(c.day, 9, 0, 20)).size(), c.shown);
    EXPECT_EQ(state.fired.size(), c.shown);
  }
}

TEST(SchedulerTick, DailyKeyJoinsIdTimeAsWrittenAndDateKey) {
  state::SchedulerState state;
  const auto settings = settings_with({daily_reminder("r1_2", {" 9:00"})});
  // Day 2 has date key 20240103, and the time text keeps its leading space in the key.
  scheduler_tick(state, settings, false, at(2, 9, 0));
  EXPECT_EQ(state.fired, (std::unordered_set<std::string>{"r1_2| 9:00|20240103"}));
}

TEST(SchedulerTick, PauseLeavesStateAloneAndResumeCatchesUp) {
  state::SchedulerState state;
  const auto settings =
      settings_with({interval_reminder("r", 120, "", ""), daily_reminder("d", {"09:00"})});
  // Day 0: arm the interval reminder (due 10:00) and fire the daily time.
  scheduler_tick(state, settings, false, at(0, 8, 0));
  EXPECT_EQ(ids(scheduler_tick(state, settings, false, at(0, 9, 0))), Ids{"d"});
  // The snapshot is used to show that paused ticks leave every field untouched.
  const state::SchedulerState before = state;

  // Paused across midnight and into the next day's 09:00 minute.
  for (const auto& now : {at(0, 23, 59, 50), at(1, 0, 0, 5), at(1, 9, 0, 5)}) {
    // Paused ticks do not even roll today over at midnight.
    EXPECT_TRUE(scheduler_tick(state, settings, true, now).empty());
    EXPECT_EQ(state.today, before.today);
    EXPECT_EQ(state.fired, before.fired);
    EXPECT_EQ(state.next_due, before.next_due);
  }

  // Resumed in the same minute: the overdue interval fires once, the new
  // day's daily key is not in `fired` yet.
  EXPECT_EQ(ids(scheduler_tick(state, settings, false, at(1, 9, 0, 20))), (Ids{"r", "d"}));
  EXPECT_EQ(state.today, "20240102");
  EXPECT_EQ(state.fired, (std::unordered_set<std::string>{"d|09:00|20240102"}));
  // r is re-armed from the resume tick: 09:00:20 + 7200 s = 11:00:20 on day 1.
  EXPECT_EQ(state.next_due.at("r"), at(1, 9, 0, 20).now_ts + 7200);
  EXPECT_TRUE(scheduler_tick(state, settings, false, at(1, 9, 0, 35)).empty());
}

TEST(SchedulerTick, DisabledRemindersOnlyRollTheDayOver) {
  state::SchedulerState state;
  state.today = "20240101";
  state.fired = {"d|09:00|20240101"};
  state.next_due["r"] = 0;
  auto interval = interval_reminder("r", 1, "", "");
  auto daily = daily_reminder("d", {"09:00"});
  interval.enabled = false;
  daily.enabled = false;
  const auto settings = settings_with({interval, daily});

  // Disabled reminders are skipped, but the date change still empties fired and updates today.
  EXPECT_TRUE(scheduler_tick(state, settings, false, at(1, 9, 0)).empty());
  EXPECT_EQ(state.today, "20240102");
  EXPECT_TRUE(state.fired.empty());
  EXPECT_EQ(state.next_due.at("r"), 0);  // kept until a save clears the map

  // Even with no reminders at all, a tick rolls the date key.
  EXPECT_TRUE(scheduler_tick(state, settings_with({}), false, at(2, 0, 0)).empty());
  EXPECT_EQ(state.today, "20240103");
}

TEST(SchedulerTick, RemindersSharingAnIdShareTheirState) {
  state::SchedulerState state;
  const auto settings =
      settings_with({interval_reminder("r", 10, "", ""), interval_reminder("r", 20, "", "")});
  // The first arms the shared entry, the second then finds it not yet due.
  EXPECT_TRUE(scheduler_tick(state, settings, false, at(0, 10, 0)).empty());
  // The 10-minute gap comes from the first reminder; the second finds the same entry and leaves it
  // unchanged.
  EXPECT_EQ(state.next_due.at("r"), at(0, 10, 10).now_ts);
  // The first fires and re-arms 10 minutes on; the second is then not due.
  EXPECT_EQ(ids(scheduler_tick(state, settings, false, at(0, 10, 10))), Ids{"r"});
  EXPECT_EQ(state.next_due.at("r"), at(0, 10, 20).now_ts);

  const auto twins =
      settings_with({daily_reminder("d", {"09:00"}), daily_reminder("d", {"09:00"})});
  // Both twins build the key d|09:00|20240101, so the second finds it already fired.
  EXPECT_EQ(scheduler_tick(state, twins, false, at(0, 9, 0)).size(), 1u);
}

TEST(SchedulerTick, ShowsRemindersInListOrderAsCopiedFromTheSettings) {
  state::SchedulerState state;
  auto a = interval_reminder("a", 1, "", "");
  a.message = "drink";
  a.extra["posX"] = 0.25;
  const auto settings = settings_with(
      {daily_reminder("d1", {"10:00"}), a, daily_reminder("d2", {"10:00", "10:00 "})});
  state.next_due["a"] = 0;
  // d1 and d2 hit their 10:00 minute and a is overdue. d2 appears twice because "10:00" and "10:00
  // " with a trailing space are separate keys.
  const auto shown = scheduler_tick(state, settings, false, at(0, 10, 0));
  EXPECT_EQ(ids(shown), (Ids{"d1", "a", "d2", "d2"}));
  // The returned reminder equals the settings entry field for field, including message and extra.
  EXPECT_EQ(shown[1], a);
}

}  // namespace
}  // namespace chimelo::scheduler
