// Time from asking for the pop-up window to its page's first paint: cold (the first window of
// the process, web engine included), rebuilt (after the window was closed) and warm (the
// window kept hidden and reused, as the application does). Needs a display.
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "settings/defaults.hpp"
#include "settings/json_write.hpp"
#include "shell/gtk/app_context.hpp"
#include "shell/gtk/gtk_shell.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/software_rendering.hpp"

namespace {

using namespace chimelo;
using namespace chimelo::shell;
using Clock = std::chrono::steady_clock;

// Reports the page's first frame after its modules ran (cold) and the first frame after a
// reminder arrived by event (warm) through the app command "bench_painted".
constexpr const char* kPaintProbe = R"(
(function () {
  var t = window.__SHELL_TRANSPORT__;
  function painted(kind) {
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        t.call(JSON.stringify({ id: 0, cmd: 'bench_painted', args: { kind: kind } }));
      });
    });
  }
  document.addEventListener('DOMContentLoaded', function () { painted('first'); });
  t.onMessage(function (text) {
    if (text.indexOf('"notify-payload"') >= 0) painted('payload');
  });
})();
)";

// Stands in for the application's hooks so the pop-up page can load and report its paints; setup
// always succeeds, second-instance starts are ignored and every exit request gets false.
class BenchHooks : public AppHooks {
 public:
  Status setup() override { return Status::success(); }
  void on_second_instance(const std::vector<std::string>&, const std::string&) override {}
  bool on_exit_requested(std::optional<int>) override { return false; }
  // A bench_painted report from the probe only raises the paint count; get_settings gets the
  // default settings so the page has what it asks for; any other command gets null.
  void dispatch(std::string_view cmd, std::string_view, Responder reply) override {
    if (cmd == "bench_painted") {
      ++paints;
      return reply(Reply::success("null"));
    }
    if (cmd == "get_settings") return reply(Reply::success(settings_to_json_compact(settings)));
    reply(Reply::success("null"));
  }
  // main takes the pop-up's payload from the first reminder of these settings.
  Settings settings = default_settings();
  // Only ever grows; each measurement takes its value before the step and waits until it is
  // larger, so paints from earlier windows never end a wait.
  int paints = 0;
};

// Runs the default GLib context without blocking until `done` holds, checking `done` and then the
// deadline before each iteration; true when `done` held, false on timeout.
bool pump_until(const std::function<bool()>& done, std::chrono::seconds timeout) {
  const auto end = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > end) return false;
    // With may_block FALSE the call returns false when nothing was dispatched; the short sleep
    // then keeps the loop from spinning at full speed.
    if (!g_main_context_iteration(nullptr, FALSE))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The label "notify" is what hide, show, emit and close name later. The init script sets the
// payload global and then installs the paint probe.
WindowDescription popup(const std::string& payload) {
  WindowDescription d;
  d.label = "notify";
  d.page = "index.html?view=notify";
  d.title = "CHIMELO";
  d.inner_size = {340, 340};
  d.decorated = false;
  d.shadow = false;
  d.transparent = true;
  d.resizable = false;
  d.always_on_top = true;
  d.skip_taskbar = true;
  d.focused = false;
  d.init_script = "window.__PAYLOAD__ = " + payload + ";" + kPaintProbe;
  return d;
}

// Sorts its own copy and takes the upper middle: four values give index 2. Empty input gives 0,
// which is printed when every warm or rebuilt try failed.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main() {
  shell::gtk::use_engine_process_rendering();
  shell::gtk::mark_main_thread();
  // X11 first, any other backend after it.
  gdk_set_allowed_backends("x11,*");
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "popup_latency: no display (run it under xvfb-run)\n");
    return 1;
  }
  auto context = shell::gtk::build_app_context(shell::gtk::app_bundle());
  if (!context) {
    std::fprintf(stderr, "popup_latency: %s\n", context.error().c_str());
    return 1;
  }
  BenchHooks hooks;
  shell::gtk::GtkShell shell;
  shell.set_hooks(hooks);
  shell.set_context(context.value());
  shell.loop_started([](int) {});
  // Compact JSON of the first default reminder, pasted into the init script as a script literal.
  const std::string payload = reminder_to_json_compact(hooks.settings.reminders.front());
  // The payload text encoded once more as a JSON string, so the event carries the text itself
  // rather than the object.
  const std::string event = nlohmann::json(payload).dump();

  // Milliseconds from build_window to the first paint report after it, or -1 when the build fails
  // or nothing paints within 30 s.
  auto build_once = [&]() -> double {
    const int before = hooks.paints;
    const auto start = Clock::now();
    if (!shell.build_window(popup(payload)) ||
        !pump_until([&] { return hooks.paints > before; }, std::chrono::seconds(30))) {
      return -1;
    }
    return ms_since(start);
  };

  // The first build also starts the web engine, so it is measured once and kept apart from the
  // rebuilt runs.
  const double cold = build_once();
  if (cold < 0) {
    std::fprintf(stderr, "popup_latency: the pop-up page never painted\n");
    return 1;
  }

  // Twenty hide-then-show cycles on the same window; each waits for the paint the probe reports
  // after the notify-payload message.
  std::vector<double> warm;
  for (int i = 0; i < 20; ++i) {
    (void)shell.hide("notify");
    pump_until([] { return false; }, std::chrono::seconds(0));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int before = hooks.paints;
    const auto start = Clock::now();
    // What the application does for a pop-up whose window exists.
    (void)shell.emit("notify-payload", event);
    (void)shell.set_inner_size("notify", {340, 340});
    (void)shell.set_always_on_top("notify", true);
    (void)shell.show("notify");
    // A timed-out cycle ends the loop, so fewer than twenty samples may be left.
    if (!pump_until([&] { return hooks.paints > before; }, std::chrono::seconds(10))) break;
    warm.push_back(ms_since(start));
  }

  // Five close-then-build cycles; a build that fails or never paints is left out of the median.
  std::vector<double> rebuilt;
  for (int i = 0; i < 5; ++i) {
    (void)shell.close("notify");
    pump_until([&] { return false; }, std::chrono::seconds(0));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double ms = build_once();
    if (ms >= 0) rebuilt.push_back(ms);
  }
  (void)shell.close("notify");

  std::printf("pop-up first paint, cold (first window, engine start):  %7.1f ms  (target < 700)\n",
              cold);
  std::printf("pop-up first paint, rebuilt (median of %zu):              %7.1f ms\n",
              rebuilt.size(), median(rebuilt));
  std::printf("pop-up next paint, warm reuse (median of %zu):            %7.1f ms  (target < 50)\n",
              warm.size(), median(warm));
  // max_element of an empty range has nothing to dereference.
  if (!warm.empty()) {
    std::printf("pop-up next paint, warm reuse (worst):                    %7.1f ms\n",
                *std::max_element(warm.begin(), warm.end()));
  }
  return 0;
}
