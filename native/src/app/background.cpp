#include "app/background.hpp"

#include <memory>
#include <system_error>
#include <thread>

namespace chimelo::app {

void run_on_new_thread(BackgroundTask task) {
  // Nothing may escape a thread of its own; a task that fails still drops its responder,
  // which then sends its fallback reply.
  // Shared, not copied: a task may hold a whole theme text, and the fallback below still
  // needs it if no thread starts.
  auto guarded = [shared = std::make_shared<BackgroundTask>(std::move(task))] {
    try {
      (*shared)();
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
