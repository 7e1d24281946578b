// Whether the window host still answers. Whenever a window is asked to appear, or its page is
// sent something, the tray pings the host (one ping at a time); and while the host has a window
// on screen or one awaiting its page (a reminder owed is one), the tray's looks ask it once a
// second, so a host that hangs with nothing more asked of it is found too. Nothing is asked of
// an idle host. A host that has not answered within the bound is taken as hung. The wait is judged
// by the host's answers alone: it counts only time in which the tray's loop could have read an
// answer, so a stall of the tray's own loop (a blocking disk sync) never counts against a healthy
// host. Pure logic over the times it is given, so it is tested with a clock of the test's own.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

namespace chimelo::shell::gtk {

class HostLiveness {
 public:
  using Clock = std::chrono::steady_clock;
  /// Generous: a host starting on a loaded machine loads the web engine before it answers.
  static constexpr Clock::duration kStartWithin = std::chrono::seconds(20);
  /// A started host's loop answers at once; this leaves room for a window's build before it.
  static constexpr Clock::duration kAnswerWithin = std::chrono::seconds(10);
  /// How often a host in use is asked while nothing else is sent to it.
  static constexpr Clock::duration kAskEvery = std::chrono::seconds(1);
  /// The most that one look of the tray's loop counts: beyond it the tray itself was held up,
  /// and the host's answer may be waiting, unread, behind that stall.
  static constexpr Clock::duration kLongestLook = std::chrono::seconds(1);

  explicit HostLiveness(Clock::duration start_bound = kStartWithin,
                        Clock::duration bound = kAnswerWithin)
      : start_bound_(start_bound), bound_(bound) {}

  /// A window was asked for at `now`: the id of the ping to send, or none while one is out.
  std::optional<std::uint64_t> asked(Clock::time_point now) {
    if (waiting_) return std::nullopt;
    waiting_ = true;
    waited_ = Clock::duration::zero();
    looked_at_ = asked_at_ = now;
    return ++last_id_;
  }

  /// The tray's loop looks at `now`; `in_use`: the host has a window on screen or one awaiting
  /// its page. The id of the ping to send: while in use, one a second when none is out.
  std::optional<std::uint64_t> look(Clock::time_point now, bool in_use) {
    if (!in_use || (last_id_ != 0 && now - asked_at_ < kAskEvery)) return std::nullopt;
    return asked(now);
  }

  /// The host answered the ping `id`; an answer to an older ping proves nothing new.
  void answered(std::uint64_t id) {
    if (id != last_id_ || !waiting_) return;
    waiting_ = false;
    ever_answered_ = true;
  }

  /// A ping is out and unanswered.
  bool waiting() const { return waiting_; }
  /// The host has answered at least once: it has started.
  bool ever_answered() const { return ever_answered_; }
  /// How long the host has to answer: longer while it starts.
  Clock::duration bound() const { return ever_answered_ ? bound_ : start_bound_; }

  /// The tray's loop looks at `now`: true when the ping out has waited longer than the bound.
  /// The time since the previous look counts at most kLongestLook.
  bool overdue(Clock::time_point now) {
    if (!waiting_) return false;
    waited_ += std::clamp(now - looked_at_, Clock::duration::zero(), kLongestLook);
    looked_at_ = now;
    return waited_ > bound();
  }

 private:
  Clock::duration start_bound_;
  Clock::duration bound_;
  bool waiting_ = false;
  Clock::duration waited_{};
  Clock::time_point looked_at_{};
  Clock::time_point asked_at_{};
  std::uint64_t last_id_ = 0;
  bool ever_answered_ = false;
};

}  // namespace chimelo::shell::gtk
