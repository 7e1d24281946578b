// The tray menu exported over D-Bus (com.canonical.dbusmenu) with libdbusmenu-glib, so that a
// StatusNotifierItem host can show it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _DbusmenuServer DbusmenuServer;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;

namespace chimelo::shell::gtk {

class DbusmenuMenu {
 public:
  using ItemHandler = std::function<void(std::string_view item_id)>;

  // Exports `items` (id, label), in this order, at `object_path` on the session bus. Choosing
  // one calls `on_item` with its id on the main thread.
  DbusmenuMenu(const std::string& object_path,
               const std::vector<std::pair<std::string, std::string>>& items, ItemHandler on_item);
  ~DbusmenuMenu();
  DbusmenuMenu(const DbusmenuMenu&) = delete;
  DbusmenuMenu& operator=(const DbusmenuMenu&) = delete;

  // Relabels the item; hosts are told at once (ItemsPropertiesUpdated). Unknown ids do nothing.
  void set_label(std::string_view item_id, std::string_view label);

 private:
  struct Entry {
    DbusmenuMenu* menu;
    std::string id;
    DbusmenuMenuitem* item;
  };
  static void on_activated(DbusmenuMenuitem*, unsigned timestamp, void* entry);

  DbusmenuServer* server_;
  DbusmenuMenuitem* root_;
  std::vector<std::unique_ptr<Entry>> entries_;
  ItemHandler on_item_;
};

// A label as dbusmenu shows it: "_" marks a mnemonic there, so a literal one is doubled.
std::string dbusmenu_label(std::string_view label);

}  // namespace chimelo::shell::gtk
