// The tray menu as a GTK pop-up menu, for the fallback icon and for hosts that ask the item to
// show its own menu.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chimelo::shell::gtk {

class TrayPopupMenu {
 public:
  using ItemHandler = std::function<void(std::string_view item_id)>;

  TrayPopupMenu(const std::vector<std::pair<std::string, std::string>>& items, ItemHandler on_item);
  ~TrayPopupMenu();
  TrayPopupMenu(const TrayPopupMenu&) = delete;
  TrayPopupMenu& operator=(const TrayPopupMenu&) = delete;

  void set_label(std::string_view item_id, std::string_view label);
  // Pops the menu up at (x, y) on the screen, for a host that asks the item for its menu.
  void popup_at(int x, int y);
  GtkMenu* menu() const { return menu_; }

 private:
  struct Entry {
    TrayPopupMenu* menu;
    std::string id;
    GtkWidget* item;
  };
  static void on_activate(GtkMenuItem*, gpointer entry);

  GtkMenu* menu_;
  std::pair<int, int> popup_point_{0, 0};
  std::vector<std::unique_ptr<Entry>> entries_;
  ItemHandler on_item_;
};

}  // namespace chimelo::shell::gtk
