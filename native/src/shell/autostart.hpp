#pragma once

#include "shell/status.hpp"

namespace chimelo::shell {

/// Launch at login (the XDG autostart entry). Call on the main thread.
class Autostart {
 public:
  virtual ~Autostart() = default;

  /// Makes the application start at login (writes or rewrites the entry).
  virtual Status enable() = 0;
  /// Stops the application starting at login (removes the entry; absent is fine).
  virtual Status disable() = 0;
  /// Whether the application currently starts at login.
  virtual Result<bool> is_enabled() = 0;
};

}  // namespace chimelo::shell
