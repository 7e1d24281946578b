// The desktop services of the GTK shell: tray, launch at login and file dialogs.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "shell/autostart.hpp"
#include "shell/dialogs.hpp"
#include "shell/tray.hpp"

namespace chimelo::shell::gtk {

// The tray (StatusNotifierItem, GtkStatusIcon fallback). Does no desktop work until the icon
// is built; `app` lends its session-bus connection and may be null.
std::unique_ptr<Tray> make_tray(GtkApplication* app);
// Launch at login through "$XDG_CONFIG_HOME/autostart/ZOLBE-Chimelo.desktop" for this program.
std::unique_ptr<Autostart> make_autostart();
// GtkFileChooserNative dialogs.
std::unique_ptr<Dialogs> make_dialogs();

}  // namespace chimelo::shell::gtk
