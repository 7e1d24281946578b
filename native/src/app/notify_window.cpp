#include "app/notify_window.hpp"

#include <nlohmann/json.hpp>

#include "app/reminder_monitor.hpp"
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
                                                   const std::string& payload, bool prepared) {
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
  d.visible = false;  // the page shows it once the toast is whole, sized and placed
  // Compact JSON is a valid script expression, so it goes in unquoted.
  d.init_script = "window.__PAYLOAD__ = " + payload + ";";
  if (prepared) d.init_script += " window.__NOTIFY_PREPARE__ = true;";
  return d;
}

void send_notify_monitor(shell::Shell& shell) {
  const std::optional<shell::Monitor> monitor = reminder_monitor(shell);
  if (!monitor) return;
  auto rect = [](const LogicalRect& r) {
    return nlohmann::json{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
  };
  nlohmann::json message = rect(whole_area(*monitor));
  message["work"] = rect(work_area(*monitor));
  (void)shell.emit("notify-monitor", message.dump());
}

namespace {

// Builds the hidden pop-up window; false when the platform refused it.
bool build_notify(shell::Shell& shell, const NotifyGeometry& geometry, const std::string& payload,
                  bool prepared) {
  // A failed build leaves no window, so the next pop-up simply tries again.
  if (!shell.build_window(notify_window_description(geometry, payload, prepared))) return false;
  (void)shell.set_skip_taskbar(kNotifyLabel, true);
  (void)shell.set_always_on_top(kNotifyLabel, true);
  send_notify_monitor(shell);
  return true;
}

void emit_reminder(shell::Shell& shell, const char* event, const std::string& payload) {
  // The page parses the payload itself, so it travels as one JSON string.
  std::string event_payload;
  append_json_string(event_payload, payload);
  (void)shell.emit(event, event_payload);
}

}  // namespace

void show_notify(shell::Shell& shell, const Reminder& reminder) {
  const std::string payload = notify_payload(reminder);
  const NotifyGeometry geometry = notify_geometry(reminder);
  if (!shell.window_exists(kNotifyLabel)) {
    build_notify(shell, geometry, payload, false);
    return;
  }
  send_notify_monitor(shell);
  emit_reminder(shell, "notify-payload", payload);
  (void)shell.set_always_on_top(kNotifyLabel, true);
}

void prepare_notify(shell::Shell& shell, const Reminder& reminder) {
  const std::string payload = notify_payload(reminder);
  const NotifyGeometry geometry = notify_geometry(reminder);
  if (shell.is_visible(kNotifyLabel)) {
    send_notify_monitor(shell);
    emit_reminder(shell, "notify-prepare", payload);
    return;
  }
  // A hidden window is built again: a window built hidden keeps the window host running until
  // its page shows it, so the toast is still ready when it is due.
  if (shell.window_exists(kNotifyLabel)) (void)shell.close(kNotifyLabel);
  build_notify(shell, geometry, payload, true);
}

void show_reminder(shell::Shell& shell, const Reminder& reminder) {
  // Always queued, even from the main thread: callers (tray, commands, the scheduler) return
  // before any window work starts. A loop that is gone drops the pop-up.
  (void)shell.post([&shell, reminder] { show_notify(shell, reminder); });
}

void prepare_reminder(shell::Shell& shell, const Reminder& reminder) {
  (void)shell.post([&shell, reminder] { prepare_notify(shell, reminder); });
}

}  // namespace chimelo::app
