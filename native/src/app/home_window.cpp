#include "app/home_window.hpp"

#include "app/texts.hpp"
#include "app/window_failure.hpp"

namespace chimelo::app {

shell::WindowDescription home_window_description(std::string_view language) {
  shell::WindowDescription d;
  d.label = kHomeLabel;
  d.page = "index.html?view=settings";
  d.title = tr(language, "winTitle");
  d.inner_size = {384, 428};
  d.min_inner_size = shell::LogicalSize{384, 390};
  d.max_inner_size = shell::LogicalSize{500, 1400};
  d.centered = true;
  d.decorated = false;
  d.shadow = true;
  d.transparent = false;
  d.resizable = true;
  d.always_on_top = false;  // the page applies the user's `alwaysOnTop` itself
  d.skip_taskbar = false;
  d.focused = true;
  d.visible = false;  // the page shows it after its first paint, so no blank frame flashes
  // The page's alert() and confirm() (deleting a reminder, a bad theme file).
  d.message_box = home_message_box_texts(language);
  return d;
}

shell::MessageBoxTexts home_message_box_texts(std::string_view language) {
  return {"CHIMELO", tr(language, "ok"), tr(language, "cancel")};
}

void follow_language_in_home_message_boxes(shell::Shell& shell, std::string_view language) {
  if (!shell.window_exists(kHomeLabel)) return;
  (void)shell.set_message_box_texts(kHomeLabel, home_message_box_texts(language));
}

void open_settings_window(shell::Shell& shell, state::AppState& state) {
  if (shell.window_exists(kHomeLabel)) {
    (void)shell.show(kHomeLabel);
    (void)shell.unminimize(kHomeLabel);
    (void)shell.set_focus(kHomeLabel);
    return;
  }
  // The language is read at build time: an open window keeps its title until rebuilt.
  if (auto built = shell.build_window(home_window_description(state.language())); !built) {
    tell_window_failed(shell, kHomeLabel, built.error());
  }
}

void open_settings_on_main_thread(shell::Shell& shell, state::AppState& state) {
  (void)shell.run_on_main_thread([&shell, &state] { open_settings_window(shell, state); });
}

}  // namespace chimelo::app
