// Start-up: configure the shell, build the application context on a start-up thread, build
// the shell and run its event loop.
#pragma once

#include <iosfwd>

#include "app/app.hpp"
#include "shell/launcher.hpp"

namespace chimelo::app {

// Stack of the start-up thread that builds the application context.
inline constexpr std::size_t kStartupStackBytes = 8u * 1024u * 1024u;

// Runs the application and returns the process exit status: the loop's (0 after the tray's
// Quit), or 101 when start-up fails, with the reason written to `errors`. The App made here
// lives until the process ends, since the scheduler thread and queued tasks keep using it.
int run(shell::Launcher& launcher, AppOptions options, std::ostream& errors);

// The process entry: `run` with the defaults and standard error, then ends the process with its
// status without unwinding the caller (threads still running keep their objects).
[[noreturn]] void app_main(shell::Launcher& launcher);

}  // namespace chimelo::app
