// The shell's built-in page commands that this shell carries out: the window operations on the
// calling page's own window and the event commands.
#pragma once

#include <string>
#include <string_view>

#include "shell/app_hooks.hpp"
#include "shell/gtk/pages/page_protocol.hpp"
#include "shell/gtk/web_window.hpp"

namespace chimelo::shell::gtk {

/// What the built-in commands need besides the window itself.
class BuiltinContext {
 public:
  virtual ~BuiltinContext() = default;
  /// Sends an event to every page.
  virtual Status emit_event(std::string_view name, std::string_view payload_json) = 0;
  /// Closes the window after the current request has been answered.
  virtual void close_after_reply(std::string_view label) = 0;
};

/// Runs `request` (a granted, implemented built-in command) on `window`.
Reply run_builtin_command(WebWindow& window, BuiltinContext& context, const PageRequest& request);

}  // namespace chimelo::shell::gtk
