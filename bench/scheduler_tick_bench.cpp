// Cost of one scheduler tick over 1,000 enabled reminders of mixed kinds,
// with the settings copy and locking of a real pass. Target: under 1 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/scheduler.hpp"
#include "core/state.hpp"

namespace {

using namespace chimelo;

// Makes `count` reminders that cycle through four shapes by i % 4; i = 5 gives 1, an interval
// across midnight. The index in each id keeps the ids distinct.
Settings mixed_settings(int count) {
  Settings settings;
  for (int i = 0; i < count; ++i) {
    Reminder r;
    r.id = "r" + std::to_string(1700000000000LL + i) + "_" + std::to_string(i + 1);
    r.name = "reminder " + std::to_string(i);
    r.message = "Time for a short break, number " + std::to_string(i);
    r.extra["posX"] = 0.5;
    r.extra["posY"] = 0.5;
    r.extra["msgAlign"] = "mc";
    switch (i % 4) {
      case 0:  // interval inside its window
        r.kind = "interval";
        // Ranges over 1 to 90 minutes: i = 0 gives 1 and i = 92 gives 3.
        r.intervalMinutes = 1 + i % 90;
        break;
      case 1:  // interval across midnight
        r.kind = "interval";
        r.startTime = "22:00";
        r.endTime = "06:00";
        break;
      case 2:  // daily with several times, one of them now
        r.kind = "daily";
        r.times = {"08:00", "12:00", "12:30", "18:00"};
        break;
      default:  // daily on weekdays only
        r.kind = "daily";
        r.times = {"09:00", "21:00"};
        r.weekdays = {1, 2, 3, 4, 5};
        break;
    }
    settings.reminders.push_back(std::move(r));
  }
  return settings;
}

// All figures are in microseconds.
struct Figures {
  double mean;
  double median;
  double p99;
  double max;
};

// Sorts its copy and takes the mean, the element at n/2, the element at n*99/100 and the largest;
// with 2000 samples p99 is index 1980. It needs at least one sample.
Figures summarise(std::vector<double> micros) {
  std::sort(micros.begin(), micros.end());
  double total = 0;
  for (double m : micros) total += m;
  const std::size_t n = micros.size();
  return {total / static_cast<double>(n), micros[n / 2], micros[n * 99 / 100], micros.back()};
}

void print(const char* what, const Figures& f) {
  std::printf("  %-34s mean %7.1f us  median %7.1f us  p99 %7.1f us  max %8.1f us\n", what, f.mean,
              f.median, f.p99, f.max);
}

// Hour and minute come from the seconds within the UTC day; the date text and the third field stay
// fixed. For 1704110400: 1704110400 % 86400 = 43200, which gives hour 12 and minute 0.
scheduler::ClockReading reading_at(std::int64_t ts) {
  const std::int64_t day_second = ts % 86400;
  return scheduler::ClockReading{ts, "20240101", 1, static_cast<int>(day_second / 3600),
                                 static_cast<int>(day_second / 60 % 60)};
}

}  // namespace

int main() {
  constexpr int kReminders = 1000;
  constexpr int kTicks = 2000;
  const Settings settings = mixed_settings(kReminders);
  const std::int64_t day_start = 1704110400;  // 2024-01-01 12:00 UTC, a Monday

  // The whole pass: settings copy under its lock, the tick under the
  // scheduler lock, pop-up requests (counted only).
  state::AppState app(settings);
  // Counts the pop-ups the pass asks for; none is shown.
  int fired = 0;
  const scheduler::ShowReminder show = [&](const Reminder&) { ++fired; };
  std::vector<double> pass_micros;
  std::int64_t ts = day_start;
  // Each tick moves the clock 15 s on, so 2000 ticks cover 30,000 s: from 12:00 to 20:20 of the
  // same day.
  for (int i = 0; i < kTicks; ++i) {
    ts += 15;
    // Captures ts by reference, so each pass reads the time of its own tick.
    const scheduler::Clock clock = [&] { return reading_at(ts); };
    const auto start = std::chrono::steady_clock::now();
    scheduler::run_scheduler_pass(app, clock, show);
    const auto end = std::chrono::steady_clock::now();
    pass_micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }

  // The decision alone, on a settings copy made beforehand.
  state::SchedulerState scheduler_state;
  std::vector<double> tick_micros;
  std::size_t due = 0;
  // The same clock sequence as the pass run.
  ts = day_start;
  for (int i = 0; i < kTicks; ++i) {
    ts += 15;
    const auto now = reading_at(ts);
    const auto start = std::chrono::steady_clock::now();
    due += scheduler::scheduler_tick(scheduler_state, settings, false, now).size();
    const auto end = std::chrono::steady_clock::now();
    tick_micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }

  const Figures pass = summarise(pass_micros);
  std::printf("scheduler tick, %d enabled reminders (mixed kinds), %d ticks of 15 s\n", kReminders,
              kTicks);
  print("pass (copy + tick + show calls)", pass);
  print("tick decision only", summarise(tick_micros));
  std::printf("  pop-ups requested: %d (decision-only run: %zu)\n", fired, due);
  // Judged on the median only; p99 and max are printed but not checked.
  std::printf("  target: under 1000 us per pass -> %s\n",
              pass.median < 1000.0 ? "met (median)" : "NOT met (median)");
  return 0;
}
