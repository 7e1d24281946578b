// Kept apart: the X11 headers define macros (Status, None, …) that clash with our names.
#include "shell/gtk/focus_time.hpp"

#include <gdk/gdkx.h>

namespace chimelo::shell::gtk {

guint32 focus_timestamp(GtkWindow* window) {
  const guint32 event_time = gtk_get_current_event_time();
  if (event_time != GDK_CURRENT_TIME) return event_time;
  GtkWidget* widget = GTK_WIDGET(window);
  if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget))) return GDK_CURRENT_TIME;
  gtk_widget_realize(widget);
  GdkWindow* surface = gtk_widget_get_window(widget);
  return surface ? gdk_x11_get_server_time(surface) : GDK_CURRENT_TIME;
}

}  // namespace chimelo::shell::gtk
