#include "shell/gtk/software_rendering.hpp"

#include <glib.h>

namespace chimelo::shell::gtk {

void use_software_rendering() {
  // GTK 3 probes GLX for its visuals when the display opens unless this is set.
  g_setenv("GDK_GL", "disable", FALSE);
  // Without GL in the UI process WebKit cannot use its DMA-BUF renderer; saying so up front
  // spares a warning on every start of the engine. The web process inherits both.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

}  // namespace chimelo::shell::gtk
