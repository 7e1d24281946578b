/*
 * Creates the GTK shell's tray, launch-at-login and file-dialog services, each returned as an
 * owned object behind its shell interface.
 */
#include "shell/gtk/desktop/desktop_services.hpp"

#include <glib.h>

#include "shell/gtk/desktop/autostart_entry.hpp"
#include "shell/gtk/desktop/autostart_xdg.hpp"
#include "shell/gtk/desktop/file_dialogs_native.hpp"
#include "shell/gtk/desktop/launch_path.hpp"
#include "shell/gtk/tray/tray_desktop.hpp"

namespace chimelo::shell::gtk {

std::unique_ptr<Tray> make_tray(GtkApplication* app) {
  return std::make_unique<DesktopTray>(app);
}

// g_getenv gives null when XDG_CONFIG_HOME is unset. An empty executable path passes through
// launch_path unchanged, and enable() later fails on it.
std::unique_ptr<Autostart> make_autostart() {
  // $HOME first (g_get_home_dir honours it), so a throw-away HOME is respected.
  return std::make_unique<XdgAutostart>(
      autostart_entry_path(g_getenv("XDG_CONFIG_HOME"), g_get_home_dir()),
      launch_path(current_executable_path()));
}

std::unique_ptr<Dialogs> make_dialogs() {
  return std::make_unique<NativeFileDialogs>();
}

}  // namespace chimelo::shell::gtk
