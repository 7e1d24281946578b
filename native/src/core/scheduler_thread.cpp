// The scheduler thread: sleep, then one pass against the shared state.
#include <thread>

#include "core/scheduler.hpp"

namespace chimelo::scheduler {

void run_scheduler_pass(state::AppState& app, const Clock& clock, const ShowReminder& show) {
  run_scheduler_pass(app, clock, Clock(), ReminderHandlers{show, ShowReminder()});
}

void run_scheduler_pass(state::AppState& app, const Clock& clock, const Clock& next_clock,
                        const ReminderHandlers& handlers) {
  const bool paused = app.paused.load(std::memory_order_relaxed);
  if (paused) return;  // nothing copied, no state changed, nothing made ready

  // Copy the settings out of their lock before the scheduler lock is taken.
  const chimelo::Settings settings = app.settings.copy();
  const ClockReading now = clock();
  const bool look_ahead = handlers.prepare && next_clock;
  const ClockReading next = look_ahead ? next_clock() : ClockReading{};

  // The tick is pure computation over hash maps: no I/O and no waiting.
  std::vector<chimelo::Reminder> soon;
  const std::vector<chimelo::Reminder> due =
      app.scheduler_state.with([&](state::SchedulerState& s) {
        auto fired = scheduler_tick(s, settings, paused, now);
        if (look_ahead) soon = due_at_next_tick(s, settings, paused, next);
        return fired;
      });

  // Pop-ups are requested with no lock held. Their state is already recorded,
  // so one failed request must not swallow the ones after it.
  for (const chimelo::Reminder& reminder : due) {
    try {
      handlers.show(reminder);
    } catch (...) {
    }
  }
  // One pop-up window: the first toast of the next tick is the one made ready.
  if (!soon.empty()) {
    try {
      handlers.prepare(soon.front());
    } catch (...) {
    }
  }
}

void scheduler_loop(state::AppState& app, const SchedulerHooks& hooks) {
  while (hooks.sleep(kTickPeriod)) {
    // A failed pass (e.g. out of memory) must not end reminders for the rest
    // of the run; the next pass starts afresh.
    try {
      run_scheduler_pass(app, hooks.clock, hooks.next_clock,
                         ReminderHandlers{hooks.show_reminder, hooks.prepare_reminder});
    } catch (...) {
    }
  }
}

void start_scheduler_thread(state::AppState& app, ReminderHandlers handlers) {
  SchedulerHooks hooks;
  hooks.show_reminder = std::move(handlers.show);
  hooks.prepare_reminder = std::move(handlers.prepare);
  std::thread([&app, hooks = std::move(hooks)] {
    // An escaping exception would end the whole process; end only this thread.
    try {
      scheduler_loop(app, hooks);
    } catch (...) {
    }
  }).detach();
}

}  // namespace chimelo::scheduler
