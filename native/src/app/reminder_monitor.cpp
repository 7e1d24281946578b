/*
 * Picks the monitor that the toast and the editor share, and converts its physical rectangles to
 * logical pixels by dividing each coordinate by the monitor's scale factor.
 */
#include "app/reminder_monitor.hpp"

#include <algorithm>
#include <vector>

namespace chimelo::app {
namespace {

// For example, a position of 2880,0 and a size of 2560x1440 at scale 2 give 1440,0 and 1280x720.
LogicalRect logical(shell::PhysicalPosition at, shell::PhysicalSize size, double scale) {
  return {static_cast<double>(at.x) / scale, static_cast<double>(at.y) / scale,
          static_cast<double>(size.width) / scale, static_cast<double>(size.height) / scale};
}

}  // namespace

std::optional<shell::Monitor> reminder_monitor(shell::Shell& shell) {
  const std::vector<shell::Monitor> monitors = shell.monitors();
  if (monitors.empty()) return std::nullopt;
  auto primary = std::find_if(monitors.begin(), monitors.end(),
                              [](const shell::Monitor& m) { return m.primary; });
  // If several monitors claim to be primary, the first one in the list wins.
  return primary != monitors.end() ? *primary : monitors.front();
}

LogicalRect whole_area(const shell::Monitor& monitor) {
  return logical(monitor.position, monitor.size, monitor.scale_factor);
}

LogicalRect work_area(const shell::Monitor& monitor) {
  return logical(monitor.work_position, monitor.work_size, monitor.scale_factor);
}

}  // namespace chimelo::app
