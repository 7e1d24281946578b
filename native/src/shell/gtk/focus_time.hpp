// The timestamp to focus a window with when no user event is at hand.
#pragma once

#include <gtk/gtk.h>

namespace chimelo::shell::gtk {

/// The X server's current time for `window` (realizing it if needed), so that the window
/// manager lets a programmatic focus through; GDK_CURRENT_TIME off X11.
guint32 focus_timestamp(GtkWindow* window);

}  // namespace chimelo::shell::gtk
