// A window that truly could not be shown is said by the tray itself: a message box of its own
// (GTK, never the web engine, which lives in the window host) and a line on standard error. The
// window's owner in the app decides when (Shell::tell_failure); the window host's own faults
// are said on standard error only.
#pragma once

#include <string>

namespace chimelo::shell::gtk {

/// Writes `what` to standard error and shows it in a message box. One box at a time: a newer
/// failure replaces the text of the box still open. Without a display, standard error only.
/// Main thread only.
void tell_window_failure(const std::string& what);

}  // namespace chimelo::shell::gtk
