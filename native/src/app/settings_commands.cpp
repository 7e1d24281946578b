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
  state.settings.replace(settings);
  // A store without a folder was chosen at start-up: the settings live in memory by design.
  const bool written = !store.folder() || store.write_settings_file(settings);
  apply_autostart(autostart, settings.autostart);
  state.clear_next_due();
  return written;
}

}  // namespace chimelo::app
