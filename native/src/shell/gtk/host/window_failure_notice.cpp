#include "shell/gtk/host/window_failure_notice.hpp"

#include <gtk/gtk.h>

#include <iostream>

namespace chimelo::shell::gtk {

namespace {

// The program's own name: the box is not one of the pages' windows.
constexpr const char* kBoxTitle = "ZOLBE-Chimelo";
// The program's language lives with the app; the box says it in both of its languages.
constexpr const char* kHeadline = "창을 열 수 없습니다 — A window could not be opened";

GtkWidget* open_box = nullptr;

}  // namespace

void tell_window_failure(const std::string& what) {
  std::cerr << "zolbe-chimelo: " << what << std::endl;
  if (!gdk_display_get_default()) return;
  if (open_box) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(open_box), "%s", what.c_str());
    gtk_window_present(GTK_WINDOW(open_box));
    return;
  }
  open_box = gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                    GTK_BUTTONS_OK, "%s", kHeadline);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(open_box), "%s", what.c_str());
  gtk_window_set_title(GTK_WINDOW(open_box), kBoxTitle);
  gtk_window_set_keep_above(GTK_WINDOW(open_box), TRUE);
  g_signal_connect(open_box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  g_signal_connect(open_box, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer) { open_box = nullptr; }), nullptr);
  gtk_widget_show(open_box);
}

}  // namespace chimelo::shell::gtk
