// Where a page's requests are carried out. Called on the main thread.
#pragma once

#include <string>
#include <string_view>

#include "shell/app_hooks.hpp"
#include "shell/gtk/pages/page_protocol.hpp"

namespace chimelo::shell::gtk {

class PageChannelHost {
 public:
  virtual ~PageChannelHost() = default;
  /// An application command from the page in the window `label`; `reply` may be called later
  /// and from any thread.
  virtual void dispatch_app_command(std::string_view label, std::string_view cmd,
                                    std::string args_json, Responder reply) = 0;
  /// A granted built-in command of the page in the window `label`; answered like an
  /// application command (at once in the tray process, later through the window host).
  virtual void run_builtin(std::string_view label, const PageRequest& request, Responder reply) = 0;
};

}  // namespace chimelo::shell::gtk
