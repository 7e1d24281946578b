#include "shell/gtk/dialog_focus.hpp"

#include "shell/gtk/focus_time.hpp"

namespace chimelo::shell::gtk {

namespace {

struct FocusBack {
  GtkWindow* window;  // a reference
  guint32 time;
};

// Whether `window` closes by the user's hand: while it holds the focus, or by the window
// manager's close (whose key binding, Alt+F4, has taken the focus off it by then).
bool closed_by_the_user(GtkWindow* window) {
  if (gtk_window_is_active(window)) return true;
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr) return false;
  const bool closed =
      event->type == GDK_DELETE && event->any.window == gtk_widget_get_window(GTK_WIDGET(window));
  gdk_event_free(event);
  return closed;
}

gboolean on_unmap(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  auto* widget = static_cast<GObject*>(g_value_get_object(&params[0]));
  if (!GTK_IS_WINDOW(widget)) return TRUE;
  GtkWindow* closing = GTK_WINDOW(widget);
  GtkWindow* opener = gtk_window_get_transient_for(closing);
  // A dialog the user left for another window closes without taking the focus from there.
  if (opener == nullptr || !closed_by_the_user(closing)) return TRUE;
  // From the next turn, once the unmap is on its way to the window manager: while a modal
  // dialog is still up the window manager hands its opener's focus on to the dialog.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        const auto* back = static_cast<FocusBack*>(data);
        return_focus(back->window, back->time);
        return G_SOURCE_REMOVE;
      },
      new FocusBack{GTK_WINDOW(g_object_ref(opener)), gtk_get_current_event_time()},
      [](gpointer data) {
        auto* back = static_cast<FocusBack*>(data);
        g_object_unref(back->window);
        delete back;
      });
  return TRUE;
}

}  // namespace

void return_focus(GtkWindow* window, guint32 time) {
  if (!gtk_widget_get_mapped(GTK_WIDGET(window))) return;
  gtk_window_present_with_time(window, time != GDK_CURRENT_TIME ? time : focus_timestamp(window));
}

void return_focus_when_dialogs_close() {
  static const gulong hook = [] {
    // Emission hooks are kept per signal, whichever class it was looked up from.
    const guint unmap = g_signal_lookup("unmap", GTK_TYPE_WIDGET);
    return g_signal_add_emission_hook(unmap, 0, on_unmap, nullptr, nullptr);
  }();
  (void)hook;
}

}  // namespace chimelo::shell::gtk
