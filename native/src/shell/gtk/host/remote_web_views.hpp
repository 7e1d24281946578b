// The tray process's WebViews: every window lives in a window host, a process of its own
// (chimelo-window-host, beside the program) with the web-view module. The host starts when a
// window is needed and is ended a short while after the last window has hidden, which gives
// back all that the web engine took (its libraries, heap and helper processes). A host that
// fails or dies closes its windows; the next window starts a new one. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/gtk/web_views.hpp"

namespace chimelo::shell::gtk {

class RemoteWindow;

/// File name of the window host, beside the program.
inline constexpr const char* kWindowHost = "chimelo-window-host";

class RemoteWebViews final : public WebViews {
 public:
  /// How long the host outlives the last shown window. Long enough that a reminder shown again
  /// right after the last one hid (or the home window reopened) finds the engine warm; short
  /// enough that the memory comes back well within a minute.
  static constexpr unsigned kIdleMilliseconds = 8000;

  explicit RemoteWebViews(std::string host_path, unsigned idle_ms = kIdleMilliseconds);
  RemoteWebViews(const RemoteWebViews&) = delete;
  RemoteWebViews& operator=(const RemoteWebViews&) = delete;
  ~RemoteWebViews() override;

  /// Starts the host if none runs. Fails only when the host cannot be started at all; a host
  /// that fails later closes the window (the observer hears window_destroyed).
  Result<std::unique_ptr<WebWindow>> make_window(const AppContext& context, PageChannelHost& host,
                                                 WebWindowObserver& observer,
                                                 const WindowDescription& description) override;

  /// Whether a host process is running (for tests).
  bool host_running() const { return session_ != nullptr; }

  // For RemoteWindow.
  void send(const nlohmann::json& message);
  /// A window was shown or hidden, its page ran, or it went: the host may now be idle.
  void windows_changed();
  /// The window is being deleted.
  void forget(RemoteWindow& window);

 private:
  struct Session;

  Status start_session();
  void handle(const nlohmann::json& message);
  void handle_request(RemoteWindow& window, const nlohmann::json& message);
  RemoteWindow* window_of(const nlohmann::json& message) const;
  /// Ends the host and closes its windows (the observers hear window_destroyed).
  void end_session();

  std::string host_path_;
  unsigned idle_ms_;
  std::shared_ptr<Session> session_;
  std::uint64_t next_serial_ = 1;
};

/// WebViews over a window host beside the program.
Result<std::unique_ptr<WebViews>> window_host_views();

}  // namespace chimelo::shell::gtk
