// The native boxes that stand in for a page's confirm(): their title and buttons come from the
// window's message-box texts of the moment, which may change after the window was built.

#include <string>

#include "shell/windows/window_harness.hpp"

namespace chimelo::shell::gtk::testing {
namespace {

// Returns the first visible message dialog among the toplevels, or nullptr; the loop stops at the
// first match.
GtkMessageDialog* open_message_box() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkMessageDialog* found = nullptr;
  for (GList* at = toplevels; at && !found; at = at->next) {
    if (GTK_IS_MESSAGE_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data))) {
      found = GTK_MESSAGE_DIALOG(at->data);
    }
  }
  g_list_free(toplevels);
  return found;
}

// Gives an empty string when the box has no button for that response or the button has no label,
// so a missing button shows as a mismatch instead of a null string.
std::string button_label(GtkMessageDialog* box, GtkResponseType response) {
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
  const char* label = button ? gtk_button_get_label(GTK_BUTTON(button)) : nullptr;
  return label ? label : "";
}

using MessageBoxWindow = WindowTest;

TEST_F(MessageBoxWindow, ButtonsFollowTheTextsSetAfterTheBuild) {
  WindowDescription d = notify_window();
  // The build-time texts differ from those set below, so the button labels checked later show that
  // the later texts won.
  d.message_box = {"BOX", "\xED\x99\x95\xEC\x9D\xB8", "\xEC\xB7\xA8\xEC\x86\x8C"};
  ASSERT_TRUE(shell_->build_window(d).ok());
  // Waits until the page reports before changing the texts.
  ASSERT_FALSE(wait_report("probe").is_null());
  ASSERT_TRUE(shell_->set_message_box_texts("notify", {"BOX", "OK", "Cancel"}).ok());
  // A label with no window is refused.
  EXPECT_FALSE(shell_->set_message_box_texts("nobody", {"BOX", "OK", "Cancel"}).ok());

  emit("confirm", "Delete?");
  GtkMessageDialog* box = nullptr;
  ASSERT_TRUE(pump_until([&] { return (box = open_message_box()) != nullptr; }));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "BOX");
  EXPECT_EQ(button_label(box, GTK_RESPONSE_OK), "OK");
  EXPECT_EQ(button_label(box, GTK_RESPONSE_CANCEL), "Cancel");

  gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
  // Cancel makes the page's confirm() report false.
  EXPECT_EQ(wait_report("confirmed"), false);
}

}  // namespace
}  // namespace chimelo::shell::gtk::testing
