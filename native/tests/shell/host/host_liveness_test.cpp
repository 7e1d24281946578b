// The host's liveness and the windows' hold on it, over a clock the test moves by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/gtk/host/host_liveness.hpp"
#include "shell/gtk/host/window_hold.hpp"

namespace chimelo::shell::gtk {
namespace {

using namespace std::chrono_literals;
using Time = HostLiveness::Clock::time_point;

const Time t0{};

TEST(HostLiveness, OnePingAtATimeAndOnlyItsAnswerCounts) {
  HostLiveness liveness(20s);
  EXPECT_FALSE(liveness.waiting());
  const auto first = liveness.asked(t0);
  ASSERT_TRUE(first);
  // Asked again while the ping is out: no second ping, and the first one's time stands.
  EXPECT_FALSE(liveness.asked(t0 + 15s));
  EXPECT_FALSE(liveness.overdue(t0 + 20s));
  EXPECT_TRUE(liveness.overdue(t0 + 21s));
  EXPECT_FALSE(liveness.ever_answered());

  liveness.answered(*first + 1);  // not this ping's answer
  EXPECT_TRUE(liveness.waiting());
  liveness.answered(*first);
  EXPECT_FALSE(liveness.waiting());
  EXPECT_FALSE(liveness.overdue(t0 + 60s));
  EXPECT_TRUE(liveness.ever_answered());

  // A later ask starts a new wait, from its own time; a late answer to the old ping is no
  // answer to it.
  const auto second = liveness.asked(t0 + 100s);
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first);
  liveness.answered(*first);
  EXPECT_FALSE(liveness.overdue(t0 + 110s));
  EXPECT_TRUE(liveness.overdue(t0 + 121s));
}

TEST(WindowHold, AWindowHoldsWhileShownAndUntilItsPageShowsItOrGivesUp) {
  struct Case {
    const char* name;
    bool built_visible;
    // What happens, in order: 's' shown, 'h' hidden, a number: seconds pass.
    std::vector<std::string> steps;
    bool holds;
    bool gave_up;
  };
  const Case cases[] = {
      {"built hidden, page slower than the host's linger", false, {"30"}, true, false},
      {"built hidden, shown by its page, then hidden", false, {"30", "s", "h"}, false, false},
      {"built hidden, never shown", false, {"61"}, false, true},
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
