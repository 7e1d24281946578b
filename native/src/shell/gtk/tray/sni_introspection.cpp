/*
 * Holds the D-Bus introspection XML for the StatusNotifierItem interface as one raw string.
 * sni_item.cpp parses it once and registers the tray object against the interface it finds there.
 * The XML declares read-only properties for identity, status, icons, tooltip and menu, four
 * methods the host may call, and the change signals.
 */
#include "shell/gtk/tray/sni_introspection.hpp"

namespace chimelo::shell::gtk::sni {

// The raw literal keeps the XML verbatim, quotes included. GDBus checks incoming calls and
// returned property values against these names and signatures, so on_get_property must return each
// property in its declared type.
const char kItemIntrospectionXml[] =
    R"xml(<!-- org.kde.StatusNotifierItem as this program exports it. sni_introspection.cpp carries the
     same text into the program; a test keeps the two equal. -->
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>
)xml";

}  // namespace chimelo::shell::gtk::sni
