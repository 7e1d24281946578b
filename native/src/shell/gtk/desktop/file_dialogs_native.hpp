// File dialogs through GtkFileChooserNative (the desktop portal where there is one).
#pragma once

#include "shell/dialogs.hpp"

namespace chimelo::shell::gtk {

class NativeFileDialogs final : public shell::Dialogs {
 public:
  // Shows the dialog over the application's active window, if any, and returns at once.
  void open_file(OpenFileOptions options, PathCallback done) override;
  // Asks before replacing an existing file.
  void save_file(SaveFileOptions options, PathCallback done) override;
};

}  // namespace chimelo::shell::gtk
