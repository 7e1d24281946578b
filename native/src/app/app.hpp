// The application as the shell sees it: setup, the second-instance and exit rules, and the
// command handler.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/background.hpp"
#include "app/notify_delivery.hpp"
#include "core/scheduler.hpp"
#include "core/state.hpp"
#include "settings/settings_store.hpp"
#include "shell/app_hooks.hpp"
#include "shell/launcher.hpp"

namespace chimelo::app {

struct AppOptions {
  // Where "settings.json" lives; none: the current user's settings folder, found at setup.
  std::optional<SettingsStore> store;
  // Starts the scheduler thread (tests replace it so no real thread outlives them).
  std::function<void(state::AppState&, scheduler::ReminderHandlers)> start_scheduler =
      scheduler::start_scheduler_thread;
  // Where the theme commands' file work runs (tests run it inline).
  BackgroundRunner run_in_background = run_on_new_thread;
};

class App final : public shell::AppHooks {
 public:
  App(shell::Services services, AppOptions options);

  // Loads the settings, applies launch at login, creates the state, builds the tray in the
  // settings language and starts the scheduler. Fails on any tray step or a missing icon.
  shell::Status setup() override;
  // Opens or brings forward the home window; the other copy's arguments are ignored.
  void on_second_instance(const std::vector<std::string>& args, const std::string& cwd) override;
  // Lets an exit through only after the tray's Quit, whether or not it carries a code.
  bool on_exit_requested(std::optional<int> code) override;
  // Runs one page command (see dispatch_command).
  void dispatch(std::string_view cmd, std::string_view args_json, shell::Responder reply) override;
  // The pop-up's failures go to its delivery, which tells the user only of a reminder given up;
  // the home window and the layout editor are not opened again, so their failure is told.
  void on_window_failed(std::string_view label, std::string_view cause) override;

  // The shared state; null before setup.
  state::AppState* state() { return state_.get(); }

 private:
  shell::Services services_;
  AppOptions options_;
  SettingsStore store_;
  std::unique_ptr<state::AppState> state_;
  NotifyDelivery notify_;
};

}  // namespace chimelo::app
