// The tray icon as a GtkStatusIcon (XEmbed system tray), for desktops without a
// StatusNotifierWatcher.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "shell/gtk/tray/tray_popup_menu.hpp"
#include "shell/icon.hpp"
#include "shell/tray.hpp"

namespace chimelo::shell::gtk {

class StatusIconFallback {
 public:
  // Built hidden. `icon` must be well-formed (see icon_problem); `menu` outlives this object.
  StatusIconFallback(const shell::Icon& icon, const std::string& tooltip, bool menu_on_left_click,
                     TrayPopupMenu& menu, shell::Tray::IconHandler on_icon);
  ~StatusIconFallback();
  StatusIconFallback(const StatusIconFallback&) = delete;
  StatusIconFallback& operator=(const StatusIconFallback&) = delete;

  void set_visible(bool visible);

 private:
  static gboolean on_button_press(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  static gboolean on_button_release(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  static void on_popup_menu(GtkStatusIcon*, guint button, guint time, gpointer self);
  void report(const shell::TrayIconEvent& event);

  GtkStatusIcon* icon_;
  bool menu_on_left_click_;
  TrayPopupMenu& menu_;
  shell::Tray::IconHandler on_icon_;
};

}  // namespace chimelo::shell::gtk
