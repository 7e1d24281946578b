#include "app/background.hpp"

#include <system_error>
#include <thread>

namespace chimelo::app {

void run_on_new_thread(BackgroundTask task) {
  // Nothing may escape a thread of its own; a task that fails still drops its responder,
  // which then sends its fallback reply.
  auto guarded = [task] {
    try {
      task();
    } catch (...) {
    }
  };
  try {
    std::thread(guarded).detach();
  } catch (const std::system_error&) {
    guarded();
  }
}

}  // namespace chimelo::app
