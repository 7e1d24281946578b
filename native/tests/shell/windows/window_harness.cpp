/*
 * Shared harness for the window tests: one app context per process from the fixture bundle on an
 * X11 display, a new GtkShell per test wired to RecordingHooks, and helpers that pump the main
 * loop until a page reports. Pages answer through the "report" command, which RecordingHooks
 * stores; reports_named and wait_report read that list, so tests clear hooks_.reports before an
 * action whose reply they wait for. The window builders give the descriptions the tests share.
 */
#include "shell/windows/window_harness.hpp"

#include <gdk/gdkx.h>

#include <array>
#include <cstdio>

#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/software_rendering.hpp"
#include "shell/main_loop.hpp"

namespace chimelo::shell::gtk::testing {

using json = nlohmann::json;

// Static, so GTK setup and the context happen once per process and every test's shell borrows it.
std::optional<AppContext> WindowTest::context_;

// "probe" echoes its arguments inside {"echo": ...}, "report" stores the parsed arguments, and
// anything else gets the error text the page tests expect.
void RecordingHooks::dispatch(std::string_view cmd, std::string_view args_json, Responder reply) {
  if (cmd == "probe") return reply(Reply::success(json{{"echo", json::parse(args_json)}}.dump()));
  if (cmd == "report") {
    reports.push_back(json::parse(args_json));
    return reply(Reply::success("null"));
  }
  reply(Reply::error("Command " + std::string(cmd) + " not found"));
}

void WindowTest::SetUpTestSuite() {
  // Later suites in the same process reuse the context built by the first.
  if (context_) return;
  use_engine_process_rendering();
  mark_main_thread();
  // X11 only, as xid reads window ids with gdk_x11_window_get_xid.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) GTEST_FAIL() << "no X display";
  auto context = build_app_context(fixture_bundle());
  ASSERT_TRUE(context.ok()) << context.error();
  context_.emplace(std::move(context).value());
}

void WindowTest::SetUp() {
  ASSERT_TRUE(context_.has_value());
  shell_ = std::make_unique<GtkShell>();
  shell_->set_hooks(hooks_);
  shell_->set_context(*context_);
  // The windows themselves, in this process; the window host carries the same ones.
  shell_->set_web_views_loader(load_web_views);
  shell_->loop_started([](int) {});
}

void WindowTest::TearDown() {
  // Closes the labels the builders use; the status is dropped, since the page may already be
  // closing its window.
  for (const char* label : {"settings", "notify", "posedit"}) {
    if (shell_->window_exists(label)) (void)shell_->close(label);
  }
  // Pumping before and after the reset lets closes and destruction finish between tests.
  pump_for(std::chrono::milliseconds(100));
  shell_.reset();
  pump_for(std::chrono::milliseconds(100));
}

bool WindowTest::pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return testing::pump_until(done, timeout);
}

void WindowTest::pump_for(std::chrono::milliseconds span) {
  testing::pump_for(span);
}

std::vector<json> WindowTest::reports_named(const std::string& name) const {
  std::vector<json> found;
  for (const auto& r : hooks_.reports) {
    // Reports carry a name and a value; only the values of the matching ones are returned, oldest
    // first.
    if (r.value("name", "") == name) found.push_back(r.value("value", json()));
  }
  return found;
}

json WindowTest::wait_report(const std::string& name, std::chrono::milliseconds timeout) {
  pump_until([&] { return !reports_named(name).empty(); }, timeout);
  auto found = reports_named(name);
  // The first matching report, or null JSON on timeout, which callers check with is_null.
  return found.empty() ? json() : found.front();
}

void WindowTest::emit(const std::string& name, const json& payload) {
  // The payload goes out as JSON text; a failed emit ends this helper, not the calling test.
  ASSERT_TRUE(shell_->emit(name, payload.dump()).ok());
}

unsigned long WindowTest::xid(const std::string& label) {
  WebWindow* window = shell_->find_window(label);
  if (!window) return 0;
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window->gtk_window()));
  return surface ? gdk_x11_window_get_xid(surface) : 0;
}

std::string WindowTest::run(const std::string& command) {
  std::string out;
  // Standard error is discarded; an empty string comes back if popen fails.
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 512> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

bool WindowTest::have_tool(const char* name) {
  // "command -v" prints something only when the tool is found.
  return !run(std::string("command -v ") + name).empty();
}

WindowDescription notify_window(double width, double height, std::string init_script) {
  WindowDescription d;
  d.label = "notify";
  d.page = "index.html?view=notify";
  d.title = "CHIMELO";
  d.inner_size = {width, height};
  d.decorated = false;
  d.shadow = false;
  d.transparent = true;
  d.resizable = false;
  d.always_on_top = true;
  d.skip_taskbar = true;
  d.focused = false;
  d.visible = true;
  d.init_script = std::move(init_script);
  return d;
}

WindowDescription home_window() {
  WindowDescription d;
  d.label = "settings";
  d.page = "index.html?view=settings";
  d.title = "CHIMELO home";
  d.inner_size = {384, 428};
  d.min_inner_size = LogicalSize{384, 390};
  d.max_inner_size = LogicalSize{500, 1400};
  d.centered = true;
  d.decorated = false;
  d.resizable = true;
  d.visible = false;
  return d;
}

WindowDescription posedit_window(double x, double y, double w, double h, std::string init_script) {
  WindowDescription d;
  d.label = "posedit";
  d.page = "index.html?view=posedit";
  d.title = "\xEC\x9C\x84\xEC\xB9\x98 \xEC\xA7\x80\xEC\xA0\x95";
  d.inner_size = {w, h};
  d.position = LogicalPosition{x, y};
  d.decorated = false;
  d.shadow = false;
  d.transparent = true;
  d.resizable = false;
  d.always_on_top = true;
  d.skip_taskbar = true;
  d.init_script = std::move(init_script);
  return d;
}

}  // namespace chimelo::shell::gtk::testing
