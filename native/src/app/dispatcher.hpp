// The pages' command set: matches a command name, reads its named arguments in order, runs
// its body and replies once with JSON text or an error text.
#pragma once

#include <string_view>

#include "app/background.hpp"
#include "app/notify_delivery.hpp"
#include "core/state.hpp"
#include "settings/settings_store.hpp"
#include "shell/app_hooks.hpp"
#include "shell/autostart.hpp"
#include "shell/dialogs.hpp"
#include "shell/shell.hpp"

namespace chimelo::app {

// What the command bodies work with; everything outlives the dispatcher.
struct CommandContext {
  shell::Shell& shell;
  // The pop-ups: which reminder goes up, and whether it has reached the screen.
  NotifyDelivery& notify;
  shell::Dialogs& dialogs;
  shell::Autostart& autostart;
  state::AppState& state;
  const SettingsStore& store;
  // Runs the file work of the theme commands off the main thread.
  const BackgroundRunner& background;
};

// Handles one call on the main thread. Names are matched exactly; an unknown name answers
// "Command <name> not found". An argument that does not read answers its error and runs
// nothing. `pick_file`, `export_theme` and `import_theme` return at once and reply when their
// dialog is answered; `save_theme_image` replies once its image is stored in the background.
// `save_settings` answers an error when "settings.json" could not be written (the settings
// stay current for the run). Never throws.
void dispatch_command(const CommandContext& context, std::string_view command,
                      std::string_view args_json, const shell::Responder& reply);

}  // namespace chimelo::app
