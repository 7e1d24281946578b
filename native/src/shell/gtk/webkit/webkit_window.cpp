/*
 * Builds and drives one application window. The constructor makes a GTK toplevel and fills it with
 * a WebKit view that shares the engine's context, settings and policies and uses the page
 * channel's content manager. It then applies size limits, position and transparency, loads the
 * page, and maps the window either at once or from a high-priority idle callback. Later calls
 * reshape, move, show or hide the toplevel, and map is the single path to showing it. Signal
 * handlers record the last button press for drags, report size changes and destruction to the
 * observer, keep navigation on our pages, deny permissions and answer alert and confirm dialogs
 * without blocking the main loop.
 */
#include "shell/gtk/webkit/webkit_window.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "shell/gtk/dialog_focus.hpp"
#include "shell/gtk/focus_time.hpp"
#include "shell/gtk/monitors.hpp"
#include "shell/gtk/pages/page_router.hpp"

namespace chimelo::shell::gtk {

namespace {

// GTK sizes are whole logical pixels; keep them within what X11 accepts.
int whole_pixels(double value) {
  // A NaN or infinite size becomes the smallest size, 1. Finite values round to nearest and clamp,
  // so 0.4 rounds to 0 and becomes 1, and 40000.6 becomes 32767.
  if (!std::isfinite(value)) return 1;
  return static_cast<int>(std::clamp(std::lround(value), 1L, 32767L));
}

int whole_coordinate(double value) {
  // Non-finite coordinates fall back to the origin. Otherwise the value rounds half away from zero
  // and clamps, so 12.5 gives 13 and -40000.2 gives -32767.
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(std::lround(value), -32767L, 32767L));
}

// These are the direction names start_resize_dragging accepts. Matching is exact and
// case-sensitive, so "north" is reported as unknown.
constexpr std::array<std::pair<std::string_view, GdkWindowEdge>, 8> kEdges{{
    {"North", GDK_WINDOW_EDGE_NORTH},
    {"NorthEast", GDK_WINDOW_EDGE_NORTH_EAST},
    {"East", GDK_WINDOW_EDGE_EAST},
    {"SouthEast", GDK_WINDOW_EDGE_SOUTH_EAST},
    {"South", GDK_WINDOW_EDGE_SOUTH},
    {"SouthWest", GDK_WINDOW_EDGE_SOUTH_WEST},
    {"West", GDK_WINDOW_EDGE_WEST},
    {"NorthWest", GDK_WINDOW_EDGE_NORTH_WEST},
}};

// Without GL in this process WebKitGTK draws the page with cairo, mirrored top to bottom: of a
// partial redraw (what a closed tooltip or menu uncovered) it fills the mirror image of the
// rectangle asked for, and the rectangle itself stays blank. A whole redraw is its own mirror.
void redraw_whole_window(GdkWindow* window, cairo_region_t* region) {
  // The whole rectangle is in window coordinates, so invalidating a 10×10 patch of a 400×300
  // window redraws the full 0,0,400,300.
  const cairo_rectangle_int_t whole{0, 0, gdk_window_get_width(window),
                                    gdk_window_get_height(window)};
  cairo_region_union_rectangle(region, &whole);
}

void on_window_realize(GtkWidget* window, gpointer) {
  // This runs on realize because the GdkWindow does not exist before then. It is connected before
  // the constructor's own early realize calls, so every path gets the handler.
  gdk_window_set_invalidate_handler(gtk_widget_get_window(window), redraw_whole_window);
}

}  // namespace

// channel_ is declared, and so built, before the view, because the view takes the channel's
// content manager as a construct property.
WebKitWindow::WebKitWindow(WebEngine& engine, const AppContext& context, PageChannelHost& host,
                           WebWindowObserver& observer, const WindowDescription& d)
    : label_(d.label),
      observer_(observer),
      channel_(context, host, d.label, d.init_script),
      resizable_(d.resizable),
      all_workspaces_(d.all_workspaces),
      above_everything_(d.above_everything),
      message_box_(d.message_box) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_signal_connect(window_, "realize", G_CALLBACK(on_window_realize), nullptr);
  gtk_window_set_title(window_, d.title.c_str());
  gtk_window_set_decorated(window_, d.decorated);
  // An undecorated GTK 3 window on X11 draws no shadow of its own; `shadow` needs nothing.
  gtk_window_set_keep_above(window_, d.always_on_top);
  // One flag hides the window from both the taskbar and the pagers; set_skip_taskbar keeps the two
  // hints in step the same way.
  gtk_window_set_skip_taskbar_hint(window_, d.skip_taskbar);
  gtk_window_set_skip_pager_hint(window_, d.skip_taskbar);
  gtk_window_set_focus_on_map(window_, d.focused);
  // The label is also the X window role, so the window manager sees a stable name for each kind of
  // window.
  gtk_window_set_role(window_, d.label.c_str());

  // Context, content manager, settings and policies are all given as construct properties in one
  // call. Asking for engine.web_context() here is what starts the shared engine when the first
  // window is built.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,                 //
                                       "web-context", engine.web_context(),  //
                                       "user-content-manager", channel_.content_manager(),
                                       "settings", engine.settings(),  //
                                       "website-policies", engine.website_policies(), nullptr));
  // The RGBA visual is taken only when the screen offers one. App-paintable stops GTK painting its
  // theme background, and the clear view background lets the page's own alpha through.
  if (d.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window_));
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
      gtk_widget_set_visual(GTK_WIDGET(window_), visual);
    }
    gtk_widget_set_app_paintable(GTK_WIDGET(window_), TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
    screen_behind_ = std::make_unique<ScreenBehind>(window_);
  }
  if (d.above_everything) {
    // Window managers stack a focused fullscreen window over keep-above ones, and some (openbox)
    // over notification windows too. A window they do not manage is stacked by X alone, over
    // all of theirs once raised; it also gets no frame that could show while it is taken down.
    // After the visual is chosen: realizing fixes it.
    gtk_widget_realize(GTK_WIDGET(window_));
    gdk_window_set_override_redirect(gtk_widget_get_window(GTK_WIDGET(window_)), TRUE);
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  channel_.attach(view_);

  GdkGeometry limits{};
  int hints = 0;
  // Each bound is rounded to whole pixels of at least 1, and a bound left out sets no hint.
  if (d.min_inner_size) {
    limits.min_width = whole_pixels(d.min_inner_size->width);
    limits.min_height = whole_pixels(d.min_inner_size->height);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (d.max_inner_size) {
    limits.max_width = whole_pixels(d.max_inner_size->width);
    limits.max_height = whole_pixels(d.max_inner_size->height);
    hints |= GDK_HINT_MAX_SIZE;
  }
  // Only resizable windows take these limits; a fixed window gets equal minimum and maximum from
  // apply_size instead.
  if (hints && d.resizable) {
    gtk_window_set_geometry_hints(window_, nullptr, &limits, GdkWindowHints(hints));
  }
  // This sets the starting size; for a window that is not resizable it also pins the size to it.
  apply_size(d.inner_size);

  // Centring uses the requested inner size, rounded as apply_size rounds it, within the primary
  // monitor's work area. With no primary monitor the window is not moved, and a centred window
  // ignores any explicit position.
  if (d.centered) {
    if (GdkMonitor* monitor = primary_monitor(gdk_display_get_default())) {
      LogicalSize size{static_cast<double>(whole_pixels(d.inner_size.width)),
                       static_cast<double>(whole_pixels(d.inner_size.height))};
      set_position(centred_in_work_area(monitor, size));
    }
  } else if (d.position) {
    set_position(*d.position);
  }

  // Handlers that need the window get `this` as data so the destructor can disconnect them by
  // data. The permission and termination handlers need no window and get null.
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(view_, "size-allocate", G_CALLBACK(on_size_allocate), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(on_script_dialog), this);

  // The view is shown and loading starts before the toplevel maps, so a window built hidden still
  // loads its page.
  gtk_widget_show(GTK_WIDGET(view_));
  if (d.focused) gtk_widget_grab_focus(GTK_WIDGET(view_));
  const std::string uri = std::string(kAppPageBase) + d.page;
  webkit_web_view_load_uri(view_, uri.c_str());
  // Visible and focused windows are presented now, and visible ones without focus are mapped
  // later. Hidden windows stay unmapped until show or focus.
  if (d.visible && d.focused) {
    map(true);
  } else if (d.visible) {
    // A window that does not take the focus (the pop-up) is mapped once the caller's first size
    // and position are in: window managers place a new window where it first asks to be, and
    // clear of the panels when it moves only later.
    gtk_widget_realize(GTK_WIDGET(window_));
    // High idle priority runs ahead of default idle work but after pending events. The source id
    // is kept so map, hide and the destructor can cancel it.
    map_later_ = g_idle_add_full(
        G_PRIORITY_HIGH_IDLE,
        [](gpointer self) -> gboolean {
          auto* window = static_cast<WebKitWindow*>(self);
          // The id is cleared first so map does not try to remove the very source being
          // dispatched.
          window->map_later_ = 0;
          window->map(false);
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  }
}

// A pending map is cancelled even when the toplevel is already gone. After a destroy, whether from
// a close or a crashed page, on_destroy has set destroyed_, and the widgets are no longer touched.
WebKitWindow::~WebKitWindow() {
  if (map_later_) g_source_remove(map_later_);
  if (destroyed_) return;
  // Disconnecting first keeps on_destroy and on_size_allocate from running on this object while it
  // is torn down.
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  // ScreenBehind is released before the toplevel it was built from.
  screen_behind_.reset();
  gtk_widget_destroy(GTK_WIDGET(window_));
}

// Dropping the deferred first map means a show or focus that arrives before the idle callback maps
// the window only once.
void WebKitWindow::map(bool present) {
  if (map_later_) {
    g_source_remove(map_later_);
    map_later_ = 0;
  }
  if (screen_behind_) screen_behind_->before_show();
  // Asked at every map: window managers drop the sticky state when a window is withdrawn.
  if (all_workspaces_) gtk_window_stick(window_);
  if (present) {
    // present raises and focuses the window with the timestamp from focus_timestamp. The other
    // branch only maps it, leaving focus to the focus-on-map hint and the window manager.
    gtk_window_present_with_time(window_, focus_timestamp(window_));
  } else {
    gtk_widget_show(GTK_WIDGET(window_));
  }
  // Windows mapped since its last show may lie over it.
  if (above_everything_) gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(window_)));
}

void WebKitWindow::show() {
  map(false);
}

void WebKitWindow::hide() {
  // Cancelling the deferred map keeps a window hidden before its idle map from appearing
  // afterwards.
  if (map_later_) {
    g_source_remove(map_later_);
    map_later_ = 0;
  }
  if (screen_behind_) screen_behind_->before_hide();
  gtk_widget_hide(GTK_WIDGET(window_));
}

void WebKitWindow::minimize() {
  gtk_window_iconify(window_);
}

void WebKitWindow::unminimize() {
  gtk_window_deiconify(window_);
}

void WebKitWindow::focus() {
  // The toplevel is presented first, then keyboard focus moves to the view inside it.
  map(true);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void WebKitWindow::return_focus(std::uint32_t time) {
  gtk::return_focus(window_, time);
}

void WebKitWindow::apply_size(LogicalSize size) {
  // Both sides are rounded to whole pixels of at least 1, so 320.6×0.2 becomes 321×1.
  const int w = whole_pixels(size.width), h = whole_pixels(size.height);
  // Not gtk_window_set_resizable(FALSE): GTK then sizes the window to the page's natural size
  // and ignores later resizes. Equal minimum and maximum keep the user from resizing instead.
  if (!resizable_) {
    GdkGeometry fixed{};
    fixed.min_width = fixed.max_width = w;
    fixed.min_height = fixed.max_height = h;
    gtk_window_set_geometry_hints(window_, nullptr, &fixed,
                                  GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  }
  // The default size covers a window that is not yet mapped, and resize changes one that is.
  gtk_window_set_default_size(window_, w, h);
  gtk_window_resize(window_, w, h);
}

void WebKitWindow::set_inner_size(LogicalSize size) {
  apply_size(size);
}

void WebKitWindow::set_position(LogicalPosition position) {
  // Logical coordinates are rounded and clamped; the move is only a request that the window
  // manager may adjust.
  gtk_window_move(window_, whole_coordinate(position.x), whole_coordinate(position.y));
}

void WebKitWindow::set_always_on_top(bool value) {
  gtk_window_set_keep_above(window_, value);
}

void WebKitWindow::set_message_box_texts(const MessageBoxTexts& texts) {
  // New texts apply to the next script dialog; a box already open keeps the texts it was built
  // with.
  message_box_ = texts;
}

void WebKitWindow::set_skip_taskbar(bool value) {
  gtk_window_set_skip_taskbar_hint(window_, value);
  gtk_window_set_skip_pager_hint(window_, value);
}

std::optional<Monitor> WebKitWindow::current_monitor() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkMonitor* monitor = nullptr;
  // Once realized, the monitor is the one GDK finds for the window. Before that it is the monitor
  // at the requested top-left position. If neither finds one, there is no monitor.
  if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_))) {
    monitor = gdk_display_get_monitor_at_window(display, surface);
  } else {
    int x = 0, y = 0;
    gtk_window_get_position(window_, &x, &y);
    monitor = gdk_display_get_monitor_at_point(display, x, y);
  }
  if (!monitor) return std::nullopt;
  return describe_monitor(monitor);
}

double WebKitWindow::scale_factor() const {
  // GTK reports whole-number scales, and anything below 1 counts as 1.
  return static_cast<double>(std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_))));
}

PhysicalSize WebKitWindow::inner_size() const {
  int w = 0, h = 0;
  gtk_window_get_size(window_, &w, &h);
  const double scale = scale_factor();
  // The logical size is multiplied by the scale, so 400×300 at scale 2 gives 800×600. Negative
  // sizes count as 0.
  return {static_cast<std::uint32_t>(std::max(0, w) * scale),
          static_cast<std::uint32_t>(std::max(0, h) * scale)};
}

std::optional<WebKitWindow::Press> WebKitWindow::drag_start() const {
  // The last real press on the page wins and is never cleared, so each later drag reuses the most
  // recent one. Without a press, a primary-button press is made up at the pointer's current root
  // position with the current time.
  if (last_press_) return last_press_;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return Press{1, x, y, GDK_CURRENT_TIME};
}

Status WebKitWindow::start_dragging() {
  // A move drag needs a mapped window, so a hidden one fails with a message instead.
  if (!gtk_widget_get_visible(GTK_WIDGET(window_))) return Status::failure("window is hidden");
  auto press = drag_start();
  if (!press) return Status::failure("no pointer to drag with");
  gtk_window_begin_move_drag(window_, press->button, press->root_x, press->root_y, press->time);
  return Status::success();
}

Status WebKitWindow::start_resize_dragging(std::string_view direction) {
  if (!gtk_widget_get_visible(GTK_WIDGET(window_))) return Status::failure("window is hidden");
  // The pointer is checked only after the name matches, so an unknown name is reported by name
  // even when no pointer exists.
  for (const auto& [name, edge] : kEdges) {
    if (name != direction) continue;
    auto press = drag_start();
    if (!press) return Status::failure("no pointer to drag with");
    gtk_window_begin_resize_drag(window_, edge, press->button, press->root_x, press->root_y,
                                 press->time);
    return Status::success();
  }
  return Status::failure("unknown resize direction " + std::string(direction));
}

void WebKitWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<WebKitWindow*>(self);
  // Setting destroyed_ stops the destructor from destroying the toplevel a second time.
  window->destroyed_ = true;
  window->observer_.window_destroyed(window->label_);
}

void WebKitWindow::on_size_allocate(GtkWidget*, GdkRectangle*, gpointer self) {
  auto* window = static_cast<WebKitWindow*>(self);
  const PhysicalSize size = window->inner_size();
  // Every allocation of the view lands here, but only a change in physical size is reported.
  // last_size_ starts at 0×0, so the first non-empty size is always reported.
  if (size == window->last_size_) return;
  window->last_size_ = size;
  window->observer_.window_resized(window->label_, size);
}

gboolean WebKitWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  // Only single presses are recorded; double and triple press events are skipped.
  if (event->type == GDK_BUTTON_PRESS) {
    static_cast<WebKitWindow*>(self)->last_press_ =
        Press{static_cast<int>(event->button), static_cast<int>(event->x_root),
              static_cast<int>(event->y_root), event->time};
  }
  // Returning FALSE lets the page still receive the click.
  return FALSE;
}

gboolean WebKitWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer) {
  // Response decisions go to WebKit's default. New-window requests are always refused, so
  // window.open and target links open nothing.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Only navigation decisions reach this point, hence the cast.
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  // Pages never leave our origin.
  if (!uri || !is_own_page(uri)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Returning FALSE leaves an own-page navigation to WebKit's default handling.
  return FALSE;
}

gboolean WebKitWindow::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                             gpointer) {
  // Every permission request of any kind is denied at once.
  webkit_permission_request_deny(request);
  return TRUE;
}

void WebKitWindow::on_web_process_terminated(WebKitWebView* view,
                                             WebKitWebProcessTerminationReason reason, gpointer) {
  // Terminations requested through the API are expected and left alone; any other reason closes
  // the window.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  // A crashed page leaves a blank window that never answers. Reloading would replay the
  // window's first init script (an old reminder), so close it: the next request builds it anew.
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // The toplevel is destroyed from an idle callback rather than inside the signal, holding a
  // reference until then. Destroying it fires on_destroy, so the observer hears of it.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer widget) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(widget));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(toplevel), g_object_unref);
}

gboolean WebKitWindow::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  // Any other dialog type returns FALSE and goes to WebKit's default handling.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  auto* self = static_cast<WebKitWindow*>(data);
  const MessageBoxTexts& texts = self->message_box_;
  // The message goes through "%s" so percent signs in the page text are not read as format
  // directives.
  GtkWidget* box = gtk_message_dialog_new(
      self->window_, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
      GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(dialog));
  // Empty texts fall back: the title to the window's own title, and the buttons to GTK's mnemonic
  // labels.
  gtk_window_set_title(GTK_WINDOW(box), texts.title.empty() ? gtk_window_get_title(self->window_)
                                                            : texts.title.c_str());
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER_ON_PARENT);
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    gtk_dialog_add_button(GTK_DIALOG(box), texts.cancel.empty() ? "_Cancel" : texts.cancel.c_str(),
                          GTK_RESPONSE_CANCEL);
  }
  gtk_dialog_add_button(GTK_DIALOG(box), texts.ok.empty() ? "_OK" : texts.ok.c_str(),
                        GTK_RESPONSE_OK);
  // OK is the default response, so Enter confirms.
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  // The page waits for the answer; the main loop does not.
  g_signal_connect_data(
      box, "response", G_CALLBACK(+[](GtkDialog* box, gint response, gpointer script_dialog) {
        auto* asked = static_cast<WebKitScriptDialog*>(script_dialog);
        // For a confirm, only OK counts as yes; Cancel or closing the box gives false.
        if (webkit_script_dialog_get_dialog_type(asked) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
          webkit_script_dialog_confirm_set_confirmed(asked, response == GTK_RESPONSE_OK);
        }
        // Closing the script dialog lets the waiting page continue.
        webkit_script_dialog_close(asked);
        gtk_widget_destroy(GTK_WIDGET(box));
      }),
      webkit_script_dialog_ref(dialog),
      [](gpointer script_dialog, GClosure*) {
        // This drops the reference taken at connect time, when the handler goes away with the
        // destroyed box.
        webkit_script_dialog_unref(static_cast<WebKitScriptDialog*>(script_dialog));
      },
      GConnectFlags(0));
  gtk_window_present(GTK_WINDOW(box));
  // Returning TRUE tells WebKit this handler owns the dialog.
  return TRUE;
}

}  // namespace chimelo::shell::gtk
