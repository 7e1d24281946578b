// The StatusNotifierItem and its D-Bus menu on a private session bus, seen from a test
// watcher and host.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/gtk/tray/dbusmenu_menu.hpp"
#include "shell/gtk/tray/sni_introspection.hpp"
#include "shell/gtk/tray/sni_item.hpp"
#include "shell/gtk/tray/sni_names.hpp"
#include "shell/main_loop.hpp"

namespace chimelo::shell::gtk {
namespace {

// The watcher offers only what the item needs: a registration method, a read-only host flag and
// the signal announcing a host.
constexpr char kWatcherXml[] = R"xml(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)xml";

// Runs the main loop until `done` or five seconds have passed.
bool spin_until(const std::function<bool()>& done) {
  // Returns false on timeout, so a failed wait becomes an assertion failure instead of a hang.
  return testing::pump_until(done, std::chrono::seconds(5));
}

// A call as a host makes it. Asynchronous, because the item answers on this same main loop.
GVariant* call(GDBusConnection* from, const std::string& bus_name, const char* path,
               const char* interface, const char* method, GVariant* args) {
  // Lives on the stack; the completion callback writes into it while spin_until runs the loop.
  struct Answer {
    bool done = false;
    GVariant* reply = nullptr;
  } answer;
  g_dbus_connection_call(
      from, bus_name.c_str(), path, interface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, 2000,
      nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* a = static_cast<Answer*>(data);
        // On error or after the 2000 ms call timeout, reply is null and the error is discarded, so
        // callers see failure only as nullptr; the caller owns a non-null reply.
        a->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        a->done = true;
      },
      &answer);
  spin_until([&] { return answer.done; });
  return answer.reply;
}

// A watcher on its own connection, as a desktop's tray would run it.
class TestWatcher {
 public:
  // Opens its own message-bus connection to the private bus so it gets a unique name and can own
  // the watcher name apart from the item's connection; host sets the initial answer to
  // IsStatusNotifierHostRegistered.
  TestWatcher(const std::string& address, bool host) : host_(host) {
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    node_ = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    // Static because GDBus keeps the pointer for as long as the object is registered; there is no
    // set-property handler because the one property is read-only.
    static const GDBusInterfaceVTable vtable = {
        &TestWatcher::on_call, &TestWatcher::on_get, nullptr, {}};
    object_id_ =
        g_dbus_connection_register_object(connection_, sni::kWatcherObjectPath,
                                          node_->interfaces[0], &vtable, this, nullptr, nullptr);
    // Owning the watcher's well-known name is what the item watches for; no callbacks, so the name
    // is claimed in the background while the loop runs.
    owner_id_ =
        g_bus_own_name_on_connection(connection_, sni::kWatcherBusName, G_BUS_NAME_OWNER_FLAGS_NONE,
                                     nullptr, nullptr, nullptr, nullptr);
  }
  // Dropping the name and closing the connection lets the item see the watcher vanish, which the
  // come-and-go test relies on.
  ~TestWatcher() {
    g_bus_unown_name(owner_id_);
    g_dbus_connection_unregister_object(connection_, object_id_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    g_dbus_node_info_unref(node_);
  }

  // host_ is set before the signal goes out, so an item that re-reads the property on the signal
  // already gets true; a null destination broadcasts it.
  void announce_host() {
    host_ = true;
    g_dbus_connection_emit_signal(connection_, nullptr, sni::kWatcherObjectPath,
                                  sni::kWatcherInterface, sni::kWatcherHostRegisteredSignal,
                                  nullptr, nullptr);
  }

  // Service names in the order they arrived; a repeated registration would appear twice.
  std::vector<std::string> registered;
  GDBusConnection* connection() const { return connection_; }

 private:
  // With a single method in the interface, any call is taken as RegisterStatusNotifierItem: it
  // records the service string and returns an empty reply.
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    const gchar* service = nullptr;
    g_variant_get(parameters, "(&s)", &service);
    static_cast<TestWatcher*>(data)->registered.emplace_back(service);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
  // The single property always answers with the current host_ value.
  static GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GError**, gpointer data) {
    return g_variant_new_boolean(static_cast<TestWatcher*>(data)->host_);
  }

  bool host_;
  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  guint object_id_ = 0;
  guint owner_id_ = 0;
};

class TraySniBus : public ::testing::Test {
 protected:
  // g_test_dbus_up points the session bus address at the private bus, so the session connection
  // below reaches it and not the desktop's bus.
  void SetUp() override {
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
    address_ = g_test_dbus_get_bus_address(bus_);
    connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(connection_, nullptr);
  }
  // Item, menu and watcher go first so their unexports and name releases happen while the bus is
  // still up.
  void TearDown() override {
    item_.reset();
    menu_.reset();
    watcher_.reset();
    // Let pending replies and unexports run before the bus goes.
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    g_object_unref(connection_);
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }

  // The 2x1 icon bytes are read back unchanged in the first test; the handlers only record calls
  // into events and shown_changes for the tests to compare.
  void publish() {
    SniProperties properties;
    properties.id = "main";
    properties.title = "CHIMELO 건강 알림";
    properties.tooltip = "CHIMELO 건강 알림";
    properties.icon_width = 2;
    properties.icon_height = 1;
    properties.icon_argb = {0xff, 0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60};
    properties.menu_object_path = sni::kMenuObjectPath;
    SniHandlers handlers;
    handlers.activate = [this] { events.push_back("activate"); };
    handlers.secondary_activate = [this] { events.push_back("secondary"); };
    handlers.context_menu = [this](int x, int y) {
      events.push_back("context " + std::to_string(x) + "," + std::to_string(y));
    };
    handlers.shown_changed = [this](bool shown) { shown_changes.push_back(shown); };
    auto published = SniItem::publish(connection_, properties, handlers);
    ASSERT_TRUE(published.ok()) << published.error();
    item_ = std::move(published).value();
  }

  // Reads one item property through org.freedesktop.DBus.Properties.Get and unwraps the (v) reply;
  // the caller owns the value, and nullptr means the call failed.
  GVariant* item_property(GDBusConnection* from, const char* name) {
    GVariant* reply = call(from, item_->bus_name(), sni::kItemObjectPath, sni::kPropertiesInterface,
                           "Get", g_variant_new("(ss)", sni::kItemInterface, name));
    if (reply == nullptr) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
  }

  GTestDBus* bus_ = nullptr;
  std::string address_;
  GDBusConnection* connection_ = nullptr;
  std::unique_ptr<TestWatcher> watcher_;
  std::unique_ptr<SniItem> item_;
  std::unique_ptr<DbusmenuMenu> menu_;
  std::vector<std::string> events;
  std::vector<bool> shown_changes;
};

TEST_F(TraySniBus, RegistersAndShowsWhatItIs) {
  watcher_ = std::make_unique<TestWatcher>(address_, true);
  publish();
  // With a host already present, the item should report itself shown exactly once.
  ASSERT_TRUE(spin_until([&] { return !shown_changes.empty(); }));
  EXPECT_EQ(shown_changes, std::vector<bool>{true});
  EXPECT_EQ(watcher_->registered, std::vector<std::string>{item_->bus_name()});

  GDBusConnection* host = watcher_->connection();
  auto string_of = [&](const char* name) {
    GVariant* value = item_property(host, name);
    // A missing property prints as "(none)" so the comparison fails with a readable value.
    std::string text = value ? g_variant_get_string(value, nullptr) : "(none)";
    if (value) g_variant_unref(value);
    return text;
  };
  EXPECT_EQ(string_of("Id"), "main");
  EXPECT_EQ(string_of("Title"), "CHIMELO 건강 알림");
  EXPECT_EQ(string_of("Status"), "Active");

  GVariant* is_menu = item_property(host, "ItemIsMenu");
  ASSERT_NE(is_menu, nullptr);
  EXPECT_FALSE(g_variant_get_boolean(is_menu));
  g_variant_unref(is_menu);

  GVariant* menu = item_property(host, "Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(g_variant_get_string(menu, nullptr), "/MenuBar");
  g_variant_unref(menu);

  GVariant* tooltip = item_property(host, "ToolTip");
  ASSERT_NE(tooltip, nullptr);
  const gchar* title = nullptr;
  // The ToolTip struct holds icon name, icon pixmaps, title and description; child 2 is the title.
  g_variant_get_child(tooltip, 2, "&s", &title);
  EXPECT_STREQ(title, "CHIMELO 건강 알림");
  g_variant_unref(tooltip);

  GVariant* pixmaps = item_property(host, "IconPixmap");
  ASSERT_NE(pixmaps, nullptr);
  ASSERT_EQ(g_variant_n_children(pixmaps), 1u);
  gint32 width = 0, height = 0;
  GVariant* bytes = nullptr;
  // IconPixmap is an array of (width, height, bytes); the single entry must match the publish()
  // icon byte for byte.
  g_variant_get_child(pixmaps, 0, "(ii@ay)", &width, &height, &bytes);
  gsize size = 0;
  auto* data = static_cast<const guint8*>(g_variant_get_fixed_array(bytes, &size, 1));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(std::vector<guint8>(data, data + size),
            (std::vector<guint8>{0xff, 0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60}));
  g_variant_unref(bytes);
  g_variant_unref(pixmaps);
}

TEST_F(TraySniBus, ClicksReachTheHandlers) {
  watcher_ = std::make_unique<TestWatcher>(address_, true);
  publish();
  ASSERT_TRUE(spin_until([&] { return !watcher_->registered.empty(); }));
  // All three methods get x=10, y=20, but only ContextMenu passes them on, so the expected events
  // are "activate", "secondary" and "context 10,20".
  for (const char* method : {"Activate", "SecondaryActivate", "ContextMenu"}) {
    GVariant* reply = call(watcher_->connection(), item_->bus_name(), sni::kItemObjectPath,
                           sni::kItemInterface, method, g_variant_new("(ii)", 10, 20));
    ASSERT_NE(reply, nullptr) << method;
    g_variant_unref(reply);
  }
  ASSERT_TRUE(spin_until([&] { return events.size() == 3; }));
  EXPECT_EQ(events, (std::vector<std::string>{"activate", "secondary", "context 10,20"}));
}

TEST_F(TraySniBus, FollowsTheWatcherComingAndGoing) {
  publish();
  // No watcher at start: not shown.
  ASSERT_TRUE(spin_until([&] { return !shown_changes.empty(); }));
  EXPECT_EQ(shown_changes, std::vector<bool>{false});

  // A watcher without a host yet registers the item but nobody shows it ...
  watcher_ = std::make_unique<TestWatcher>(address_, false);
  ASSERT_TRUE(spin_until([&] { return !watcher_->registered.empty(); }));
  // Extra loop turns give any wrong "shown" a chance to arrive before asserting that none did.
  for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(shown_changes, std::vector<bool>{false});
  // ... until a host comes.
  watcher_->announce_host();
  ASSERT_TRUE(spin_until([&] { return shown_changes.size() == 2; }));
  EXPECT_EQ(shown_changes, (std::vector<bool>{false, true}));

  // The watcher goes and a new one comes: registered again.
  watcher_.reset();
  ASSERT_TRUE(spin_until([&] { return shown_changes.size() == 3; }));
  EXPECT_FALSE(shown_changes.back());
  watcher_ = std::make_unique<TestWatcher>(address_, true);
  ASSERT_TRUE(spin_until([&] { return shown_changes.size() == 4; }));
  EXPECT_TRUE(shown_changes.back());
  // The new watcher starts with an empty list, so exactly one registration proves the item
  // registered again.
  EXPECT_EQ(watcher_->registered, std::vector<std::string>{item_->bus_name()});
}

// The menu's items as a host reads them: id and label, in order.
std::vector<std::pair<gint32, std::string>> layout(GDBusConnection* from,
                                                   const std::string& bus_name) {
  // GetLayout from root 0, depth -1 for all levels, with no property filter; each child comes
  // boxed in a variant holding (id, properties, children).
  const gchar* no_properties[] = {nullptr};
  GVariant* reply = call(from, bus_name, sni::kMenuObjectPath, "com.canonical.dbusmenu",
                         "GetLayout", g_variant_new("(ii^as)", 0, -1, no_properties));
  std::vector<std::pair<gint32, std::string>> items;
  if (reply == nullptr) return items;
  guint revision = 0;
  GVariant* root = nullptr;
  g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
  GVariant* children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant* props = nullptr;
    g_variant_get_child(child, 0, "i", &id);
    props = g_variant_get_child_value(child, 1);
    const gchar* label = "";
    // An item without a label is recorded with an empty string.
    g_variant_lookup(props, "label", "&s", &label);
    items.emplace_back(id, label);
    g_variant_unref(props);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(reply);
  return items;
}

TEST_F(TraySniBus, MenuItemsAreChosenAndRelabelledLive) {
  std::vector<std::string> chosen;
  menu_ = std::make_unique<DbusmenuMenu>(
      sni::kMenuObjectPath,
      std::vector<std::pair<std::string, std::string>>{
          {"open", "Open settings"}, {"pause", "⏸ Pause"}, {"quit", "Quit_now"}},
      [&](std::string_view id) { chosen.emplace_back(id); });
  watcher_ = std::make_unique<TestWatcher>(address_, true);
  GDBusConnection* host = watcher_->connection();
  const gchar* unique = g_dbus_connection_get_unique_name(connection_);

  std::vector<std::pair<gint32, std::string>> items;
  // Retried because a failed call yields an empty list, and the menu answers only as the loop
  // runs.
  ASSERT_TRUE(spin_until([&] {
    items = layout(host, unique);
    return items.size() == 3;
  }));
  EXPECT_EQ(items[0].second, "Open settings");
  EXPECT_EQ(items[1].second, "⏸ Pause");
  // dbusmenu reads a single underscore as an access-key mark, so a literal underscore comes back
  // doubled.
  EXPECT_EQ(items[2].second, "Quit__now");

  int updates = 0;
  // Waiting for ItemsPropertiesUpdated ensures the relabel was announced before the layout is read
  // again.
  guint sub = g_dbus_connection_signal_subscribe(
      host, unique, "com.canonical.dbusmenu", "ItemsPropertiesUpdated", sni::kMenuObjectPath,
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
         gpointer count) { ++*static_cast<int*>(count); },
      &updates, nullptr);
  menu_->set_label("pause", "▶ Resume");
  ASSERT_TRUE(spin_until([&] { return updates > 0; }));
  g_dbus_connection_signal_unsubscribe(host, sub);
  EXPECT_EQ(layout(host, unique)[1].second, "▶ Resume");

  // The Event arguments are the numeric item id, the event name, an int32 data value and a zero
  // timestamp; the handler must get back the string id "pause".
  GVariant* reply =
      call(host, unique, sni::kMenuObjectPath, "com.canonical.dbusmenu", "Event",
           g_variant_new("(isvu)", items[1].first, "clicked", g_variant_new_int32(0), 0u));
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);
  ASSERT_TRUE(spin_until([&] { return !chosen.empty(); }));
  EXPECT_EQ(chosen, std::vector<std::string>{"pause"});
}

TEST(TraySniInterface, BuiltInXmlIsTheCheckedInFile) {
  // Compares the checked-in sni.xml, found relative to the test data directory, byte for byte with
  // the built-in introspection XML.
  std::ifstream in(std::filesystem::path(CHIMELO_TEST_DATA_DIR) /
                   "../../src/shell/gtk/tray/sni.xml");
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_EQ(file.str(), sni::kItemIntrospectionXml);
}

}  // namespace
}  // namespace chimelo::shell::gtk
