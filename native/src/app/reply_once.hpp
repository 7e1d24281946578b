// A responder that answers exactly once: if the work that holds it is dropped without
// answering (a dialog that ends without delivering a result), the fallback reply goes out.
#pragma once

#include <memory>
#include <utility>

#include "shell/app_hooks.hpp"

namespace chimelo::app {

class ReplyOnce {
 public:
  ReplyOnce(shell::Responder reply, shell::Reply fallback)
      : reply_(std::move(reply)), fallback_(std::move(fallback)) {}
  ReplyOnce(const ReplyOnce&) = delete;
  ReplyOnce& operator=(const ReplyOnce&) = delete;
  ~ReplyOnce() {
    if (reply_) {
      try {
        reply_(std::move(fallback_));
      } catch (...) {
        // Destructors must not throw; the page's call then stays unanswered.
      }
    }
  }

  // Sends `reply`; later calls do nothing.
  void send(shell::Reply reply) {
    if (!reply_) return;
    shell::Responder once = std::move(reply_);
    reply_ = nullptr;
    once(std::move(reply));
  }

  // Shared so that it can ride in copyable callbacks; the last copy dropped sends the fallback.
  static std::shared_ptr<ReplyOnce> make(shell::Responder reply, shell::Reply fallback) {
    return std::make_shared<ReplyOnce>(std::move(reply), std::move(fallback));
  }

 private:
  shell::Responder reply_;
  shell::Reply fallback_;
};

}  // namespace chimelo::app
