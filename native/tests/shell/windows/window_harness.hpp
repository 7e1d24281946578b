// Real windows for the tests: a GtkShell over the fixture pages, a recording set of app hooks,
// and helpers to run the main loop until something has happened and to ask X what it shows.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/app_context.hpp"
#include "shell/gtk/gtk_shell.hpp"

namespace chimelo::shell::gtk {

/// The packed test pages (native/tests/shell/pages).
const PackedBundle& fixture_bundle();

namespace testing {

/// App hooks that answer "probe" with its arguments, record "report" calls and refuse the rest.
class RecordingHooks : public AppHooks {
 public:
  Status setup() override { return Status::success(); }
  void on_second_instance(const std::vector<std::string>&, const std::string&) override {}
  bool on_exit_requested(std::optional<int> code) override {
    exit_requests.push_back(code);
    return false;
  }
  void dispatch(std::string_view cmd, std::string_view args_json, Responder reply) override;
  void on_window_failed(std::string_view label, std::string_view cause) override {
    failures.push_back(std::string(label) + ": " + std::string(cause));
  }

  /// Windows failed so far, as "<label>: <cause>".
  std::vector<std::string> failures;
  /// Reports so far, in order, as {"window": <label>?, "name": ..., "value": ...}.
  std::vector<nlohmann::json> reports;
  std::vector<std::optional<int>> exit_requests;
};

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  /// Runs the main loop until `done` holds or `timeout` passes; returns `done()`.
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
  /// Runs the main loop for a while.
  void pump_for(std::chrono::milliseconds span);
  /// The first report named `name` (waiting for it), or null.
  nlohmann::json wait_report(const std::string& name,
                             std::chrono::milliseconds timeout = std::chrono::seconds(30));
  /// Every report named `name` so far.
  std::vector<nlohmann::json> reports_named(const std::string& name) const;
  /// Emits `name` with `payload` to every page.
  void emit(const std::string& name, const nlohmann::json& payload);

  /// The X window id of a built window (0 while it has none).
  unsigned long xid(const std::string& label);
  /// Output of a command line (xprop, xwininfo), or empty.
  static std::string run(const std::string& command);
  static bool have_tool(const char* name);

  static std::optional<AppContext> context_;
  RecordingHooks hooks_;
  std::unique_ptr<GtkShell> shell_;
};

/// The pop-up window as the application describes it.
WindowDescription notify_window(double width = 340, double height = 340,
                                std::string init_script = {});
/// The home window as the application describes it (hidden when built, centred).
WindowDescription home_window();
/// The layout editor as the application describes it.
WindowDescription posedit_window(double x, double y, double w, double h,
                                 std::string init_script = {});

}  // namespace testing
}  // namespace chimelo::shell::gtk
