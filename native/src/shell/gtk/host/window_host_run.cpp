#include "shell/gtk/host/window_host_run.hpp"

#include <fcntl.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "shell/gtk/app_context.hpp"
#include "shell/gtk/dialog_focus.hpp"
#include "shell/gtk/host/window_host.hpp"
#include "shell/gtk/icon_pixbuf.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/software_rendering.hpp"
#include "shell/gtk/web_views.hpp"

namespace chimelo::shell::gtk {

namespace {

int fail(const std::string& message) {
  std::cerr << "window host: " << message << std::endl;
  return 1;
}

}  // namespace

int run_window_host(int argc, char** argv, SoundPlayer& sound, const PackedBundle& bundle) {
  int fd = -1;
  const char* name = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--socket-fd=")) {
      fd = std::atoi(argv[i] + std::string_view("--socket-fd=").size());
    } else if (arg == "--name" && i + 1 < argc) {
      name = argv[++i];
    }
  }
  if (fd < 0 || ::fcntl(fd, F_GETFD) < 0) {
    return fail("started without its socket (it is started by the program, not by hand)");
  }
  // The web engine's own processes must not hold the tray's socket open.
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  if (name) g_set_prgname(name);

  use_engine_process_rendering();
  // The monitor's thread reads /proc many times a second while the engine lives; the host is
  // short-lived and its pages small, so it has nothing to act on.
  g_setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", FALSE);
  mark_main_thread();
  gdk_set_allowed_backends("x11,*");
  if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open the display");
  // The colour choosers and message boxes of the pages.
  return_focus_when_dialogs_close();

  auto context = build_app_context(bundle);
  if (!context.ok()) return fail(context.error());
  set_default_window_icon(context.value().default_icon);
  auto views = load_web_views();
  if (!views.ok()) return fail(views.error());

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  WindowHost host(context.value(), *views.value(), sound, fd, [loop] { g_main_loop_quit(loop); });
  g_main_loop_run(loop);
  // The tray has gone. The engine's helper processes end with this process's connection to
  // them; tearing the windows down first would only make the exit slower.
  std::cout.flush();
  std::cerr.flush();
  std::_Exit(0);
}

}  // namespace chimelo::shell::gtk
