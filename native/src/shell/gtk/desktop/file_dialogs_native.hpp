// File dialogs through GtkFileChooserNative (the desktop portal where there is one).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/dialogs.hpp"

namespace chimelo::shell::gtk {

class NativeFileDialogs final : public shell::Dialogs {
 public:
  /// The label of the window whose page is asking, at the moment a dialog opens (empty: none).
  using CallerOf = std::function<std::string()>;
  /// Gives the keyboard focus back to the window `label` as its dialog closes, `time` being the
  /// X server time of the user's action (0: none). The window may live in another process, so
  /// the dialog cannot be made its transient and the window manager would choose for it.
  using FocusBack = std::function<void(const std::string& label, std::uint32_t time)>;

  explicit NativeFileDialogs(CallerOf caller_of = nullptr, FocusBack focus_back = nullptr);

  // Shows the dialog over the application's active window, if any, and returns at once.
  void open_file(OpenFileOptions options, PathCallback done) override;
  // Asks before replacing an existing file.
  void save_file(SaveFileOptions options, PathCallback done) override;

  /// The window `label` has gone: the dialogs its page opened close, each answering as
  /// closed without a choice, rather than staying up with nobody to take their answer.
  void window_gone(const std::string& label);

  struct Open;

 private:
  CallerOf caller_of_;
  std::shared_ptr<Open> open_;
};

}  // namespace chimelo::shell::gtk
