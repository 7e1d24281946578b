// The one monitor that a reminder's toast, its dimmed backdrop and the layout editor share, so
// that a toast shows where the user placed it.
#pragma once

#include <optional>

#include "shell/geometry.hpp"
#include "shell/shell.hpp"

namespace chimelo::app {

// A rectangle in logical pixels.
struct LogicalRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const LogicalRect&) const = default;
};

// The primary monitor, else the first; none without monitors. Asked afresh each time, so an
// unplugged monitor hands over to the one the desktop now names. Main thread only.
std::optional<shell::Monitor> reminder_monitor(shell::Shell& shell);

// The monitor's whole area, taskbars included, and its work area, in logical pixels.
LogicalRect whole_area(const shell::Monitor& monitor);
LogicalRect work_area(const shell::Monitor& monitor);

}  // namespace chimelo::app
