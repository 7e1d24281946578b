// A window that lives in the window host: the tray process's stand-in for it. Operations go to
// the host as messages and return at once; what the app reads back synchronously (inner size,
// scale, monitor) is answered here, from what the host last reported and the tray's own view
// of the display, so the tray never waits on the web engine. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "shell/gtk/host/window_hold.hpp"
#include "shell/gtk/pages/page_channel_host.hpp"
#include "shell/gtk/web_window.hpp"
#include "shell/window_description.hpp"

namespace chimelo::shell::gtk {

class RemoteWebViews;

class RemoteWindow final : public WebWindow {
 public:
  RemoteWindow(RemoteWebViews& views, PageChannelHost& host, WebWindowObserver& observer,
               const WindowDescription& description, std::uint64_t serial,
               WindowHold::Clock::time_point built_at);
  RemoteWindow(const RemoteWindow&) = delete;
  RemoteWindow& operator=(const RemoteWindow&) = delete;
  /// Closes the window in the host (while it still runs); tells the observer nothing.
  ~RemoteWindow() override;

  const std::string& label() const override { return label_; }
  /// The toplevel is in another process.
  GtkWindow* gtk_window() const override { return nullptr; }

  bool visible() const override { return hold_.visible(); }
  void show() override;
  void expect_show() override;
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
  PhysicalSize inner_size() const override;
  double scale_factor() const override;
  Status start_dragging() override;
  Status start_resize_dragging(std::string_view direction) override;
  void send(std::string message) override;

  // For RemoteWebViews.
  std::uint64_t serial() const { return serial_; }
  PageChannelHost& page_host() const { return host_; }
  WebWindowObserver& observer() const { return observer_; }
  const std::string& title() const { return title_; }
  /// Whether the window keeps its host running.
  WindowHold& hold() { return hold_; }
  void resized(PhysicalSize size) { size_ = size; }
  void placed(LogicalPosition position) { position_ = position; }
  /// The host has gone: from now on operations do nothing.
  void detach() { attached_ = false; }
  bool attached() const { return attached_; }

 private:
  /// Sends an operation on this window to the host (while it runs), with its fields.
  void op(const char* name, nlohmann::json fields = nlohmann::json::object());
  void set_visible(bool visible);

  RemoteWebViews& views_;
  PageChannelHost& host_;
  WebWindowObserver& observer_;
  std::string label_;
  std::string title_;
  std::uint64_t serial_;
  bool attached_ = true;
  WindowHold hold_;
  std::optional<LogicalPosition> position_;
  PhysicalSize size_;
};

}  // namespace chimelo::shell::gtk
