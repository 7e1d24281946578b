// When a window keeps its host running: while it is shown, and from its build (or from when its
// page is asked to show it) until its page has shown it (or the window has gone). A page that never
// shows its window fails after a generous bound, so a lost page cannot keep the web engine running
// for ever. Pure logic over the times it is given.
#pragma once

#include <chrono>

namespace chimelo::shell::gtk {

class WindowHold {
 public:
  using Clock = std::chrono::steady_clock;
  /// Far beyond a page's first paint, even with its fonts on a busy machine.
  static constexpr Clock::duration kPageShowsWithin = std::chrono::seconds(60);

  /// A window built shown holds as shown; one built hidden waits for its page from `built_at`.
  WindowHold(bool visible, Clock::time_point built_at, Clock::duration bound = kPageShowsWithin)
      : visible_(visible),
        ever_shown_(visible),
        awaiting_(!visible),
        awaiting_since_(built_at),
        bound_(bound) {}

  void shown() {
    visible_ = true;
    ever_shown_ = true;
    awaiting_ = false;
  }
  void hidden() { visible_ = false; }
  /// Its page is asked at `now` to show it (again): it holds until the page has.
  void expected(Clock::time_point now) {
    awaiting_ = true;
    awaiting_since_ = now;
  }

  /// True once, at the first `now` past the bound while the page still has not shown it; the
  /// window then stops holding the host.
  bool gives_up(Clock::time_point now) {
    if (!awaiting_ || now - awaiting_since_ <= bound_) return false;
    awaiting_ = false;
    return true;
  }

  bool visible() const { return visible_; }
  bool holds() const { return visible_ || awaiting_; }
  /// Built hidden, or asked to show, and not yet shown by its page.
  bool awaiting_page() const { return awaiting_; }
  /// Shown at least once, or built shown.
  bool ever_shown() const { return ever_shown_; }

 private:
  bool visible_;
  bool ever_shown_;
  bool awaiting_;
  Clock::time_point awaiting_since_;
  Clock::duration bound_;
};

}  // namespace chimelo::shell::gtk
