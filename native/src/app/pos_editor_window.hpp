// The layout editor "posedit": a transparent overlay over the work area in which the user
// places a reminder's toast. It reports back to the home page with "posedit-done".
#pragma once

#include <string>

#include "settings/records.hpp"
#include "shell/shell.hpp"
#include "shell/window_description.hpp"

namespace chimelo::app {

inline constexpr const char* kPosEditLabel = "posedit";

// Where the editor goes, in logical pixels, taken from the page's `area` value.
struct EditorArea {
  double x = 0;
  double y = 0;
  double w = 800;
  double h = 600;
  bool operator==(const EditorArea&) const = default;
};

// `x`, `y`, `w`, `h` of an area object; a key that is missing or not a JSON number, or an area
// that is not an object, gives the default. No range check.
EditorArea editor_area(const JsonValue& area);

// Where the editor goes: over the work area of the reminder's monitor, the one its toast shows
// on, so that the place set is where the toast appears; the page's `area` only when the
// desktop reports no monitor. Main thread only.
EditorArea editor_place(shell::Shell& shell, const JsonValue& area);

// The editor's input as the init script "window.__POSEDIT__ = { reminder: ..., area: ... };".
std::string posedit_init_script(const std::string& reminder_json, const std::string& area_json);

// The editor's input as the "posedit-init" event payload: the compact object
// {"reminder":...,"area":...} carried as one JSON string.
std::string posedit_init_event_payload(const std::string& reminder_json,
                                       const std::string& area_json);

// How the editor window is built.
shell::WindowDescription pos_editor_window_description(const EditorArea& area,
                                                       const std::string& init_script);

// Builds the editor, or resizes, moves, re-initialises and brings forward the open one.
// Errors are dropped. Main thread only.
void open_pos_editor_window(shell::Shell& shell, const Reminder& reminder, const JsonValue& area);

// Queues `open_pos_editor_window` to the main thread and returns at once, so the command
// replies before the window exists. Any thread.
void open_pos_editor(shell::Shell& shell, const Reminder& reminder, const JsonValue& area);

}  // namespace chimelo::app
