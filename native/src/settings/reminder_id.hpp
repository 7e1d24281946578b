// Ids of reminders made natively: "r" + milliseconds since 1970 (UTC) + "_" + a counter.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace chimelo {

// Source of reminder ids with its own counter, which starts at 1. Safe to use from any thread:
// the counter advances by one atomic fetch-and-add, so no two ids share a counter value.
class ReminderIdSource {
 public:
  // A new id for the wall clock's current time.
  std::string next();
  // A new id for the time `now`; a time before 1970 gives 0 milliseconds.
  std::string next(std::chrono::system_clock::time_point now);
  // The counter value the next id will carry.
  std::uint64_t peek_counter() const;

 private:
  std::atomic<std::uint64_t> counter_{1};
};

// The process-wide id source, whose counter lives as long as the process.
ReminderIdSource& reminder_id_counter();

// A new id from the process-wide source.
std::string new_reminder_id();

}  // namespace chimelo
