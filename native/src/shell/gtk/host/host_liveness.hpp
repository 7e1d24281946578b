// Whether the window host still answers. When a window is asked for, the tray pings the host
// (one ping at a time); a host that has not answered within the bound is taken as hung. Pure
// logic over the times it is given, so it is tested with a clock of the test's own.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace chimelo::shell::gtk {

class HostLiveness {
 public:
  using Clock = std::chrono::steady_clock;
  /// Generous: a host starting on a loaded machine loads the web engine before it answers.
  static constexpr Clock::duration kAnswerWithin = std::chrono::seconds(20);

  explicit HostLiveness(Clock::duration bound = kAnswerWithin) : bound_(bound) {}

  /// A window was asked for at `now`: the id of the ping to send, or none while one is out.
  std::optional<std::uint64_t> asked(Clock::time_point now) {
    if (sent_at_) return std::nullopt;
    sent_at_ = now;
    return ++last_id_;
  }

  /// The host answered the ping `id`; an answer to an older ping proves nothing new.
  void answered(std::uint64_t id) {
    if (id != last_id_ || !sent_at_) return;
    sent_at_.reset();
    ever_answered_ = true;
  }

  /// A ping is out and unanswered.
  bool waiting() const { return sent_at_.has_value(); }
  /// The host has answered at least once: it has started.
  bool ever_answered() const { return ever_answered_; }
  /// The ping out has waited longer than the bound.
  bool overdue(Clock::time_point now) const { return sent_at_ && now - *sent_at_ > bound_; }

 private:
  Clock::duration bound_;
  std::optional<Clock::time_point> sent_at_;
  std::uint64_t last_id_ = 0;
  bool ever_answered_ = false;
};

}  // namespace chimelo::shell::gtk
