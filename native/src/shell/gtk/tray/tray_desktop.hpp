// The tray for Linux desktops: a StatusNotifierItem with a D-Bus menu while a tray host shows
// it, a GtkStatusIcon whenever none does.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/tray.hpp"

namespace chimelo::shell::gtk {

class DbusmenuMenu;
class SniItem;
class StatusIconFallback;
class TrayPopupMenu;

class DesktopTray final : public shell::Tray {
 public:
  // `app` (may be null) lends its session-bus connection.
  explicit DesktopTray(GtkApplication* app);
  ~DesktopTray() override;

  Status create_menu_item(std::string_view id, std::string_view label) override;
  Status create_menu(const std::vector<std::string>& item_ids) override;
  Status build_icon(IconDescription description) override;
  Status set_item_label(std::string_view id, std::string_view label) override;

 private:
  std::vector<std::pair<std::string, std::string>> menu_entries() const;
  GDBusConnection* session_bus();
  void on_menu_item(std::string_view id);
  void on_icon_event(const TrayIconEvent& event);
  void on_shown_by_host(bool shown);
  TrayPopupMenu& popup_menu();

  GtkApplication* app_;
  std::vector<std::pair<std::string, std::string>> items_;  // every created item: id, label
  std::optional<std::vector<std::string>> menu_;
  std::optional<IconDescription> description_;  // set once the icon is built
  std::unique_ptr<TrayPopupMenu> popup_;
  std::unique_ptr<DbusmenuMenu> dbus_menu_;
  std::unique_ptr<SniItem> item_;
  std::unique_ptr<StatusIconFallback> fallback_;
};

}  // namespace chimelo::shell::gtk
