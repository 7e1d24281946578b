/*
 * Carries the shell's hooks for the application. setup runs once: it loads the settings, applies
 * launch at login, creates the shared state, builds the tray and starts the scheduler. Each other
 * hook checks for that state first and does nothing, or replies with an error, while it is
 * missing. The pop-up delivery is shared: the tray, the scheduler's handlers and each command
 * context all reach the same member.
 */
#include "app/app.hpp"

#include <exception>
#include <system_error>

#include "app/dispatcher.hpp"
#include "app/home_window.hpp"
#include "app/notify_delivery.hpp"
#include "app/notify_window.hpp"
#include "app/settings_commands.hpp"
#include "app/tray_actions.hpp"
#include "app/window_failure.hpp"

namespace chimelo::app {

// notify_ is declared after services_, so the shell it is built from is already set.
App::App(shell::Services services, AppOptions options)
    : services_(services), options_(std::move(options)), notify_(services_.shell) {}

shell::Status App::setup() {
  // Once the state exists, later calls return success without doing the work again.
  if (state_) return shell::Status::success();  // runs once
  try {
    store_ = options_.store ? *options_.store : SettingsStore::for_current_user();
    Settings settings = store_.load_settings();
    // Copied before the settings are moved into the state on the next lines.
    const std::string language = settings.language;  // every text of the setup uses this copy
    apply_autostart(services_.autostart, settings.autostart);
    state_ = std::make_unique<state::AppState>(std::move(settings));

    if (auto tray = build_tray(services_.shell, services_.tray, notify_, *state_, language);
        !tray) {
      return tray;
    }

    // The handlers capture the member by reference; they stay valid only while this App lives.
    NotifyDelivery& notify = notify_;
    try {
      options_.start_scheduler(
          *state_,
          scheduler::ReminderHandlers{
              [&notify](const Reminder& reminder) { show_reminder(notify, reminder); },
              [&notify](const Reminder& reminder) { prepare_reminder(notify, reminder); }});
    } catch (const std::system_error& e) {
      return shell::Status::failure(std::string("failed to start the scheduler thread: ") +
                                    e.what());
    }
  } catch (const std::exception& e) {
    return shell::Status::failure(std::string("setup failed: ") + e.what());
  }
  return shell::Status::success();
}

void App::on_second_instance(const std::vector<std::string>& /*args*/, const std::string& /*cwd*/) {
  if (!state_) return;
  open_settings_on_main_thread(services_.shell, *state_);
}

bool App::on_exit_requested(std::optional<int> /*code*/) {
  // Only the tray's Quit sets the quitting flag; before setup every exit is refused.
  return state_ && state_->quitting.load(std::memory_order_relaxed);
}

void App::dispatch(std::string_view cmd, std::string_view args_json, shell::Responder reply) {
  if (!state_) {
    reply(shell::Reply::error("the application is not set up yet"));
    return;
  }
  // Built for each call from references to the App's members.
  const CommandContext context{services_.shell,           notify_, services_.dialogs,
                               services_.autostart,       *state_, store_,
                               options_.run_in_background};
  dispatch_command(context, cmd, args_json, reply);
}

void App::on_window_failed(std::string_view label, std::string_view cause) {
  if (label == kNotifyLabel) return notify_.window_failed(cause);
  tell_window_failed(services_.shell, label, cause);
}

}  // namespace chimelo::app
