// Start-up of the GTK shell: the GtkApplication (single instance over D-Bus, and a per-user
// lock for sessions without a bus), the desktop services and the shell, driven by app::run
// through the Launcher steps.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>

#include "shell/gtk/app_context.hpp"
#include "shell/gtk/gtk_shell.hpp"
#include "shell/gtk/pages/packed_bundle.hpp"
#include "shell/launcher.hpp"

namespace chimelo::shell::gtk {

/// Exit status when the setup step fails after the loop has begun.
inline constexpr int kSetupFailureStatus = 101;
/// Exit status of a copy that finds another one running and cannot reach it over the bus.
inline constexpr int kAlreadyRunningStatus = 1;

class GtkLauncher final : public Launcher {
 public:
  /// `argv` must outlive the launcher. Call on the main thread, before anything else of GTK.
  GtkLauncher(int argc, char** argv, const PackedBundle& bundle = app_bundle());
  GtkLauncher(const GtkLauncher&) = delete;
  GtkLauncher& operator=(const GtkLauncher&) = delete;
  ~GtkLauncher() override;

  Services services() override;
  void configure(AppHooks& hooks) override;
  Status build_context() override;
  Status build() override;
  int run_loop() override;

  GtkShell& shell() { return shell_; }

 private:
  static void on_startup(GApplication* app, gpointer self);
  static int on_handle_local_options(GApplication* app, GVariantDict* options, gpointer self);
  static int on_command_line(GApplication* app, GApplicationCommandLine* command_line,
                             gpointer self);
  void handle_command_line(GApplicationCommandLine* command_line);

  int argc_;
  char** argv_;
  const PackedBundle& bundle_;
  GtkApplication* app_ = nullptr;
  GtkShell shell_;
  std::unique_ptr<Tray> tray_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<Autostart> autostart_;
  AppHooks* hooks_ = nullptr;
  std::optional<AppContext> context_;
  bool primary_ = false;
  int exit_code_ = 0;
};

}  // namespace chimelo::shell::gtk
