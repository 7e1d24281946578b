#include "app/settings_commands.hpp"

namespace chimelo::app {

void apply_autostart(shell::Autostart& autostart, bool enabled) {
  (void)(enabled ? autostart.enable() : autostart.disable());
}

Settings get_settings(const state::AppState& state) {
  return state.settings.copy();
}

void save_settings(state::AppState& state, const SettingsStore& store, shell::Autostart& autostart,
                   const Settings& settings) {
  state.settings.replace(settings);
  (void)store.write_settings_file(settings);
  apply_autostart(autostart, settings.autostart);
  state.clear_next_due();
}

}  // namespace chimelo::app
