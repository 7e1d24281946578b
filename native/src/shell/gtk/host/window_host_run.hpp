// The window host process (see remote_web_views.hpp): GTK, the web-view module and the windows
// the tray process asks for over the socket it passed at spawn.
#pragma once

#include "shell/gtk/pages/packed_bundle.hpp"
#include "shell/gtk/sound/sound_player.hpp"

namespace chimelo::shell::gtk {

/// Arguments: --socket-fd=N (the host's end of the socket pair) and optionally --name NAME
/// (the program name its windows carry). The pages' sounds play on `sound`. Returns when the
/// tray has gone; the exit status.
int run_window_host(int argc, char** argv, SoundPlayer& sound,
                    const PackedBundle& bundle = app_bundle());

}  // namespace chimelo::shell::gtk
