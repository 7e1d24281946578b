// The delivery rule over a fake shell whose clock the test moves: a reminder is owned by the
// tray until its page confirms it on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/fake_shell.hpp"
#include "app/notify_delivery.hpp"
#include "settings/json_write.hpp"

namespace chimelo::testing {
namespace {

using app::NotifyDelivery;
using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

Reminder reminder(std::string id) {
  Reminder r;
  r.id = id;
  r.name = id;
  r.style = "image";
  return r;
}

std::string payload_event(const Reminder& r) {
  std::string out = "emit notify-payload ";
  append_json_string(out, reminder_to_json_compact(r));
  return out;
}

std::string prepare_event(const Reminder& r) {
  std::string out = "emit notify-prepare ";
  append_json_string(out, reminder_to_json_compact(r));
  return out;
}

struct Tray {
  FakeShell shell;
  NotifyDelivery delivery{shell};

  void show(const Reminder& r) {
    app::show_reminder(delivery, r);
    shell.run_pending();
  }
  void prepare(const Reminder& r) {
    app::prepare_reminder(delivery, r);
    shell.run_pending();
  }
  // What reached the window: builds ("build <id> <delivery>", or "build <id> prepared"),
  // closes and events other than the cover.
  Calls requests() const {
    Calls out;
    std::size_t built = 0;
    for (const std::string& call : shell.calls) {
      if (call == "build notify") {
        const std::string& script = shell.built.at(built++).init_script;
        out.push_back("build " + between(script, "\"id\":\"", "\"") + " " +
                      (script.find("__NOTIFY_PREPARE__") != std::string::npos
                           ? "prepared"
                           : between(script, "__NOTIFY_DELIVERY__ = ", ";")));
      } else if (call == "close notify" ||
                 (call.rfind("emit ", 0) == 0 && call.rfind("emit notify-monitor", 0) != 0)) {
        out.push_back(call);
      }
    }
    return out;
  }
  static std::string between(const std::string& text, const std::string& from,
                             const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return "?";
    const std::size_t begin = start + from.size();
    return text.substr(begin, text.find(to, begin) - begin);
  }
  bool window() const { return shell.windows.count("notify") > 0; }
};

TEST(NotifyDelivery, RemindersOnAdjacentTicksAreBothShownInOrder) {
  const Reminder a = reminder("a");
  const Reminder b = reminder("b");
  for (bool a_prepared : {false, true}) {
    SCOPED_TRACE(a_prepared ? "a prepared a tick ahead" : "a built cold");
    Tray tray;
    if (a_prepared) tray.prepare(a);
    // One scheduler pass: a is due, b is due at the next tick.
    tray.show(a);
    tray.prepare(b);
    // b's preparation leaves the window that a's page has still to show alone.
    EXPECT_TRUE(tray.window());
    EXPECT_EQ(std::count(tray.shell.calls.begin(), tray.shell.calls.end(), "close notify"), 0);
    tray.shell.windows.at("notify").visible = true;
    tray.delivery.shown(1);
    EXPECT_FALSE(tray.delivery.owed());
    tray.shell.pass(15s);
    tray.show(b);
    tray.delivery.shown(2);
    tray.shell.pass(60s);

    Calls expected;
    if (a_prepared)
      expected = {"build a prepared", "emit notify-delivery 1", payload_event(a)};
    else
      expected = {"build a 1"};
    expected.insert(expected.end(), {prepare_event(b), "emit notify-delivery 2", payload_event(b)});
    EXPECT_EQ(tray.requests(), expected);
  }
}

TEST(NotifyDelivery, TheLaterOfTwoRemindersAtOneTickIsTheOneOwed) {
  Tray tray;
  tray.show(reminder("a"));
  tray.show(reminder("b"));
  tray.delivery.shown(1);  // a late confirmation of the replaced one
  EXPECT_TRUE(tray.delivery.owed());
  tray.delivery.shown(2);
  EXPECT_FALSE(tray.delivery.owed());
  tray.shell.pass(120s);
  EXPECT_EQ(tray.requests(),
            (Calls{"build a 1", "emit notify-delivery 2", payload_event(reminder("b"))}));
  EXPECT_EQ(tray.shell.timers(), 0u);  // nothing left watching
}

TEST(NotifyDelivery, AnUnconfirmedReminderIsPutUpAgainAndTheUserToldOnlyWhenItIsGivenUp) {
  const std::string hung = "the window host stopped answering for 10 s";
  struct Case {
    const char* name;
    // Each second, until its page confirms: 'g' its window goes with its host (hung and ended,
    // or dead), told by the shell; 'n' nothing comes of it; 's' its page shows it and the
    // confirmation is lost. Then 'c': the page shows and confirms it.
    std::string tries;
    Calls requests;
    std::vector<std::string> told;
    bool window_left;
  };
  const Case cases[] = {
      {"its window goes each time",
       "ggg",
       {"build a 1", "build a 1", "build a 1"},
       {"The reminder \"a\" could not be shown: " + hung + "."},
       false},
      {"its page never shows it",
       "nnn",
       {"build a 1", "close notify", "build a 1", "close notify", "build a 1", "close notify"},
       {"The reminder \"a\" could not be shown: its page did not show it."},
       false},
      // Shown again in time: the host that hung is said on standard error only.
      {"its window goes once, then it is shown", "gc", {"build a 1", "build a 1"}, {}, true},
      {"its window goes twice, then it is shown",
       "ggc",
       {"build a 1", "build a 1", "build a 1"},
       {},
       true},
      // Seen, only its confirmation is lost: never more than the tries, and nothing told.
      {"its page shows it each time without a confirmation",
       "sss",
       {"build a 1", "close notify", "build a 1", "close notify", "build a 1"},
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tray tray;
    tray.show(reminder("a"));
    std::size_t at = 0;
    std::size_t built = 1;
    for (int second = 0; second < 200; ++second) {
      if (tray.shell.built.size() > built) {
        built = tray.shell.built.size();
        ++at;
      }
      const char step = at < c.tries.size() ? c.tries[at] : 'n';
      if (step == 'g' && tray.window()) {
        tray.shell.user_closes("notify");
        tray.delivery.window_failed(hung);
      } else if (step == 's' && tray.window()) {
        tray.shell.windows.at("notify").visible = true;
      } else if (step == 'c' && tray.window()) {
        tray.shell.windows.at("notify").visible = true;
        tray.delivery.shown(1);
      }
      // Nothing is told while the reminder can still be shown.
      if (tray.delivery.owed()) {
        EXPECT_TRUE(tray.shell.told.empty());
      }
      tray.shell.pass(1s);
    }
    EXPECT_EQ(tray.requests(), c.requests);
    EXPECT_EQ(tray.shell.told, c.told);
    EXPECT_EQ(tray.window(), c.window_left);
    EXPECT_FALSE(tray.delivery.owed());
    EXPECT_EQ(tray.shell.timers(), 0u);
  }
}

TEST(NotifyDelivery, AFailureOfADeliveredOrReplacedToastIsNotTold) {
  // A confirmed toast whose host hangs later simply goes; so does a prepared one.
  Tray tray;
  tray.prepare(reminder("a"));
  tray.shell.user_closes("notify");
  tray.delivery.window_failed("the window host ended unexpectedly");
  tray.show(reminder("b"));
  tray.shell.windows.at("notify").visible = true;
  tray.delivery.shown(1);
  tray.shell.user_closes("notify");
  tray.delivery.window_failed("the window host stopped answering for 10 s");
  tray.shell.pass(200s);
  EXPECT_TRUE(tray.shell.told.empty());
  EXPECT_EQ(tray.shell.built.size(), 2u);
}

TEST(NotifyDelivery, ShownAgainOnlyAfterTheBoundAndNeverOnceConfirmed) {
  Tray tray;
  tray.show(reminder("a"));
  tray.shell.pass(NotifyDelivery::kLookEvery * (NotifyDelivery::kLooksBeforeAgain - 1));
  EXPECT_EQ(tray.shell.built.size(), 1u);
  tray.shell.pass(NotifyDelivery::kLookEvery);
  EXPECT_EQ(tray.shell.built.size(), 2u);
  tray.delivery.shown(1);
  tray.shell.pass(300s);
  EXPECT_EQ(tray.shell.built.size(), 2u);
  EXPECT_TRUE(tray.window());
}

TEST(NotifyDelivery, ARefusedBuildIsToldAndNotRepeated) {
  // A host that cannot start: the user is told why at once; the next reminder tries again.
  Tray tray;
  tray.shell.failing = {"build"};
  tray.show(reminder("a"));
  tray.shell.pass(120s);
  EXPECT_EQ(std::count(tray.shell.calls.begin(), tray.shell.calls.end(), "build notify"), 1);
  EXPECT_EQ(tray.shell.told,
            std::vector<std::string>{"The reminder \"a\" could not be shown: build refused."});
  EXPECT_FALSE(tray.delivery.owed());
}

TEST(NotifyDelivery, APreparedToastIsReleasedOnlyWhenNothingWasAskedOfItsWindow) {
  using std::chrono::milliseconds;
  const milliseconds release = NotifyDelivery::kPreparedRelease;
  struct Case {
    const char* name;
    // After the preparation: 's' shown (and not confirmed), 'c' confirmed and on screen,
    // 'h' hidden, 'p' prepared again, a number: seconds pass.
    std::vector<std::string> steps;
    bool closed;
  };
  const Case cases[] = {
      {"never asked for", {}, true},
      {"due at the very end of its time", {"44", "s"}, false},
      {"shown, on screen at its time", {"40", "s", "c"}, false},
      {"shown, and hidden again by its time", {"20", "s", "c", "h"}, false},
      {"prepared again: the later one's own time counts", {"30", "p"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tray tray;
    tray.prepare(reminder("a"));
    milliseconds spent{0};
    for (const std::string& step : c.steps) {
      if (step == "s") {
        tray.show(reminder("a"));
      } else if (step == "c") {
        tray.shell.windows.at("notify").visible = true;
        tray.delivery.shown(1);
      } else if (step == "h") {
        tray.shell.windows.at("notify").visible = false;
      } else if (step == "p") {
        tray.prepare(reminder("b"));
        tray.shell.clear_calls();
      } else {
        spent += std::chrono::seconds(std::stoi(step));
        tray.shell.pass(std::chrono::seconds(std::stoi(step)));
      }
    }
    tray.shell.pass(release - spent + 1s);
    const bool closed =
        std::count(tray.shell.calls.begin(), tray.shell.calls.end(), "close notify") > 0;
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(tray.window(), !c.closed);
  }
}

TEST(NotifyDelivery, AShowAndTheReleaseMeetingInEitherOrderStillShowTheReminder) {
  // The tray's loop was busy across the due tick, which was at the end of the release's time:
  // both wait in its queue, and whichever runs first, the reminder goes up.
  const Reminder a = reminder("a");
  for (bool show_first : {true, false}) {
    SCOPED_TRACE(show_first ? "show first" : "release first");
    Tray tray;
    tray.prepare(a);
    tray.shell.pass(NotifyDelivery::kPreparedRelease - 1s);
    app::show_reminder(tray.delivery, a);
    if (show_first) tray.shell.run_pending();
    tray.shell.pass(2s);  // runs the show after the release when it is still queued
    EXPECT_TRUE(tray.window());
    EXPECT_TRUE(tray.delivery.owed());
    const Calls expected =
        show_first ? Calls{"build a prepared", "emit notify-delivery 1", payload_event(a)}
                   : Calls{"build a prepared", "close notify", "build a 1"};
    EXPECT_EQ(tray.requests(), expected);
  }
}

}  // namespace
}  // namespace chimelo::testing
