#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/status.hpp"

namespace chimelo::shell {

/// The answer to one page command: a JSON result text, or an error text.
struct Reply {
  bool ok = true;
  std::string text;  ///< ok: the result as JSON text (e.g. "null"); else the error message

  /// A successful reply carrying `json` (must be valid JSON text).
  static Reply success(std::string json) { return {true, std::move(json)}; }
  /// An error reply; the page's promise rejects with an Error whose message is `message`.
  static Reply error(std::string message) { return {false, std::move(message)}; }
  bool operator==(const Reply&) const = default;
};

/// One-shot sender of a command's reply. It may be called from any thread (the shell delivers
/// the reply on the main thread) and must be called exactly once per command.
using Responder = std::function<void(Reply)>;

/// What the application gives the shell. The shell calls every hook on the main thread, and
/// never lets a platform exception or error cross into them (errors are values).
class AppHooks {
 public:
  virtual ~AppHooks() = default;

  /// Runs once, when the event loop is ready and before any window exists. A failure is fatal:
  /// the shell writes the message to standard error and ends the process.
  virtual Status setup() = 0;
  /// Another copy of the program was started with `args` (its argv) in the folder `cwd`.
  virtual void on_second_instance(const std::vector<std::string>& args, const std::string& cwd) = 0;
  /// The loop is about to end: `code` is set for an explicit `Shell::exit(code)` and unset when
  /// the shell itself wants to stop (e.g. the last window closed). Answer true to let it end.
  virtual bool on_exit_requested(std::optional<int> code) = 0;
  /// A page called the app command `cmd` with `args_json` (the JSON text of its argument object).
  /// Always answers through `reply`, possibly later (dialog commands), and returns at once.
  /// Unknown commands answer the error "Command <cmd> not found".
  virtual void dispatch(std::string_view cmd, std::string_view args_json, Responder reply) = 0;
  /// The window `label` failed after it was built: its window host hung or died while the
  /// window was on screen or awaited (the window is gone), or its page never showed it. The
  /// shell has said the fault on standard error; `cause` says it in a few words. The window's
  /// owner decides whether the user is told (Shell::tell_failure): a window shown again in
  /// time is no failure to the user.
  virtual void on_window_failed(std::string_view label, std::string_view cause) = 0;
};

}  // namespace chimelo::shell
