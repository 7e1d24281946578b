// The org.kde.StatusNotifierItem interface as D-Bus introspection XML.
#pragma once

namespace chimelo::shell::gtk::sni {

// The text of sni.xml, built into the program.
extern const char kItemIntrospectionXml[];

}  // namespace chimelo::shell::gtk::sni
