#include "shell/gtk/gtk_launcher.hpp"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "shell/gtk/desktop/desktop_services.hpp"
#include "shell/gtk/desktop/file_dialogs_native.hpp"
#include "shell/gtk/dialog_focus.hpp"
#include "shell/gtk/gl_kept_out.hpp"
#include "shell/gtk/host/memory_return.hpp"
#include "shell/gtk/instance_lock.hpp"
#include "shell/gtk/main_thread.hpp"

namespace chimelo::shell::gtk {

namespace {

constexpr const char* kApplicationId = "com.zolbe-chimelo.app";
// Key under which a copy's own arguments travel to the running copy (see run_loop).
constexpr const char* kArgumentsKey = "chimelo-arguments";

// Takes the per-user lock for the rest of the process. False when another copy holds it.
bool keep_one_copy_without_bus(GApplication* app) {
  const auto file = user_instance_lock_file();
  if (!file) {
    std::cerr << "zolbe-chimelo: no private runtime folder for the single-instance lock; "
                 "only the session bus keeps this copy the only one\n";
    return true;
  }
  // Never released: the lock ends with the process.
  static auto* lock = new InstanceLock(InstanceLock::try_take(*file));
  switch (lock->state()) {
    case InstanceLock::State::taken:
      return true;
    case InstanceLock::State::unavailable:
      std::cerr << "zolbe-chimelo: cannot take the single-instance lock (" << lock->error()
                << "); only the session bus keeps this copy the only one\n";
      return true;
    case InstanceLock::State::held_by_another:
      break;
  }
  if (g_application_get_dbus_connection(app) == nullptr) {
    std::cerr << "zolbe-chimelo: already running; with no session bus this copy cannot ask "
                 "it to open its window, so it exits\n";
  } else {
    std::cerr << "zolbe-chimelo: already running outside this session bus, so this copy "
                 "exits\n";
  }
  return false;
}

}  // namespace

GtkLauncher::GtkLauncher(int argc, char** argv, const PackedBundle& bundle)
    : argc_(argc), argv_(argv), bundle_(bundle) {
  keep_gl_out_of_this_process();
  // A file-size limit (RLIMIT_FSIZE) below a file being written would end the program with
  // SIGXFSZ and lose the change unsaid; ignored, the write fails with EFBIG like any refused
  // write, and the user is told. Child processes (the window host) inherit this.
  std::signal(SIGXFSZ, SIG_IGN);
  // The pages' large messages (theme images) leave no memory behind in the tray.
  return_large_blocks_when_freed();
  mark_main_thread();
  // The windows' WM_CLASS comes from this name (the window host is given it too), and the menu
  // entry's StartupWMClass matches it, whatever name the program was started by.
  g_set_prgname("zolbe-chimelo");
  // Window positions matter (pop-up, layout editor); Wayland ignores them, XWayland does not.
  gdk_set_allowed_backends("x11,*");
  app_ = gtk_application_new(kApplicationId, G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(app_, "startup", G_CALLBACK(on_startup), this);
  g_signal_connect(app_, "command-line", G_CALLBACK(on_command_line), this);
  g_signal_connect(app_, "handle-local-options", G_CALLBACK(on_handle_local_options), this);
  tray_ = make_tray(app_);
  // A file dialog belongs to the window whose page opened it: it closes with it, and gives it
  // the focus back.
  auto dialogs =
      std::make_unique<NativeFileDialogs>([this] { return shell_.calling_window(); },
                                          [this](const std::string& label, std::uint32_t time) {
                                            (void)shell_.return_focus(label, time);
                                          });
  shell_.set_window_gone_listener(
      [dialogs = dialogs.get()](const std::string& label) { dialogs->window_gone(label); });
  dialogs_ = std::move(dialogs);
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
  // The program has no options, and GLib must not act on its own (--gapplication-service
  // would start a copy that never sets up): it sees the program name alone. The arguments
  // still reach the running copy, through the options (on_handle_local_options).
  char program[] = "zolbe-chimelo";
  char* program_only[] = {argc_ > 0 && argv_[0] ? argv_[0] : program, nullptr};
  const int status = g_application_run(G_APPLICATION(app_), 1, program_only);
  shell_.loop_ended();
  shell_.shut_down();
  // A second copy hands its command line to the first and ends with the status it answers.
  return primary_ ? exit_code_ : status;
}

void GtkLauncher::on_startup(GApplication* app, gpointer self) {
  auto* launcher = static_cast<GtkLauncher*>(self);
  // The tray alone keeps the application alive; it runs with no window.
  g_application_hold(app);
  // The file dialogs' own questions (replace a file?) give the focus back to the file dialog.
  return_focus_when_dialogs_close();
  launcher->shell_.loop_started([launcher](int code) {
    launcher->exit_code_ = code;
    g_application_quit(G_APPLICATION(launcher->app_));
  });
}

int GtkLauncher::on_handle_local_options(GApplication*, GVariantDict* options, gpointer self) {
  auto* launcher = static_cast<GtkLauncher*>(self);
  std::vector<const char*> args(launcher->argv_, launcher->argv_ + launcher->argc_);
  args.push_back(nullptr);
  g_variant_dict_insert_value(options, kArgumentsKey,
                              g_variant_new_bytestring_array(args.data(), launcher->argc_));
  return -1;  // go on: register, then hand the command line to the running copy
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
    std::vector<std::string> args;
    GVariantDict* options = g_application_command_line_get_options_dict(command_line);
    if (GVariant* sent =
            g_variant_dict_lookup_value(options, kArgumentsKey, G_VARIANT_TYPE_BYTESTRING_ARRAY)) {
      gsize count = 0;
      const gchar** argv = g_variant_get_bytestring_array(sent, &count);
      args.assign(argv, argv + count);
      g_free(argv);
      g_variant_unref(sent);
    }
    const gchar* cwd = g_application_command_line_get_cwd(command_line);
    hooks_->on_second_instance(args, cwd ? cwd : "");
    return;
  }
  if (primary_) return;
  primary_ = true;
  // With a session bus only the first copy gets here; without one every copy does, and the
  // lock lets the first one through.
  if (!keep_one_copy_without_bus(G_APPLICATION(app_))) {
    std::cerr.flush();
    std::exit(kAlreadyRunningStatus);
  }
  // The loop has begun and no window exists yet: the application's setup step.
  const Status setup = hooks_->setup();
  if (!setup) {
    std::cerr << setup.error() << '\n';
    std::cerr.flush();
    std::exit(kSetupFailureStatus);
  }
}

}  // namespace chimelo::shell::gtk
