// A Shell that keeps windows in memory and records every call as one line of text, e.g.
// "build notify", "size notify 340x340", "emit notify-payload \"{}\"". Queued tasks wait in
// `queue` until the test runs them, as the event loop would after the caller returns; timers
// (post_after) wait in `timers` until the test moves the clock (`pass`).
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/shell.hpp"

namespace chimelo::testing {

class FakeShell : public shell::Shell {
 public:
  struct Window {
    shell::WindowDescription description;
    bool visible = false;
    bool minimized = false;
  };

  // --- what the test sets ---
  std::set<std::string> failing;  // operation names that fail: "build", "show", "size", ...
  bool on_main_thread = true;     // run_on_main_thread runs inline only when true
  bool loop_gone = false;         // run_on_main_thread and post fail
  std::vector<shell::Monitor> attached_monitors;  // none: the desktop reports no monitor
  std::optional<std::filesystem::path> data_dir;  // none: app_data_dir fails
  std::optional<shell::Icon> icon = shell::Icon{32, 32, std::vector<std::uint8_t>(32 * 32 * 4)};

  // --- what the test reads ---
  std::vector<std::string> calls;
  std::map<std::string, Window, std::less<>> windows;
  std::vector<shell::WindowDescription> built;  // every successful build, in order
  std::vector<int> exit_codes;
  std::vector<std::string> told;  // what the user was told, in order (tell_failure)

  // Runs queued tasks (and those they queue) until none is left; returns how many ran.
  int run_pending() {
    int ran = 0;
    for (;;) {
      Task task;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return ran;
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      task();
      ++ran;
    }
  }
  // Moves the test's clock on by `span`: runs, in time order, the timers due by then (and the
  // queued tasks each leaves behind), timers set meanwhile included. Returns how many fired.
  int pass(std::chrono::milliseconds span) {
    const std::chrono::milliseconds until = now_ + span;
    int fired = 0;
    for (;;) {
      auto next = std::min_element(timers_.begin(), timers_.end(),
                                   [](const Timer& a, const Timer& b) { return a.at < b.at; });
      if (next == timers_.end() || next->at > until) break;
      now_ = next->at;
      Task task = std::move(next->task);
      timers_.erase(next);
      task();
      run_pending();
      ++fired;
    }
    now_ = until;
    return fired;
  }
  std::size_t timers() const { return timers_.size(); }
  std::size_t queued() {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }
  // Closes a window as its page or the user would.
  void user_closes(const std::string& label) { windows.erase(label); }
  void clear_calls() { calls.clear(); }

  // --- Shell ---
  shell::Status build_window(const shell::WindowDescription& d) override {
    record("build " + d.label);
    if (failing.count("build")) return shell::Status::failure("build refused");
    if (windows.count(d.label)) return shell::Status::failure("label taken");
    windows[d.label] = Window{d, d.visible, false};
    built.push_back(d);
    return shell::Status::success();
  }
  bool window_exists(std::string_view label) override { return windows.count(label) > 0; }
  bool is_visible(std::string_view label) override {
    auto it = windows.find(label);
    return it != windows.end() && it->second.visible;
  }
  shell::Status show(std::string_view label) override {
    return op("show", label, "", [](Window& w) { w.visible = true; });
  }
  shell::Status expect_show(std::string_view label) override {
    return op("expect_show", label, "", [](Window&) {});
  }
  shell::Status hide(std::string_view label) override {
    return op("hide", label, "", [](Window& w) { w.visible = false; });
  }
  shell::Status close(std::string_view label) override {
    auto status = op("close", label, "", [](Window&) {});
    if (status) windows.erase(windows.find(label));
    return status;
  }
  shell::Status minimize(std::string_view label) override {
    return op("minimize", label, "", [](Window& w) { w.minimized = true; });
  }
  shell::Status unminimize(std::string_view label) override {
    return op("unminimize", label, "", [](Window& w) { w.minimized = false; });
  }
  shell::Status set_focus(std::string_view label) override {
    return op("focus", label, "", [](Window&) {});
  }
  shell::Status set_inner_size(std::string_view label, shell::LogicalSize s) override {
    return op("size", label, num(s.width) + "x" + num(s.height),
              [s](Window& w) { w.description.inner_size = s; });
  }
  shell::Status set_position(std::string_view label, shell::LogicalPosition p) override {
    return op("position", label, num(p.x) + "," + num(p.y),
              [p](Window& w) { w.description.position = p; });
  }
  shell::Status set_always_on_top(std::string_view label, bool value) override {
    return op("on_top", label, value ? "true" : "false",
              [value](Window& w) { w.description.always_on_top = value; });
  }
  shell::Status set_skip_taskbar(std::string_view label, bool value) override {
    return op("skip_taskbar", label, value ? "true" : "false",
              [value](Window& w) { w.description.skip_taskbar = value; });
  }
  shell::Status set_message_box_texts(std::string_view label,
                                      const shell::MessageBoxTexts& texts) override {
    return op("message_box", label, texts.ok + "/" + texts.cancel,
              [&texts](Window& w) { w.description.message_box = texts; });
  }
  std::vector<shell::Monitor> monitors() override { return attached_monitors; }
  shell::Status emit(std::string_view name, std::string_view payload_json) override {
    record("emit " + std::string(name) + " " + std::string(payload_json));
    if (failing.count("emit")) return shell::Status::failure("emit refused");
    return shell::Status::success();
  }
  shell::Status run_on_main_thread(Task task) override {
    if (loop_gone) return shell::Status::failure("loop gone");
    if (on_main_thread) {
      task();
      return shell::Status::success();
    }
    return post(std::move(task));
  }
  shell::Status post(Task task) override {
    std::lock_guard lock(mutex_);
    if (loop_gone) return shell::Status::failure("loop gone");
    queue_.push_back(std::move(task));
    return shell::Status::success();
  }
  shell::Status post_after(std::chrono::milliseconds delay, Task task) override {
    if (loop_gone) return shell::Status::failure("loop gone");
    timers_.push_back(Timer{now_ + delay, std::move(task)});
    return shell::Status::success();
  }
  void exit(int code) override {
    record("exit " + std::to_string(code));
    exit_codes.push_back(code);
  }
  void tell_failure(std::string_view what) override {
    record("tell " + std::string(what));
    told.emplace_back(what);
  }
  shell::Result<std::filesystem::path> app_data_dir() override {
    if (!data_dir) return shell::Result<std::filesystem::path>::failure("no home");
    return shell::Result<std::filesystem::path>::of(*data_dir);
  }
  std::optional<shell::Icon> default_window_icon() override { return icon; }

  static std::string num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }

 private:
  template <class Change>
  shell::Status op(const std::string& name, std::string_view label, const std::string& arg,
                   Change change) {
    record(name + " " + std::string(label) + (arg.empty() ? "" : " " + arg));
    if (failing.count(name)) return shell::Status::failure(name + " refused");
    auto it = windows.find(label);
    if (it == windows.end()) return shell::Status::failure("no window " + std::string(label));
    change(it->second);
    return shell::Status::success();
  }
  void record(std::string line) {
    std::lock_guard lock(mutex_);
    calls.push_back(std::move(line));
  }

  struct Timer {
    std::chrono::milliseconds at;
    Task task;
  };

  std::mutex mutex_;
  std::deque<Task> queue_;
  std::chrono::milliseconds now_{0};
  std::vector<Timer> timers_;
};

}  // namespace chimelo::testing
