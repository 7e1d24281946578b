#include "shell/gtk/host/remote_web_views.hpp"

#include <gio/gio.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "shell/gtk/gl_kept_out.hpp"
#include "shell/gtk/host/host_liveness.hpp"
#include "shell/gtk/host/line_channel.hpp"
#include "shell/gtk/host/memory_return.hpp"
#include "shell/gtk/host/remote_window.hpp"
#include "shell/gtk/host/window_description_json.hpp"
#include "shell/gtk/host/window_host_protocol.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/program_folder.hpp"

namespace chimelo::shell::gtk {

using json = nlohmann::json;
using host_protocol::read_pair;
using host_protocol::text;

namespace {

constexpr guint kWatchIntervalMs = 250;
constexpr guint kAskIntervalMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(HostLiveness::kAskEvery).count();

pid_t tray_pid = 0;

// In the host, between fork and exec: its own process group, which its engine's helpers join,
// so that all of them can be ended at once; and death with the tray, however the tray ends.
void host_child_setup(gpointer) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The tray may have died before the line above.
  if (::getppid() != tray_pid) ::_exit(127);
}

// SIGKILL, which ends a stopped process too, to the host's whole group.
void kill_host(GSubprocess* process) {
  const char* id = g_subprocess_get_identifier(process);
  if (!id) return;  // already gone and reaped
  const pid_t pid = static_cast<pid_t>(std::atoi(id));
  if (pid <= 0) return;
  if (::kill(-pid, SIGKILL) != 0) ::kill(pid, SIGKILL);
}

std::string seconds(HostLiveness::Clock::duration span) {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(span).count()) + " s";
}

// How a process ended, for a message.
std::string ending_of(GSubprocess* process) {
  if (g_subprocess_get_if_exited(process)) {
    return "exit status " + std::to_string(g_subprocess_get_exit_status(process));
  }
  if (g_subprocess_get_if_signaled(process)) {
    return std::string("signal ") + g_strsignal(g_subprocess_get_term_sig(process));
  }
  return "unknown cause";
}

void say(const std::string& what) {
  std::cerr << "zolbe-chimelo: " << what << std::endl;
}

// Says `what` on standard error with how the host ended, once it has been reaped.
void say_when_ended(GSubprocess* process, std::string what) {
  g_subprocess_wait_async(
      process, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::string> what(static_cast<std::string*>(data));
        g_subprocess_wait_finish(G_SUBPROCESS(source), result, nullptr);
        say(*what + " (" + ending_of(G_SUBPROCESS(source)) + ")");
      },
      new std::string(std::move(what)));
}

}  // namespace

/// One running host process and its windows.
struct RemoteWebViews::Session {
  GSubprocess* process = nullptr;
  std::unique_ptr<LineChannel> channel;
  std::map<std::string, RemoteWindow*, std::less<>> windows;
  guint idle_source = 0;
  HostLiveness liveness;
  /// A page's sound plays in the host: it holds the host like a shown window.
  bool sound_playing = false;

  ~Session() {
    if (idle_source) g_source_remove(idle_source);
    channel.reset();
    if (process) {
      kill_host(process);
      g_object_unref(process);  // GLib still reaps it
    }
  }
};

RemoteWebViews::RemoteWebViews(std::string host_path, unsigned idle_ms)
    : host_path_(std::move(host_path)), idle_ms_(idle_ms) {}

RemoteWebViews::~RemoteWebViews() {
  shut_down();
}

void RemoteWebViews::shut_down() {
  if (watch_source_) g_source_remove(watch_source_);
  watch_source_ = 0;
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
  tray_pid = ::getpid();
  g_subprocess_launcher_set_child_setup(launcher, host_child_setup, nullptr, nullptr);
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
    return Status::failure("cannot start the window host " + host_path_ + ": " + message);
  }
  auto session = std::make_shared<Session>();
  session->process = process;
  std::weak_ptr<Session> weak = session;
  session->channel = std::make_unique<LineChannel>(
      fds[0],
      [this, weak](json& message) {
        if (weak.lock() == session_) handle(message);
      },
      [this, weak] {
        if (weak.lock() == session_) host_lost();
      },
      [](std::size_t bytes) {
        std::cerr << "zolbe-chimelo: a message of " << bytes
                  << " bytes from the window host was too large and was skipped" << std::endl;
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
    // Refused: the caller, who owns the window, decides what the user is told.
    Status started = start_session();
    if (!started.ok()) return R::failure(started.error());
  }
  const std::uint64_t serial = next_serial_++;
  auto window =
      std::make_unique<RemoteWindow>(*this, host, observer, d, serial, WindowHold::Clock::now());
  session_->windows[d.label] = window.get();
  send({{"op", "build"}, {"serial", serial}, {"window", window_description_to_json(d)}});
  window_asked_for();
  windows_changed();
  return R::of(std::move(window));
}

void RemoteWebViews::send(const json& message) {
  if (!session_) return;
  Status sent = session_->channel->send(message);
  if (!sent.ok()) {
    std::cerr << "zolbe-chimelo: not sent to the window host: " << sent.error() << std::endl;
  }
}

void RemoteWebViews::window_asked_for() {
  if (!session_) return;
  if (auto ping = session_->liveness.asked(HostLiveness::Clock::now())) {
    send({{"op", "ping"}, {"id", *ping}});
  }
  keep_watching();
}

void RemoteWebViews::windows_changed() {
  if (!session_) return;
  bool held = session_->sound_playing;
  for (const auto& [label, window] : session_->windows) held = held || window->hold().holds();
  Session& session = *session_;
  if (held) {
    if (session.idle_source) g_source_remove(session.idle_source);
    session.idle_source = 0;
    keep_watching();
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

void RemoteWebViews::keep_watching() {
  if (watch_source_ || !session_) return;
  // Closely while an answer or a page is awaited; otherwise only as often as the host is asked.
  bool awaited = session_->liveness.waiting();
  for (const auto& [label, window] : session_->windows) {
    awaited = awaited || window->hold().awaiting_page();
  }
  const guint interval = awaited ? kWatchIntervalMs : kAskIntervalMs;
  watch_source_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, interval,
      [](gpointer self) -> gboolean {
        auto* views = static_cast<RemoteWebViews*>(self);
        views->watch_source_ = 0;
        views->watch();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void RemoteWebViews::watch() {
  if (!session_) return;
  const auto now = HostLiveness::Clock::now();
  if (session_->liveness.overdue(now)) {
    const std::string bound = seconds(session_->liveness.bound());
    const std::string cause =
        session_->liveness.ever_answered()
            ? "the window host stopped answering for " + bound
            : "the window host did not answer within " + bound + " of its start";
    say(cause + "; it was ended, and the next window starts a new one");
    end_session(cause);
    return;
  }
  bool gave_up = false;
  for (auto& [label, window] : session_->windows) {
    if (!window->hold().gives_up(now)) continue;
    gave_up = true;
    const std::string cause =
        "its page did not show it within " + seconds(WindowHold::kPageShowsWithin);
    say("the window \"" + (window->title().empty() ? label : window->title()) +
        "\" did not appear: " + cause);
    window->observer().window_failed(label, cause);
  }
  if (gave_up) windows_changed();
  if (!session_) return;
  // A window on screen, or one whose page is to show it: the host must keep answering, even
  // when nothing more is sent to it.
  bool in_use = false;
  for (const auto& [label, window] : session_->windows) in_use = in_use || window->hold().holds();
  if (auto ping = session_->liveness.look(now, in_use)) send({{"op", "ping"}, {"id", *ping}});
  if (in_use || session_->liveness.waiting()) keep_watching();
}

void RemoteWebViews::forget(RemoteWindow& window) {
  if (!window.attached() || !session_) return;
  auto it = session_->windows.find(window.label());
  if (it != session_->windows.end() && it->second == &window) session_->windows.erase(it);
  send({{"op", "close"}, {"label", window.label()}});
  windows_changed();
}

void RemoteWebViews::host_lost() {
  Session& session = *session_;
  bool held = false;
  for (const auto& [label, window] : session.windows) held = held || window->hold().holds();
  GSubprocess* process = G_SUBPROCESS(g_object_ref(session.process));
  const bool started = session.liveness.ever_answered();
  const std::string cause = started ? "the window host ended unexpectedly"
                                    : "the window host " + host_path_ + " ended as it started";
  end_session(cause);
  if (!started || held) {
    say_when_ended(process, cause);
  } else {
    say("the window host ended");
  }
  g_object_unref(process);
}

void RemoteWebViews::end_session(const std::string& cause) {
  std::shared_ptr<Session> session = std::move(session_);
  if (!session) return;
  std::vector<std::pair<RemoteWindow*, bool>> windows;
  for (auto& [label, window] : session->windows) {
    window->detach();
    windows.emplace_back(window, window->hold().holds());
  }
  session.reset();
  // The shell deletes them later, from a fresh main-loop turn. Those that were on screen, or
  // awaited, are told to their owners, who decide what the user hears.
  for (auto [window, held] : windows) {
    if (held && !cause.empty()) window->observer().window_failed(window->label(), cause);
    window->observer().window_destroyed(window->label());
  }
}

RemoteWindow* RemoteWebViews::window_of(const json& message) const {
  auto it = session_->windows.find(text(message, "label"));
  if (it == session_->windows.end()) return nullptr;
  return it->second->serial() == message.value("serial", std::uint64_t{0}) ? it->second : nullptr;
}

void RemoteWebViews::handle(json& message) {
  const std::string op = text(message, "op");
  if (op == "pong") {
    session_->liveness.answered(message.value("id", std::uint64_t{0}));
    return;
  }
  if (op == "sound") {
    session_->sound_playing = message.value("playing", false);
    return windows_changed();
  }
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
    const bool lost = window->hold().awaiting_page();
    const std::string title = window->title().empty() ? window->label() : window->title();
    session_->windows.erase(window->label());
    window->detach();
    // Its page never showed it: its owner decides whether the user is told.
    if (lost) {
      const std::string cause = "it closed before its page could show it";
      say("the window \"" + title + "\" " + cause);
      window->observer().window_failed(window->label(), cause);
    }
    window->observer().window_destroyed(window->label());
    windows_changed();
  }
}

void RemoteWebViews::handle_request(RemoteWindow& window, json& message) {
  // Answered once, on the main thread, to the host that asked (if it still runs).
  std::weak_ptr<Session> weak = session_;
  const auto id = message.value("id", std::uint64_t{0});
  auto args_it = message.find("args");
  std::string args = args_it != message.end() && args_it->is_string()
                         ? std::move(args_it->get_ref<std::string&>())
                         : std::string();
  // The work on a large argument (a theme image) ends with its reply: then its memory can go.
  const bool large = args.size() >= kLargeMessageBytes;
  Responder reply = [weak, id, large](Reply result) {
    auto answer = [weak, id, large, result = std::move(result)]() mutable {
      if (auto session = weak.lock()) {
        Status sent = session->channel->send(
            {{"op", "reply"}, {"id", id}, {"ok", result.ok}, {"text", std::move(result.text)}});
        if (!sent.ok()) {
          session->channel->send({{"op", "reply"},
                                  {"id", id},
                                  {"ok", false},
                                  {"text", "the answer was not sent: " + sent.error()}});
        }
      }
      if (large) give_back_memory_soon();
    };
    if (on_main_thread()) return answer();
    queue_on_main_thread(std::move(answer));
  };
  const std::string label = window.label();
  const std::string cmd = text(message, "cmd");
  if (!message.value("builtin", false)) {
    return window.page_host().dispatch_app_command(label, cmd, std::move(args), std::move(reply));
  }
  json parsed = json::parse(args, nullptr, false);
  if (!parsed.is_object()) return reply(Reply::error("malformed request: args"));
  window.page_host().run_builtin(label, PageRequest{nullptr, cmd, std::move(parsed)},
                                 std::move(reply));
}

Result<std::unique_ptr<WebViews>> window_host_views() {
  // A test puts a stand-in (a host that hangs or cannot start) in the real one's place.
  if (const char* stand_in = std::getenv("CHIMELO_WINDOW_HOST"); stand_in && *stand_in) {
    return Result<std::unique_ptr<WebViews>>::of(std::make_unique<RemoteWebViews>(stand_in));
  }
  auto path = beside_program(kWindowHost);
  if (!path.ok()) return Result<std::unique_ptr<WebViews>>::failure(path.error());
  return Result<std::unique_ptr<WebViews>>::of(std::make_unique<RemoteWebViews>(path.value()));
}

}  // namespace chimelo::shell::gtk
