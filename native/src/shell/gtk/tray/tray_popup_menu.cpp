#include "shell/gtk/tray/tray_popup_menu.hpp"

namespace chimelo::shell::gtk {

TrayPopupMenu::TrayPopupMenu(const std::vector<std::pair<std::string, std::string>>& items,
                             ItemHandler on_item)
    : menu_(GTK_MENU(gtk_menu_new())), on_item_(std::move(on_item)) {
  g_object_ref_sink(menu_);
  for (const auto& [id, label] : items) {
    // Plain labels: no mnemonic parsing, so "_" shows as itself.
    auto entry =
        std::make_unique<Entry>(Entry{this, id, gtk_menu_item_new_with_label(label.c_str())});
    g_signal_connect(entry->item, "activate", G_CALLBACK(&TrayPopupMenu::on_activate), entry.get());
    gtk_widget_show(entry->item);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), entry->item);
    entries_.push_back(std::move(entry));
  }
}

TrayPopupMenu::~TrayPopupMenu() {
  for (auto& entry : entries_) g_signal_handlers_disconnect_by_data(entry->item, entry.get());
  gtk_widget_destroy(GTK_WIDGET(menu_));
  g_object_unref(menu_);
}

void TrayPopupMenu::set_label(std::string_view item_id, std::string_view label) {
  for (auto& entry : entries_) {
    if (entry->id == item_id) {
      gtk_menu_item_set_label(GTK_MENU_ITEM(entry->item), std::string(label).c_str());
    }
  }
}

void TrayPopupMenu::popup_at(int x, int y) {
  // No trigger event comes with a D-Bus call, which the newer popup calls need; the classic
  // call with a position function places the menu at the point the host gave.
  popup_point_ = {x, y};
  auto position = [](GtkMenu*, gint* out_x, gint* out_y, gboolean* push_in, gpointer data) {
    auto* point = static_cast<std::pair<int, int>*>(data);
    *out_x = point->first;
    *out_y = point->second;
    *push_in = TRUE;
  };
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_menu_popup(menu_, nullptr, nullptr, position, &popup_point_, 0, gtk_get_current_event_time());
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void TrayPopupMenu::on_activate(GtkMenuItem*, gpointer data) {
  auto* entry = static_cast<Entry*>(data);
  std::string id = entry->id;
  ItemHandler handler = entry->menu->on_item_;
  try {
    handler(id);
  } catch (...) {
  }
}

}  // namespace chimelo::shell::gtk
