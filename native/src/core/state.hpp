// Shared application state: the current settings, the scheduler's state
// between ticks, and the pause and quit flags.
//
// Locking rules:
//  - Each guarded value has its own plain, non-recursive mutex.
//  - A lock is held only to copy, look up, insert, remove or clear; never
//    while doing file or window work, waiting, or asking for a pop-up.
//  - No code path holds both locks: copy the settings out first, then take
//    the scheduler lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "settings/records.hpp"

namespace chimelo::state {

// A value that is only reached under its own mutex.
template <class T>
class Guarded {
 public:
  explicit Guarded(T value) : value_(std::move(value)) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  // Copies the value out under the lock.
  [[nodiscard]] T copy() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  // Replaces the value under the lock. Only a swap happens while it is held:
  // the new value is built before, and the old one is destroyed after.
  void replace(T value) {
    std::lock_guard lock(mutex_);
    std::swap(value_, value);
  }

  // Runs `fn(T&)` under the lock and returns its result. `fn` must be a
  // short update or lookup: no I/O, no waiting, no other lock.
  template <class Fn>
  decltype(auto) with(Fn&& fn) {
    std::lock_guard lock(mutex_);
    return std::forward<Fn>(fn)(value_);
  }

  template <class Fn>
  decltype(auto) with(Fn&& fn) const {
    std::lock_guard lock(mutex_);
    return std::forward<Fn>(fn)(std::as_const(value_));
  }

 private:
  mutable std::mutex mutex_;
  T value_;
};

// The scheduler's state between ticks.
struct SchedulerState {
  // Local date key ("%Y%m%d") of the last unpaused tick; empty before the
  // first one.
  std::string today;
  // Reminder id -> when the interval reminder is next due, in whole
  // seconds since 1970-01-01 00:00:00 UTC.
  std::unordered_map<std::string, std::int64_t> next_due;
  // Daily keys ("id|time|datekey") already shown today.
  std::unordered_set<std::string> fired;
};

// One instance lives for the whole run, shared by reference between the main
// thread, the scheduler thread and the command handlers.
struct AppState {
  explicit AppState(chimelo::Settings initial);
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  Guarded<SchedulerState> scheduler_state;
  Guarded<chimelo::Settings> settings;
  // Plain flags: relaxed loads and stores, no ordering with the guarded
  // data. Flipping `paused` is a load then a store (main thread only).
  std::atomic<bool> paused{false};
  std::atomic<bool> quitting{false};

  // Copies of the settings language, for texts chosen at the moment of use.
  [[nodiscard]] std::string language() const;

  // Restarts the count of every interval reminder (after a settings save).
  void clear_next_due();
};

}  // namespace chimelo::state
