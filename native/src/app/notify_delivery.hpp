// Getting each reminder to the screen. A reminder is delivered when its pop-up page says it is
// on screen (the command "notify_shown" with the number it was sent with). Until then the
// tray owns it: the preparation of the next reminder leaves its window alone, the release of a
// prepared toast does not close it, and the window keeps its host (Shell::expect_show). One
// not confirmed within a bound is put up again in a window built anew; one whose window went
// (its host hung and was ended, or died) at the next look, which starts a new host. The shell
// says the host's faults on standard error only; the user is told here, once, when a reminder
// is finally given up (its tries spent without its page showing it, or its window refused), so
// the user hears of a reminder only when it truly could not be shown. A reminder whose page
// showed it is delivered, even when its confirmation was lost.
//
// A later reminder replaces an earlier one that is still unconfirmed: two reminders due at the
// same tick show the later. A reminder due at the next tick is prepared ahead (`prepare`): the
// window is built hidden with its toast laid out, and its "notify-payload" only reveals it.
//
// `show_reminder` and `prepare_reminder` may be called from any thread; they queue the work to
// the main thread and return at once. Everything else runs on the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/records.hpp"
#include "shell/shell.hpp"

namespace chimelo::app {

class NotifyDelivery {
 public:
  /// How often the tray looks at a reminder that is not yet confirmed.
  static constexpr std::chrono::milliseconds kLookEvery{1000};
  /// Looks before an unconfirmed reminder is put up again: beyond a host's start (its bound is
  /// 20 s) and the page's own fallbacks. Counted in the tray's looks, not in clock time, so a
  /// stall of the tray's own loop never makes a reminder count as lost.
  static constexpr int kLooksBeforeAgain = 25;
  /// How many times a reminder is put up before it is given up.
  static constexpr int kTries = 3;
  /// A prepared toast that is not asked for within this time has its window closed, so the
  /// window host can end.
  static constexpr std::chrono::milliseconds kPreparedRelease{45000};

  explicit NotifyDelivery(shell::Shell& shell) : shell_(shell) {}
  NotifyDelivery(const NotifyDelivery&) = delete;
  NotifyDelivery& operator=(const NotifyDelivery&) = delete;

  shell::Shell& shell() { return shell_; }

  /// Puts `reminder` on screen and owns it until its page confirms it.
  void show(const Reminder& reminder);
  /// Gets `reminder`'s toast ready in the hidden pop-up window: built anew (which also starts
  /// the window host) unless a toast is on screen or owed, whose page then only loads the
  /// image ahead.
  void prepare(const Reminder& reminder);
  /// The page says the toast sent with `delivery` is on screen.
  void shown(std::uint64_t delivery);
  /// The pop-up window failed for `cause` (its host hung or died, or its page never showed
  /// it). An owed reminder is tried again at the next look, and the cause kept in case it is
  /// given up; a delivered one was seen, and that is all.
  void window_failed(std::string_view cause);

  /// Whether a reminder is owed: asked for and not yet confirmed.
  bool owed() const { return owed_.has_value(); }

 private:
  struct Owed {
    Reminder reminder;
    std::uint64_t delivery = 0;
    int tries = 1;
    int looks = 0;
    /// Why its window last failed, as the shell said it.
    std::string failure;
  };

  /// Sends the owed reminder to its window, or builds one for it (`again`: built anew).
  void put_up(bool again);
  /// Tries the owed reminder once more, or gives it up after the last try.
  void try_again(bool rebuild);
  /// Lets the owed reminder go: the user is told, unless its page did show it.
  void give_up(std::string cause);
  void look_later();
  void look();
  void release(std::uint64_t preparation);

  shell::Shell& shell_;
  std::optional<Owed> owed_;
  std::uint64_t last_delivery_ = 0;
  bool looking_ = false;
  /// The preparation laid out in the hidden window and not yet asked for; 0: none.
  std::uint64_t preparation_ = 0;
  std::uint64_t last_preparation_ = 0;
};

// Queues `delivery.show(reminder)` to the main thread and returns at once. Any thread; must not
// be called while holding an AppState lock. A loop that is gone drops the pop-up.
void show_reminder(NotifyDelivery& delivery, const Reminder& reminder);

// Queues `delivery.prepare(reminder)` the same way.
void prepare_reminder(NotifyDelivery& delivery, const Reminder& reminder);

}  // namespace chimelo::app
