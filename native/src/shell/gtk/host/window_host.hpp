// The window host's side of the split: in a process of its own, it builds the windows the tray
// process asks for with the web-view module, carries out the operations on them, and sends
// their pages' calls to the tray, whose answers it hands back. The pages' sounds it plays
// itself, and tells the tray while one plays. It ends when the tray closes the socket or dies.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/gtk/app_context.hpp"
#include "shell/gtk/host/line_channel.hpp"
#include "shell/gtk/pages/page_channel_host.hpp"
#include "shell/gtk/sound/sound_player.hpp"
#include "shell/gtk/web_views.hpp"
#include "shell/gtk/web_window.hpp"

namespace chimelo::shell::gtk {

class WindowHost final : private PageChannelHost, private WebWindowObserver {
 public:
  /// Serves the tray at the other end of the socket `fd`; `ended` runs once it has gone. The
  /// pages' sounds play on `sound`.
  WindowHost(const AppContext& context, WebViews& views, SoundPlayer& sound, int fd,
             std::function<void()> ended);
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  ~WindowHost() override;

 private:
  void handle(nlohmann::json& message);
  void build(std::uint64_t serial, const nlohmann::json& window);
  void forward(std::string_view label, bool builtin, std::string_view cmd, std::string args_json,
               Responder reply);
  static gboolean on_configure(GtkWidget* widget, GdkEvent*, gpointer label);
  void play_sound(const nlohmann::json& args, Responder reply);

  // PageChannelHost
  void dispatch_app_command(std::string_view label, std::string_view cmd, std::string args_json,
                            Responder reply) override;
  void run_builtin(std::string_view label, const PageRequest& request, Responder reply) override;
  // WebWindowObserver
  void window_destroyed(const std::string& label) override;
  void window_resized(const std::string& label, PhysicalSize size) override;

  const AppContext& context_;
  WebViews& views_;
  SoundPlayer& sound_;
  LineChannel channel_;
  struct Hosted {
    std::unique_ptr<WebWindow> window;
    std::uint64_t serial;  ///< the tray's number for this window, echoed in what is sent back
  };
  /// Sends `message` about the window `label`, with its serial.
  Status tell(const std::string& label, nlohmann::json message);

  std::map<std::string, Hosted, std::less<>> windows_;
  std::map<std::uint64_t, Responder> pending_;
  std::uint64_t next_id_ = 1;
};

}  // namespace chimelo::shell::gtk
