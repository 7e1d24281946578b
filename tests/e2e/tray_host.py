"""A small StatusNotifierWatcher and host for the tests, on its own bus connection.

It records the items that register, and talks to them as a tray host does: reads their
properties, activates them, reads and clicks their com.canonical.dbusmenu menu.
"""

import time

import gi

gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


class Item:
    """One registered item, as the host reaches it."""

    def __init__(self, host, bus_name, path, registered_at):
        self.host = host
        self.bus_name = bus_name
        self.path = path
        self.registered_at = registered_at

    def _call(self, path, interface, method, args, reply_type=None):
        return self.host.connection.call_sync(
            self.bus_name, path, interface, method, args,
            GLib.VariantType(reply_type) if reply_type else None,
            Gio.DBusCallFlags.NONE, 5000, None)

    def prop(self, name):
        reply = self._call(self.path, "org.freedesktop.DBus.Properties", "Get",
                           GLib.Variant("(ss)", (ITEM_INTERFACE, name)), "(v)")
        return reply.unpack()[0]

    def activate(self, x=0, y=0):
        self._call(self.path, ITEM_INTERFACE, "Activate", GLib.Variant("(ii)", (x, y)))

    def menu_path(self):
        return self.prop("Menu")

    def menu(self, timeout=10):
        """[(id, label)] of the menu's top-level items, in order.

        The menu object is exported on its own connection set-up, which can come a moment after
        the item registers, so a host that asks at once may have to ask again."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                reply = self._call(self.menu_path(), MENU_INTERFACE, "GetLayout",
                                   GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
                break
            except GLib.Error as error:
                missing = "UnknownObject" in error.message or "does not exist" in error.message
                if not missing or time.monotonic() > deadline:
                    raise
                time.sleep(0.1)
        _, (_, _, children) = reply.unpack()
        return [(child[0], child[1].get("label", "")) for child in children]

    def click(self, label):
        """Chooses the menu item with this label, as a host does on a click."""
        for item_id, item_label in self.menu():
            if item_label == label:
                self._call(self.menu_path(), MENU_INTERFACE, "Event",
                           GLib.Variant("(isvu)", (item_id, "clicked", GLib.Variant("i", 0),
                                                   int(time.time()) & 0xffffffff)))
                return
        raise AssertionError(f"no menu item {label!r} in {self.menu()}")


class TrayHost:
    def __init__(self, bus_address):
        self.connection = Gio.DBusConnection.new_for_address_sync(
            bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self.items = []
        self._owned = False
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        self._object = self.connection.register_object(
            WATCHER_PATH, info, self._on_call, self._on_get, None)
        self._owner = Gio.bus_own_name_on_connection(
            self.connection, WATCHER_NAME, Gio.BusNameOwnerFlags.NONE,
            self._on_acquired, None)

    def _on_acquired(self, *_):
        self._owned = True

    def owns_name(self):
        return self._owned

    def _on_call(self, connection, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            service = params.unpack()[0]
            # A bare object path means: that path on the caller's connection.
            if service.startswith("/"):
                bus_name, item_path = sender, service
            else:
                bus_name, item_path = service, "/StatusNotifierItem"
            self.items.append(Item(self, bus_name, item_path, time.monotonic()))
            connection.emit_signal(None, WATCHER_PATH, WATCHER_NAME,
                                   "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (bus_name + item_path,)))
        invocation.return_value(None)

    def _on_get(self, connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", [item.bus_name + item.path for item in self.items])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def close(self):
        Gio.bus_unown_name(self._owner)
        self.connection.unregister_object(self._object)
        self.connection.close_sync(None)
