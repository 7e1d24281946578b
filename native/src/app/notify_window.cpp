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
                                                   const std::string& payload, bool prepared,
                                                   std::uint64_t delivery) {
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
  // A reminder is seen also over a film or a slide show.
  d.above_everything = true;
  d.focused = false;  // a reminder must not steal the keyboard from the user's work
  d.visible = false;  // the page shows it once the toast is whole, sized and placed
  // Compact JSON is a valid script expression, so it goes in unquoted.
  d.init_script = "window.__PAYLOAD__ = " + payload + ";";
  if (prepared) {
    d.init_script += " window.__NOTIFY_PREPARE__ = true;";
  } else if (delivery != 0) {
    d.init_script += " window.__NOTIFY_DELIVERY__ = " + std::to_string(delivery) + ";";
  }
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

shell::Status build_notify(shell::Shell& shell, const NotifyGeometry& geometry,
                           const std::string& payload, bool prepared, std::uint64_t delivery) {
  // A failed build leaves no window, so the next pop-up simply tries again.
  if (auto built =
          shell.build_window(notify_window_description(geometry, payload, prepared, delivery));
      !built) {
    return built;
  }
  (void)shell.set_skip_taskbar(kNotifyLabel, true);
  (void)shell.set_always_on_top(kNotifyLabel, true);
  send_notify_monitor(shell);
  return shell::Status::success();
}

void send_notify(shell::Shell& shell, const char* event, const std::string& payload,
                 std::uint64_t delivery) {
  // Events reach the page in order: the number belongs to the reminder that follows it.
  if (delivery != 0) (void)shell.emit("notify-delivery", std::to_string(delivery));
  // The page parses the payload itself, so it travels as one JSON string.
  std::string event_payload;
  append_json_string(event_payload, payload);
  (void)shell.emit(event, event_payload);
}

}  // namespace chimelo::app
