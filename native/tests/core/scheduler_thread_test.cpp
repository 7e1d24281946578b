/*
 * Exercises the threaded side of the scheduler: scheduler_loop and run_scheduler_pass working on a
 * shared state::AppState, with the clock, sleep and pop-up supplied as hooks. ScriptedClock feeds
 * fixed readings or failures, and CountingSleeper decides how many passes the loop makes. The
 * tests check pausing, surviving thrown exceptions, that no lock is held while a reminder is
 * shown, and that each pass uses the current settings. The look-ahead tests run passes 15 seconds
 * apart and check that a reminder is prepared one pass before it is shown, without changing
 * scheduler state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/scheduler.hpp"
#include "core/state.hpp"
#include "scheduler_test_support.hpp"

namespace chimelo::scheduler {
namespace {

using namespace std::chrono_literals;
using testing::at;
using testing::daily_reminder;
using testing::interval_reminder;
using testing::settings_with;

// Clock readings handed out in order; an empty optional makes the read throw.
struct ScriptedClock {
  std::vector<std::optional<ClockReading>> readings;
  std::size_t reads = 0;

  ClockReading operator()() {
    // vector::at throws std::out_of_range once the script is used up, so an empty script makes any
    // read fail.
    const auto& next = readings.at(reads++);
    if (!next) throw std::runtime_error("clock failed");
    return *next;
  }
};

// Lets the loop run `passes` times, recording each requested period.
struct CountingSleeper {
  int passes;
  std::vector<std::chrono::seconds> periods;

  bool operator()(std::chrono::seconds period) {
    periods.push_back(period);
    // Returns true for the first `passes` calls and false after that, so a loop that sleeps before
    // each pass records passes + 1 periods.
    return static_cast<int>(periods.size()) <= passes;
  }
};

TEST(SchedulerLoop, SleepsFifteenSecondsBeforeEachPassAndShowsDueReminders) {
  state::AppState app(settings_with({daily_reminder("d", {"09:00"})}));
  ScriptedClock clock{{at(0, 8, 59, 50), at(0, 9, 0, 5), at(0, 9, 0, 20)}};
  CountingSleeper sleeper{3, {}};
  std::vector<std::string> shown;

  SchedulerHooks hooks;
  hooks.clock = std::ref(clock);
  hooks.sleep = std::ref(sleeper);
  hooks.show_reminder = [&](const chimelo::Reminder& r) { shown.push_back(r.id); };
  scheduler_loop(app, hooks);

  // Three passes need four sleeps: the fourth sleep returns false and ends the loop after exactly
  // three clock reads.
  EXPECT_EQ(sleeper.periods, std::vector<std::chrono::seconds>(4, 15s));
  EXPECT_EQ(clock.reads, 3u);
  // 08:59:50 is before the time and 09:00:05 fires; 09:00:20 is in the same minute, whose key is
  // already fired.
  EXPECT_EQ(shown, std::vector<std::string>{"d"});
}

TEST(SchedulerLoop, AFailedPassDoesNotEndTheLoop) {
  state::AppState app(settings_with({daily_reminder("a", {"09:00"}), daily_reminder("b", {"09:00"}),
                                     daily_reminder("c", {"09:01"})}));
  // The first read throws, yet the passes at 09:00 and 09:01 must still run.
  ScriptedClock clock{{std::nullopt, at(0, 9, 0), at(0, 9, 1)}};
  CountingSleeper sleeper{3, {}};
  std::vector<std::string> shown;

  SchedulerHooks hooks;
  hooks.clock = std::ref(clock);
  hooks.sleep = std::ref(sleeper);
  hooks.show_reminder = [&](const chimelo::Reminder& r) {
    shown.push_back(r.id);
    if (r.id == "a") throw std::runtime_error("pop-up failed");
  };
  scheduler_loop(app, hooks);

  // The clock failure skipped pass 1; "a" failing to show did not lose "b".
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(SchedulerPass, PausedPassReadsNothingAndShowsNothing) {
  state::AppState app(settings_with({interval_reminder("r", 1, "", "")}));
  // A next_due of 0 makes the reminder overdue, so only the pause can stop it from being shown.
  app.scheduler_state.with([](state::SchedulerState& s) { s.next_due["r"] = 0; });
  app.paused.store(true);
  ScriptedClock clock{{}};  // any read would throw
  int shown = 0;

  // This overload takes the clock and a single show callback, with no look-ahead.
  run_scheduler_pass(app, std::ref(clock), [&](const chimelo::Reminder&) { ++shown; });

  EXPECT_EQ(shown, 0);
  EXPECT_EQ(clock.reads, 0u);
  app.scheduler_state.with([](const state::SchedulerState& s) {
    EXPECT_EQ(s.today, "");
    EXPECT_EQ(s.next_due.at("r"), 0);
  });
}

TEST(SchedulerPass, ShowsWithNoLockHeld) {
  state::AppState app(settings_with({interval_reminder("r", 1, "", "")}));
  app.scheduler_state.with([](state::SchedulerState& s) { s.next_due["r"] = 0; });
  ScriptedClock clock{{at(0, 12, 0)}};
  bool locks_free = false;

  run_scheduler_pass(app, std::ref(clock), [&](const chimelo::Reminder&) {
    // Another thread must be able to take both locks while a pop-up is asked for.
    auto other = std::async(std::launch::async, [&] {
      (void)app.settings.copy();
      app.clear_next_due();
    });
    locks_free = other.wait_for(10s) == std::future_status::ready;
  });

  EXPECT_TRUE(locks_free);
}

TEST(SchedulerPass, WorksOnTheCurrentSettingsAndClearedNextDue) {
  state::AppState app(settings_with({interval_reminder("r", 1, "", "")}));
  std::vector<std::string> shown;
  const auto show = [&](const chimelo::Reminder& r) { shown.push_back(r.id); };
  ScriptedClock clock{{at(0, 10, 0), at(0, 10, 1), at(0, 10, 2), at(0, 10, 3)}};

  // The pass at 10:00 only arms r for 10:01; arming never shows anything.
  run_scheduler_pass(app, std::ref(clock), show);  // arms
  app.settings.replace(settings_with({interval_reminder("s", 1, "", "")}));
  // After the clear, the pass at 10:01 sees only s and arms it for 10:02, and r's old entry is
  // gone.
  app.clear_next_due();
  run_scheduler_pass(app, std::ref(clock), show);  // arms "s"
  run_scheduler_pass(app, std::ref(clock), show);  // fires "s"

  // r was never due before it was replaced; s fires at 10:02, one minute after it was armed.
  EXPECT_EQ(shown, std::vector<std::string>{"s"});
  app.scheduler_state.with([](const state::SchedulerState& s) {
    EXPECT_FALSE(s.next_due.contains("r"));
    EXPECT_EQ(s.today, "20240101");
  });
}

// Passes every 15 s from `first`; records "show id@pass" and "prepare id@pass".
std::vector<std::string> passes_with_look_ahead(state::AppState& app, ClockReading first,
                                                int passes, int pause_from = -1) {
  std::vector<std::string> events;
  for (int i = 0; i < passes; ++i) {
    auto reading = [&](int ahead) {
      // Pass i reads first + 15i seconds and looks ahead to first + 15(i + 1). at() rebuilds the
      // day, hour, minute and second fields from that offset.
      const std::int64_t seconds = first.now_ts - testing::kDay0 + (i + ahead) * 15;
      return at(static_cast<int>(seconds / 86400), static_cast<int>(seconds % 86400 / 3600),
                static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
    };
    // Once set, the pause stays on for every later pass, since nothing clears the flag.
    if (i == pause_from) app.paused.store(true);
    const auto record = [&](const char* what) {
      // what and i are captured by value, so each handler records the pass it was made for even
      // after the loop moves on.
      return [&events, what, i](const chimelo::Reminder& r) {
        events.push_back(std::string(what) + " " + r.id + "@" + std::to_string(i));
      };
    };
    // The second clock gives the next tick's reading, which decides what to prepare one pass
    // early.
    run_scheduler_pass(
        app, [&] { return reading(0); }, [&] { return reading(1); },
        ReminderHandlers{record("show"), record("prepare")});
  }
  return events;
}

TEST(SchedulerPass, MakesTheToastReadyOneTickBeforeItIsDue) {
  using Events = std::vector<std::string>;
  struct Case {
    const char* name;
    chimelo::Reminder reminder;
    ClockReading first;
    int pause_from;
    Events events;
  };
  // In the interval case, pass 3 at 10:00:45 looks ahead to 10:01:00, the due time, so it
  // prepares; pass 4 at 10:01:00 shows. The daily cases start at 09:29:05, so pass 3 at 09:29:50
  // looks ahead into the 09:30 minute.
  const Case cases[] = {
      // Armed at 10:00:00 for 10:01:00.
      {"interval",
       interval_reminder("i", 1, "", ""),
       at(0, 10, 0),
       -1,
       {"prepare i@3", "show i@4"}},
      // Armed for 09:30 by a pass at 09:29:00 and due at the one at 09:30:00.
      {"daily", daily_reminder("d", {"09:30"}), at(0, 9, 29, 5), -1, {"prepare d@3", "show d@4"}},
      {"nothing due", daily_reminder("d", {"11:00"}), at(0, 9, 29, 5), -1, {}},
      {"disabled",
       [] {
         auto r = daily_reminder("d", {"09:30"});
         r.enabled = false;
         return r;
       }(),
       at(0, 9, 29, 5),
       -1,
       {}},
      // Paused before the pass that would look ahead: nothing is made ready, nothing shown.
      {"paused", daily_reminder("d", {"09:30"}), at(0, 9, 29, 5), 3, {}},
  };
  for (const Case& c : cases) {
    state::AppState app(settings_with({c.reminder}));
    EXPECT_EQ(passes_with_look_ahead(app, c.first, 5, c.pause_from), c.events) << c.name;
  }
}

TEST(SchedulerPass, LookingAheadChangesNoState) {
  const chimelo::Settings settings = settings_with({daily_reminder("d", {"09:30"})});
  state::SchedulerState before;
  before.today = "20240101";
  const state::SchedulerState copy = before;
  // Reports d for its 09:30 minute but must not add d's key to fired.
  EXPECT_EQ(testing::ids(due_at_next_tick(before, settings, false, at(0, 9, 30))),
            std::vector<std::string>{"d"});
  EXPECT_EQ(before.fired, copy.fired);
  // With paused true, the look-ahead reports nothing, even though d is due at that reading.
  EXPECT_TRUE(due_at_next_tick(before, settings, true, at(0, 9, 30)).empty());
}

TEST(AppState, StartsRunningWithEmptySchedulerState) {
  chimelo::Settings settings;
  settings.language = "en";
  const state::AppState app(settings);
  EXPECT_FALSE(app.paused.load());
  EXPECT_FALSE(app.quitting.load());
  EXPECT_EQ(app.language(), "en");
  app.scheduler_state.with([](const state::SchedulerState& s) {
    EXPECT_TRUE(s.today.empty());
    EXPECT_TRUE(s.next_due.empty());
    EXPECT_TRUE(s.fired.empty());
  });
}

}  // namespace
}  // namespace chimelo::scheduler
