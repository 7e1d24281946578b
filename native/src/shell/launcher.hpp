#pragma once

#include "shell/app_hooks.hpp"
#include "shell/autostart.hpp"
#include "shell/dialogs.hpp"
#include "shell/shell.hpp"
#include "shell/status.hpp"
#include "shell/tray.hpp"

namespace chimelo::shell {

/// The platform services the application talks to. They live as long as the launcher and may be
/// used once the event loop runs (from `AppHooks::setup` on).
struct Services {
  Shell& shell;
  Tray& tray;
  Dialogs& dialogs;
  Autostart& autostart;
};

/// The platform's start-up steps, driven in order by `app::run`:
/// `configure` -> `build_context` (on a start-up thread) -> `build` -> `run_loop`.
class Launcher {
 public:
  virtual ~Launcher() = default;

  /// The services; valid from construction.
  virtual Services services() = 0;
  /// Records the hooks: single instance (-> `on_second_instance`), launch at login, file
  /// dialogs, the command handler (-> `dispatch`) and the setup step. Does no platform work.
  virtual void configure(AppHooks& hooks) = 0;
  /// Builds the application context (configuration, grants, embedded assets). Runs on a
  /// dedicated start-up thread with an 8 MiB stack and touches nothing but the context.
  virtual Status build_context() = 0;
  /// Builds the shell from the context, on the main thread. A failure is fatal.
  virtual Status build() = 0;
  /// Runs the event loop until an exit request is let through (or, in a second copy of the
  /// program, hands over to the first copy) and returns the process exit status.
  virtual int run_loop() = 0;
};

}  // namespace chimelo::shell
