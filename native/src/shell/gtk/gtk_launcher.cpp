#include "shell/gtk/gtk_launcher.hpp"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "shell/gtk/desktop_services.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/software_rendering.hpp"

namespace chimelo::shell::gtk {

namespace {

constexpr const char* kApplicationId = "com.zolbe-chimelo.app";

}  // namespace

GtkLauncher::GtkLauncher(int argc, char** argv, const PackedBundle& bundle)
    : argc_(argc), argv_(argv), bundle_(bundle) {
  // The windows and their engine live in this process, so it takes the engine's rendering.
  use_engine_process_rendering();
  mark_main_thread();
  // Window positions matter (pop-up, layout editor); Wayland ignores them, XWayland does not.
  gdk_set_allowed_backends("x11,*");
  app_ = gtk_application_new(kApplicationId, G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(app_, "startup", G_CALLBACK(on_startup), this);
  g_signal_connect(app_, "command-line", G_CALLBACK(on_command_line), this);
  tray_ = make_tray(app_);
  dialogs_ = make_dialogs();
  autostart_ = make_autostart();
}

GtkLauncher::~GtkLauncher() {
  if (app_) g_object_unref(app_);
}

Services GtkLauncher::services() {
  return Services{shell_, *tray_, *dialogs_, *autostart_};
}

void GtkLauncher::configure(AppHooks& hooks) {
  hooks_ = &hooks;
  shell_.set_hooks(hooks);
}

Status GtkLauncher::build_context() {
  auto context = build_app_context(bundle_);
  if (!context) return Status::failure(context.error());
  context_.emplace(std::move(context).value());
  return Status::success();
}

Status GtkLauncher::build() {
  if (!context_) return Status::failure("the application context was not built");
  if (!hooks_) return Status::failure("no application hooks were configured");
  if (context_->identity.identifier != kApplicationId) {
    return Status::failure("the built-in identifier does not match the application id");
  }
  shell_.set_context(*context_);
  return Status::success();
}

int GtkLauncher::run_loop() {
  const int status = g_application_run(G_APPLICATION(app_), argc_, argv_);
  shell_.loop_ended();
  // A second copy hands its command line to the first and ends with the status it answers.
  return primary_ ? exit_code_ : status;
}

void GtkLauncher::on_startup(GApplication* app, gpointer self) {
  auto* launcher = static_cast<GtkLauncher*>(self);
  // The tray alone keeps the application alive; it runs with no window.
  g_application_hold(app);
  launcher->shell_.loop_started([launcher](int code) {
    launcher->exit_code_ = code;
    g_application_quit(G_APPLICATION(launcher->app_));
  });
}

int GtkLauncher::on_command_line(GApplication*, GApplicationCommandLine* command_line,
                                 gpointer self) {
  try {
    static_cast<GtkLauncher*>(self)->handle_command_line(command_line);
  } catch (...) {
    // Nothing may unwind into GLib.
  }
  return 0;
}

void GtkLauncher::handle_command_line(GApplicationCommandLine* command_line) {
  if (g_application_command_line_get_is_remote(command_line)) {
    gint argc = 0;
    gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
    std::vector<std::string> args(argv, argv + argc);
    g_strfreev(argv);
    const gchar* cwd = g_application_command_line_get_cwd(command_line);
    hooks_->on_second_instance(args, cwd ? cwd : "");
    return;
  }
  if (primary_) return;
  primary_ = true;
  // The loop has begun and no window exists yet: the application's setup step.
  const Status setup = hooks_->setup();
  if (!setup) {
    std::cerr << setup.error() << '\n';
    std::cerr.flush();
    std::exit(kSetupFailureStatus);
  }
}

}  // namespace chimelo::shell::gtk
