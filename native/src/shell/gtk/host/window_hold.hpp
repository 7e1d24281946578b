// When a window keeps its host running: while it is shown, and from its build until its page
// has shown it (or the window has gone). A page that never shows its window fails after a
// generous bound, so a lost page cannot keep the web engine running for ever. Pure logic over
// the times it is given.
#pragma once

#include <chrono>
#include <optional>

namespace chimelo::shell::gtk {

class WindowHold {
 public:
  using Clock = std::chrono::steady_clock;
  /// Far beyond a page's first paint, even with its fonts on a busy machine.
  static constexpr Clock::duration kPageShowsWithin = std::chrono::seconds(60);

  /// A window built shown holds as shown; one built hidden waits for its page from `built_at`.
  WindowHold(bool visible, Clock::time_point built_at, Clock::duration bound = kPageShowsWithin)
      : visible_(visible), ever_shown_(visible), bound_(bound) {
    if (!visible) awaiting_since_ = built_at;
  }

  void shown() {
    visible_ = true;
    ever_shown_ = true;
    awaiting_since_.reset();
  }
  void hidden() { visible_ = false; }

  /// True once, at the first `now` past the bound while the page still has not shown it; the
  /// window then stops holding the host.
  bool gives_up(Clock::time_point now) {
    if (!awaiting_since_ || now - *awaiting_since_ <= bound_) return false;
    awaiting_since_.reset();
    return true;
  }

  bool visible() const { return visible_; }
  bool holds() const { return visible_ || awaiting_since_.has_value(); }
  /// Built hidden and not yet shown by its page.
  bool awaiting_page() const { return awaiting_since_.has_value(); }
  /// Shown at least once, or built shown.
  bool ever_shown() const { return ever_shown_; }

 private:
  bool visible_;
  bool ever_shown_;
  Clock::duration bound_;
  std::optional<Clock::time_point> awaiting_since_;
};

}  // namespace chimelo::shell::gtk
