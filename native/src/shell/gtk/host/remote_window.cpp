#include "shell/gtk/host/remote_window.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "shell/gtk/host/remote_web_views.hpp"
#include "shell/gtk/host/window_description_json.hpp"
#include "shell/gtk/host/window_host_protocol.hpp"
#include "shell/gtk/monitors.hpp"

namespace chimelo::shell::gtk {

namespace {

using json = nlohmann::json;
using host_protocol::pair;

// These are the only directions start_resize_dragging passes to the host; any other fails before a
// message is sent.
constexpr std::array<std::string_view, 8> kResizeDirections{
    "North", "NorthEast", "East", "SouthEast", "South", "SouthWest", "West", "NorthWest"};

// The window's scale as GTK sets it: one factor for the whole X11 screen.
double display_scale() {
  // Falls back to 1.0 when there is no display or no primary monitor, and raises an integer scale
  // below 1 to 1, so callers can divide by the result.
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? primary_monitor(display) : nullptr;
  return monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1.0;
}

// Logical pixels to the whole pixels the host's GTK window takes, then physical.
PhysicalSize physical(LogicalSize size, double scale) {
  auto whole = [](double v) {
    // NaN, infinity, zero and negative sizes all become 1 pixel. For example, a width of 300.4
    // rounds to 300 and, at scale 2, gives 600 physical pixels.
    return std::isfinite(v) ? std::clamp(std::lround(v), 1L, 32767L) : 1L;
  };
  return {static_cast<std::uint32_t>(whole(size.width) * scale),
          static_cast<std::uint32_t>(whole(size.height) * scale)};
}

}  // namespace

// A centred window starts with no known position until the host reports one through placed(). The
// size cache starts from the requested inner size at the tray's current scale.
RemoteWindow::RemoteWindow(RemoteWebViews& views, PageChannelHost& host,
                           WebWindowObserver& observer, const WindowDescription& d,
                           std::uint64_t serial, WindowHold::Clock::time_point built_at)
    : views_(views),
      host_(host),
      observer_(observer),
      label_(d.label),
      title_(d.title),
      serial_(serial),
      hold_(d.visible, built_at),
      position_(d.centered ? std::nullopt : d.position),
      size_(physical(d.inner_size, display_scale())) {}

RemoteWindow::~RemoteWindow() {
  // Per the header, this closes the window in the host while the host runs, and the observer hears
  // nothing.
  views_.forget(*this);
}

void RemoteWindow::op(const char* name, nlohmann::json fields) {
  // After detach() every operation stops here, so callers need not check whether the host still
  // runs.
  if (!attached_) return;
  // These two keys are set after the caller's fields, so they overwrite any of the same name. The
  // label is what tells the host which window is meant.
  fields["op"] = name;
  fields["label"] = label_;
  views_.send(std::move(fields));
}

// Showing also counts as a request to the host, which must then answer a ping in time; hiding only
// releases the hold. Both paths end in windows_changed, so the views can reconsider whether the
// host is idle.
void RemoteWindow::set_visible(bool visible) {
  if (visible) {
    hold_.shown();
    views_.window_asked_for();
  } else {
    hold_.hidden();
  }
  views_.windows_changed();
}

void RemoteWindow::show() {
  op("show");
  set_visible(true);
}

void RemoteWindow::expect_show() {
  // A detached window takes no hold here, because no host remains to show it.
  if (!attached_) return;
  // Held from now, so the host's linger cannot end it before the page shows the window.
  hold_.expected(WindowHold::Clock::now());
  views_.window_asked_for();
  views_.windows_changed();
}

void RemoteWindow::hide() {
  op("hide");
  set_visible(false);
}

void RemoteWindow::minimize() {
  op("minimize");
}

void RemoteWindow::unminimize() {
  op("unminimize");
}

void RemoteWindow::focus() {
  // Presenting a window also shows it.
  op("focus");
  set_visible(true);
}

void RemoteWindow::return_focus(std::uint32_t time) {
  op("returnFocus", {{"time", time}});
}

void RemoteWindow::set_inner_size(LogicalSize size) {
  op("setInnerSize", {{"size", pair(size.width, size.height)}});
  // The size is cached at once, so inner_size() reflects the request before the host reports
  // through resized(). The host itself receives logical units.
  size_ = physical(size, scale_factor());
}

void RemoteWindow::set_position(LogicalPosition position) {
  op("setPosition", {{"position", pair(position.x, position.y)}});
  // The position is kept in logical units, the same units current_monitor() adds the halved size
  // to.
  position_ = position;
}

void RemoteWindow::set_always_on_top(bool value) {
  op("setAlwaysOnTop", {{"value", value}});
}

void RemoteWindow::set_skip_taskbar(bool value) {
  op("setSkipTaskbar", {{"value", value}});
}

void RemoteWindow::set_message_box_texts(const MessageBoxTexts& texts) {
  op("setMessageBoxTexts", {{"texts", message_box_texts_to_json(texts)}});
}

std::optional<Monitor> RemoteWindow::current_monitor() const {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  // The monitor under the window's centre; before the window manager has placed a window
  // that asked for no position, GTK has it at the origin.
  const double scale = scale_factor();
  const LogicalPosition at = position_.value_or(LogicalPosition{0, 0});
  // For example, a window at (100, 50) with a cached 800x600 physical size at scale 2 has its
  // centre at (100 + 200, 50 + 150) = (300, 200).
  const int x = static_cast<int>(at.x + size_.width / scale / 2);
  const int y = static_cast<int>(at.y + size_.height / scale / 2);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  if (!monitor) return std::nullopt;
  return describe_monitor(monitor);
}

PhysicalSize RemoteWindow::inner_size() const {
  return size_;
}

// The scale is read from the display on every call, not cached, so it tracks the tray's current
// primary monitor.
double RemoteWindow::scale_factor() const {
  return display_scale();
}

Status RemoteWindow::start_dragging() {
  // Visibility comes from the tray's hold, so a window the tray has shown counts as visible before
  // the host acts on it.
  if (!hold_.visible()) return Status::failure("window is hidden");
  op("startDragging");
  return Status::success();
}

Status RemoteWindow::start_resize_dragging(std::string_view direction) {
  if (!hold_.visible()) return Status::failure("window is hidden");
  if (std::find(kResizeDirections.begin(), kResizeDirections.end(), direction) ==
      kResizeDirections.end()) {
    return Status::failure("unknown resize direction " + std::string(direction));
  }
  op("startResizeDragging", {{"direction", std::string(direction)}});
  return Status::success();
}

void RemoteWindow::send(std::string message) {
  op("send", {{"message", std::move(message)}});
  // Every request to the host has a bounded wait, a message for a page too.
  if (attached_) views_.window_asked_for();
}

}  // namespace chimelo::shell::gtk
