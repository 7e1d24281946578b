// Every D-Bus name of the StatusNotifierItem protocol that the tray uses, in one place.
#pragma once

namespace chimelo::shell::gtk::sni {

inline constexpr char kWatcherBusName[] = "org.kde.StatusNotifierWatcher";
inline constexpr char kWatcherObjectPath[] = "/StatusNotifierWatcher";
inline constexpr char kWatcherInterface[] = "org.kde.StatusNotifierWatcher";
inline constexpr char kWatcherRegisterItem[] = "RegisterStatusNotifierItem";
inline constexpr char kWatcherHostRegisteredProperty[] = "IsStatusNotifierHostRegistered";
inline constexpr char kWatcherHostRegisteredSignal[] = "StatusNotifierHostRegistered";
inline constexpr char kWatcherHostUnregisteredSignal[] = "StatusNotifierHostUnregistered";

inline constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
inline constexpr char kItemObjectPath[] = "/StatusNotifierItem";
// The item's own bus name is this prefix + "-<pid>-<n>".
inline constexpr char kItemBusNamePrefix[] = "org.kde.StatusNotifierItem";

inline constexpr char kMenuObjectPath[] = "/MenuBar";

inline constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";

}  // namespace chimelo::shell::gtk::sni
