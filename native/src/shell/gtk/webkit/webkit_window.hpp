// One application window: a GTK toplevel hosting a WebKit web view that shows one of our pages,
// built with the properties of its WindowDescription. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/geometry.hpp"
#include "shell/gtk/web_window.hpp"
#include "shell/gtk/webkit/page_channel.hpp"
#include "shell/gtk/webkit/screen_behind.hpp"
#include "shell/gtk/webkit/web_engine.hpp"
#include "shell/status.hpp"
#include "shell/window_description.hpp"

namespace chimelo::shell::gtk {

class WebKitWindow final : public WebWindow {
 public:
  WebKitWindow(WebEngine& engine, const AppContext& context, PageChannelHost& host,
               WebWindowObserver& observer, const WindowDescription& description);
  WebKitWindow(const WebKitWindow&) = delete;
  WebKitWindow& operator=(const WebKitWindow&) = delete;
  /// Destroys the toplevel unless it is already gone; tells the observer nothing.
  ~WebKitWindow() override;

  const std::string& label() const override { return label_; }
  GtkWindow* gtk_window() const override { return window_; }

  bool visible() const override { return gtk_widget_get_visible(GTK_WIDGET(window_)); }
  void show() override;
  void hide() override;
  void minimize() override;
  void unminimize() override;
  void focus() override;
  void return_focus(std::uint32_t time) override;
  void set_inner_size(LogicalSize size) override;
  void set_position(LogicalPosition position) override;
  void set_always_on_top(bool value) override;
  void set_skip_taskbar(bool value) override;
  void set_message_box_texts(const MessageBoxTexts& texts) override;
  std::optional<Monitor> current_monitor() const override;
  /// Inner size in physical pixels.
  PhysicalSize inner_size() const override;
  double scale_factor() const override;
  /// Moves the window with the pointer while the button that pressed on the page stays down.
  Status start_dragging() override;
  /// The same for resizing from an edge: "North", "NorthEast", …, "West".
  Status start_resize_dragging(std::string_view direction) override;

  /// Sends a message text to the page (held until the page is ready).
  void send(std::string message) override { channel_.send(std::move(message)); }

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
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  void apply_size(LogicalSize size);
  /// Shows the toplevel; `present` also raises it and gives it the focus.
  void map(bool present);
  std::optional<Press> drag_start() const;

  std::string label_;
  WebWindowObserver& observer_;
  PageChannel channel_;
  bool resizable_;
  bool all_workspaces_;
  bool above_everything_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool destroyed_ = false;
  PhysicalSize last_size_{};
  std::optional<Press> last_press_;
  MessageBoxTexts message_box_;
  /// Transparent windows only.
  std::unique_ptr<ScreenBehind> screen_behind_;
  /// The pending first map of a window built visible.
  guint map_later_ = 0;
};

}  // namespace chimelo::shell::gtk
