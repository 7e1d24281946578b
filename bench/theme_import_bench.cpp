// The main loop's share of a theme import, step by step, for a theme at the size limit (most of
// it a background image) and for a 60 MB theme. The file work runs on a background thread; what
// stays on the main thread is answering the dialog, then reading the page's two requests that
// follow (`save_theme_image` with the image, `save_settings` with the new settings) as the
// page channel reads them: request text, argument object, command arguments. Prints each
// step (the median of five imports, and the slowest of them) and the worst median, the main
// loop's longest stall. Target: under 50 ms.
//
// Not measured here: the web engine's own copy of the texts between the processes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "app/app_harness.hpp"
#include "app/dialog_commands.hpp"
#include "app/import_result.hpp"
#include "settings/json_read.hpp"
#include "settings/json_write.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using chimelo::testing::AppHarness;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What the page channel does with a request on the main thread before the command runs.
std::string args_as_the_channel_passes_them(const std::string& request) {
  auto parsed = chimelo::parse_json_text(request, chimelo::kMaxJsonDepth + 2);
  if (!parsed) return "{}";
  return chimelo::json_to_compact_text(parsed.value()["args"]);
}

// One main-thread step: the request read by the channel, then the command dispatched.
double request_step(AppHarness& h, const std::string& command, const std::string& args_json,
                    std::promise<void>* done) {
  std::string request = R"({"id":1,"cmd":)";
  chimelo::append_json_string(request, command);
  request += R"(,"args":)" + args_json + "}";
  const auto start = Clock::now();
  const std::string args = args_as_the_channel_passes_them(request);
  h.app.dispatch(command, args, [done](chimelo::shell::Reply) {
    if (done) done->set_value();
  });
  return ms_since(start);
}

using Steps = std::vector<std::pair<const char*, double>>;

// One import; the main-thread steps it took, or none when the import was refused.
Steps import_once(const std::string& image, const std::string& theme) {
  AppHarness h(true);
  h.shell.data_dir = h.dir.path() / "data";
  h.set_up();
  const auto file = h.dir.path() / "theme.quibeS2";
  chimelo::app::write_theme_file(file, theme);

  Steps steps;
  std::promise<std::string> imported;
  h.app.dispatch("import_theme", "{}",
                 [&](chimelo::shell::Reply reply) { imported.set_value(reply.text); });
  auto start = Clock::now();
  h.dialogs.answer(file);
  steps.emplace_back("dialog answered (file work handed over)", ms_since(start));
  const std::string reply = imported.get_future().get();
  start = Clock::now();
  const std::string delivered = reply;  // the channel hands the text on: one copy
  steps.emplace_back("reply handed to the page", ms_since(start));
  if (reply.find(R"("kind":"unsigned")") == std::string::npos) {
    std::printf("  refused: %s\n", reply.substr(0, 60).c_str());
    return steps;
  }

  std::string image_args = R"({"dataUrl":)";
  chimelo::append_json_string(image_args, image);
  image_args += "}";
  std::promise<void> stored;
  steps.emplace_back("save_theme_image request read",
                     request_step(h, "save_theme_image", image_args, &stored));
  stored.get_future().wait();

  chimelo::Settings settings = h.state().settings.copy();
  settings.theme = "berry";
  settings.homeBg = (h.dir.path() / "data/theme-images/bg-0000000000000000.png").string();
  const std::string settings_args =
      R"({"settings":)" + chimelo::settings_to_json_compact(settings) + "}";
  steps.emplace_back("save_settings request read and saved",
                     request_step(h, "save_settings", settings_args, nullptr));
  return steps;
}

void run(std::size_t image_chars) {
  const std::string image = "data:image/png;base64," + std::string(image_chars, 'A');
  std::string theme = R"({"_chimelo":"theme","v":1,"theme":"berry","homeBgData":)";
  chimelo::append_json_string(theme, image);
  theme += "}";
  std::printf("theme of %.1f MB (image %.1f MB as base64):\n", theme.size() / 1e6,
              image_chars / 1e6);

  constexpr int kRuns = 5;
  std::vector<Steps> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(import_once(image, theme));
  double worst = 0;
  for (std::size_t k = 0; k < runs[0].size(); ++k) {
    std::vector<double> ms;
    for (const Steps& r : runs) ms.push_back(r[k].second);
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("  %-40s median %7.2f ms, slowest %7.2f ms\n", runs[0][k].first, median, ms.back());
    worst = std::max(worst, median);
  }
  std::printf("  worst main-loop stall: %.2f ms (target under 50 ms)\n", worst);
}

}  // namespace

int main() {
  // At the limit: the document is the image plus a few dozen bytes of keys.
  run(chimelo::app::kMaxThemeTextBytes - 128);
  run(60'000'000);
  return 0;
}
