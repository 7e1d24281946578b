#include "shell/gtk/software_rendering.hpp"

#include <glib.h>

namespace chimelo::shell::gtk {

void use_engine_process_rendering() {
  for (const auto& [name, value] : kEngineProcessEnvironment) g_setenv(name, value, FALSE);
}

void use_tray_process_rendering() {
  // GTK 3 probes GLX for its visuals when the display opens unless this is set.
  g_setenv("GDK_GL", "disable", FALSE);
}

}  // namespace chimelo::shell::gtk
