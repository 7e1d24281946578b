// The shell interface over GTK 3 and WebKitGTK: windows by label, events to every page, the
// main loop, exit requests and paths. Every method except run_on_main_thread and post runs on
// the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/app_hooks.hpp"
#include "shell/gtk/app_context.hpp"
#include "shell/gtk/host/remote_web_views.hpp"
#include "shell/gtk/pages/builtin_commands.hpp"
#include "shell/gtk/pages/page_channel_host.hpp"
#include "shell/gtk/web_views.hpp"
#include "shell/gtk/web_window.hpp"
#include "shell/shell.hpp"

namespace chimelo::shell::gtk {

class GtkShell final : public Shell,
                       private PageChannelHost,
                       private WebWindowObserver,
                       private BuiltinContext {
 public:
  /// Ends the event loop with an exit code; given by whoever runs the loop.
  using QuitLoop = std::function<void(int)>;
  /// Provides what builds the windows (the window host by default); called when the first
  /// window is built, and again for the next window while it fails.
  using WebViewsLoader = std::function<Result<std::unique_ptr<WebViews>>()>;

  GtkShell() = default;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;
  ~GtkShell() override;

  void set_hooks(AppHooks& hooks) { hooks_ = &hooks; }
  /// The context must outlive the shell. Call before any window is built.
  void set_context(const AppContext& context);
  /// Replaces the loader (window_host_views by default; load_web_views builds the windows in
  /// this process).
  void set_web_views_loader(WebViewsLoader loader) { load_views_ = std::move(loader); }
  /// The loop is running and `quit` ends it.
  void loop_started(QuitLoop quit);
  /// The loop has ended: no more tasks are accepted.
  void loop_ended();

  /// The program is ending: the windows' host ends now, for sure.
  void shut_down();
  /// The label of the window whose page's command is being dispatched; empty otherwise.
  const std::string& calling_window() const { return calling_window_; }
  /// Told the label of each window that goes (closed, or gone from outside).
  void set_window_gone_listener(std::function<void(const std::string&)> listener) {
    window_gone_ = std::move(listener);
  }

  /// The window `label` takes the keyboard focus back from a dialog that its page opened and
  /// that has closed (`time`: the X server time of the user's action, 0 for none).
  Status return_focus(std::string_view label, std::uint32_t time);

  /// The window with this label, or null (for tests and the benchmark).
  WebWindow* find_window(std::string_view label);

  // Shell
  Status build_window(const WindowDescription& description) override;
  bool window_exists(std::string_view label) override;
  bool is_visible(std::string_view label) override;
  Status show(std::string_view label) override;
  Status expect_show(std::string_view label) override;
  Status hide(std::string_view label) override;
  Status close(std::string_view label) override;
  Status minimize(std::string_view label) override;
  Status unminimize(std::string_view label) override;
  Status set_focus(std::string_view label) override;
  Status set_inner_size(std::string_view label, LogicalSize size) override;
  Status set_position(std::string_view label, LogicalPosition position) override;
  Status set_always_on_top(std::string_view label, bool value) override;
  Status set_skip_taskbar(std::string_view label, bool value) override;
  Status set_message_box_texts(std::string_view label, const MessageBoxTexts& texts) override;
  std::vector<Monitor> monitors() override;
  Status emit(std::string_view name, std::string_view payload_json) override;
  Status run_on_main_thread(Task task) override;
  Status post(Task task) override;
  Status post_after(std::chrono::milliseconds delay, Task task) override;
  void exit(int code) override;
  void tell_failure(std::string_view what) override;
  Result<std::filesystem::path> app_data_dir() override;
  std::optional<Icon> default_window_icon() override;

 private:
  // PageChannelHost
  void dispatch_app_command(std::string_view label, std::string_view cmd, std::string args_json,
                            Responder reply) override;
  void run_builtin(std::string_view label, const PageRequest& request, Responder reply) override;
  // WebWindowObserver
  void window_destroyed(const std::string& label) override;
  void window_failed(const std::string& label, const std::string& cause) override;
  void window_resized(const std::string& label, PhysicalSize size) override;
  // BuiltinContext
  Status emit_event(std::string_view name, std::string_view payload_json) override;
  void close_after_reply(std::string_view label) override;

  /// Runs `op` on the window `label`, or fails when there is none.
  Status with_window(std::string_view label, const std::function<void(WebWindow&)>& op);
  /// Takes the window out of the table and deletes it once the current callback is over.
  void retire(std::map<std::string, std::unique_ptr<WebWindow>, std::less<>>::iterator it);
  void last_window_closed();

  AppHooks* hooks_ = nullptr;
  const AppContext* context_ = nullptr;
  WebViewsLoader load_views_ = window_host_views;
  std::unique_ptr<WebViews> views_;
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;
  std::atomic<bool> accepting_{true};
  bool loop_running_ = false;
  QuitLoop quit_;
  std::string calling_window_;
  std::function<void(const std::string&)> window_gone_;
};

}  // namespace chimelo::shell::gtk
