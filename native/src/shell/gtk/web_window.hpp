// One application window as the shell sees it: a GTK toplevel showing one of our pages. The
// web view inside lives in the web-view module (webkit/), loaded when the first window is built.
// Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/geometry.hpp"
#include "shell/status.hpp"
#include "shell/window_description.hpp"

namespace chimelo::shell::gtk {

/// What a window tells its owner.
class WebWindowObserver {
 public:
  virtual ~WebWindowObserver() = default;
  /// The toplevel was destroyed from outside (e.g. the window manager closed it).
  virtual void window_destroyed(const std::string& label) = 0;
  /// The window failed by a fault outside it, said on standard error already: its host hung or
  /// died while it was on screen or awaited (window_destroyed follows), or its page never
  /// showed it. `cause` says why in a few words.
  virtual void window_failed(const std::string& /*label*/, const std::string& /*cause*/) {}
  /// The web view's size changed; physical pixels.
  virtual void window_resized(const std::string& label, PhysicalSize size) = 0;
};

class WebWindow {
 public:
  virtual ~WebWindow() = default;

  virtual const std::string& label() const = 0;
  virtual GtkWindow* gtk_window() const = 0;

  /// Shown (or asked to be), and not hidden since.
  virtual bool visible() const = 0;
  virtual void show() = 0;
  /// Its page is asked to show it (a window in this process needs nothing for that).
  virtual void expect_show() {}
  virtual void hide() = 0;
  virtual void minimize() = 0;
  virtual void unminimize() = 0;
  virtual void focus() = 0;
  /// Takes the keyboard focus back from a dialog its page opened, if the window is still on
  /// screen. `time` is the X server time of the user's action that closed the dialog, 0 for
  /// none.
  virtual void return_focus(std::uint32_t time) = 0;
  virtual void set_inner_size(LogicalSize size) = 0;
  virtual void set_position(LogicalPosition position) = 0;
  virtual void set_always_on_top(bool value) = 0;
  virtual void set_skip_taskbar(bool value) = 0;
  virtual void set_message_box_texts(const MessageBoxTexts& texts) = 0;
  virtual std::optional<Monitor> current_monitor() const = 0;
  /// Inner size in physical pixels.
  virtual PhysicalSize inner_size() const = 0;
  virtual double scale_factor() const = 0;
  /// Moves the window with the pointer while the button that pressed on the page stays down.
  virtual Status start_dragging() = 0;
  /// The same for resizing from an edge: "North", "NorthEast", …, "West".
  virtual Status start_resize_dragging(std::string_view direction) = 0;

  /// Sends a message text to the page (held until the page is ready).
  virtual void send(std::string message) = 0;
};

}  // namespace chimelo::shell::gtk
