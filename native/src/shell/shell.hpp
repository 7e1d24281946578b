#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/geometry.hpp"
#include "shell/icon.hpp"
#include "shell/status.hpp"
#include "shell/window_description.hpp"

namespace chimelo::shell {

/// Windows, events, the main loop and paths, as the application sees them.
///
/// Threading: `run_on_main_thread` and `post` may be called from any thread. Every other
/// method must be called on the main thread. No method throws; failures come back as values.
/// Window operations name the window by its label and fail when no such window exists.
class Shell {
 public:
  using Task = std::function<void()>;

  virtual ~Shell() = default;

  // --- windows ---

  /// Builds and registers a window from `description`. Fails (and registers nothing) when
  /// the label is already taken or the platform refuses the window.
  virtual Status build_window(const WindowDescription& description) = 0;
  /// True while a window with this label exists (built and not yet closed/destroyed).
  virtual bool window_exists(std::string_view label) = 0;
  /// True while the window exists and is shown (mapped or about to be).
  virtual bool is_visible(std::string_view label) = 0;
  /// Shows (maps) the window without changing its minimised state.
  virtual Status show(std::string_view label) = 0;
  /// The window's page is asked to show it: until it does, the window keeps what it needs to
  /// appear (its window host), and the platform checks that it still answers.
  virtual Status expect_show(std::string_view label) = 0;
  /// Hides (unmaps) the window; it keeps existing.
  virtual Status hide(std::string_view label) = 0;
  /// Closes and destroys the window; the label is free afterwards.
  virtual Status close(std::string_view label) = 0;
  /// Minimises (iconifies) the window.
  virtual Status minimize(std::string_view label) = 0;
  /// Restores the window from the minimised state.
  virtual Status unminimize(std::string_view label) = 0;
  /// Gives the window the keyboard focus and raises it.
  virtual Status set_focus(std::string_view label) = 0;
  /// Sets the inner (content) size in logical pixels.
  virtual Status set_inner_size(std::string_view label, LogicalSize size) = 0;
  /// Moves the window's outer top-left corner, in logical pixels.
  virtual Status set_position(std::string_view label, LogicalPosition position) = 0;
  /// Keeps the window above others (true) or not (false).
  virtual Status set_always_on_top(std::string_view label, bool value) = 0;
  /// Leaves the window out of the taskbar and pager (true) or not (false).
  virtual Status set_skip_taskbar(std::string_view label, bool value) = 0;
  /// Texts of the message boxes that the window's page opens from now on.
  virtual Status set_message_box_texts(std::string_view label, const MessageBoxTexts& texts) = 0;

  // --- monitors ---

  /// The desktop's monitors in its own order, read afresh on each call (monitors come and go);
  /// empty when it reports none.
  virtual std::vector<Monitor> monitors() = 0;

  // --- events ---

  /// Sends the event `name` with `payload_json` (any JSON text) to every page of every window.
  virtual Status emit(std::string_view name, std::string_view payload_json) = 0;

  // --- main loop ---

  /// Runs `task` on the main thread: at once when called there, otherwise queued to the
  /// event loop. Fails when the loop is gone (the task is then dropped). Any thread.
  virtual Status run_on_main_thread(Task task) = 0;
  /// Always queues `task` to the event loop, so it runs after the caller has returned, even
  /// when called on the main thread. Fails when the loop is gone. Any thread.
  virtual Status post(Task task) = 0;
  /// Queues `task` to the event loop to run once `delay` has passed. Main thread.
  virtual Status post_after(std::chrono::milliseconds delay, Task task) = 0;
  /// Asks the event loop to end with exit `code`. The request goes through the app's
  /// `on_exit_requested` hook, which may refuse it. If the loop is not running, cleans up and
  /// ends the process with `code` at once.
  virtual void exit(int code) = 0;

  // --- the user ---

  /// Tells the user that something they asked for truly could not be shown: `what` (a
  /// sentence) on standard error and in the tray's own message box (one box at a time; a newer
  /// failure replaces its text).
  virtual void tell_failure(std::string_view what) = 0;

  // --- resources and paths ---

  /// The application's data folder ($XDG_DATA_HOME or ~/.local/share, joined with the app
  /// identifier). Fails when no home folder can be determined. Does not create the folder.
  virtual Result<std::filesystem::path> app_data_dir() = 0;
  /// The built-in default window icon (32x32 RGBA), or none when the build carries none.
  virtual std::optional<Icon> default_window_icon() = 0;
};

}  // namespace chimelo::shell
