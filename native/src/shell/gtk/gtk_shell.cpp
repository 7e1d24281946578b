/*
 * Keeps the program's windows in a map keyed by label and answers the Shell interface by looking a
 * window up and forwarding the call to it. The web-view backend that builds windows is loaded only
 * when the first window is built. Every way a window leaves, whether closed here or destroyed from
 * outside, goes through retire. Retire deletes the window on a later main-loop turn, tells the
 * gone listener, and asks the hooks whether to quit once the map is empty. loop_started and
 * loop_ended bracket the event loop: before loop_started exit ends the process directly, and after
 * loop_ended no task is accepted.
 */
#include "shell/gtk/gtk_shell.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "shell/gtk/host/window_failure_notice.hpp"
#include "shell/gtk/icon_pixbuf.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/monitors.hpp"
#include "shell/gtk/pages/page_protocol.hpp"

namespace chimelo::shell::gtk {

namespace {

// Shared failure text for every lookup that finds no window, used both as a Status and as a page
// reply.
constexpr const char* kNoWindow = "no window with that label";

}  // namespace

// The windows are cleared before the views that made them, so each window is destroyed while its
// maker still exists.
GtkShell::~GtkShell() {
  windows_.clear();
  views_.reset();
}

void GtkShell::set_context(const AppContext& context) {
  context_ = &context;
}

void GtkShell::loop_started(QuitLoop quit) {
  quit_ = std::move(quit);
  loop_running_ = true;
  // The icon is applied only if set_context came first.
  if (context_) set_default_window_icon(context_->default_icon);
}

void GtkShell::shut_down() {
  if (views_) views_->shut_down();
}

void GtkShell::loop_ended() {
  loop_running_ = false;
  accepting_ = false;
}

WebWindow* GtkShell::find_window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

// Checks run in order: context, then a non-empty label, then a unique label. A second "main" fails
// before the backend is touched.
Status GtkShell::build_window(const WindowDescription& description) {
  if (!context_) return Status::failure("the shell has not been built");
  if (description.label.empty()) return Status::failure("a window needs a label");
  if (windows_.contains(description.label)) {
    return Status::failure("a window labelled " + description.label + " already exists");
  }
  // If loading fails, views_ stays null, so the next build_window tries the loader again. An empty
  // loader counts as a failure.
  if (!views_) {
    auto views =
        load_views_ ? load_views_() : Result<std::unique_ptr<WebViews>>::failure("no web engine");
    if (!views.ok()) return Status::failure(views.error());
    views_ = std::move(views).value();
  }
  // The shell passes itself as both page host and observer, so page commands and window events
  // come back through the private overrides below.
  auto window = views_->make_window(*context_, static_cast<PageChannelHost&>(*this),
                                    static_cast<WebWindowObserver&>(*this), description);
  if (!window.ok()) return Status::failure(window.error());
  // The window is stored only after the backend succeeds, so a failed build leaves no entry.
  windows_.emplace(description.label, std::move(window).value());
  return Status::success();
}

bool GtkShell::window_exists(std::string_view label) {
  return windows_.contains(label);
}

bool GtkShell::is_visible(std::string_view label) {
  WebWindow* window = find_window(label);
  return window && window->visible();
}

Status GtkShell::with_window(std::string_view label, const std::function<void(WebWindow&)>& op) {
  WebWindow* window = find_window(label);
  if (!window) return Status::failure(kNoWindow);
  op(*window);
  return Status::success();
}

Status GtkShell::show(std::string_view label) {
  return with_window(label, [](WebWindow& w) { w.show(); });
}

Status GtkShell::expect_show(std::string_view label) {
  return with_window(label, [](WebWindow& w) { w.expect_show(); });
}

Status GtkShell::hide(std::string_view label) {
  return with_window(label, [](WebWindow& w) { w.hide(); });
}

Status GtkShell::close(std::string_view label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return Status::failure(kNoWindow);
  // It is hidden first because its deletion is deferred by retire.
  it->second->hide();
  retire(it);
  if (windows_.empty()) last_window_closed();
  return Status::success();
}

Status GtkShell::minimize(std::string_view label) {
  return with_window(label, [](WebWindow& w) { w.minimize(); });
}

Status GtkShell::unminimize(std::string_view label) {
  return with_window(label, [](WebWindow& w) { w.unminimize(); });
}

Status GtkShell::set_focus(std::string_view label) {
  return with_window(label, [](WebWindow& w) { w.focus(); });
}

Status GtkShell::return_focus(std::string_view label, std::uint32_t time) {
  return with_window(label, [time](WebWindow& w) { w.return_focus(time); });
}

Status GtkShell::set_inner_size(std::string_view label, LogicalSize size) {
  return with_window(label, [size](WebWindow& w) { w.set_inner_size(size); });
}

Status GtkShell::set_position(std::string_view label, LogicalPosition position) {
  return with_window(label, [position](WebWindow& w) { w.set_position(position); });
}

Status GtkShell::set_always_on_top(std::string_view label, bool value) {
  return with_window(label, [value](WebWindow& w) { w.set_always_on_top(value); });
}

Status GtkShell::set_skip_taskbar(std::string_view label, bool value) {
  return with_window(label, [value](WebWindow& w) { w.set_skip_taskbar(value); });
}

Status GtkShell::set_message_box_texts(std::string_view label, const MessageBoxTexts& texts) {
  return with_window(label, [&texts](WebWindow& w) { w.set_message_box_texts(texts); });
}

std::vector<Monitor> GtkShell::monitors() {
  std::vector<Monitor> found;
  GdkDisplay* display = gdk_display_get_default();
  // Without a default display the list is empty.
  const int count = display ? gdk_display_get_n_monitors(display) : 0;
  for (int i = 0; i < count; ++i) {
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) {
      found.push_back(describe_monitor(monitor));
    }
  }
  return found;
}

Status GtkShell::emit(std::string_view name, std::string_view payload_json) {
  // The message is built once; if that fails, no window is sent anything.
  auto message = event_message(name, payload_json, std::nullopt);
  if (!message) return Status::failure(message.error());
  for (auto& [label, window] : windows_) window->send(message.value());
  return Status::success();
}

Status GtkShell::run_on_main_thread(Task task) {
  // accepting_ is atomic because this and post may be called from other threads. On the main
  // thread the task runs inline.
  if (!accepting_) return Status::failure("the event loop is gone");
  if (on_main_thread()) {
    task();
    return Status::success();
  }
  queue_on_main_thread(std::move(task));
  return Status::success();
}

Status GtkShell::post(Task task) {
  if (!accepting_) return Status::failure("the event loop is gone");
  // Always queued, even on the main thread, so the task runs on a later turn.
  queue_on_main_thread(std::move(task));
  return Status::success();
}

Status GtkShell::post_after(std::chrono::milliseconds delay, Task task) {
  if (!accepting_) return Status::failure("the event loop is gone");
  // The count is clamped to guint range: a delay of -5 ms becomes 0, and anything above G_MAXUINT
  // ms is capped.
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, G_MAXUINT);
  // The task is heap-owned by the source. It runs once, since the callback returns
  // G_SOURCE_REMOVE, and the destroy notify deletes it afterwards.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(ms),
      [](gpointer data) -> gboolean {
        try {
          (*static_cast<Task*>(data))();
        } catch (...) {
          // Errors are values in this program; nothing may unwind into GLib.
        }
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
  return Status::success();
}

void GtkShell::exit(int code) {
  // With no loop to quit, the shell tears down, flushes the streams and ends the process at once.
  if (!loop_running_) {
    shut_down();
    windows_.clear();
    std::cout.flush();
    std::cerr.flush();
    std::exit(code);
  }
  // Once the loop runs, the hooks may veto the exit; only then does quit_ end the loop.
  if (hooks_ && !hooks_->on_exit_requested(code)) return;
  if (quit_) quit_(code);
}

void GtkShell::tell_failure(std::string_view what) {
  tell_window_failure(std::string(what));
}

Result<std::filesystem::path> GtkShell::app_data_dir() {
  const std::string identifier =
      context_ ? context_->identity.identifier : std::string("com.zolbe-chimelo.app");
  // A relative XDG_DATA_HOME or HOME is ignored. With neither variable set and g_get_home_dir
  // returning /home/u, the result is /home/u/.local/share/<identifier>.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && data_home[0] == '/') {
    return Result<std::filesystem::path>::of(std::filesystem::path(data_home) / identifier);
  }
  const char* home = std::getenv("HOME");
  std::string base = home && home[0] == '/' ? home : "";
  if (base.empty()) {
    const char* fallback = g_get_home_dir();
    if (fallback && fallback[0] == '/') base = fallback;
  }
  if (base.empty()) return Result<std::filesystem::path>::failure("no home folder");
  return Result<std::filesystem::path>::of(std::filesystem::path(base) / ".local" / "share" /
                                           identifier);
}

std::optional<Icon> GtkShell::default_window_icon() {
  if (!context_) return std::nullopt;
  return context_->default_icon;
}

void GtkShell::dispatch_app_command(std::string_view label, std::string_view cmd,
                                    std::string args_json, Responder reply) {
  // Without hooks, every app command is answered as not found.
  if (!hooks_) return reply(Reply::error("Command " + std::string(cmd) + " not found"));
  // What the command opens (a file dialog) knows whose it is.
  std::string outer = std::exchange(calling_window_, std::string(label));
  hooks_->dispatch(cmd, args_json, std::move(reply));
  calling_window_ = std::move(outer);
}

void GtkShell::run_builtin(std::string_view label, const PageRequest& request, Responder reply) {
  WebWindow* window = find_window(label);
  // The reply must still be answered when the window has gone.
  if (!window) return reply(Reply::error(kNoWindow));
  reply(run_builtin_command(*window, *this, request));
}

Status GtkShell::emit_event(std::string_view name, std::string_view payload_json) {
  return emit(name, payload_json);
}

void GtkShell::close_after_reply(std::string_view label) {
  // The label is copied into the task because the view may not outlive this call. The close
  // happens on a later turn.
  std::string name(label);
  queue_on_main_thread([this, name] { close(name); });
}

void GtkShell::retire(std::map<std::string, std::unique_ptr<WebWindow>, std::less<>>::iterator it) {
  // The window may be inside one of its own callbacks: delete it from a fresh main-loop turn.
  WebWindow* window = it->second.release();
  // The label is copied before erase, since the map key dies with the entry.
  const std::string label = it->first;
  windows_.erase(it);
  queue_on_main_thread([window] { delete window; });
  if (window_gone_) window_gone_(label);
}

void GtkShell::window_destroyed(const std::string& label) {
  auto it = windows_.find(label);
  // Unknown labels are ignored, for example a window that close already retired.
  if (it == windows_.end()) return;
  retire(it);
  if (windows_.empty()) last_window_closed();
}

void GtkShell::window_failed(const std::string& label, const std::string& cause) {
  // From a fresh main-loop turn: the owner may build a window again, and the failing host is
  // still being taken apart here.
  if (!accepting_) return;
  queue_on_main_thread([this, label, cause] {
    if (hooks_) hooks_->on_window_failed(label, cause);
  });
}

void GtkShell::window_resized(const std::string& label, PhysicalSize size) {
  WebWindow* window = find_window(label);
  if (!window) return;
  // For 800 by 600 the payload is {"width":800,"height":600}. It goes only to the resized window,
  // addressed with its label.
  const std::string payload = nlohmann::json{{"width", size.width}, {"height", size.height}}.dump();
  auto message = event_message("window-resized", payload, label);
  if (message) window->send(std::move(message).value());
}

void GtkShell::last_window_closed() {
  // The application decides; it refuses unless the user chose Quit.
  if (!loop_running_ || !hooks_) return;
  // The hooks are asked with no exit code; the loop quits with 0 only if they agree.
  if (hooks_->on_exit_requested(std::nullopt) && quit_) quit_(0);
}

}  // namespace chimelo::shell::gtk
