// The tray icon as a StatusNotifierItem on the session bus, kept registered with the
// StatusNotifierWatcher whenever one is there.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/status.hpp"

namespace chimelo::shell::gtk {

// What the item shows. Fixed once published.
struct SniProperties {
  std::string id;
  std::string title;
  std::string tooltip;
  std::int32_t icon_width = 0;
  std::int32_t icon_height = 0;
  std::vector<std::uint8_t> icon_argb;  // ARGB32, network byte order
  bool item_is_menu = false;            // true: hosts open the menu on a left click
  std::string menu_object_path;         // where the com.canonical.dbusmenu menu lives
};

// Called on the main thread. None may be empty.
struct SniHandlers {
  std::function<void()> activate;            // primary click (left button)
  std::function<void()> secondary_activate;  // middle click
  // A host that asks the item to show its menu at (x, y) on the screen.
  std::function<void(int x, int y)> context_menu;
  // Whether a tray host shows the item now; called on every change, first once the bus has
  // told whether a watcher exists.
  std::function<void(bool)> shown_changed;
};

class SniItem {
 public:
  // Exports the item on `connection` under its own bus name and registers it with the watcher
  // now and each time a watcher appears. Fails when the object cannot be exported.
  static Result<std::unique_ptr<SniItem>> publish(GDBusConnection* connection,
                                                  SniProperties properties, SniHandlers handlers);
  ~SniItem();
  SniItem(const SniItem&) = delete;
  SniItem& operator=(const SniItem&) = delete;

  const std::string& bus_name() const { return bus_name_; }

 private:
  SniItem(GDBusConnection* connection, SniProperties properties, SniHandlers handlers);

  // Registers with the watcher when the bus name is ours and a watcher is there; does nothing
  // otherwise or when already registered with this watcher.
  void register_with_watcher();
  void ask_whether_host_exists();
  void report_shown(bool shown);

  static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* property, GError** error, gpointer self);
  static void on_name_acquired(GDBusConnection*, const gchar*, gpointer self);
  static void on_name_lost(GDBusConnection*, const gchar*, gpointer self);
  static void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar* owner,
                                  gpointer self);
  static void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer self);
  static void on_host_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar*, GVariant*, gpointer self);
  static void on_registered(GObject* source, GAsyncResult* result, gpointer self);
  static void on_host_property(GObject* source, GAsyncResult* result, gpointer self);

  GVariant* icon_pixmap() const;

  GDBusConnection* connection_;
  SniProperties properties_;
  SniHandlers handlers_;
  std::string bus_name_;
  GCancellable* cancellable_;
  guint object_id_ = 0;
  guint name_owner_id_ = 0;
  guint watch_id_ = 0;
  guint host_registered_sub_ = 0;
  guint host_unregistered_sub_ = 0;
  bool name_owned_ = false;
  std::string watcher_owner_;    // unique name of the watcher; empty while none
  std::string registered_with_;  // the watcher we registered with; empty while none
  std::optional<bool> last_shown_;
};

}  // namespace chimelo::shell::gtk
