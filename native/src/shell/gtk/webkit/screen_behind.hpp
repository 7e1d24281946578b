// Keeps a transparent window looking transparent on a screen without a compositing manager.
// There, X shows a window's pixels as they are, so every transparent pixel comes out black. So
// before such a window maps, the screen is captured, and while it is mapped the capture is
// painted beneath the page: a translucent backdrop then darkens the user's desktop, and a
// toast's rounded corners show the desktop around them. When a compositor starts, the capture
// goes and real transparency takes over; when it stops while the window is up, the window is
// taken down for a moment to capture what lies behind it. Main thread only.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

namespace chimelo::shell::gtk {

class ScreenBehind {
 public:
  /// Holds a reference on `window` and disconnects from it in the destructor.
  explicit ScreenBehind(GtkWindow* window);
  ScreenBehind(const ScreenBehind&) = delete;
  ScreenBehind& operator=(const ScreenBehind&) = delete;
  ~ScreenBehind();

  /// Call right before the window is shown: captures the screen unless the window is already
  /// on it or a compositor draws the transparency.
  void before_show();
  /// Call when the window is hidden on purpose: a pending re-show is dropped.
  void before_hide();

 private:
  static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer self);
  static void on_unmap(GtkWidget*, gpointer self);
  static void on_composited_changed(GdkScreen* screen, gpointer self);
  static gboolean recapture(gpointer self);

  void capture();
  void release();

  GtkWindow* window_;
  GdkScreen* screen_;
  cairo_surface_t* capture_ = nullptr;
  guint recapture_source_ = 0;
};

}  // namespace chimelo::shell::gtk
