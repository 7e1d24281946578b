// The program's RGBA icons as GDK images.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "shell/icon.hpp"

namespace chimelo::shell::gtk {

/// A new image with the icon's pixels (the caller unrefs it); null when the pixel data does
/// not match the icon's size.
GdkPixbuf* pixbuf_from_icon(const Icon& icon);

/// Makes `icon` the icon of every window the process opens; does nothing without a usable one.
void set_default_window_icon(const std::optional<Icon>& icon);

}  // namespace chimelo::shell::gtk
