/*
 * Reads GDK's monitor geometry, given in logical pixels, and scales it to physical pixels, picks a
 * primary monitor with a fallback, and centres a window in a work area.
 */
#include "shell/gtk/monitors.hpp"

#include <algorithm>
#include <cmath>

namespace chimelo::shell::gtk {

Monitor describe_monitor(GdkMonitor* monitor) {
  // A scale below 1 is treated as 1.
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  GdkRectangle whole{}, work{};
  gdk_monitor_get_geometry(monitor, &whole);
  gdk_monitor_get_workarea(monitor, &work);
  // Negative sizes become 0 before scaling: 1920 × 1080 at scale 2 gives 3840 × 2160.
  auto size = [scale](int w, int h) {
    return PhysicalSize{static_cast<std::uint32_t>(std::max(0, w) * scale),
                        static_cast<std::uint32_t>(std::max(0, h) * scale)};
  };
  return Monitor{
      .position = {whole.x * scale, whole.y * scale},
      .size = size(whole.width, whole.height),
      .work_position = {work.x * scale, work.y * scale},
      .work_size = size(work.width, work.height),
      .scale_factor = static_cast<double>(scale),
      .primary = gdk_monitor_is_primary(monitor) != FALSE,
  };
}

GdkMonitor* primary_monitor(GdkDisplay* display) {
  if (!display) return nullptr;
  // No monitor marked primary falls back to the first; with no monitors the result stays null.
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  return monitor;
}

LogicalPosition centred_in_work_area(GdkMonitor* monitor, LogicalSize size) {
  GdkRectangle work{};
  gdk_monitor_get_workarea(monitor, &work);
  // A 1920-wide work area at x 0 with an 800-wide window gives x 560; a 2000-wide window gives 0,
  // pinned to the work area's left edge.
  const double x = work.x + std::max(0.0, (work.width - size.width) / 2.0);
  const double y = work.y + std::max(0.0, (work.height - size.height) / 2.0);
  return {std::floor(x), std::floor(y)};
}

}  // namespace chimelo::shell::gtk
