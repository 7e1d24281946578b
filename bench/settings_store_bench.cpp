// Loads and saves a settings file with 1,000 reminders (each with a few layout keys) and
// prints the time per load and per save. Target: under 20 ms each.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "settings/defaults.hpp"
#include "settings/json_read.hpp"
#include "settings/json_write.hpp"
#include "settings/settings_store.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A thousand copies of the first default reminder with their fields overwritten. Even i gives
// interval and odd i gives daily. posX differs slightly for each reminder.
chimelo::Settings big_settings() {
  chimelo::Settings s = chimelo::default_settings();
  const chimelo::Reminder base = s.reminders[0];
  s.reminders.clear();
  for (int i = 0; i < 1000; ++i) {
    chimelo::Reminder r = base;
    r.id = "r1700000000000_" + std::to_string(i + 1);
    r.name = "알림 " + std::to_string(i);
    r.kind = i % 2 ? "daily" : "interval";
    r.times = {"09:00", "13:30", "21:00"};
    r.extra = {{"posX", 0.25 + i * 1e-4}, {"posY", 0.75},     {"toastW", nullptr},
               {"toastLock", true},       {"msgBg", "white"}, {"msgScale", 1}};
    s.reminders.push_back(std::move(r));
  }
  return s;
}

// One untimed call first, then the mean over `runs` calls in milliseconds.
template <class F>
double ms_per_op(int runs, F&& f) {
  f();  // warm-up
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i) f();
  const std::chrono::duration<double, std::milli> total = Clock::now() - start;
  return total.count() / runs;
}

}  // namespace

int main() {
  // mkdtemp replaces the trailing XXXXXX in place, so the folder name is read back from the
  // buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "chimelo-bench-XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path folder = pattern;
  const chimelo::SettingsStore store(folder);
  const chimelo::Settings settings = big_settings();
  // Serialised once: its size is printed, and it is the input of the text-reading timing.
  const std::string text = chimelo::settings_to_json_pretty(settings);

  constexpr int kRuns = 50;
  // Save runs before load, so the file that load reads exists.
  const double save = ms_per_op(kRuns, [&] { store.write_settings_file(settings); });
  std::size_t reminders = 0;
  const double load = ms_per_op(kRuns, [&] { reminders = store.load_settings().reminders.size(); });
  const double write_text =
      ms_per_op(kRuns, [&] { (void)chimelo::settings_to_json_pretty(settings); });
  const double read_text =
      ms_per_op(kRuns, [&] { (void)chimelo::settings_from_json_text(text).ok(); });

  std::filesystem::remove_all(folder);
  std::printf("settings file: %zu reminders, %zu bytes\n", reminders, text.size());
  std::printf("load (read file + parse):        %8.3f ms/op\n", load);
  std::printf("save (write + flush + rename):   %8.3f ms/op\n", save);
  std::printf("  of which pretty JSON writing:  %8.3f ms/op\n", write_text);
  std::printf("  of which JSON text reading:    %8.3f ms/op\n", read_text);
  // Fails when the loaded file did not hold all 1000 reminders.
  return reminders == 1000 ? 0 : 1;
}
