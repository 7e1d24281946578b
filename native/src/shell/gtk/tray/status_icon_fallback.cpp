/*
 * Shows the tray icon as a GtkStatusIcon in an XEmbed tray; it is built hidden, and its owner
 * shows or hides it through set_visible. GTK's button presses and releases are mapped to the
 * shell's left, middle and right buttons and passed to the icon handler as tray events, while
 * other buttons are ignored. The shared pop-up menu opens through GTK's "popup-menu" signal, and
 * also on a left release when the menu belongs to the left click. Every signal handler gets this
 * object as its data, so the destructor disconnects them before the icon is released.
 */
#include "shell/gtk/tray/status_icon_fallback.hpp"

#include <optional>
#include <utility>

#include "shell/gtk/icon_pixbuf.hpp"

namespace chimelo::shell::gtk {

// GtkStatusIcon is deprecated in GTK 3 but is still the way to reach an XEmbed tray.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace {

// Maps GDK buttons 1, 2 and 3 to the shell's buttons; any other button, such as a side button,
// gives nullopt, and both callers then drop the event.
std::optional<shell::TrayMouseButton> button_of(guint button) {
  switch (button) {
    case GDK_BUTTON_PRIMARY:
      return shell::TrayMouseButton::left;
    case GDK_BUTTON_MIDDLE:
      return shell::TrayMouseButton::middle;
    case GDK_BUTTON_SECONDARY:
      return shell::TrayMouseButton::right;
    default:
      return std::nullopt;
  }
}

}  // namespace

StatusIconFallback::StatusIconFallback(const shell::Icon& icon, const std::string& tooltip,
                                       bool menu_on_left_click, TrayPopupMenu& menu,
                                       shell::Tray::IconHandler on_icon)
    : icon_(nullptr),
      menu_on_left_click_(menu_on_left_click),
      menu_(menu),
      on_icon_(std::move(on_icon)) {
  // The tray checked the icon before it chose this fallback.
  GdkPixbuf* pixbuf = pixbuf_from_icon(icon);
  icon_ = gtk_status_icon_new_from_pixbuf(pixbuf);
  // The status icon takes its own reference to the pixbuf, so ours is released at once.
  if (pixbuf) g_object_unref(pixbuf);
  gtk_status_icon_set_visible(icon_, FALSE);
  gtk_status_icon_set_tooltip_text(icon_, tooltip.c_str());
  gtk_status_icon_set_title(icon_, tooltip.c_str());
  // g_get_prgname is null when no program name was set; the icon then keeps no name.
  if (const char* name = g_get_prgname()) gtk_status_icon_set_name(icon_, name);
  g_signal_connect(icon_, "button-press-event", G_CALLBACK(&StatusIconFallback::on_button_press),
                   this);
  g_signal_connect(icon_, "button-release-event",
                   G_CALLBACK(&StatusIconFallback::on_button_release), this);
  g_signal_connect(icon_, "popup-menu", G_CALLBACK(&StatusIconFallback::on_popup_menu), this);
}

StatusIconFallback::~StatusIconFallback() {
  // Disconnecting first keeps a late signal from reaching a destroyed object through the stale
  // data pointer.
  g_signal_handlers_disconnect_by_data(icon_, this);
  gtk_status_icon_set_visible(icon_, FALSE);
  g_object_unref(icon_);
}

void StatusIconFallback::set_visible(bool visible) {
  gtk_status_icon_set_visible(icon_, visible ? TRUE : FALSE);
}

void StatusIconFallback::report(const shell::TrayIconEvent& event) {
  // An exception is swallowed here rather than left to unwind through GTK's C signal emission.
  try {
    on_icon_(event);
  } catch (...) {
  }
}

gboolean StatusIconFallback::on_button_press(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<StatusIconFallback*>(data);
  auto button = button_of(event->button);
  if (!button) return FALSE;
  shell::TrayIconEvent reported;
  reported.button = *button;
  // For a double click GTK sends two plain presses and then a 2BUTTON press, so the handler sees
  // two pressed events and then one double_click; a 3BUTTON press falls to the final branch and is
  // not reported.
  if (event->type == GDK_2BUTTON_PRESS) {
    reported.kind = shell::TrayIconEvent::Kind::double_click;
  } else if (event->type == GDK_BUTTON_PRESS) {
    reported.state = shell::TrayButtonState::pressed;
  } else {
    return FALSE;
  }
  self->report(reported);
  // Let GTK go on: it turns a right press into "popup-menu".
  return FALSE;
}

gboolean StatusIconFallback::on_button_release(GtkStatusIcon*, GdkEventButton* event,
                                               gpointer data) {
  auto* self = static_cast<StatusIconFallback*>(data);
  auto button = button_of(event->button);
  if (!button) return FALSE;
  // Every release of a mapped button is reported as a click, including the right release that also
  // brings up the menu.
  self->report({shell::TrayIconEvent::Kind::click, *button, shell::TrayButtonState::released});
  if (*button == shell::TrayMouseButton::left && self->menu_on_left_click_) {
    // Places the menu beside the icon; returning FALSE afterwards lets GTK go on handling the
    // release.
    gtk_menu_popup(self->menu_.menu(), nullptr, nullptr, gtk_status_icon_position_menu, self->icon_,
                   event->button, event->time);
  }
  return FALSE;
}

void StatusIconFallback::on_popup_menu(GtkStatusIcon* icon, guint button, guint time,
                                       gpointer data) {
  auto* self = static_cast<StatusIconFallback*>(data);
  // GTK gives the button and time of the triggering event, so the menu appears beside the icon
  // like the left-click pop-up.
  gtk_menu_popup(self->menu_.menu(), nullptr, nullptr, gtk_status_icon_position_menu, icon, button,
                 time);
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace chimelo::shell::gtk
