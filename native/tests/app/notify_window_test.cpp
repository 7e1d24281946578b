/*
 * Tests the reminder pop-up, labelled "notify", as show_reminder and prepare_reminder drive it
 * through a NotifyDelivery over a FakeShell. Each request is only queued; run_pending then runs
 * it, and the tests compare the shell's recorded call lines and built descriptions. The tests
 * cover notify_geometry's size and cover choice, the first hidden build carrying its payload in
 * the init script, and reuse of an existing window through emitted events numbered by delivery.
 * They also cover the monitor event sent before each reminder, failing operations being skipped,
 * preparation ahead of a reminder, rebuilding after a close, and a loop that is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/fake_shell.hpp"
#include "app/notify_delivery.hpp"
#include "app/notify_window.hpp"
#include "settings/json_write.hpp"

namespace chimelo::testing {
namespace {

using Calls = std::vector<std::string>;

// The pop-ups of one fake shell, asked for as the scheduler, the tray and the commands do.
struct PopUps {
  // One shell and one delivery per test, so each test starts with no window, no queued task and
  // delivery numbers counting from 1.
  FakeShell shell;
  app::NotifyDelivery delivery{shell};
};

// Queues the show through the delivery, and nothing reaches the shell until the test runs the
// queue.
void show_reminder(PopUps& p, const Reminder& reminder) {
  app::show_reminder(p.delivery, reminder);
}

// Every reminder shares the id "r1", so a second call describes the same reminder again; posX in
// extra checks that extra fields reach the payload JSON.
Reminder make_reminder(std::string style = "image", bool dim = false) {
  Reminder r;
  r.id = "r1";
  r.name = "물 마시기";
  r.kind = "interval";
  r.style = std::move(style);
  r.dim = dim;
  r.extra["posX"] = 0.25;
  return r;
}

// Emitted payloads are recorded as a JSON string, so expected lines quote the compact reminder
// JSON the same way.
std::string quoted(const std::string& text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

TEST(NotifyGeometry, FollowsStyleAndDim) {
  struct Case {
    const char* style;
    bool dim;
    shell::LogicalSize base;
    bool cover;
  };
  // Only the exact lower-case "image" gives the 340x340 base, with the cover only when dim;
  // "Image", "" and "card" all get 520x360 with the cover, so the match is case-sensitive.
  const Case cases[] = {
      {"image", false, {340, 340}, false}, {"image", true, {340, 340}, true},
      {"Image", false, {520, 360}, true},  {"", false, {520, 360}, true},
      {"card", true, {520, 360}, true},
  };
  for (const Case& c : cases) {
    const auto g = app::notify_geometry(make_reminder(c.style, c.dim));
    EXPECT_EQ(g.base, c.base) << c.style << " " << c.dim;
    EXPECT_EQ(g.cover, c.cover) << c.style << " " << c.dim;
  }
}

TEST(ShowReminder, NothingHappensBeforeTheQueuedTaskRuns) {
  PopUps p;
  FakeShell& shell = p.shell;
  show_reminder(p, make_reminder());
  EXPECT_TRUE(shell.calls.empty());
  EXPECT_EQ(shell.queued(), 1u);
  shell.run_pending();
  EXPECT_FALSE(shell.calls.empty());
}

TEST(ShowReminder, BuildsTheWindowHiddenWithThePayloadScript) {
  PopUps p;
  FakeShell& shell = p.shell;
  const Reminder reminder = make_reminder();
  show_reminder(p, reminder);
  shell.run_pending();

  // The page sizes, places and shows it once the toast is whole.
  EXPECT_EQ(shell.calls, (Calls{"build notify", "skip_taskbar notify true", "on_top notify true"}));
  ASSERT_EQ(shell.built.size(), 1u);
  const shell::WindowDescription& d = shell.built[0];
  EXPECT_EQ(d.page, "index.html?view=notify");
  EXPECT_EQ(d.title, "CHIMELO");
  EXPECT_EQ(d.inner_size, (shell::LogicalSize{340, 340}));
  // No position is given at build time, and no position call follows.
  EXPECT_FALSE(d.position);
  EXPECT_FALSE(d.decorated);
  EXPECT_FALSE(d.shadow);
  EXPECT_TRUE(d.transparent);
  EXPECT_FALSE(d.resizable);
  EXPECT_TRUE(d.always_on_top);
  EXPECT_TRUE(d.skip_taskbar);
  EXPECT_TRUE(d.all_workspaces);
  EXPECT_TRUE(d.above_everything);
  EXPECT_FALSE(d.focused);
  EXPECT_FALSE(d.visible);
  // The number the page confirms the toast with.
  EXPECT_EQ(d.init_script, "window.__PAYLOAD__ = " + reminder_to_json_compact(reminder) +
                               "; window.__NOTIFY_DELIVERY__ = 1;");
}

TEST(ShowReminder, ReusesAnExistingWindowThroughTheEventAndNeverShowsOrSizesIt) {
  for (bool on_screen : {false, true}) {
    PopUps p;
    FakeShell& shell = p.shell;
    show_reminder(p, make_reminder());
    shell.run_pending();
    shell.windows.at("notify").visible = on_screen;
    shell.clear_calls();

    const Reminder second = make_reminder();
    show_reminder(p, second);
    shell.run_pending();
    // Its page owes the tray a confirmation: the window holds its host until it has shown it.
    EXPECT_EQ(shell.calls, (Calls{"emit notify-delivery 2",
                                  "emit notify-payload " + quoted(reminder_to_json_compact(second)),
                                  "on_top notify true", "expect_show notify"}));
    EXPECT_EQ(shell.built.size(), 1u);
  }
}

// Two monitors side by side; the right one, at twice the scale, is the primary.
std::vector<shell::Monitor> left_and_primary_right() {
  // Physical origin, size, work-area origin and work-area size come first, then scale and whether
  // the monitor is primary; the left one is not primary.
  shell::Monitor left{{0, 0}, {1280, 800}, {0, 0}, {1280, 800}, 1.0, false};
  shell::Monitor right{{1280, 0}, {3840, 2160}, {1280, 60}, {3840, 2000}, 2.0, true};
  return {left, right};
}

TEST(ShowReminder, EveryPopUpIsToldTheReminderMonitorBeforeItsReminder) {
  // Whole area and work area of the primary, in logical pixels, wherever the window was.
  const std::string monitor =
      "emit notify-monitor {\"height\":1080.0,\"width\":1920.0,\"work\":{\"height\":1000.0,"
      "\"width\":1920.0,\"x\":640.0,\"y\":30.0},\"x\":640.0,\"y\":0.0}";
  // The monitor event is the same for an image, a dimmed image and another style.
  for (const Reminder& reminder :
       {make_reminder(), make_reminder("image", true), make_reminder("other")}) {
    PopUps p;
    FakeShell& shell = p.shell;
    shell.attached_monitors = left_and_primary_right();
    show_reminder(p, reminder);
    shell.run_pending();
    EXPECT_EQ(shell.calls,
              (Calls{"build notify", "skip_taskbar notify true", "on_top notify true", monitor}));

    shell.clear_calls();
    show_reminder(p, reminder);  // the window is reused
    shell.run_pending();
    // The monitor line comes first, then delivery, payload, on_top and expect_show, which makes
    // five calls with the payload at index 2.
    ASSERT_EQ(shell.calls.size(), 5u);
    EXPECT_EQ(shell.calls[0], monitor);
    EXPECT_EQ(shell.calls[2].rfind("emit notify-payload ", 0), 0u);

    // Confirming delivery 2 and marking the window visible puts this toast on screen, so the
    // following preparation must leave it there.
    p.delivery.shown(2);
    shell.windows.at("notify").visible = true;
    shell.clear_calls();
    app::prepare_reminder(p.delivery, reminder);  // ahead of the next one, while this one is up
    shell.run_pending();
    // A toast on screen is only sent the monitor line and then the prepare event: two calls, with
    // no close or build.
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0], monitor);
  }
}

// With no attached monitors, no notify-monitor event is emitted at all.
TEST(ShowReminder, WithoutMonitorsThePageGoesByItsOwnScreen) {
  PopUps p;
  FakeShell& shell = p.shell;
  show_reminder(p, make_reminder("image", true));
  shell.run_pending();
  EXPECT_EQ(shell.calls, (Calls{"build notify", "skip_taskbar notify true", "on_top notify true"}));
}

TEST(ShowReminder, FailingOperationsAreSkippedAndTheRestRuns) {
  PopUps p;
  FakeShell& shell = p.shell;
  shell.failing = {"skip_taskbar", "on_top"};
  show_reminder(p, make_reminder());
  shell.run_pending();
  // The second failing step is still recorded last, so neither failure stops the sequence.
  EXPECT_EQ(shell.calls.back(), "on_top notify true");

  shell.clear_calls();
  shell.failing = {"emit", "on_top"};
  show_reminder(p, make_reminder());
  shell.run_pending();
  // No monitors are attached, so the reuse records delivery, payload, on_top and expect_show; the
  // two refused emits do not stop the steps after them.
  EXPECT_EQ(shell.calls.size(), 4u);
  EXPECT_EQ(shell.calls.back(), "expect_show notify");
}

TEST(PrepareReminder, MakesTheToastReadyWithoutDisturbingOneOnScreen) {
  enum class Before { none, hidden, shown };
  struct Case {
    Before before;
    Calls calls;  // after the first show's calls
    std::size_t builds;
  };
  const Reminder next = make_reminder();
  const std::string payload = reminder_to_json_compact(next);
  const Case cases[] = {
      {Before::none, {"build notify", "skip_taskbar notify true", "on_top notify true"}, 1},
      // Built anew: a window built hidden keeps the window host until its page shows it.
      {Before::hidden,
       {"close notify", "build notify", "skip_taskbar notify true", "on_top notify true"},
       2},
      // The toast on screen stays; its page only loads the next one's image ahead.
      {Before::shown, {"emit notify-prepare " + quoted(payload)}, 1},
  };
  for (const Case& c : cases) {
    PopUps p;
    FakeShell& shell = p.shell;
    if (c.before != Before::none) {
      show_reminder(p, make_reminder());
      shell.run_pending();
      p.delivery.shown(1);  // the first toast reached the screen, or has come and gone
      // Only the shown case leaves the window visible; the hidden case covers a toast that has
      // already come and gone.
      shell.windows.at("notify").visible = c.before == Before::shown;
      shell.clear_calls();
    }
    app::prepare_reminder(p.delivery, next);
    EXPECT_TRUE(shell.calls.empty());  // queued
    shell.run_pending();
    EXPECT_EQ(shell.calls, c.calls) << int(c.before);
    ASSERT_EQ(shell.built.size(), c.builds);
    if (c.before != Before::shown) {
      EXPECT_FALSE(shell.built.back().visible);
      EXPECT_EQ(shell.built.back().init_script,
                "window.__PAYLOAD__ = " + payload + "; window.__NOTIFY_PREPARE__ = true;");
    }
  }
}

// A refused build records "build notify" and then the "tell" line from tell_failure, and nothing
// else.
TEST(ShowReminder, AFailedBuildIsTriedAgainNextTime) {
  PopUps p;
  FakeShell& shell = p.shell;
  shell.failing = {"build"};
  show_reminder(p, make_reminder());
  shell.run_pending();
  // Nothing after a failed build, but the user is told.
  EXPECT_EQ(shell.calls.size(), 2u);
  EXPECT_EQ(shell.told.size(), 1u);

  shell.failing.clear();
  shell.clear_calls();
  show_reminder(p, make_reminder());
  shell.run_pending();
  EXPECT_EQ(shell.calls.front(), "build notify");
  // The fake pushes only successful builds to built, so the retry is the first entry.
  EXPECT_EQ(shell.built.size(), 1u);
}

TEST(ShowReminder, AClosedWindowIsBuiltAgainWithThePayloadScript) {
  PopUps p;
  FakeShell& shell = p.shell;
  show_reminder(p, make_reminder());
  shell.run_pending();
  shell.user_closes("notify");
  shell.clear_calls();
  show_reminder(p, make_reminder("image", true));
  shell.run_pending();
  EXPECT_EQ(shell.calls.front(), "build notify");
  for (const std::string& call : shell.calls) {
    // A rebuilt window receives its reminder through the init script, so no payload event is ever
    // emitted to it.
    EXPECT_EQ(call.rfind("emit notify-payload", 0), std::string::npos);
  }
  EXPECT_EQ(shell.built.size(), 2u);
}

TEST(ShowReminder, TwoRequestsInARowBuildOnceThenReuse) {
  PopUps p;
  FakeShell& shell = p.shell;
  show_reminder(p, make_reminder());
  show_reminder(p, make_reminder());
  // Both queued tasks run in order. The second finds the window the first built and reuses it,
  // giving one build and one payload event.
  EXPECT_EQ(shell.run_pending(), 2);
  EXPECT_EQ(shell.built.size(), 1u);
  EXPECT_EQ(
      std::count_if(shell.calls.begin(), shell.calls.end(),
                    [](const std::string& c) { return c.rfind("emit notify-payload", 0) == 0; }),
      1);
}

TEST(ShowReminder, ALoopThatIsGoneDropsThePopUp) {
  PopUps p;
  FakeShell& shell = p.shell;
  // With loop_gone, post fails before queueing, so the request leaves no task and no call behind.
  shell.loop_gone = true;
  show_reminder(p, make_reminder());
  EXPECT_EQ(shell.queued(), 0u);
  EXPECT_TRUE(shell.calls.empty());
}

}  // namespace
}  // namespace chimelo::testing
