// The pages' command set: matches a command name, reads its named arguments in order, runs
// its body and replies once with JSON text or an error text.
#pragma once

#include <string_view>

#include "settings/settings_store.hpp"
#include "shell/app_hooks.hpp"
#include "shell/autostart.hpp"
#include "shell/dialogs.hpp"
#include "shell/shell.hpp"
#include "state.hpp"

namespace chimelo::app {

// What the command bodies work with; everything outlives the dispatcher.
struct CommandContext {
  shell::Shell& shell;
  shell::Dialogs& dialogs;
  shell::Autostart& autostart;
  state::AppState& state;
  const SettingsStore& store;
};

// Handles one call on the main thread. Names are matched exactly; an unknown name answers
// "Command <name> not found". An argument that does not read answers its error and runs
// nothing. `pick_file`, `export_theme` and `import_theme` return at once and reply when their
// dialog is answered. Never throws.
void dispatch_command(const CommandContext& context, std::string_view command,
                      std::string_view args_json, const shell::Responder& reply);

}  // namespace chimelo::app
