// Work that must not hold up the main loop (reading, sealing and unsealing theme files,
// storing theme images) runs through a runner; its result goes back through a Responder,
// which any thread may call.
#pragma once

#include <functional>

namespace chimelo::app {

using BackgroundTask = std::function<void()>;
using BackgroundRunner = std::function<void(BackgroundTask)>;

// Runs `task` on a thread of its own that nobody waits for. Runs it inline when no thread can
// be started, so the task always runs and its reply always goes out. The task must not throw.
void run_on_new_thread(BackgroundTask task);

}  // namespace chimelo::app
