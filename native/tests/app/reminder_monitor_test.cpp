/*
 * Tests which monitor reminders appear on: the primary one when any monitor is marked primary,
 * otherwise the first in the listed order, and none when the list is empty. The choice is made
 * again on every call from the shell's current monitor list. Whole and work areas are converted to
 * logical pixels by dividing by the monitor's scale factor.
 */
#include "app/reminder_monitor.hpp"

#include <gtest/gtest.h>

#include "app/fake_shell.hpp"

namespace chimelo::testing {
namespace {

// A 1280x800 monitor at the given x, with a 1280x760 work area and scale 1.0.
shell::Monitor at(std::int32_t x, bool primary) {
  return shell::Monitor{{x, 0}, {1280, 800}, {x, 0}, {1280, 760}, 1.0, primary};
}

TEST(ReminderMonitor, IsThePrimaryElseTheFirst) {
  struct Case {
    const char* what;
    std::vector<shell::Monitor> monitors;
    std::optional<std::int32_t> chosen_x;
  };
  const Case cases[] = {
      {"primary on the left", {at(0, true), at(1280, false)}, 0},
      {"primary on the right", {at(0, false), at(1280, true)}, 1280},
      // Unplugged primary, or a desktop that names none: the first in the desktop's order.
      {"no primary", {at(1280, false), at(0, false)}, 1280},
      {"no monitor", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    FakeShell shell;
    shell.attached_monitors = c.monitors;
    const auto monitor = app::reminder_monitor(shell);
    ASSERT_EQ(monitor.has_value(), c.chosen_x.has_value()) << c.what;
    if (monitor) {
      EXPECT_EQ(monitor->position.x, *c.chosen_x) << c.what;
    }
  }
}

// The result is not cached: changing the shell's monitor list changes the very next answer.
TEST(ReminderMonitor, AskedAfreshWhenMonitorsChange) {
  FakeShell shell;
  shell.attached_monitors = {at(0, false), at(1280, true)};
  EXPECT_EQ(app::reminder_monitor(shell)->position.x, 1280);
  shell.attached_monitors = {at(0, true)};  // the right one was unplugged
  EXPECT_EQ(app::reminder_monitor(shell)->position.x, 0);
}

// Read in the field order used by at() (position, size, work position, work size, scale, primary),
// each value is halved by scale 2.0. Position -3840,200 becomes -1920,100, size 3840x2160 becomes
// 1920x1080, and the work area 260 and 2000 become 130 and 1000.
TEST(ReminderMonitor, AreasAreInLogicalPixels) {
  const shell::Monitor scaled{{-3840, 200}, {3840, 2160}, {-3840, 260}, {3840, 2000}, 2.0, true};
  EXPECT_EQ(app::whole_area(scaled), (app::LogicalRect{-1920, 100, 1920, 1080}));
  EXPECT_EQ(app::work_area(scaled), (app::LogicalRect{-1920, 130, 1920, 1000}));
}

}  // namespace
}  // namespace chimelo::testing
