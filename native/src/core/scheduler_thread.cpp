// The scheduler thread: sleep, then one pass against the shared state.
#include <thread>

#include "core/scheduler.hpp"

namespace chimelo::scheduler {

void run_scheduler_pass(state::AppState& app, const Clock& clock, const ShowReminder& show) {
  const bool paused = app.paused.load(std::memory_order_relaxed);
  if (paused) return;  // nothing copied, no state changed

  // Copy the settings out of their lock before the scheduler lock is taken.
  const chimelo::Settings settings = app.settings.copy();
  const ClockReading now = clock();

  // The tick is pure computation over hash maps: no I/O and no waiting.
  const std::vector<chimelo::Reminder> due = app.scheduler_state.with(
      [&](state::SchedulerState& s) { return scheduler_tick(s, settings, paused, now); });

  // Pop-ups are requested with no lock held. Their state is already recorded,
  // so one failed request must not swallow the ones after it.
  for (const chimelo::Reminder& reminder : due) {
    try {
      show(reminder);
    } catch (...) {
    }
  }
}

void scheduler_loop(state::AppState& app, const SchedulerHooks& hooks) {
  while (hooks.sleep(kTickPeriod)) {
    // A failed pass (e.g. out of memory) must not end reminders for the rest
    // of the run; the next pass starts afresh.
    try {
      run_scheduler_pass(app, hooks.clock, hooks.show_reminder);
    } catch (...) {
    }
  }
}

void start_scheduler_thread(state::AppState& app, ShowReminder show_reminder) {
  SchedulerHooks hooks;
  hooks.show_reminder = std::move(show_reminder);
  std::thread([&app, hooks = std::move(hooks)] {
    // An escaping exception would end the whole process; end only this thread.
    try {
      scheduler_loop(app, hooks);
    } catch (...) {
    }
  }).detach();
}

}  // namespace chimelo::scheduler
