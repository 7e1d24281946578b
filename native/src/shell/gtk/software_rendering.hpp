// Our pages are small and flat, so they are drawn without the GPU. Keeping GL out of the process
// saves the tray process the driver stack GTK would otherwise load when it opens the display
// (about 30 MiB with Mesa), whether or not a window is ever shown.
#pragma once

namespace chimelo::shell::gtk {

/// Asks GTK and WebKit not to set up GL. Call before GTK opens the display and before any other
/// thread exists (it sets environment variables). Values the user has set are kept.
void use_software_rendering();

}  // namespace chimelo::shell::gtk
