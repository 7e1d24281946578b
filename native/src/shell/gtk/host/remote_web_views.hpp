// The tray process's WebViews: every window lives in a window host, a process of its own
// (chimelo-window-host, beside the program) with the web-view module. The host starts when a
// window is needed and is ended a short while after the last window has hidden, which gives
// back all that the web engine took (its libraries, heap and helper processes). A sound that
// plays in the host keeps it too, so the sound plays to its end.
//
// A window keeps the host while it is shown, and from its build (or from when its page is asked
// to show it) until its page has shown it or has failed (window_hold.hpp). Each time a window
// is asked for or its page is sent something, and once a second while a window is on screen or
// awaits its page, the host must answer a ping within a bound (host_liveness.hpp); one that
// does not is killed, and the next window starts a new one. A host that hangs or dies, and a
// window whose page never shows it, are said on standard error; the windows that were on screen
// or awaited are told to their owners (WebWindowObserver::window_failed), who decide whether the
// user hears of it: a window shown again in time is no failure. Ending a host always kills its
// whole process group, so neither a stopped host nor its engine's helpers outlive it; the host also
// dies with the tray. Main thread only.
#pragma once

#include <glib.h>

#include <chrono>
#include <cstdint>
#include <functional>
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
  using Clock = std::chrono::steady_clock;

  /// How long the host outlives the last shown window and the last sound. Long enough that a
  /// reminder shown again right after the last one hid (or the home window reopened) finds the
  /// engine warm; short enough that the memory comes back well within a minute.
  static constexpr unsigned kIdleMilliseconds = 8000;

  explicit RemoteWebViews(std::string host_path, unsigned idle_ms = kIdleMilliseconds);
  RemoteWebViews(const RemoteWebViews&) = delete;
  RemoteWebViews& operator=(const RemoteWebViews&) = delete;
  /// Kills the host, if one runs.
  ~RemoteWebViews() override;

  /// Starts the host if none runs. Fails only when the host cannot be started at all; a host
  /// that fails later closes the window (the observer hears window_failed, then
  /// window_destroyed).
  Result<std::unique_ptr<WebWindow>> make_window(const AppContext& context, PageChannelHost& host,
                                                 WebWindowObserver& observer,
                                                 const WindowDescription& description) override;
  /// Kills the host now; its windows do nothing from then on and nobody is told.
  void shut_down() override;

  /// Whether a host process is running (for tests).
  bool host_running() const { return session_ != nullptr; }

  // For RemoteWindow.
  void send(const nlohmann::json& message);
  /// A window was shown or hidden, or it went, or a sound began or ended: the host may now be
  /// idle.
  void windows_changed();
  /// A window was asked to appear, or its page was sent something: the host must show that it
  /// still answers.
  void window_asked_for();
  /// The window is being deleted.
  void forget(RemoteWindow& window);

 private:
  struct Session;

  Status start_session();
  void handle(nlohmann::json& message);
  void handle_request(RemoteWindow& window, nlohmann::json& message);
  RemoteWindow* window_of(const nlohmann::json& message) const;
  /// The host's socket closed: it ended or crashed.
  void host_lost();
  /// Checks the host's answer and the pages' time to show their windows, and asks the host
  /// while it is in use; runs while an answer is awaited or a window holds the host.
  void watch();
  void keep_watching();
  /// Ends the host and closes its windows (the observers hear window_destroyed). With a
  /// `cause` (a fault), the owners of the windows that were on screen or awaited hear
  /// window_failed first.
  void end_session(const std::string& cause = {});

  std::string host_path_;
  unsigned idle_ms_;
  std::shared_ptr<Session> session_;
  std::uint64_t next_serial_ = 1;
  guint watch_source_ = 0;
};

/// WebViews over a window host beside the program. The variable CHIMELO_WINDOW_HOST, when set,
/// names another program to start instead (for tests that put a failing host in its place).
Result<std::unique_ptr<WebViews>> window_host_views();

}  // namespace chimelo::shell::gtk
