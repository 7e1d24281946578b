// The scheduler tick: which reminders are due at one moment.
#include "core/scheduler.hpp"

#include <algorithm>
#include <limits>

namespace chimelo::scheduler {
namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Time arithmetic saturates: a due time past the end of the range means
// "never", and odd hour values cannot overflow into a false match.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kInt64Max : kInt64Min;
  return sum;
}

std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) {
    return (a < 0) != (b < 0) ? kInt64Min : kInt64Max;
  }
  return product;
}

std::int64_t minute_of_day(const std::pair<std::int64_t, std::int64_t>& hhmm) {
  return saturating_add(saturating_mul(hhmm.first, 60), hhmm.second);
}

bool inside_window(const chimelo::Reminder& reminder, std::int64_t now_min) {
  const auto start = parse_hhmm(reminder.startTime);
  const auto end = parse_hhmm(reminder.endTime);
  if (!start || !end) return true;  // no usable window: all day
  const std::int64_t from = minute_of_day(*start);
  const std::int64_t to = minute_of_day(*end);
  if (from <= to) return from <= now_min && now_min <= to;
  return now_min >= from || now_min <= to;  // wraps past midnight
}

// Interval rules; true when the reminder fires now.
bool interval_due(state::SchedulerState& state, const chimelo::Reminder& reminder,
                  const ClockReading& now, std::int64_t now_min) {
  if (!inside_window(reminder, now_min)) {
    state.next_due.erase(reminder.id);
    return false;
  }
  const std::int64_t interval = std::max<std::int64_t>(reminder.intervalMinutes, 1);
  const std::int64_t next = saturating_add(now.now_ts, saturating_mul(interval, 60));

  const auto [entry, armed_now] = state.next_due.try_emplace(reminder.id, next);
  if (armed_now) return false;  // first sighting arms without firing
  if (now.now_ts < entry->second) return false;
  entry->second = next;  // re-armed from this tick, not from the old due time
  return true;
}

bool weekday_allowed(const chimelo::Reminder& reminder, int weekday) {
  return reminder.weekdays.empty() || std::find(reminder.weekdays.begin(), reminder.weekdays.end(),
                                                weekday) != reminder.weekdays.end();
}

}  // namespace

std::vector<chimelo::Reminder> scheduler_tick(state::SchedulerState& state,
                                              const chimelo::Settings& settings, bool paused,
                                              const ClockReading& now) {
  std::vector<chimelo::Reminder> due;
  if (paused) return due;

  if (state.today != now.date_key) {
    state.today = now.date_key;
    state.fired.clear();
  }
  const std::int64_t now_min = std::int64_t{now.hour} * 60 + now.minute;

  for (const chimelo::Reminder& reminder : settings.reminders) {
    if (!reminder.enabled) continue;

    if (reminder.kind != "daily") {
      if (interval_due(state, reminder, now, now_min)) due.push_back(reminder);
      continue;
    }

    if (!weekday_allowed(reminder, now.weekday)) continue;
    for (const std::string& time : reminder.times) {
      const auto hhmm = parse_hhmm(time);
      if (!hhmm || hhmm->first != now.hour || hhmm->second != now.minute) continue;
      // The time is keyed as written, so "9:00" and "09:00" are two keys.
      std::string key = reminder.id + '|' + time + '|' + now.date_key;
      if (state.fired.insert(std::move(key)).second) due.push_back(reminder);
    }
  }
  return due;
}

std::vector<chimelo::Reminder> due_at_next_tick(const state::SchedulerState& state,
                                                const chimelo::Settings& settings, bool paused,
                                                const ClockReading& next) {
  state::SchedulerState scratch = state;
  return scheduler_tick(scratch, settings, paused, next);
}

}  // namespace chimelo::scheduler
