// One application window: a GTK toplevel hosting a WebKit web view that shows one of our pages,
// built with the properties of its WindowDescription. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

#include "shell/geometry.hpp"
#include "shell/gtk/page_channel.hpp"
#include "shell/gtk/web_engine.hpp"
#include "shell/status.hpp"
#include "shell/window_description.hpp"

namespace chimelo::shell::gtk {

/// What a window tells its owner.
class WebWindowObserver {
 public:
  virtual ~WebWindowObserver() = default;
  /// The toplevel was destroyed from outside (e.g. the window manager closed it).
  virtual void window_destroyed(const std::string& label) = 0;
  /// The web view's size changed; physical pixels.
  virtual void window_resized(const std::string& label, PhysicalSize size) = 0;
};

class WebWindow {
 public:
  WebWindow(WebEngine& engine, const AppContext& context, PageChannelHost& host,
            WebWindowObserver& observer, const WindowDescription& description);
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;
  /// Destroys the toplevel unless it is already gone; tells the observer nothing.
  ~WebWindow();

  const std::string& label() const { return label_; }
  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }

  void show();
  void hide();
  void minimize();
  void unminimize();
  void focus();
  void set_inner_size(LogicalSize size);
  void set_position(LogicalPosition position);
  void set_always_on_top(bool value);
  void set_skip_taskbar(bool value);
  std::optional<Monitor> current_monitor() const;
  /// Inner size in physical pixels.
  PhysicalSize inner_size() const;
  double scale_factor() const;
  /// Moves the window with the pointer while the button that pressed on the page stays down.
  Status start_dragging();
  /// The same for resizing from an edge: "North", "NorthEast", …, "West".
  Status start_resize_dragging(std::string_view direction);

  /// Sends a message text to the page (held until the page is ready).
  void send(std::string message) { channel_.send(std::move(message)); }

 private:
  struct Press {
    int button;
    int root_x;
    int root_y;
    guint32 time;
  };

  static void on_destroy(GtkWidget*, gpointer self);
  static void on_size_allocate(GtkWidget*, GdkRectangle*, gpointer self);
  static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer);
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer);
  void apply_size(LogicalSize size);
  std::optional<Press> drag_start() const;

  std::string label_;
  WebWindowObserver& observer_;
  PageChannel channel_;
  bool resizable_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool destroyed_ = false;
  PhysicalSize last_size_{};
  std::optional<Press> last_press_;
};

}  // namespace chimelo::shell::gtk
