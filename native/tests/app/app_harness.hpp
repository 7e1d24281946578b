// An App wired to fake services, with its settings in a temporary folder and the scheduler
// start recorded instead of a real thread.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/fake_autostart.hpp"
#include "app/fake_dialogs.hpp"
#include "app/fake_shell.hpp"
#include "app/fake_tray.hpp"

namespace chimelo::testing {

using chimelo::app::App;
using chimelo::app::AppOptions;

// A folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "chimelo-app-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct AppHarness {
  TempDir dir;
  FakeShell shell;
  FakeTray tray;
  FakeDialogs dialogs;
  FakeAutostart autostart;
  int scheduler_starts = 0;
  scheduler::ShowReminder scheduler_show;  // what the scheduler thread would call
  std::vector<shell::Reply> replies;       // every reply, in the order sent
  // What it calls for a reminder due at the next tick.
  scheduler::ShowReminder scheduler_prepare;
  App app;

  // `background_threads`: the theme commands' file work runs on threads of its own, as in
  // the program; otherwise inline, so replies come before the call returns.
  explicit AppHarness(bool background_threads = false)
      : app(services(), options(background_threads)) {}

  std::filesystem::path settings_dir() const { return dir.path() / "settings"; }
  std::filesystem::path settings_file() const { return settings_dir() / "settings.json"; }

  // Puts a settings file in place before setup.
  void with_settings_file(std::string_view json) {
    std::filesystem::create_directories(settings_dir());
    write_file(settings_file(), json);
  }

  // Sets the app up and fails the test when setup fails.
  void set_up() {
    auto status = app.setup();
    if (!status) throw std::runtime_error("setup failed: " + status.error());
  }

  // Sends a command; its reply (now or later) lands in `replies`.
  void call(std::string_view command, std::string_view args_json = "{}") {
    app.dispatch(command, args_json, [this](shell::Reply reply) { replies.push_back(reply); });
  }
  // Sends a command that answers at once and returns that answer.
  shell::Reply call_now(std::string_view command, std::string_view args_json = "{}") {
    const std::size_t before = replies.size();
    call(command, args_json);
    if (replies.size() != before + 1) throw std::runtime_error("no immediate reply");
    return replies.back();
  }

  state::AppState& state() { return *app.state(); }

 private:
  shell::Services services() { return {shell, tray, dialogs, autostart}; }
  AppOptions options(bool background_threads) {
    AppOptions o;
    o.store = SettingsStore(dir.path() / "settings");
    o.start_scheduler = [this](state::AppState&, scheduler::ReminderHandlers handlers) {
      ++scheduler_starts;
      scheduler_show = std::move(handlers.show);
      scheduler_prepare = std::move(handlers.prepare);
    };
    if (!background_threads) o.run_in_background = [](app::BackgroundTask task) { task(); };
    return o;
  }
};

}  // namespace chimelo::testing
