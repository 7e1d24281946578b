// Runs the default main context for the shell tests.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <thread>

namespace chimelo::shell::gtk::testing {

/// Runs the loop until `done` holds or `timeout` passes; returns `done()`.
inline bool pump_until(const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

/// Runs the loop for `span`.
inline void pump_for(std::chrono::milliseconds span) {
  pump_until([] { return false; }, span);
}

}  // namespace chimelo::shell::gtk::testing
