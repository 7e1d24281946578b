// Handing work to the GTK main thread from any thread.
#pragma once

#include <functional>

namespace chimelo::shell::gtk {

/// Records the calling thread as the main thread. Call once, before the loop runs.
void mark_main_thread();
/// Whether the caller is the thread recorded by mark_main_thread.
bool on_main_thread();
/// Queues `task` to the default main context; it runs after the caller returns, in order with
/// the other queued tasks. An exception from the task is caught and dropped.
void queue_on_main_thread(std::function<void()> task);

}  // namespace chimelo::shell::gtk
