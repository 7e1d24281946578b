/*
 * Builds a flat dbusmenu tree under one root from (id, label) pairs and exports it through a
 * dbusmenu server at the given path. Each item carries a heap Entry that routes its activation
 * signal back to its id and the menu's handler. The destructor disconnects those handlers before
 * releasing the items, the root and the server.
 */
#include "shell/gtk/tray/dbusmenu_menu.hpp"

#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

namespace chimelo::shell::gtk {

// Example: "Snooze_all" becomes "Snooze__all"; every other character passes through unchanged.
std::string dbusmenu_label(std::string_view label) {
  std::string escaped;
  escaped.reserve(label.size());
  for (char c : label) {
    if (c == '_') escaped += '_';
    escaped += c;
  }
  return escaped;
}

DbusmenuMenu::DbusmenuMenu(const std::string& object_path,
                           const std::vector<std::pair<std::string, std::string>>& items,
                           ItemHandler on_item)
    : server_(dbusmenu_server_new(object_path.c_str())),
      root_(dbusmenu_menuitem_new()),
      on_item_(std::move(on_item)) {
  for (const auto& [id, label] : items) {
    // Entries live on the heap, so the pointer given as signal data stays valid as the vector
    // grows.
    auto entry = std::make_unique<Entry>(Entry{this, id, dbusmenu_menuitem_new()});
    dbusmenu_menuitem_property_set(entry->item, DBUSMENU_MENUITEM_PROP_LABEL,
                                   dbusmenu_label(label).c_str());
    dbusmenu_menuitem_property_set_bool(entry->item, DBUSMENU_MENUITEM_PROP_ENABLED, TRUE);
    dbusmenu_menuitem_property_set_bool(entry->item, DBUSMENU_MENUITEM_PROP_VISIBLE, TRUE);
    g_signal_connect(entry->item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                     G_CALLBACK(&DbusmenuMenu::on_activated), entry.get());
    dbusmenu_menuitem_child_append(root_, entry->item);
    entries_.push_back(std::move(entry));
  }
  dbusmenu_server_set_root(server_, root_);
}

DbusmenuMenu::~DbusmenuMenu() {
  for (auto& entry : entries_) {
    // Disconnected first, so no activation can reach an Entry that is about to be freed.
    g_signal_handlers_disconnect_by_data(entry->item, entry.get());
    g_object_unref(entry->item);
  }
  g_object_unref(root_);
  g_object_unref(server_);
}

void DbusmenuMenu::set_label(std::string_view item_id, std::string_view label) {
  for (auto& entry : entries_) {
    // Every entry with a matching id is relabelled; if none matches, the menu stays as it is.
    if (entry->id == item_id) {
      dbusmenu_menuitem_property_set(entry->item, DBUSMENU_MENUITEM_PROP_LABEL,
                                     dbusmenu_label(label).c_str());
    }
  }
}

void DbusmenuMenu::on_activated(DbusmenuMenuitem*, unsigned, void* data) {
  auto* entry = static_cast<Entry*>(data);
  // Copied: the handler may relabel or tear down the menu.
  std::string id = entry->id;
  ItemHandler handler = entry->menu->on_item_;
  try {
    // Exceptions are swallowed so none escapes into the C signal emission.
    handler(id);
  } catch (...) {
  }
}

}  // namespace chimelo::shell::gtk
