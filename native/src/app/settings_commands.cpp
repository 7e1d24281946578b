#include "app/settings_commands.hpp"

namespace chimelo::app {

void apply_autostart(shell::Autostart& autostart, bool enabled) {
  (void)(enabled ? autostart.enable() : autostart.disable());
}

Settings get_settings(const state::AppState& state) {
  return state.settings.copy();
}

bool save_settings(state::AppState& state, const SettingsStore& store, shell::Autostart& autostart,
                   const Settings& settings) {
  // A store without a folder was chosen at start-up: the settings live in memory by design.
  // Otherwise the file is written first, so the run only ever holds what the next start loads:
  // after a refused write the user is shown, and the reminders follow, what is really stored.
  if (store.folder() && !store.write_settings_file(settings)) return false;
  state.settings.replace(settings);
  apply_autostart(autostart, settings.autostart);
  state.clear_next_due();
  return true;
}

}  // namespace chimelo::app
