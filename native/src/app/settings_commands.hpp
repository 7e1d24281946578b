// Bodies of the commands that read and replace the settings, and launch at login.
#pragma once

#include "core/state.hpp"
#include "settings/records.hpp"
#include "settings/settings_store.hpp"
#include "shell/autostart.hpp"

namespace chimelo::app {

// Turns launch at login on or off; the outcome is dropped (nothing to tell the user).
void apply_autostart(shell::Autostart& autostart, bool enabled);

// A copy of the current settings.
Settings get_settings(const state::AppState& state);

// Writes "settings.json", then makes `settings` current, applies its `autostart` flag and
// restarts every interval reminder's count, in that order. No lock is held while the file is
// written or launch at login is switched. A write that fails changes nothing and gives false,
// so the user can be told and shown the settings that are still stored (and still run).
bool save_settings(state::AppState& state, const SettingsStore& store, shell::Autostart& autostart,
                   const Settings& settings);

}  // namespace chimelo::app
