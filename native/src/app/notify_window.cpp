#include "app/notify_window.hpp"

#include "settings/json_write.hpp"

namespace chimelo::app {

NotifyGeometry notify_geometry(const Reminder& reminder) {
  const bool image = reminder.style == "image";
  NotifyGeometry geometry;
  geometry.base = image ? shell::LogicalSize{340, 340} : shell::LogicalSize{520, 360};
  geometry.cover = reminder.dim || !image;
  return geometry;
}

std::string notify_payload(const Reminder& reminder) {
  return reminder_to_json_compact(reminder);
}

shell::WindowDescription notify_window_description(const NotifyGeometry& geometry,
                                                   const std::string& payload) {
  shell::WindowDescription d;
  d.label = kNotifyLabel;
  d.page = "index.html?view=notify";
  d.title = "CHIMELO";
  d.inner_size = geometry.base;
  d.decorated = false;
  d.shadow = false;
  d.transparent = true;
  d.resizable = false;
  d.always_on_top = true;
  d.skip_taskbar = true;
  // A reminder waiting for a click follows the user to another workspace.
  d.all_workspaces = true;
  d.focused = false;  // a reminder must not steal the keyboard from the user's work
  d.visible = true;
  // Compact JSON is a valid script expression, so it goes in unquoted.
  d.init_script = "window.__PAYLOAD__ = " + payload + ";";
  return d;
}

void fit_notify_window(shell::Shell& shell, const NotifyGeometry& geometry) {
  if (!geometry.cover) {
    (void)shell.set_inner_size(kNotifyLabel, geometry.base);
    return;
  }
  auto monitor = shell.current_monitor(kNotifyLabel);
  if (!monitor.ok() || !monitor.value().has_value()) return;
  const shell::Monitor& m = *monitor.value();
  const double scale = m.scale_factor;
  (void)shell.set_inner_size(kNotifyLabel, {static_cast<double>(m.size.width) / scale,
                                            static_cast<double>(m.size.height) / scale});
  (void)shell.set_position(kNotifyLabel, {static_cast<double>(m.position.x) / scale,
                                          static_cast<double>(m.position.y) / scale});
}

void show_notify(shell::Shell& shell, const Reminder& reminder) {
  const std::string payload = notify_payload(reminder);
  const NotifyGeometry geometry = notify_geometry(reminder);

  if (!shell.window_exists(kNotifyLabel)) {
    // A failed build leaves no window, so the next pop-up simply tries again.
    if (!shell.build_window(notify_window_description(geometry, payload))) return;
    (void)shell.set_skip_taskbar(kNotifyLabel, true);
    (void)shell.set_always_on_top(kNotifyLabel, true);
    fit_notify_window(shell, geometry);
    (void)shell.show(kNotifyLabel);
    return;
  }

  // The page parses the payload itself, so it travels as one JSON string.
  std::string event_payload;
  append_json_string(event_payload, payload);
  (void)shell.emit("notify-payload", event_payload);
  fit_notify_window(shell, geometry);
  (void)shell.set_always_on_top(kNotifyLabel, true);
  (void)shell.show(kNotifyLabel);
}

void show_reminder(shell::Shell& shell, const Reminder& reminder) {
  // Always queued, even from the main thread: callers (tray, commands, the scheduler) return
  // before any window work starts. A loop that is gone drops the pop-up.
  (void)shell.post([&shell, reminder] { show_notify(shell, reminder); });
}

}  // namespace chimelo::app
