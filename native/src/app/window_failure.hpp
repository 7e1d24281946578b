// What the user is told when one of our windows truly could not be shown. The shell says a
// fault (a window host that hung or died) on standard error; the window's owner decides whether
// the user hears of it, since a window shown again in time is no failure to the user.
#pragma once

#include <string>
#include <string_view>

#include "settings/records.hpp"
#include "shell/shell.hpp"

namespace chimelo::app {

/// The sentence for the window `label` that could not be shown (or went from the screen) for
/// `cause`.
std::string window_failure_text(std::string_view label, std::string_view cause);

/// The sentence for `reminder`, given up for `cause`.
std::string reminder_failure_text(const Reminder& reminder, std::string_view cause);

/// Tells the user that the window `label` could not be shown for `cause`.
void tell_window_failed(shell::Shell& shell, std::string_view label, std::string_view cause);

}  // namespace chimelo::app
