/*
 * Opens the layout editor window on the main thread, building it once and reusing it afterwards. A
 * first open builds the window over the rectangle chosen by editor_place and passes the reminder
 * and area to the page through the init script. A later open resizes and moves the existing
 * window, sends the same input as a "posedit-init" event, then raises and focuses it. The page's
 * area object decides the rectangle only when the desktop reports no monitor.
 */
#include "app/pos_editor_window.hpp"

#include "app/reminder_monitor.hpp"
#include "app/window_failure.hpp"
#include "settings/json_write.hpp"

namespace chimelo::app {
namespace {

// Any value that is not a JSON number falls back, so a string "100" gives the fallback just as a
// missing key does.
double number_or(const JsonValue& area, const char* key, double fallback) {
  if (!area.is_object()) return fallback;
  auto it = area.find(key);
  if (it == area.end() || !it->is_number()) return fallback;
  return it->get<double>();
}

}  // namespace

EditorArea editor_area(const JsonValue& area) {
  return {number_or(area, "x", 0), number_or(area, "y", 0), number_or(area, "w", 800),
          number_or(area, "h", 600)};
}

EditorArea editor_place(shell::Shell& shell, const JsonValue& area) {
  const std::optional<shell::Monitor> monitor = reminder_monitor(shell);
  // The work area of the monitor takes precedence, so the page's own x, y, w and h are used only
  // when no monitor is found.
  if (!monitor) return editor_area(area);
  const LogicalRect work = work_area(*monitor);
  return {work.x, work.y, work.width, work.height};
}

std::string posedit_init_script(const std::string& reminder_json, const std::string& area_json) {
  return "window.__POSEDIT__ = { reminder: " + reminder_json + ", area: " + area_json + " };";
}

std::string posedit_init_event_payload(const std::string& reminder_json,
                                       const std::string& area_json) {
  // The object is first built as text and then appended as one JSON string. The page therefore
  // receives a quoted string that it must parse again, not the object itself.
  const std::string object = "{\"reminder\":" + reminder_json + ",\"area\":" + area_json + "}";
  std::string payload;
  append_json_string(payload, object);
  return payload;
}

shell::WindowDescription pos_editor_window_description(const EditorArea& area,
                                                       const std::string& init_script) {
  shell::WindowDescription d;
  d.label = kPosEditLabel;
  d.page = "index.html?view=posedit";
  d.title = "위치 지정";
  d.inner_size = {area.w, area.h};
  d.position = shell::LogicalPosition{area.x, area.y};
  d.decorated = false;
  d.shadow = false;
  d.transparent = true;
  d.resizable = false;
  d.always_on_top = true;
  d.skip_taskbar = true;
  d.focused = true;
  d.visible = true;
  d.init_script = init_script;
  return d;
}

void open_pos_editor_window(shell::Shell& shell, const Reminder& reminder, const JsonValue& area) {
  const std::string reminder_json = reminder_to_json_compact(reminder);
  const std::string area_json = json_to_compact_text(area);
  const EditorArea where = editor_place(shell, area);

  // A new window needs no event, because its init script already carries the input. That is why
  // the build path returns early and skips the emit below.
  if (!shell.window_exists(kPosEditLabel)) {
    if (auto built = shell.build_window(
            pos_editor_window_description(where, posedit_init_script(reminder_json, area_json)));
        !built) {
      // Only a refused build reaches the user. Every call on the reused window below drops its
      // error.
      tell_window_failed(shell, kPosEditLabel, built.error());
      return;
    }
    (void)shell.set_always_on_top(kPosEditLabel, true);
    (void)shell.set_focus(kPosEditLabel);
    return;
  }

  (void)shell.set_inner_size(kPosEditLabel, {where.w, where.h});
  (void)shell.set_position(kPosEditLabel, {where.x, where.y});
  (void)shell.emit("posedit-init", posedit_init_event_payload(reminder_json, area_json));
  (void)shell.set_always_on_top(kPosEditLabel, true);
  (void)shell.show(kPosEditLabel);
  (void)shell.set_focus(kPosEditLabel);
}

// The reminder and area are captured by value because the task runs later, after the caller's
// references may be gone. The shell is captured by reference and must outlive the queued task.
void open_pos_editor(shell::Shell& shell, const Reminder& reminder, const JsonValue& area) {
  (void)shell.post([&shell, reminder, area] { open_pos_editor_window(shell, reminder, area); });
}

}  // namespace chimelo::app
