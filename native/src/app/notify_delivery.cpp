#include "app/notify_delivery.hpp"

#include "app/notify_window.hpp"
#include "app/window_failure.hpp"

namespace chimelo::app {

void NotifyDelivery::show(const Reminder& reminder) {
  // Whatever was prepared is now either this reminder or replaced by it.
  preparation_ = 0;
  owed_ = Owed{reminder, ++last_delivery_, 1, 0, {}};
  put_up(false);
  look_later();
}

void NotifyDelivery::put_up(bool again) {
  const std::string payload = notify_payload(owed_->reminder);
  const NotifyGeometry geometry = notify_geometry(owed_->reminder);
  if (again && shell_.window_exists(kNotifyLabel)) (void)shell_.close(kNotifyLabel);
  if (!shell_.window_exists(kNotifyLabel)) {
    // Refused (a host that cannot start): trying again at once would meet the same; the next
    // reminder tries again.
    if (auto built = build_notify(shell_, geometry, payload, false, owed_->delivery); !built) {
      give_up(built.error());
    }
    return;
  }
  send_notify_monitor(shell_);
  send_notify(shell_, "notify-payload", payload, owed_->delivery);
  (void)shell_.set_always_on_top(kNotifyLabel, true);
  (void)shell_.expect_show(kNotifyLabel);
}

void NotifyDelivery::prepare(const Reminder& reminder) {
  const std::string payload = notify_payload(reminder);
  const NotifyGeometry geometry = notify_geometry(reminder);
  // The window belongs to the toast on screen, or to the one owed: its page only loads the
  // next image ahead.
  if (owed_ || shell_.is_visible(kNotifyLabel)) {
    send_notify_monitor(shell_);
    send_notify(shell_, "notify-prepare", payload);
    return;
  }
  // A hidden window is built again: a window built hidden keeps the window host running until
  // its page shows it, so the toast is still ready when it is due.
  if (shell_.window_exists(kNotifyLabel)) (void)shell_.close(kNotifyLabel);
  if (!build_notify(shell_, geometry, payload, true)) return;  // the show builds it again
  const std::uint64_t preparation = preparation_ = ++last_preparation_;
  (void)shell_.post_after(kPreparedRelease, [this, preparation] { release(preparation); });
}

void NotifyDelivery::release(std::uint64_t preparation) {
  // Asked for since, or replaced: the window is no longer the preparation's to give back.
  if (owed_ || preparation != preparation_) return;
  preparation_ = 0;
  if (shell_.window_exists(kNotifyLabel) && !shell_.is_visible(kNotifyLabel)) {
    (void)shell_.close(kNotifyLabel);
  }
}

void NotifyDelivery::shown(std::uint64_t delivery) {
  if (owed_ && owed_->delivery == delivery) owed_.reset();
}

void NotifyDelivery::window_failed(std::string_view cause) {
  if (owed_) owed_->failure = cause;
}

void NotifyDelivery::look_later() {
  if (looking_ || !owed_) return;
  looking_ = shell_.post_after(kLookEvery, [this] { look(); }).ok();
}

void NotifyDelivery::look() {
  looking_ = false;
  if (!owed_) return;
  if (!shell_.window_exists(kNotifyLabel)) {
    // Its window went before its page showed it: its host was ended or died.
    try_again(false);
  } else if (++owed_->looks >= kLooksBeforeAgain) {
    try_again(true);
  }
  look_later();
}

void NotifyDelivery::try_again(bool rebuild) {
  if (owed_->tries >= kTries) {
    std::string cause = owed_->failure;
    if (cause.empty()) {
      cause = shell_.window_exists(kNotifyLabel) ? "its page did not show it"
                                                 : "its window closed before its page showed it";
    }
    give_up(std::move(cause));
    return;
  }
  ++owed_->tries;
  owed_->looks = 0;
  put_up(rebuild);
}

void NotifyDelivery::give_up(std::string cause) {
  const Reminder reminder = std::move(owed_->reminder);
  owed_.reset();
  // On screen, only its confirmation is missing: the user has seen it.
  if (shell_.is_visible(kNotifyLabel)) return;
  // Given up: a page slower still does not show it after the user has been told.
  if (shell_.window_exists(kNotifyLabel)) (void)shell_.close(kNotifyLabel);
  shell_.tell_failure(reminder_failure_text(reminder, cause));
}

void show_reminder(NotifyDelivery& delivery, const Reminder& reminder) {
  // Always queued, even from the main thread: callers (tray, commands, the scheduler) return
  // before any window work starts.
  (void)delivery.shell().post([&delivery, reminder] { delivery.show(reminder); });
}

void prepare_reminder(NotifyDelivery& delivery, const Reminder& reminder) {
  (void)delivery.shell().post([&delivery, reminder] { delivery.prepare(reminder); });
}

}  // namespace chimelo::app
