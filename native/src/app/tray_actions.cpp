/*
 * Builds the tray menu and icon and dispatches their events. build_tray creates the items, then
 * the menu, then the icon, whose callbacks capture the shell, tray, delivery and state by
 * reference, so all of these must outlive the icon. Menu choices act on the shared state, and a
 * left release on the icon opens the home window.
 */
#include "app/tray_actions.hpp"

#include <optional>
#include <string>
#include <vector>

#include "app/home_window.hpp"
#include "app/texts.hpp"

namespace chimelo::app {
namespace {

constexpr const char* kPauseItem = "pause";

}  // namespace

shell::Status build_tray(shell::Shell& shell, shell::Tray& tray, NotifyDelivery& notify,
                         state::AppState& state, std::string_view language) {
  // The order here is the menu order. Each id doubles as a text key for tr.
  const std::vector<std::string> items{"open", kPauseItem, "test", "quit"};
  for (const std::string& id : items) {
    // A failure ends the build here, but items created before it are not removed.
    if (auto made = tray.create_menu_item(id, tr(language, id)); !made) return made;
  }
  if (auto menu = tray.create_menu(items); !menu) return menu;

  // The icon is checked only after the menu exists, so a missing icon fails with the menu already
  // created.
  std::optional<shell::Icon> icon = shell.default_window_icon();
  if (!icon) return shell::Status::failure("the application has no default window icon");

  shell::Tray::IconDescription description;
  description.id = "main";
  description.icon = std::move(*icon);
  description.tooltip = tr(language, "tooltip");
  // A left click does not pop the menu. Its release is handled by on_tray_icon_event instead,
  // which opens the home window.
  description.menu_on_left_click = false;
  description.on_menu = [&shell, &tray, &notify, &state](std::string_view id) {
    on_tray_menu_event(shell, tray, notify, state, id);
  };
  description.on_icon = [&shell, &state](const shell::TrayIconEvent& event) {
    on_tray_icon_event(shell, state, event);
  };
  return tray.build_icon(std::move(description));
}

void on_tray_menu_event(shell::Shell& shell, shell::Tray& tray, NotifyDelivery& notify,
                        state::AppState& state, std::string_view item_id) {
  if (item_id == "open") {
    open_settings_on_main_thread(shell, state);
  } else if (item_id == kPauseItem) {
    // Flag first, label second: the label always follows the new state, which also mends a
    // label left stale by the `set_paused` command.
    const bool now_paused = !state.paused.load(std::memory_order_relaxed);
    state.paused.store(now_paused, std::memory_order_relaxed);
    // The label comes from now_paused, not from a fresh read of the flag.
    const std::string label = tr(state.language(), now_paused ? "resume" : "pause");
    (void)tray.set_item_label(kPauseItem, label);
  } else if (item_id == "test") {
    // The first reminder is copied out of the settings, so show_reminder runs only after `with`
    // has returned.
    const std::optional<Reminder> first =
        state.settings.with([](const Settings& s) -> std::optional<Reminder> {
          if (s.reminders.empty()) return std::nullopt;
          return s.reminders.front();
        });
    if (first) show_reminder(notify, *first);
  } else if (item_id == "quit") {
    // The flag is set before shell.exit, so it is already true when the exit begins.
    state.quitting.store(true, std::memory_order_relaxed);
    shell.exit(0);
  }
}

void on_tray_icon_event(shell::Shell& shell, state::AppState& state,
                        const shell::TrayIconEvent& event) {
  // A press, a double click, or any right-button event does nothing here.
  if (event.kind == shell::TrayIconEvent::Kind::click &&
      event.button == shell::TrayMouseButton::left &&
      event.state == shell::TrayButtonState::released) {
    open_settings_on_main_thread(shell, state);
  }
}

}  // namespace chimelo::app
