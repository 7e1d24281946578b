// The tray process never draws with GL: its only windows are tray menus, and the web engine
// runs in the window host. Saying so before GTK opens the display spares the tray the driver
// stack GTK would otherwise load for its visuals (about 30-50 MiB with Mesa).
#pragma once

#include <string>
#include <vector>

namespace chimelo::shell::gtk {

/// Keeps GL out of this process. Call before GTK opens the display and before any other
/// thread exists (it sets environment variables). Values the user has set are kept.
void keep_gl_out_of_this_process();

/// The variables keep_gl_out_of_this_process set itself: a child that decides its own
/// rendering (the window host) starts without them.
const std::vector<std::string>& variables_keeping_gl_out();

}  // namespace chimelo::shell::gtk
