// Dialogs give the keyboard focus back to the window they were opened from when they close.
// Left to the window manager, the focus of a closing window goes to a window of its choosing:
// openbox passes over windows kept out of the taskbar, so closing the layout editor's colour
// dialog focused the home window it covers, and the next key acted there.
#pragma once

#include <gtk/gtk.h>

namespace chimelo::shell::gtk {

/// Gives `window` the keyboard focus again if it is still on screen. `time` is the X server
/// time of the user's action that closed the dialog, GDK_CURRENT_TIME when there is none.
void return_focus(GtkWindow* window, guint32 time);

/// From now on a window of this process that closes while it holds the keyboard focus hands it
/// to the window it is transient for. Main thread; later calls do nothing.
void return_focus_when_dialogs_close();

}  // namespace chimelo::shell::gtk
