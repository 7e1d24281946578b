#pragma once

#include <cstdint>

namespace chimelo::shell {

/// A size in logical (scale-independent) pixels.
struct LogicalSize {
  double width = 0;
  double height = 0;
  bool operator==(const LogicalSize&) const = default;
};

/// A position in logical pixels, relative to the virtual desktop's origin.
struct LogicalPosition {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPosition&) const = default;
};

/// A size in physical (device) pixels.
struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

/// A position in physical pixels, relative to the virtual desktop's origin.
struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

/// One monitor as the desktop reports it. All geometry is in physical pixels.
struct Monitor {
  PhysicalPosition position;       ///< top-left corner of the whole monitor
  PhysicalSize size;               ///< the whole monitor, panels and taskbars included
  PhysicalPosition work_position;  ///< top-left corner of the work area
  PhysicalSize work_size;          ///< the monitor minus panels and taskbars
  double scale_factor = 1.0;       ///< physical pixels per logical pixel
  bool primary = false;            ///< the one the desktop marks as primary
  bool operator==(const Monitor&) const = default;
};

}  // namespace chimelo::shell
