// The home window "settings": reminder list, reminder editor and settings sheet.
#pragma once

#include <string_view>

#include "core/state.hpp"
#include "shell/shell.hpp"
#include "shell/window_description.hpp"

namespace chimelo::app {

inline constexpr const char* kHomeLabel = "settings";

// How the home window is built; its title is in `language`.
shell::WindowDescription home_window_description(std::string_view language);

// The buttons of the home page's message boxes (alert, confirm) in `language`.
shell::MessageBoxTexts home_message_box_texts(std::string_view language);

// An open home window's message boxes follow a language switch at once; its title keeps the
// language it was built in. Nothing happens while the window is closed. Main thread only.
void follow_language_in_home_message_boxes(shell::Shell& shell, std::string_view language);

// Brings an existing home window forward (show, restore, focus), or builds a new one, hidden
// until its page has painted. Errors are dropped. Main thread only.
void open_settings_window(shell::Shell& shell, state::AppState& state);

// Runs `open_settings_window` on the main thread: before returning when called there, queued
// otherwise. Any thread.
void open_settings_on_main_thread(shell::Shell& shell, state::AppState& state);

}  // namespace chimelo::app
