// Keeps a transparent window looking transparent on a screen without a compositing manager.
// There, X shows a window's pixels as they are, so every transparent pixel comes out black. So
// before such a window maps, the screen is captured, and while it is mapped the capture is
// painted beneath the page: a translucent backdrop then darkens the user's desktop, and a
// toast's rounded corners show the desktop around them. When a compositor starts, the capture
// goes and real transparency takes over; when it stops while the window is up, the window is
// taken down for a moment to capture what lies behind it. When the user switches workspaces,
// or a window beneath appears, goes or moves while it is up, the capture is made anew from the
// windows now beneath it. Main thread only.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

#include <memory>

#include "shell/gtk/webkit/windows_beneath.hpp"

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
  static GdkFilterReturn on_root_event(GdkXEvent* event, GdkEvent*, gpointer self);
  static gboolean recompose(gpointer self);

  void capture();
  /// Takes `picture` (device pixels) as the capture.
  void keep(cairo_surface_t* picture);
  void release();
  /// Whether a root event says that what lies beneath the window may have changed.
  bool changes_beneath(const GdkXEvent* event);
  /// Makes the capture anew once the desktop has been still for a moment.
  void follow_desktop();
  void stop_following();

  GtkWindow* window_;
  GdkScreen* screen_;
  GdkWindow* root_;
  cairo_surface_t* capture_ = nullptr;
  guint recapture_source_ = 0;
  /// While a new capture after a change beneath is being made.
  std::unique_ptr<WindowsBeneath> beneath_;
  guint recompose_source_ = 0;
  /// The window's own top-level X window while it is mapped (0: not looked up yet).
  unsigned long own_ = 0;
};

}  // namespace chimelo::shell::gtk
