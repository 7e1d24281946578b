// The pop-up window "notify" that shows one reminder's toast: how it is built and what its
// page is sent. The window is built hidden, and then reused: a new window gets the reminder
// through its init script, an existing one through the "notify-payload" event. The page sizes,
// places, shows and hides the window itself, so a late hide of one toast can never take the
// next one off the screen. Which reminder goes up when is notify_delivery.hpp's business.
#pragma once

#include <cstdint>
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
// page lays the toast out and waits for its "notify-payload" before it shows it; otherwise
// `delivery`, when not 0, is the number the page confirms the toast on screen with.
shell::WindowDescription notify_window_description(const NotifyGeometry& geometry,
                                                   const std::string& payload,
                                                   bool prepared = false,
                                                   std::uint64_t delivery = 0);

// Tells the page the reminder's monitor (event "notify-monitor"), in logical pixels: the whole
// area that a covering pop-up fills, taskbar included, and, as `work`, the work area in which a
// plain toast is placed. Errors are dropped; no monitor sends nothing, and the page then goes
// by its own screen. Main thread only.
void send_notify_monitor(shell::Shell& shell);

// Builds the pop-up window, hidden, for the reminder of `payload`: to show it (`delivery`, the
// number its page confirms it with) or, with `prepared`, laid out to wait for its
// "notify-payload". Fails when the platform refused it. Main thread only.
shell::Status build_notify(shell::Shell& shell, const NotifyGeometry& geometry,
                           const std::string& payload, bool prepared, std::uint64_t delivery = 0);

// Sends the reminder of `payload` to the pop-up page as event `event` ("notify-payload" or
// "notify-prepare"); a "notify-payload" is preceded by "notify-delivery" with its number.
void send_notify(shell::Shell& shell, const char* event, const std::string& payload,
                 std::uint64_t delivery = 0);

}  // namespace chimelo::app
