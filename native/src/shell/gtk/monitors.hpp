// Monitors as GDK reports them, converted to the physical pixels of the shell interface.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "shell/geometry.hpp"

namespace chimelo::shell::gtk {

/// The monitor's whole area and work area in physical pixels, its scale factor and whether it
/// is the primary one.
Monitor describe_monitor(GdkMonitor* monitor);

/// The primary monitor, or the first one when none is marked primary; null without monitors.
GdkMonitor* primary_monitor(GdkDisplay* display);

/// The top-left corner, in logical pixels, that centres a `size` window in the monitor's work
/// area (not above or left of the work area when the window is larger).
LogicalPosition centred_in_work_area(GdkMonitor* monitor, LogicalSize size);

}  // namespace chimelo::shell::gtk
