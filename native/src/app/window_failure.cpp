/*
 * Builds the sentences the user is told when a window or a reminder could not be shown, and passes
 * the window sentence to the shell.
 */
#include "app/window_failure.hpp"

#include "app/home_window.hpp"
#include "app/pos_editor_window.hpp"

namespace chimelo::app {

namespace {

// For example, ("The home window", "timeout") gives "The home window could not be shown: timeout."
// An empty cause ends the sentence at "shown.".
std::string sentence(std::string subject, std::string_view cause) {
  std::string out = std::move(subject) + " could not be shown";
  if (!cause.empty()) out += ": " + std::string(cause);
  return out + ".";
}

}  // namespace

std::string window_failure_text(std::string_view label, std::string_view cause) {
  if (label == kHomeLabel) return sentence("The home window", cause);
  if (label == kPosEditLabel) return sentence("The layout editor", cause);
  // Any other label is quoted; "notify" gives "The window "notify" could not be shown.".
  return sentence("The window \"" + std::string(label) + "\"", cause);
}

std::string reminder_failure_text(const Reminder& reminder, std::string_view cause) {
  // A reminder with an empty name is called "A reminder" instead of being quoted.
  return sentence(reminder.name.empty() ? "A reminder" : "The reminder \"" + reminder.name + "\"",
                  cause);
}

void tell_window_failed(shell::Shell& shell, std::string_view label, std::string_view cause) {
  shell.tell_failure(window_failure_text(label, cause));
}

}  // namespace chimelo::app
