// The reminder scheduler.
//
// `scheduler_tick` decides, from one clock reading, which reminders are due
// and updates the scheduler state; it does no I/O and shows nothing, so it is
// tested as a pure function. `due_at_next_tick` looks one tick ahead the same
// way, without changing anything. `run_scheduler_pass` wraps them with the
// locking of `AppState`, hands each due reminder to `show_reminder` and each
// reminder due at the next tick to `prepare_reminder`, with no lock held.
// `scheduler_loop` sleeps 15 seconds and runs a pass, for ever.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/state.hpp"
#include "settings/records.hpp"

namespace chimelo::scheduler {

// Everything a tick needs from the clock, taken from one reading.
struct ClockReading {
  std::int64_t now_ts = 0;  // whole seconds since 1970-01-01 00:00:00 UTC
  std::string date_key;     // local date, "%Y%m%d"
  int weekday = 0;          // local weekday, 0 = Sunday .. 6 = Saturday
  int hour = 0;             // local hour, 0..23
  int minute = 0;           // local minute, 0..59
};

using Clock = std::function<ClockReading()>;
// Sleeps for the given period. Returns false to end the loop; the system
// sleeper always returns true (only tests stop the loop).
using Sleeper = std::function<bool(std::chrono::seconds)>;
// Asks for a reminder's pop-up and returns at once; called with no lock held.
using ShowReminder = std::function<void(const chimelo::Reminder&)>;
// What the scheduler hands the pop-ups: the reminders due now, and those due at the next tick,
// to be made ready ahead (may be empty: nothing is prepared).
struct ReminderHandlers {
  ShowReminder show;
  ShowReminder prepare;
};

inline constexpr std::chrono::seconds kTickPeriod{15};

// Reads the system clock and the local time zone once.
ClockReading read_system_clock();

// The reading of the system clock one tick period from now: when the next tick is expected.
ClockReading read_system_clock_next_tick();

// Sleeps with std::this_thread::sleep_for and returns true.
bool sleep_system(std::chrono::seconds period);

// Parses "H:M": the text is split at every ':'; the first two pieces, each
// trimmed of Unicode white space, must be signed 64-bit decimal integers
// (optional '+' or '-', ASCII digits only). Later pieces are ignored. No
// range check: "24:00", "7:75" and "-1:30" all parse.
std::optional<std::pair<std::int64_t, std::int64_t>> parse_hhmm(std::string_view text);

// One scheduler pass over `settings` at the moment `now`. Returns the
// reminders to show, in the order they became due. While `paused` it returns
// nothing and leaves `state` untouched. Otherwise it rolls `today`/`fired`
// over on a new date, arms, fires, re-arms and drops interval reminders'
// `next_due` entries, and records daily keys in `fired`.
std::vector<chimelo::Reminder> scheduler_tick(state::SchedulerState& state,
                                              const chimelo::Settings& settings, bool paused,
                                              const ClockReading& now);

// The reminders that a tick at `next` would fire, from `state` as it is now. A
// look-ahead: `state` is not changed. Nothing while `paused`.
std::vector<chimelo::Reminder> due_at_next_tick(const state::SchedulerState& state,
                                                const chimelo::Settings& settings, bool paused,
                                                const ClockReading& next);

// One pass against the shared state: reads `paused`, copies the settings out
// of their lock, reads the clock, runs `scheduler_tick` under the scheduler
// lock, then calls `show` for each due reminder with no lock held. A `show`
// that throws does not stop the reminders after it.
void run_scheduler_pass(state::AppState& app, const Clock& clock, const ShowReminder& show);

// The same, and then, when `handlers.prepare` is set, looks ahead to the next
// tick (read from `next_clock`) and calls it with the first reminder that
// tick would fire, if any.
void run_scheduler_pass(state::AppState& app, const Clock& clock, const Clock& next_clock,
                        const ReminderHandlers& handlers);

struct SchedulerHooks {
  Clock clock = read_system_clock;
  Clock next_clock = read_system_clock_next_tick;
  Sleeper sleep = sleep_system;
  ShowReminder show_reminder;
  ShowReminder prepare_reminder;
};

// Sleep, pass, sleep, pass... until the sleeper returns false (never, with
// the system sleeper). An exception from a pass is dropped and the next pass
// runs as usual.
void scheduler_loop(state::AppState& app, const SchedulerHooks& hooks);

// Starts the scheduler thread with the system clock and sleeper and detaches
// it; it runs until the process ends. `app` must outlive the process's
// threads. Throws std::system_error when the thread cannot be started.
void start_scheduler_thread(state::AppState& app, ReminderHandlers handlers);

}  // namespace chimelo::scheduler
