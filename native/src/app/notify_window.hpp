// The pop-up window "notify" that shows one reminder's toast.
//
// `show_reminder` may be called from any thread and never touches a window itself: it queues
// the work to the main thread, so the window is built or updated after the caller returns.
// The window is built once and then reused: a new window gets the reminder through its
// init script, an existing one through the "notify-payload" event.
#pragma once

#include <string>

#include "settings/records.hpp"
#include "shell/geometry.hpp"
#include "shell/shell.hpp"
#include "shell/window_description.hpp"

namespace chimelo::app {

inline constexpr const char* kNotifyLabel = "notify";

// The size a pop-up starts with and whether it must cover the whole monitor.
struct NotifyGeometry {
  shell::LogicalSize base;  // 340 x 340 for the style "image", else 520 x 360
  bool cover = false;       // dimmed, or any style other than "image"
};

NotifyGeometry notify_geometry(const Reminder& reminder);

// The reminder as compact JSON, the page's `__PAYLOAD__`.
std::string notify_payload(const Reminder& reminder);

// How the pop-up window is built for `reminder` with its `payload`.
shell::WindowDescription notify_window_description(const NotifyGeometry& geometry,
                                                   const std::string& payload);

// Sizes the pop-up: the base size, or the whole current monitor (taskbar included) when
// covering. Errors are dropped; no monitor leaves the window as it is. Main thread only.
void fit_notify_window(shell::Shell& shell, const NotifyGeometry& geometry);

// Builds or reuses the pop-up window for `reminder` and shows it without moving the focus.
// Main thread only.
void show_notify(shell::Shell& shell, const Reminder& reminder);

// Queues `show_notify` to the main thread and returns at once. Any thread; must not be
// called while holding an AppState lock.
void show_reminder(shell::Shell& shell, const Reminder& reminder);

}  // namespace chimelo::app
