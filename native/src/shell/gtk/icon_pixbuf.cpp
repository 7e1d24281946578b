/*
 * Turns an Icon's packed RGBA bytes into a GdkPixbuf, and can install one as the default icon of
 * the process's windows.
 */
#include "shell/gtk/icon_pixbuf.hpp"

namespace chimelo::shell::gtk {

GdkPixbuf* pixbuf_from_icon(const Icon& icon) {
  // The data must be exactly width × height × 4 bytes: a 16 × 16 icon needs 1024.
  if (icon.width == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) {
    return nullptr;
  }
  // The pixbuf keeps its own reference to the bytes, so this one is dropped once it is built.
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

void set_default_window_icon(const std::optional<Icon>& icon) {
  if (!icon) return;
  GdkPixbuf* pixbuf = pixbuf_from_icon(*icon);
  if (!pixbuf) return;
  // GTK keeps its own reference to the default icon, so the one made here is released.
  gtk_window_set_default_icon(pixbuf);
  g_object_unref(pixbuf);
}

}  // namespace chimelo::shell::gtk
