/*
 * Builds the desktop tray in a fixed order: create the menu items, then pick the menu from them,
 * then build the icon, after which only labels change. build_icon publishes a StatusNotifierItem
 * with a D-Bus menu on the session bus. If there is no bus, publishing fails, or a host reports
 * that the item is not shown, a GtkStatusIcon fallback is made and shown; it is hidden again when
 * a host shows the item. Clicks and menu choices from either icon pass through on_icon_event and
 * on_menu_item to the handlers in the stored description. The pop-up menu is made only when first
 * needed and is shared by the fallback and by hosts that ask for a context menu.
 */
#include "shell/gtk/tray/tray_desktop.hpp"

#include <algorithm>

#include "shell/gtk/tray/dbusmenu_menu.hpp"
#include "shell/gtk/tray/sni_item.hpp"
#include "shell/gtk/tray/sni_names.hpp"
#include "shell/gtk/tray/status_icon_fallback.hpp"
#include "shell/gtk/tray/tray_icon_pixels.hpp"
#include "shell/gtk/tray/tray_popup_menu.hpp"

namespace chimelo::shell::gtk {

namespace {

bool is_utf8(std::string_view text) {
  // The explicit length means a string_view with no terminator can be checked; GLib also rejects a
  // NUL byte inside that length.
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

}  // namespace

DesktopTray::DesktopTray(GtkApplication* app) : app_(app) {}

DesktopTray::~DesktopTray() {
  // The icons first: they refer to the menus.
  item_.reset();
  // fallback_ holds a reference to *popup_, so it must go before popup_.
  fallback_.reset();
  dbus_menu_.reset();
  popup_.reset();
}

Status DesktopTray::create_menu_item(std::string_view id, std::string_view label) {
  if (id.empty()) return Status::failure("a menu item needs an id");
  if (!is_utf8(label))
    return Status::failure("the label of menu item " + std::string(id) + " is not UTF-8");
  // Ids must be non-empty and unique under exact comparison; an empty label is accepted.
  bool taken =
      std::any_of(items_.begin(), items_.end(), [&](const auto& item) { return item.first == id; });
  if (taken) return Status::failure("menu item " + std::string(id) + " exists already");
  items_.emplace_back(std::string(id), std::string(label));
  return Status::success();
}

Status DesktopTray::create_menu(const std::vector<std::string>& item_ids) {
  // Until the icon is built, a second call replaces the list. Each id must name a created item and
  // appear only once: {"a", "b", "a"} fails on the first "a" as listed twice. An empty list is
  // accepted.
  if (description_) return Status::failure("the tray icon is built already");
  for (const auto& id : item_ids) {
    bool known = std::any_of(items_.begin(), items_.end(),
                             [&](const auto& item) { return item.first == id; });
    if (!known) return Status::failure("unknown menu item " + id);
    if (std::count(item_ids.begin(), item_ids.end(), id) > 1) {
      return Status::failure("menu item " + id + " is listed twice");
    }
  }
  menu_ = item_ids;
  return Status::success();
}

std::vector<std::pair<std::string, std::string>> DesktopTray::menu_entries() const {
  std::vector<std::pair<std::string, std::string>> entries;
  // create_menu has already checked every id, so find_if never returns end(). Labels are copied at
  // this moment, so later changes must also reach menus that are already built.
  for (const auto& id : *menu_) {
    auto found = std::find_if(items_.begin(), items_.end(),
                              [&](const auto& item) { return item.first == id; });
    entries.push_back(*found);
  }
  return entries;
}

GDBusConnection* DesktopTray::session_bus() {
  GDBusConnection* connection = nullptr;
  if (app_ != nullptr) connection = g_application_get_dbus_connection(G_APPLICATION(app_));
  // Either way, the caller owns one reference and must unref it. The fallback path opens the bus
  // synchronously and returns null on failure, discarding the error.
  if (connection != nullptr) return G_DBUS_CONNECTION(g_object_ref(connection));
  return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
}

Status DesktopTray::build_icon(IconDescription description) {
  if (description_) return Status::failure("the tray icon is built already");
  if (!menu_) return Status::failure("the tray icon needs a menu");
  if (std::string problem = icon_problem(description.icon); !problem.empty()) {
    return Status::failure(problem);
  }
  if (!is_utf8(description.tooltip) || !is_utf8(description.id)) {
    return Status::failure("the tray icon's texts are not UTF-8");
  }
  // Every check comes before this line, so a rejected call leaves the tray unbuilt and can be
  // retried. From here on, the call succeeds even when only the fallback can show the icon.
  description_ = std::move(description);

  GDBusConnection* bus = session_bus();
  if (bus == nullptr) {
    // No session bus: the XEmbed tray is all there is.
    on_shown_by_host(false);
    return Status::success();
  }
  // Built before the item is published, because the item names this path as its menu.
  dbus_menu_ = std::make_unique<DbusmenuMenu>(sni::kMenuObjectPath, menu_entries(),
                                              [this](std::string_view id) { on_menu_item(id); });
  SniProperties properties;
  properties.id = description_->id;
  properties.title = description_->tooltip;
  properties.tooltip = description_->tooltip;
  // icon_problem caps each side at 1024, so these casts cannot overflow.
  properties.icon_width = static_cast<std::int32_t>(description_->icon.width);
  properties.icon_height = static_cast<std::int32_t>(description_->icon.height);
  properties.icon_argb = argb32_network_order(description_->icon);
  properties.item_is_menu = description_->menu_on_left_click;
  properties.menu_object_path = sni::kMenuObjectPath;

  // A host only reports that the item was activated, so each action is reported as a released
  // click: activate as left, secondary activate as middle, and a context-menu request as right,
  // followed by the pop-up at the host's point.
  auto released = [this](TrayMouseButton button) {
    on_icon_event({TrayIconEvent::Kind::click, button, TrayButtonState::released});
  };
  SniHandlers handlers;
  handlers.activate = [released] { released(TrayMouseButton::left); };
  handlers.secondary_activate = [released] { released(TrayMouseButton::middle); };
  handlers.context_menu = [this, released](int x, int y) {
    released(TrayMouseButton::right);
    popup_menu().popup_at(x, y);
  };
  handlers.shown_changed = [this](bool shown) { on_shown_by_host(shown); };

  auto published = SniItem::publish(bus, std::move(properties), std::move(handlers));
  // The reference from session_bus is dropped here, whether or not publishing worked.
  g_object_unref(bus);
  if (published) {
    item_ = std::move(published).value();
  } else {
    // The object could not be exported; item_ stays null and the XEmbed icon is the only one.
    on_shown_by_host(false);
  }
  return Status::success();
}

Status DesktopTray::set_item_label(std::string_view id, std::string_view label) {
  if (!is_utf8(label)) return Status::failure("the label is not UTF-8");
  auto found = std::find_if(items_.begin(), items_.end(),
                            [&](const auto& item) { return item.first == id; });
  if (found == items_.end()) return Status::failure("unknown menu item " + std::string(id));
  // The stored label lets menus built later pick up the change; menus already built are updated
  // below.
  found->second = std::string(label);
  if (dbus_menu_) dbus_menu_->set_label(id, label);
  if (popup_) popup_->set_label(id, label);
  return Status::success();
}

TrayPopupMenu& DesktopTray::popup_menu() {
  // Built on first use, either by the fallback or by a host's context-menu request, with the
  // labels current at that moment.
  if (!popup_) {
    popup_ = std::make_unique<TrayPopupMenu>(menu_entries(),
                                             [this](std::string_view id) { on_menu_item(id); });
  }
  return *popup_;
}

void DesktopTray::on_shown_by_host(bool shown) {
  if (shown) {
    if (fallback_) fallback_->set_visible(false);
    return;
  }
  // description_ is set before this can run. Repeated "not shown" reports reuse the one fallback.
  if (!fallback_) {
    fallback_ = std::make_unique<StatusIconFallback>(
        description_->icon, description_->tooltip, description_->menu_on_left_click, popup_menu(),
        [this](const TrayIconEvent& event) { on_icon_event(event); });
  }
  fallback_->set_visible(true);
}

void DesktopTray::on_menu_item(std::string_view id) {
  // A copy: the handler may be replaced or the tray torn down while it runs.
  MenuHandler handler = description_->on_menu;
  if (handler) handler(id);
}

void DesktopTray::on_icon_event(const TrayIconEvent& event) {
  // Every icon event passes through here, whether it comes from the item's handlers or from the
  // fallback; a null on_icon drops it.
  IconHandler handler = description_->on_icon;
  if (handler) handler(event);
}

}  // namespace chimelo::shell::gtk
