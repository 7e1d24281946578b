#pragma once

#include <optional>
#include <string>

#include "shell/geometry.hpp"

namespace chimelo::shell {

/// Texts of the native message boxes that stand in for a page's alert() and confirm().
struct MessageBoxTexts {
  std::string title;   ///< empty: the window's title
  std::string ok;      ///< empty: GTK's own label, in the system's language
  std::string cancel;  ///< empty: GTK's own label, in the system's language
  bool operator==(const MessageBoxTexts&) const = default;
};

/// Everything needed to build one application window. Defaults are the shell's defaults.
struct WindowDescription {
  std::string label;  ///< unique window label, e.g. "settings"; used for every later lookup
  std::string page;   ///< page below the app's asset root, e.g. "index.html?view=settings"
  std::string title;  ///< window title (UTF-8)
  LogicalSize inner_size{800, 600};           ///< initial inner (content) size
  std::optional<LogicalSize> min_inner_size;  ///< smallest inner size; none: unlimited
  std::optional<LogicalSize> max_inner_size;  ///< largest inner size; none: unlimited
  std::optional<LogicalPosition> position;    ///< outer top-left; none: shell's placement
  bool centered = false;        ///< centre in the primary monitor's work area (ignores position)
  bool decorated = true;        ///< native frame and title bar
  bool shadow = true;           ///< drop shadow of an undecorated window
  bool transparent = false;     ///< transparent window and page background
  bool resizable = true;        ///< the user may resize the window
  bool always_on_top = false;   ///< kept above normal windows
  bool skip_taskbar = false;    ///< left out of the taskbar and pager
  bool all_workspaces = false;  ///< shown on every workspace (sticky)
  /// Over every window, a focused fullscreen one included. The window manager then leaves it
  /// alone: it never frames, moves, stacks or focuses it.
  bool above_everything = false;
  bool focused = true;          ///< takes the keyboard focus when created (window and page)
  bool visible = true;          ///< shown when built; false: the page shows it later
  std::string init_script;      ///< script run at document start before page scripts; empty: none
  MessageBoxTexts message_box;  ///< for the page's alert() and confirm()
  bool operator==(const WindowDescription&) const = default;
};

}  // namespace chimelo::shell
