// The host's liveness and the windows' hold on it, over a clock the test moves by hand.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/host/host_liveness.hpp"
#include "shell/gtk/host/window_hold.hpp"

namespace chimelo::shell::gtk {
namespace {

using namespace std::chrono_literals;
using Time = HostLiveness::Clock::time_point;

const Time t0{};

// Looks at the liveness as the tray's loop does, every 250 ms from `from` to `to`; true once
// it found the ping overdue.
bool watched(HostLiveness& liveness, Time from, Time to) {
  bool overdue = false;
  for (Time now = from; now <= to; now += 250ms) overdue = liveness.overdue(now) || overdue;
  return overdue;
}

TEST(HostLiveness, OnePingAtATimeAndOnlyItsAnswerCounts) {
  HostLiveness liveness(20s, 10s);
  EXPECT_FALSE(liveness.waiting());
  const auto first = liveness.asked(t0);
  ASSERT_TRUE(first);
  // Asked again while the ping is out: no second ping, and the first one's time stands.
  EXPECT_FALSE(liveness.asked(t0 + 15s));
  // Starting, the host has the longer bound.
  EXPECT_FALSE(watched(liveness, t0, t0 + 20s));
  EXPECT_TRUE(watched(liveness, t0 + 20s + 250ms, t0 + 21s));
  EXPECT_FALSE(liveness.ever_answered());

  liveness.answered(*first + 1);  // not this ping's answer
  EXPECT_TRUE(liveness.waiting());
  liveness.answered(*first);
  EXPECT_FALSE(liveness.waiting());
  EXPECT_FALSE(watched(liveness, t0 + 21s, t0 + 60s));
  EXPECT_TRUE(liveness.ever_answered());

  // A later ask starts a new wait, from its own time, with a started host's bound; a late
  // answer to the old ping is no answer to it.
  const auto second = liveness.asked(t0 + 100s);
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first);
  liveness.answered(*first);
  EXPECT_FALSE(watched(liveness, t0 + 100s, t0 + 110s));
  EXPECT_TRUE(watched(liveness, t0 + 110s + 250ms, t0 + 111s));
}

TEST(HostLiveness, TheTraysOwnStallDoesNotCountAgainstTheHost) {
  // The tray's loop is held for 25 s (a blocking disk sync) just after it pinged: the host's
  // answer is waiting unread behind the stall, and is read within the loop's next turns.
  HostLiveness liveness(20s, 10s);
  ASSERT_TRUE(liveness.asked(t0));
  liveness.answered(1);
  const auto ping = liveness.asked(t0 + 1s);
  ASSERT_TRUE(ping);
  EXPECT_FALSE(liveness.overdue(t0 + 1s + 250ms));
  EXPECT_FALSE(liveness.overdue(t0 + 26s));  // the first look after the stall
  EXPECT_FALSE(liveness.overdue(t0 + 26s + 250ms));
  liveness.answered(*ping);
  EXPECT_FALSE(liveness.waiting());

  // A host that does not answer is still found out, stall or not.
  ASSERT_TRUE(liveness.asked(t0 + 30s));
  EXPECT_FALSE(liveness.overdue(t0 + 55s));
  EXPECT_TRUE(watched(liveness, t0 + 55s, t0 + 66s));
}

// The tray's looks at a host from `from` to `to`, every 250 ms, as its watch does: `in_use`
// says when the host has a window on screen or awaited, `answers` whether the host answers
// each ping at once. Returns the times of the pings sent and when the host was found hung.
struct Looks {
  std::vector<Time> pings;
  std::optional<Time> hung;
};
Looks look_at(HostLiveness& liveness, Time from, Time to, const std::function<bool(Time)>& in_use,
              const std::function<bool(Time)>& answers) {
  Looks out;
  for (Time now = from; now <= to && !out.hung; now += 250ms) {
    if (liveness.overdue(now)) out.hung = now;
    if (auto ping = liveness.look(now, in_use(now))) {
      out.pings.push_back(now);
      if (answers(now)) liveness.answered(*ping);
    }
  }
  return out;
}

TEST(HostLiveness, AHostInUseIsAskedOnceASecondAndAnIdleOneNever) {
  const auto always = [](Time) { return true; };
  const auto never = [](Time) { return false; };
  {
    SCOPED_TRACE("idle: nothing on screen, nothing owed");
    HostLiveness liveness(20s, 10s);
    const Looks looks = look_at(liveness, t0, t0 + 120s, never, always);
    EXPECT_TRUE(looks.pings.empty());
    EXPECT_FALSE(liveness.waiting());
  }
  {
    SCOPED_TRACE("a window on screen for 10 s, then none");
    HostLiveness liveness(20s, 10s);
    const Looks looks = look_at(
        liveness, t0, t0 + 60s, [](Time now) { return now < t0 + 10s; }, always);
    ASSERT_EQ(looks.pings.size(), 10u);
    for (std::size_t i = 1; i < looks.pings.size(); ++i) {
      EXPECT_EQ(looks.pings[i] - looks.pings[i - 1], HostLiveness::kAskEvery);
    }
    EXPECT_FALSE(looks.hung);
  }
  {
    // Stopped with its toast up and nothing more sent to it: found within the bound.
    SCOPED_TRACE("in use, and the host stops answering at 30 s");
    HostLiveness liveness(20s, 10s);
    const Looks looks =
        look_at(liveness, t0, t0 + 120s, always, [](Time now) { return now < t0 + 30s; });
    ASSERT_TRUE(looks.hung);
    EXPECT_GT(*looks.hung, t0 + 40s);
    EXPECT_LE(*looks.hung, t0 + 30s + HostLiveness::kAskEvery + 10s + 250ms);
    // One ping out at a time: none more while the last waits.
    EXPECT_EQ(looks.pings.back(), t0 + 30s);
  }
  {
    // The tray's own loop is held for 25 s with the host in use: its answer waits behind the
    // stall, and is read at the loop's next turn.
    SCOPED_TRACE("the tray stalls while the host is in use");
    HostLiveness liveness(20s, 10s);
    const auto ping = liveness.look(t0, true);
    ASSERT_TRUE(ping);
    EXPECT_FALSE(liveness.overdue(t0 + 25s));
    liveness.answered(*ping);
    const Looks looks = look_at(liveness, t0 + 25s, t0 + 60s, always, always);
    EXPECT_FALSE(looks.hung);
    EXPECT_FALSE(looks.pings.empty());
  }
}

TEST(WindowHold, AWindowHoldsWhileShownAndUntilItsPageShowsItOrGivesUp) {
  struct Case {
    const char* name;
    bool built_visible;
    // What happens, in order: 's' shown, 'h' hidden, 'e' its page is asked to show it, a
    // number: seconds pass.
    std::vector<std::string> steps;
    bool holds;
    bool gave_up;
  };
  const Case cases[] = {
      {"built hidden, page slower than the host's linger", false, {"30"}, true, false},
      {"built hidden, shown by its page, then hidden", false, {"30", "s", "h"}, false, false},
      {"built hidden, never shown", false, {"61"}, false, true},
      {"shown, hidden, then its page asked to show it again", true, {"h", "e", "30"}, true, false},
      {"asked to show it again, page never does", true, {"h", "e", "61"}, false, true},
      {"asked to show it again, and shown", false, {"s", "h", "e", "s", "h"}, false, false},
      {"built shown", true, {"61"}, true, false},
      {"built shown, then hidden", true, {"h", "61"}, false, false},
      {"hidden again, shown again", true, {"h", "s"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowHold hold(c.built_visible, t0, 60s);
    Time now = t0;
    bool gave_up = false;
    for (const std::string& step : c.steps) {
      if (step == "s") {
        hold.shown();
      } else if (step == "h") {
        hold.hidden();
      } else if (step == "e") {
        hold.expected(now);
      } else {
        now += std::chrono::seconds(std::stoi(step));
      }
      gave_up = hold.gives_up(now) || gave_up;
    }
    EXPECT_EQ(hold.holds(), c.holds);
    EXPECT_EQ(gave_up, c.gave_up);
    // Giving up is said once, and then the window holds only while shown.
    hold.gives_up(now + 1000s);
    EXPECT_FALSE(hold.gives_up(now + 2000s));
    EXPECT_FALSE(hold.awaiting_page());
  }
}

}  // namespace
}  // namespace chimelo::shell::gtk
