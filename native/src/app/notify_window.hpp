// The pop-up window "notify" that shows one reminder's toast.
//
// `show_reminder` may be called from any thread and never touches a window itself: it queues
// the work to the main thread, so the window is built or updated after the caller returns.
// The window is built once, hidden, and then reused: a new window gets the reminder through
// its init script, an existing one through the "notify-payload" event. The page sizes, places,
// shows and hides the window itself, so a late hide of one toast can never take the next one
// off the screen. A reminder due soon is prepared ahead (`prepare_reminder`): the window is
// built hidden with the toast laid out, and the "notify-payload" that follows only reveals it.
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

// How the pop-up window is built (hidden) for `reminder` with its `payload`; `prepared`: the
// page lays the toast out and waits for its "notify-payload" before it shows it.
shell::WindowDescription notify_window_description(const NotifyGeometry& geometry,
                                                   const std::string& payload,
                                                   bool prepared = false);

// Tells the page the reminder's monitor (event "notify-monitor"), in logical pixels: the whole
// area that a covering pop-up fills, taskbar included, and, as `work`, the work area in which a
// plain toast is placed. Errors are dropped; no monitor sends nothing, and the page then goes
// by its own screen. Main thread only.
void send_notify_monitor(shell::Shell& shell);

// Builds or reuses the pop-up window for `reminder`; its page shows it, without moving the
// focus, once the toast is whole. Main thread only.
void show_notify(shell::Shell& shell, const Reminder& reminder);

// Gets `reminder`'s toast ready in the hidden pop-up window: built anew (which also starts the
// window host) unless a toast is on screen, whose page then only loads the image ahead.
// Main thread only.
void prepare_notify(shell::Shell& shell, const Reminder& reminder);

// Queues `show_notify` to the main thread and returns at once. Any thread; must not be
// called while holding an AppState lock.
void show_reminder(shell::Shell& shell, const Reminder& reminder);

// Queues `prepare_notify` the same way.
void prepare_reminder(shell::Shell& shell, const Reminder& reminder);

}  // namespace chimelo::app
