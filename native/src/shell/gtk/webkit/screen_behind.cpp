#include "shell/gtk/webkit/screen_behind.hpp"

#include <cairo-xlib.h>
#include <gdk/gdkx.h>

namespace chimelo::shell::gtk {

namespace {

// Time the windows that our window covered get to repaint themselves after it is taken down or
// the desktop changed beneath it; a change meanwhile (a window being dragged) starts it again.
constexpr guint kRepaintMs = 150;

}  // namespace

ScreenBehind::ScreenBehind(GtkWindow* window)
    : window_(GTK_WINDOW(g_object_ref(window))),
      screen_(gtk_widget_get_screen(GTK_WIDGET(window))),
      root_(gdk_screen_get_root_window(screen_)) {
  // Before GTK's own handler, so the page is drawn over the capture.
  g_signal_connect(window_, "draw", G_CALLBACK(on_draw), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "unmap", G_CALLBACK(on_unmap), this);
  g_signal_connect(screen_, "composited-changed", G_CALLBACK(on_composited_changed), this);
  // The window manager announces a workspace switch on the root window, and X the windows that
  // map, unmap, move or go among its children.
  gdk_window_set_events(root_, GdkEventMask(gdk_window_get_events(root_) |
                                            GDK_PROPERTY_CHANGE_MASK | GDK_SUBSTRUCTURE_MASK));
  gdk_window_add_filter(root_, on_root_event, this);
}

ScreenBehind::~ScreenBehind() {
  gdk_window_remove_filter(root_, on_root_event, this);
  stop_following();
  if (recapture_source_) g_source_remove(recapture_source_);
  g_signal_handlers_disconnect_by_data(screen_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  // Held so that this works also after the window was destroyed from outside.
  g_object_unref(window_);
  release();
}

void ScreenBehind::before_show() {
  before_hide();
  if (gtk_widget_get_mapped(GTK_WIDGET(window_)) || gdk_screen_is_composited(screen_)) return;
  capture();
}

void ScreenBehind::before_hide() {
  if (!recapture_source_) return;
  g_source_remove(recapture_source_);
  recapture_source_ = 0;
}

void ScreenBehind::capture() {
  GdkDisplay* display = gdk_screen_get_display(screen_);
  if (!GDK_IS_X11_DISPLAY(display)) return;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const Window root = GDK_WINDOW_XID(gdk_screen_get_root_window(screen_));
  XWindowAttributes root_attributes{};
  if (!XGetWindowAttributes(xdisplay, root, &root_attributes)) return;
  // A surface of our own on the root, made anew for each capture: GDK's surface for the root
  // window keeps the first image it read, and every later capture would return that one.
  // Reading the root window includes the windows on it, as they are now.
  cairo_surface_t* screen = cairo_xlib_surface_create(
      xdisplay, root, root_attributes.visual, root_attributes.width, root_attributes.height);
  cairo_surface_t* picture =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, root_attributes.width, root_attributes.height);
  cairo_t* cr = cairo_create(picture);
  cairo_set_source_surface(cr, screen, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(screen);
  keep(picture);
}

void ScreenBehind::keep(cairo_surface_t* picture) {
  release();
  capture_ = picture;
  // X counts the root in device pixels; the window draws in GDK's logical ones.
  const int scale = gdk_window_get_scale_factor(root_);
  cairo_surface_set_device_scale(capture_, scale, scale);
}

void ScreenBehind::release() {
  if (!capture_) return;
  cairo_surface_destroy(capture_);
  capture_ = nullptr;
}

void ScreenBehind::follow_desktop() {
  // The windows now beneath ours paint whole pictures of themselves from here on, and a moment
  // after the last change those make the new capture. Until then the window keeps the old one
  // rather than blink.
  if (!beneath_) beneath_ = std::make_unique<WindowsBeneath>(screen_);
  if (recompose_source_) g_source_remove(recompose_source_);
  recompose_source_ = g_timeout_add(kRepaintMs, recompose, this);
}

void ScreenBehind::stop_following() {
  if (recompose_source_) g_source_remove(recompose_source_);
  recompose_source_ = 0;
  beneath_.reset();
}

gboolean ScreenBehind::recompose(gpointer data) {
  auto* self = static_cast<ScreenBehind*>(data);
  self->recompose_source_ = 0;
  GtkWidget* widget = GTK_WIDGET(self->window_);
  if (cairo_surface_t* picture = self->beneath_->picture(gtk_widget_get_window(widget))) {
    self->keep(picture);
    gtk_widget_queue_draw(widget);
  }
  self->beneath_.reset();
  return G_SOURCE_REMOVE;
}

bool ScreenBehind::changes_beneath(const GdkXEvent* native) {
  const auto& event = *static_cast<const XEvent*>(native);
  GtkWidget* widget = GTK_WIDGET(window_);
  if (!capture_ || !gtk_widget_get_mapped(widget) || gdk_screen_is_composited(screen_)) {
    return false;
  }
  const Window root = GDK_WINDOW_XID(root_);
  Window changed = 0;
  switch (event.type) {
    case PropertyNotify:
      // The other workspace's windows are mapped now, beneath ours.
      return event.xproperty.atom == gdk_x11_get_xatom_by_name_for_display(
                                         gdk_screen_get_display(screen_), "_NET_CURRENT_DESKTOP");
    case MapNotify:
      if (event.xmap.event != root) return false;
      changed = event.xmap.window;
      break;
    case UnmapNotify:
      if (event.xunmap.event != root) return false;
      changed = event.xunmap.window;
      break;
    case ConfigureNotify:
      if (event.xconfigure.event != root) return false;
      changed = event.xconfigure.window;
      break;
    case DestroyNotify:
      if (event.xdestroywindow.event != root) return false;
      changed = event.xdestroywindow.window;
      break;
    default:
      return false;
  }
  // Our window's own moves and sizes change nothing beneath it: the capture is of the screen.
  if (!own_) own_ = top_level_window(gtk_widget_get_window(widget));
  return changed != own_;
}

GdkFilterReturn ScreenBehind::on_root_event(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto* self = static_cast<ScreenBehind*>(data);
  if (self->changes_beneath(native)) self->follow_desktop();
  return GDK_FILTER_CONTINUE;
}

gboolean ScreenBehind::on_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* self = static_cast<ScreenBehind*>(data);
  if (!self->capture_) return FALSE;
  int x = 0, y = 0;
  if (GdkWindow* surface = gtk_widget_get_window(widget)) gdk_window_get_origin(surface, &x, &y);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, self->capture_, -x, -y);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

gboolean ScreenBehind::on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
  // A move changes which part of the capture lies behind the window.
  if (static_cast<ScreenBehind*>(data)->capture_) gtk_widget_queue_draw(widget);
  return FALSE;
}

void ScreenBehind::on_unmap(GtkWidget*, gpointer data) {
  auto* self = static_cast<ScreenBehind*>(data);
  self->own_ = 0;
  self->stop_following();
  self->release();
}

void ScreenBehind::on_composited_changed(GdkScreen* screen, gpointer data) {
  auto* self = static_cast<ScreenBehind*>(data);
  GtkWidget* widget = GTK_WIDGET(self->window_);
  if (gdk_screen_is_composited(screen)) {
    self->stop_following();
    self->release();
    gtk_widget_queue_draw(widget);
    return;
  }
  if (!gtk_widget_get_mapped(widget) || self->recapture_source_) return;
  gtk_widget_hide(widget);
  self->recapture_source_ = g_timeout_add(kRepaintMs, recapture, self);
}

gboolean ScreenBehind::recapture(gpointer data) {
  auto* self = static_cast<ScreenBehind*>(data);
  self->recapture_source_ = 0;
  self->capture();
  gtk_widget_show(GTK_WIDGET(self->window_));
  return G_SOURCE_REMOVE;
}

}  // namespace chimelo::shell::gtk
