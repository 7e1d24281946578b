// The tray icon and its menu: what setup builds and what each action does.
#pragma once

#include <string_view>

#include "app/notify_delivery.hpp"
#include "core/state.hpp"
#include "shell/shell.hpp"
#include "shell/status.hpp"
#include "shell/tray.hpp"

namespace chimelo::app {

// Builds the four menu items ("open", "pause", "test", "quit") and the icon "main" with texts
// in `language`, wired to the handlers below. The first failing step ends the build with its
// error; so does a missing default window icon.
shell::Status build_tray(shell::Shell& shell, shell::Tray& tray, NotifyDelivery& notify,
                         state::AppState& state, std::string_view language);

// A menu item was chosen. Main thread.
//  open:  opens or brings forward the home window;
//  pause: flips `paused`, then relabels the item in the language of this moment;
//  test:  shows the first reminder's pop-up, if there is one;
//  quit:  sets `quitting` and asks the shell to exit with code 0.
void on_tray_menu_event(shell::Shell& shell, shell::Tray& tray, NotifyDelivery& notify,
                        state::AppState& state, std::string_view item_id);

// An event on the icon itself: only a left-button release opens the home window. Main thread.
void on_tray_icon_event(shell::Shell& shell, state::AppState& state,
                        const shell::TrayIconEvent& event);

}  // namespace chimelo::app
