/*
 * Builds an image of what lies beneath one of our windows on an X11 screen. It paints the root's
 * desktop pixmap, then every sibling top-level stacked below ours, taken from their
 * composite-redirected pixmaps. All instances share one automatic redirection of the root's
 * children, counted across constructors and destructors. picture returns null whenever that
 * redirection was not made, for example without X11 or with Composite older than 0.2. X errors
 * from windows that vanish while being read are trapped and ignored.
 */
#include "shell/gtk/webkit/windows_beneath.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/shape.h>
#include <cairo-xlib.h>
#include <gdk/gdkx.h>

namespace chimelo::shell::gtk {

namespace {

// The child of the root that holds `window`: the window itself, or the window manager's frame.
Window top_level(Display* display, Window root, Window window) {
  // Walks up one parent per query until the parent is the root. A failed query gives 0, and a
  // window without a parent is returned as is.
  for (;;) {
    Window found_root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &found_root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
}

// The desktop picture that tools like feh set on the root, if any; X draws it beneath all.
void paint_root_picture(Display* display, Window root, const XWindowAttributes& root_attributes,
                        cairo_t* cr) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  // With only-if-exists set, a missing atom means no desktop picture was ever set, and the black
  // fill stays.
  const Atom name = XInternAtom(display, "_XROOTPMAP_ID", True);
  if (name == None) return;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, name, 0, 1, False, XA_PIXMAP, &type, &format, &count, &left,
                         &data) != Success) {
    return;
  }
  // Only a single 32-bit pixmap ID is used; anything else leaves black. The pixmap is painted at
  // the root's size and visual.
  if (type == XA_PIXMAP && format == 32 && count == 1) {
    const Pixmap pixmap = *reinterpret_cast<Pixmap*>(data);
    cairo_surface_t* surface = cairo_xlib_surface_create(
        display, pixmap, root_attributes.visual, root_attributes.width, root_attributes.height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
  }
  if (data) XFree(data);
}

// One window's own picture, border included, cut to its shape.
void paint_window(Display* display, Window window, cairo_t* cr) {
  // Windows that are not viewable or are input-only have no picture and are skipped.
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable ||
      a.c_class != InputOutput) {
    return;
  }
  // Automatic redirection keeps each child in an off-screen pixmap. Naming it yields an ID that is
  // freed at the end of this function.
  const Pixmap pixmap = XCompositeNameWindowPixmap(display, window);
  const int border = a.border_width;
  cairo_surface_t* surface = cairo_xlib_surface_create(display, pixmap, a.visual,
                                                       a.width + 2 * border, a.height + 2 * border);
  cairo_save(cr);
  int count = 0, ordering = 0;
  // Shape rectangles are relative to the window's inside corner, so they are offset by position
  // plus border. If the query returns nothing, the paint is not clipped.
  if (XRectangle* shape = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering)) {
    for (int i = 0; i < count; ++i) {
      cairo_rectangle(cr, a.x + border + shape[i].x, a.y + border + shape[i].y, shape[i].width,
                      shape[i].height);
    }
    cairo_clip(cr);
    XFree(shape);
  }
  // As X draws it without a compositor: a translucent window's pixels as they are.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, a.x, a.y);
  cairo_paint(cr);
  cairo_restore(cr);
  // The surface is finished before the pixmap is freed, so cairo no longer refers to it.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  XFreePixmap(display, pixmap);
}

// The one redirection of the root's children that every instance shares: X refuses a second
// one from the same client. Main thread only.
int users = 0;
// users counts live instances, and redirected records whether the first of them managed the
// redirection.
bool redirected = false;

}  // namespace

WindowsBeneath::WindowsBeneath(GdkScreen* screen) : screen_(screen) {
  // Only the first live instance tries to redirect; later ones share its result.
  if (users++ > 0) return;
  GdkDisplay* display = gdk_screen_get_display(screen_);
  if (!GDK_IS_X11_DISPLAY(display)) return;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  // major and minor go in as the version this client supports and come back as the server's.
  int event_base = 0, error_base = 0, major = 0, minor = 2;
  // Naming a window's picture needs version 0.2.
  if (!XCompositeQueryExtension(xdisplay, &event_base, &error_base) ||
      !XCompositeQueryVersion(xdisplay, &major, &minor) || (major == 0 && minor < 2)) {
    return;
  }
  // The trap turns a refused redirection into a nonzero code instead of a fatal X error.
  gdk_x11_display_error_trap_push(display);
  XCompositeRedirectSubwindows(xdisplay, GDK_WINDOW_XID(gdk_screen_get_root_window(screen_)),
                               CompositeRedirectAutomatic);
  redirected = gdk_x11_display_error_trap_pop(display) == 0;
}

WindowsBeneath::~WindowsBeneath() {
  // Only the last instance undoes the redirection, and only if one was made.
  if (--users > 0 || !redirected) return;
  redirected = false;
  GdkDisplay* display = gdk_screen_get_display(screen_);
  gdk_x11_display_error_trap_push(display);
  XCompositeUnredirectSubwindows(GDK_DISPLAY_XDISPLAY(display),
                                 GDK_WINDOW_XID(gdk_screen_get_root_window(screen_)),
                                 CompositeRedirectAutomatic);
  gdk_x11_display_error_trap_pop_ignored(display);
}

unsigned long top_level_window(GdkWindow* window) {
  // A null or non-X11 window gives 0.
  if (!window || !GDK_IS_X11_WINDOW(window)) return 0;
  GdkDisplay* display = gdk_window_get_display(window);
  gdk_x11_display_error_trap_push(display);
  const Window found =
      top_level(GDK_DISPLAY_XDISPLAY(display),
                GDK_WINDOW_XID(gdk_screen_get_root_window(gdk_window_get_screen(window))),
                GDK_WINDOW_XID(window));
  gdk_x11_display_error_trap_pop_ignored(display);
  return found;
}

cairo_surface_t* WindowsBeneath::picture(GdkWindow* window) const {
  // Without the redirection there are no window pixmaps to name, so there is no picture.
  if (!redirected || !window) return nullptr;
  GdkDisplay* display = gdk_screen_get_display(screen_);
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const Window root = GDK_WINDOW_XID(gdk_screen_get_root_window(screen_));
  XWindowAttributes root_attributes{};
  if (!XGetWindowAttributes(xdisplay, root, &root_attributes)) return nullptr;
  // Windows may go while they are read: their errors are dropped, and so are they.
  gdk_x11_display_error_trap_push(display);
  const Window ours = top_level(xdisplay, root, GDK_WINDOW_XID(window));
  Window found_root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  cairo_surface_t* picture = nullptr;
  // Children come back bottom to top in stacking order. If ours is 0 because its window has gone,
  // no picture is made.
  if (ours && XQueryTree(xdisplay, root, &found_root, &parent, &children, &count)) {
    // RGB24 has no alpha channel, and the image covers the whole root.
    picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, root_attributes.width,
                                         root_attributes.height);
    cairo_t* cr = cairo_create(picture);
    paint_root_picture(xdisplay, root, root_attributes, cr);
    // Bottom first, up to ours.
    for (unsigned i = 0; i < count && children[i] != ours; ++i) {
      paint_window(xdisplay, children[i], cr);
    }
    cairo_destroy(cr);
    // Flushing completes the pixels before the caller, which now owns the surface, reads it.
    cairo_surface_flush(picture);
  }
  if (children) XFree(children);
  gdk_x11_display_error_trap_pop_ignored(display);
  return picture;
}

}  // namespace chimelo::shell::gtk
