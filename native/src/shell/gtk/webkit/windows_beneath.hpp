// The screen as it would look without one of our windows, on a screen without a compositing
// manager. There X keeps no pixels of what a window covers, so the windows beneath are asked to
// keep whole pictures of themselves: while an instance lives, every top-level window is
// redirected to a picture of its own, which the X server still draws to the screen as before.
// Windows mapped or exposed meanwhile paint themselves whole. The picture then stacks those of
// the windows beneath ours. Several instances at once share one redirection. Main thread only.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

namespace chimelo::shell::gtk {

class WindowsBeneath {
 public:
  explicit WindowsBeneath(GdkScreen* screen);
  WindowsBeneath(const WindowsBeneath&) = delete;
  WindowsBeneath& operator=(const WindowsBeneath&) = delete;
  ~WindowsBeneath();

  /// The whole screen with `window` and all above it left out, in device pixels; the caller
  /// owns it. Null when X cannot give it.
  cairo_surface_t* picture(GdkWindow* window) const;

 private:
  GdkScreen* screen_;
};

/// The X window that stands for `window` among the root window's children: the window itself,
/// or the window manager's frame around it. 0 when X cannot tell.
unsigned long top_level_window(GdkWindow* window);

}  // namespace chimelo::shell::gtk
