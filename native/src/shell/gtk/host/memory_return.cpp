#include "shell/gtk/host/memory_return.hpp"

#include <glib.h>
#include <malloc.h>

namespace chimelo::shell::gtk {

namespace {

constexpr guint kTrimDelayMs = 1000;
guint pending_trim = 0;

}  // namespace

void return_large_blocks_when_freed() {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeMessageBytes));
}

void give_back_memory_soon() {
  // Each call pushes the trim back: it runs once the last of a burst has been dealt with.
  if (pending_trim) g_source_remove(pending_trim);
  pending_trim = g_timeout_add_full(
      G_PRIORITY_LOW, kTrimDelayMs,
      [](gpointer) -> gboolean {
        pending_trim = 0;
        malloc_trim(0);
        return G_SOURCE_REMOVE;
      },
      nullptr, nullptr);
}

}  // namespace chimelo::shell::gtk
