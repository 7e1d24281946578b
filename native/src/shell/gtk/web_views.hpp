// The face of what makes the windows that host our pages: the web-view module (WebKit, loaded
// by the window host when it starts) or, in the tray process, the window host itself
// (remote_web_views.hpp), so that the tray never holds the web engine.
#pragma once

#include <memory>

#include "shell/gtk/app_context.hpp"
#include "shell/gtk/pages/page_channel_host.hpp"
#include "shell/gtk/web_window.hpp"
#include "shell/status.hpp"
#include "shell/window_description.hpp"

namespace chimelo::shell::gtk {

class WebViews {
 public:
  virtual ~WebViews() = default;
  /// Builds the window of `description` and starts loading its page. The context, host and
  /// observer must outlive the window.
  virtual Result<std::unique_ptr<WebWindow>> make_window(const AppContext& context,
                                                         PageChannelHost& host,
                                                         WebWindowObserver& observer,
                                                         const WindowDescription& description) = 0;
  /// The program is ending: whatever runs the windows ends now, for sure.
  virtual void shut_down() {}
};

/// File name of the module, beside the program.
inline constexpr const char* kWebViewsModule = "chimelo-webview.so";
/// The module's entry point: `WebViews* chimelo_make_web_views()`, the caller owns the result.
inline constexpr const char* kWebViewsEntry = "chimelo_make_web_views";

/// Loads the module from the program's own folder (once; it then stays loaded) and makes its
/// WebViews.
Result<std::unique_ptr<WebViews>> load_web_views();

}  // namespace chimelo::shell::gtk
