/*
 * Exports a StatusNotifierItem object on the session bus and keeps it registered with whichever
 * process owns the watcher name. publish() registers the object, owns a per-process bus name,
 * watches the watcher name and subscribes to its host signals. register_with_watcher() acts only
 * once the name is owned and a watcher owner is known, and each asynchronous reply is checked
 * against the watcher it was sent to. After registering, the item asks the watcher whether a host
 * exists and reports shown or hidden only when that changes. One cancellable stops replies from
 * reaching the item after it is destroyed.
 */
#include "shell/gtk/tray/sni_item.hpp"

#include <unistd.h>

#include <atomic>
#include <utility>

#include "shell/gtk/tray/sni_introspection.hpp"
#include "shell/gtk/tray/sni_names.hpp"

namespace chimelo::shell::gtk {

namespace {

// Yields null if the XML does not parse or lacks the item interface, and publish() then fails. The
// node is released after a reference to the interface is taken.
GDBusInterfaceInfo* item_interface_info() {
  // Parsed once; the interface info lives for the whole run.
  static GDBusInterfaceInfo* info = [] {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(sni::kItemIntrospectionXml, nullptr);
    GDBusInterfaceInfo* found =
        node != nullptr ? g_dbus_node_info_lookup_interface(node, sni::kItemInterface) : nullptr;
    if (found != nullptr) g_dbus_interface_info_ref(found);
    if (node != nullptr) g_dbus_node_info_unref(node);
    return found;
  }();
  return info;
}

// Example: the second item in process 4242 gets the prefix followed by "-4242-2". The counter
// separates names within a process, the pid across processes.
std::string next_bus_name() {
  static std::atomic<unsigned> counter{0};
  return std::string(sni::kItemBusNamePrefix) + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(++counter);
}

// A GDBus callback must never let an exception out into C code.
template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

// The item's destructor cancels pending calls, so a cancelled reply must not touch the item.
bool cancelled(GError* error) {
  return error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// A call in flight to one watcher; the reply is dropped when the item is gone (cancelled) or
// the watcher has changed since.
struct WatcherCall {
  // Used only after the reply has proved not to be a cancellation.
  SniItem* item;
  std::string watcher;
};

}  // namespace

Result<std::unique_ptr<SniItem>> SniItem::publish(GDBusConnection* connection,
                                                  SniProperties properties, SniHandlers handlers) {
  using R = Result<std::unique_ptr<SniItem>>;
  // A null connection fails before anything is exported.
  if (connection == nullptr) return R::failure("no session bus");
  GDBusInterfaceInfo* info = item_interface_info();
  if (info == nullptr) return R::failure("the StatusNotifierItem interface does not parse");

  std::unique_ptr<SniItem> item(
      new SniItem(connection, std::move(properties), std::move(handlers)));

  // Static, because GDBus keeps the pointer while the object is registered. With no set_property
  // handler, every property is read-only from the bus.
  static const GDBusInterfaceVTable vtable = {
      &SniItem::on_method_call, &SniItem::on_get_property, nullptr, {}};
  GError* error = nullptr;
  item->object_id_ = g_dbus_connection_register_object(connection, sni::kItemObjectPath, info,
                                                       &vtable, item.get(), nullptr, &error);
  // This failure returns before any name, watch or subscription exists, and the destructor skips
  // ids that are zero.
  if (item->object_id_ == 0) {
    std::string message = error != nullptr ? error->message : "cannot export the tray item";
    g_clear_error(&error);
    return R::failure(message);
  }

  // DO_NOT_QUEUE: if the name is taken, on_name_lost runs rather than the request waiting in line.
  item->name_owner_id_ = g_bus_own_name_on_connection(
      connection, item->bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
      &SniItem::on_name_acquired, &SniItem::on_name_lost, item.get(), nullptr);
  // on_watcher_appeared receives the watcher's unique owner; registration still waits until the
  // item's own name is owned.
  item->watch_id_ = g_bus_watch_name_on_connection(
      connection, sni::kWatcherBusName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      &SniItem::on_watcher_appeared, &SniItem::on_watcher_vanished, item.get(), nullptr);
  // Both host signals only prompt a fresh query of the watcher's host property.
  item->host_registered_sub_ = g_dbus_connection_signal_subscribe(
      connection, sni::kWatcherBusName, sni::kWatcherInterface, sni::kWatcherHostRegisteredSignal,
      sni::kWatcherObjectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &SniItem::on_host_signal,
      item.get(), nullptr);
  item->host_unregistered_sub_ = g_dbus_connection_signal_subscribe(
      connection, sni::kWatcherBusName, sni::kWatcherInterface, sni::kWatcherHostUnregisteredSignal,
      sni::kWatcherObjectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &SniItem::on_host_signal,
      item.get(), nullptr);
  return R::of(std::move(item));
}

SniItem::SniItem(GDBusConnection* connection, SniProperties properties, SniHandlers handlers)
    : connection_(G_DBUS_CONNECTION(g_object_ref(connection))),
      properties_(std::move(properties)),
      handlers_(std::move(handlers)),
      bus_name_(next_bus_name()),
      cancellable_(g_cancellable_new()) {}

// Cancels first, so replies still in flight come back cancelled. Then unsubscribes and unwatches
// so no further callback reaches the item.
SniItem::~SniItem() {
  g_cancellable_cancel(cancellable_);
  if (host_registered_sub_ != 0) {
    g_dbus_connection_signal_unsubscribe(connection_, host_registered_sub_);
  }
  if (host_unregistered_sub_ != 0) {
    g_dbus_connection_signal_unsubscribe(connection_, host_unregistered_sub_);
  }
  if (watch_id_ != 0) g_bus_unwatch_name(watch_id_);
  if (name_owner_id_ != 0) g_bus_unown_name(name_owner_id_);
  if (object_id_ != 0) g_dbus_connection_unregister_object(connection_, object_id_);
  g_object_unref(cancellable_);
  g_object_unref(connection_);
}

void SniItem::register_with_watcher() {
  // Example: with the name owned and watcher :1.5 present, this registers and records :1.5. A
  // repeat for :1.5 returns early, while a new owner :1.9 registers again.
  if (!name_owned_ || watcher_owner_.empty() || registered_with_ == watcher_owner_) return;
  // Recorded before the reply, so name-acquired and watcher-appeared together send only one call.
  registered_with_ = watcher_owner_;
  // The watcher is called by its unique name so that the reply belongs to this watcher.
  g_dbus_connection_call(connection_, watcher_owner_.c_str(), sni::kWatcherObjectPath,
                         sni::kWatcherInterface, sni::kWatcherRegisterItem,
                         g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         -1, cancellable_, &SniItem::on_registered,
                         new WatcherCall{this, watcher_owner_});
}

void SniItem::on_registered(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<WatcherCall> call(static_cast<WatcherCall*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply != nullptr) g_variant_unref(reply);
  // A cancelled reply means the item is gone, so self is never read.
  if (cancelled(error)) {
    g_error_free(error);
    return;
  }
  SniItem* self = call->item;
  // A reply from a watcher that has since been replaced is ignored; the newer watcher's own call
  // decides.
  if (call->watcher != self->watcher_owner_) {
    g_clear_error(&error);
    return;
  }
  if (error != nullptr) {
    g_error_free(error);
    // Clearing registered_with_ lets a later name acquisition or watcher appearance try again.
    self->registered_with_.clear();
    self->report_shown(false);
    return;
  }
  self->ask_whether_host_exists();
}

void SniItem::ask_whether_host_exists() {
  // Without a registration there is no watcher to ask, so a host signal before then does nothing.
  if (registered_with_.empty()) return;
  g_dbus_connection_call(
      connection_, registered_with_.c_str(), sni::kWatcherObjectPath, sni::kPropertiesInterface,
      "Get", g_variant_new("(ss)", sni::kWatcherInterface, sni::kWatcherHostRegisteredProperty),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_, &SniItem::on_host_property,
      new WatcherCall{this, registered_with_});
}

void SniItem::on_host_property(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<WatcherCall> call(static_cast<WatcherCall*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (cancelled(error)) {
    g_error_free(error);
    return;
  }
  SniItem* self = call->item;
  // Also drops replies that belong to an earlier registration.
  if (call->watcher != self->registered_with_) {
    g_clear_error(&error);
    if (reply != nullptr) g_variant_unref(reply);
    return;
  }
  // A watcher that cannot tell is taken at its word that it shows the item.
  bool host = true;
  // A non-boolean value also leaves host true; only a boolean false reports the item hidden.
  if (reply != nullptr) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
      host = g_variant_get_boolean(value);
    }
    g_variant_unref(value);
    g_variant_unref(reply);
  }
  g_clear_error(&error);
  self->report_shown(host);
}

void SniItem::report_shown(bool shown) {
  // Filters repeats so the handler hears only changes.
  if (last_shown_ == shown) return;
  last_shown_ = shown;
  guarded([&] { handlers_.shown_changed(shown); });
}

void SniItem::on_name_acquired(GDBusConnection*, const gchar*, gpointer data) {
  auto* self = static_cast<SniItem*>(data);
  self->name_owned_ = true;
  self->register_with_watcher();
}

// Losing the name drops the registration; acquiring it again registers with the current watcher.
void SniItem::on_name_lost(GDBusConnection*, const gchar*, gpointer data) {
  auto* self = static_cast<SniItem*>(data);
  self->name_owned_ = false;
  self->registered_with_.clear();
  self->report_shown(false);
}

void SniItem::on_watcher_appeared(GDBusConnection*, const gchar*, const gchar* owner,
                                  gpointer data) {
  auto* self = static_cast<SniItem*>(data);
  // Stored as the unique owner so replies can be matched to this instance of the watcher.
  self->watcher_owner_ = owner != nullptr ? owner : "";
  self->register_with_watcher();
}

void SniItem::on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
  auto* self = static_cast<SniItem*>(data);
  // Both are cleared so a watcher that comes back is registered afresh; meanwhile the item reports
  // hidden.
  self->watcher_owner_.clear();
  self->registered_with_.clear();
  self->report_shown(false);
}

void SniItem::on_host_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar*, GVariant*, gpointer data) {
  static_cast<SniItem*>(data)->ask_whether_host_exists();
}

void SniItem::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<SniItem*>(data);
  // Answer first: the handlers may open windows, and the host should not wait for that.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  std::string name = method;
  guarded([&] {
    if (name == "Activate") {
      self->handlers_.activate();
    } else if (name == "SecondaryActivate") {
      self->handlers_.secondary_activate();
    } else if (name == "ContextMenu") {
      gint32 x = 0, y = 0;
      g_variant_get(parameters, "(ii)", &x, &y);
      self->handlers_.context_menu(x, y);
    }
    // Scroll: nothing to do.
  });
}

GVariant* SniItem::icon_pixmap() const {
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  // g_variant_new_fixed_array copies the ARGB bytes, with an element size of 1, so the variant
  // does not depend on properties_.
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, properties_.icon_argb.data(),
                                              properties_.icon_argb.size(), 1);
  g_variant_builder_add(&pixmaps, "(ii@ay)", properties_.icon_width, properties_.icon_height,
                        bytes);
  return g_variant_builder_end(&pixmaps);
}

GVariant* SniItem::on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* property, GError** error, gpointer data) {
  auto* self = static_cast<SniItem*>(data);
  const SniProperties& p = self->properties_;
  std::string name = property;
  // Builds a fresh empty a(iiay) on each call, because each returned value is consumed.
  auto empty_pixmaps = [] { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); };
  // Fixed answers: the item is always ApplicationStatus and Active, with window id 0.
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(p.id.c_str());
  if (name == "Title") return g_variant_new_string(p.title.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  // The icon names are empty; the icon travels only as IconPixmap.
  if (name == "IconThemePath" || name == "IconName" || name == "OverlayIconName" ||
      name == "AttentionIconName" || name == "AttentionMovieName") {
    return g_variant_new_string("");
  }
  if (name == "IconPixmap") return self->icon_pixmap();
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return empty_pixmaps();
  if (name == "ToolTip") {
    // ToolTip is (icon name, icon pixmaps, title, text), so the tooltip string goes in the title
    // slot.
    return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), p.tooltip.c_str(), "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(p.item_is_menu);
  if (name == "Menu") return g_variant_new_object_path(p.menu_object_path.c_str());
  // Any name not matched above answers UnknownProperty with a null value.
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
  return nullptr;
}

}  // namespace chimelo::shell::gtk
