#include "shell/gtk/host/remote_web_views.hpp"

#include <gio/gio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "shell/gtk/gl_kept_out.hpp"
#include "shell/gtk/host/line_channel.hpp"
#include "shell/gtk/host/remote_window.hpp"
#include "shell/gtk/host/window_description_json.hpp"
#include "shell/gtk/host/window_host_protocol.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/program_folder.hpp"

namespace chimelo::shell::gtk {

using json = nlohmann::json;
using host_protocol::read_pair;
using host_protocol::text;

/// One running host process and its windows.
struct RemoteWebViews::Session {
  GSubprocess* process = nullptr;
  std::unique_ptr<LineChannel> channel;
  std::map<std::string, RemoteWindow*, std::less<>> windows;
  guint idle_source = 0;

  ~Session() {
    if (idle_source) g_source_remove(idle_source);
    channel.reset();  // the host reads the end of its socket and ends
    if (process) g_object_unref(process);
  }
};

RemoteWebViews::RemoteWebViews(std::string host_path, unsigned idle_ms)
    : host_path_(std::move(host_path)), idle_ms_(idle_ms) {}

RemoteWebViews::~RemoteWebViews() {
  if (!session_) return;
  for (auto& [label, window] : session_->windows) window->detach();
  session_.reset();
}

Status RemoteWebViews::start_session() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    return Status::failure("cannot start the window host: " + std::string(std::strerror(errno)));
  }
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
  for (const auto& name : variables_keeping_gl_out()) {
    g_subprocess_launcher_unsetenv(launcher, name.c_str());
  }
  constexpr int kHostFd = 3;
  g_subprocess_launcher_take_fd(launcher, fds[1], kHostFd);
  // The host's windows carry the program's name (WM_CLASS), as they did in one process.
  const char* name = g_get_prgname();
  std::vector<const char*> argv{host_path_.c_str(), "--socket-fd=3"};
  if (name) argv.insert(argv.end(), {"--name", name});
  argv.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
  g_object_unref(launcher);  // closes our copy of the host's end
  if (!process) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    ::close(fds[0]);
    return Status::failure("cannot start the window host: " + message);
  }
  auto session = std::make_shared<Session>();
  session->process = process;
  std::weak_ptr<Session> weak = session;
  session->channel = std::make_unique<LineChannel>(
      fds[0],
      [this, weak](const json& message) {
        if (weak.lock() == session_) handle(message);
      },
      [this, weak] {
        if (weak.lock() != session_) return;
        std::cerr << "the window host stopped; its windows are closed" << std::endl;
        end_session();
      });
  session_ = std::move(session);
  return Status::success();
}

Result<std::unique_ptr<WebWindow>> RemoteWebViews::make_window(const AppContext&,
                                                               PageChannelHost& host,
                                                               WebWindowObserver& observer,
                                                               const WindowDescription& d) {
  using R = Result<std::unique_ptr<WebWindow>>;
  if (session_) {
    // A window of the same label that the shell has let go but not yet deleted: close it in
    // the host before the new one is built there.
    auto old = session_->windows.find(d.label);
    if (old != session_->windows.end()) {
      old->second->detach();
      session_->windows.erase(old);
      send({{"op", "close"}, {"label", d.label}});
    }
  }
  if (!session_) {
    Status started = start_session();
    if (!started.ok()) return R::failure(started.error());
  }
  const std::uint64_t serial = next_serial_++;
  auto window = std::make_unique<RemoteWindow>(*this, host, observer, d, serial);
  session_->windows[d.label] = window.get();
  send({{"op", "build"}, {"serial", serial}, {"window", window_description_to_json(d)}});
  windows_changed();
  return R::of(std::move(window));
}

void RemoteWebViews::send(const json& message) {
  if (session_) session_->channel->send(message);
}

void RemoteWebViews::windows_changed() {
  if (!session_) return;
  bool held = false;
  for (const auto& [label, window] : session_->windows) held = held || window->holds_host();
  Session& session = *session_;
  if (held) {
    if (session.idle_source) g_source_remove(session.idle_source);
    session.idle_source = 0;
    return;
  }
  if (session.idle_source) return;
  session.idle_source = g_timeout_add_full(
      G_PRIORITY_DEFAULT, idle_ms_,
      [](gpointer self) -> gboolean {
        auto* views = static_cast<RemoteWebViews*>(self);
        views->session_->idle_source = 0;
        views->end_session();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void RemoteWebViews::forget(RemoteWindow& window) {
  if (!window.attached() || !session_) return;
  auto it = session_->windows.find(window.label());
  if (it != session_->windows.end() && it->second == &window) session_->windows.erase(it);
  send({{"op", "close"}, {"label", window.label()}});
  windows_changed();
}

void RemoteWebViews::end_session() {
  std::shared_ptr<Session> session = std::move(session_);
  if (!session) return;
  std::vector<RemoteWindow*> windows;
  for (auto& [label, window] : session->windows) {
    window->detach();
    windows.push_back(window);
  }
  session.reset();
  // The shell deletes them later, from a fresh main-loop turn.
  for (RemoteWindow* window : windows) window->observer().window_destroyed(window->label());
}

RemoteWindow* RemoteWebViews::window_of(const json& message) const {
  auto it = session_->windows.find(text(message, "label"));
  if (it == session_->windows.end()) return nullptr;
  return it->second->serial() == message.value("serial", std::uint64_t{0}) ? it->second : nullptr;
}

void RemoteWebViews::handle(const json& message) {
  const std::string op = text(message, "op");
  RemoteWindow* window = window_of(message);
  if (op == "request") {
    if (window) return handle_request(*window, message);
    // The window went while its page was asking.
    send({{"op", "reply"},
          {"id", message.value("id", std::uint64_t{0})},
          {"ok", false},
          {"text", "no window with that label"}});
    return;
  }
  if (!window) return;
  if (op == "resized") {
    if (auto size = read_pair(message, "size")) {
      const PhysicalSize physical{static_cast<std::uint32_t>(size->first),
                                  static_cast<std::uint32_t>(size->second)};
      window->resized(physical);
      window->observer().window_resized(window->label(), physical);
    }
  } else if (op == "placed") {
    if (auto at = read_pair(message, "position")) window->placed({at->first, at->second});
  } else if (op == "destroyed") {
    session_->windows.erase(window->label());
    window->detach();
    window->observer().window_destroyed(window->label());
    windows_changed();
  }
}

void RemoteWebViews::handle_request(RemoteWindow& window, const json& message) {
  // Answered once, on the main thread, to the host that asked (if it still runs).
  std::weak_ptr<Session> weak = session_;
  const auto id = message.value("id", std::uint64_t{0});
  Responder reply = [weak, id](Reply result) {
    auto answer = [weak, id, result = std::move(result)]() mutable {
      if (auto session = weak.lock()) {
        session->channel->send(
            {{"op", "reply"}, {"id", id}, {"ok", result.ok}, {"text", std::move(result.text)}});
      }
    };
    if (on_main_thread()) return answer();
    queue_on_main_thread(std::move(answer));
  };
  const std::string label = window.label();
  const std::string cmd = text(message, "cmd");
  std::string args = text(message, "args");
  if (!message.value("builtin", false)) {
    return window.page_host().dispatch_app_command(label, cmd, std::move(args), std::move(reply));
  }
  json parsed = json::parse(args, nullptr, false);
  if (!parsed.is_object()) return reply(Reply::error("malformed request: args"));
  window.page_host().run_builtin(label, PageRequest{nullptr, cmd, std::move(parsed)},
                                 std::move(reply));
}

Result<std::unique_ptr<WebViews>> window_host_views() {
  auto path = beside_program(kWindowHost);
  if (!path.ok()) return Result<std::unique_ptr<WebViews>>::failure(path.error());
  return Result<std::unique_ptr<WebViews>>::of(std::make_unique<RemoteWebViews>(path.value()));
}

}  // namespace chimelo::shell::gtk
