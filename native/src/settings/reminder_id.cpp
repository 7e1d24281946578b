/*
 * Builds reminder ids from a wall-clock time and an atomic counter, and keeps one process-wide
 * source in a function-local static that later calls share.
 */
#include "settings/reminder_id.hpp"

#include <string>

namespace chimelo {

std::string ReminderIdSource::next() {
  return next(std::chrono::system_clock::now());
}

std::string ReminderIdSource::next(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto since_epoch = now.time_since_epoch();
  // A clock set before 1970 gives 0 rather than a negative or wrapped value.
  const std::uint64_t millis =
      since_epoch.count() < 0
          ? 0
          : static_cast<std::uint64_t>(floor<milliseconds>(since_epoch).count());
  // fetch_add returns the value before the increment, so a fresh source gives "r5000_1" for a time
  // 5000 ms after 1970, and peek_counter then reads 2.
  const std::uint64_t counter = counter_.fetch_add(1, std::memory_order_seq_cst);
  std::string id = "r";
  id += std::to_string(millis);
  id += '_';
  id += std::to_string(counter);
  return id;
}

std::uint64_t ReminderIdSource::peek_counter() const {
  return counter_.load(std::memory_order_seq_cst);
}

ReminderIdSource& reminder_id_counter() {
  static ReminderIdSource source;
  return source;
}

std::string new_reminder_id() {
  return reminder_id_counter().next();
}

}  // namespace chimelo
