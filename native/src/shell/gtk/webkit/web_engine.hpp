// The web engine behind every window: one ephemeral WebKit web context (nothing stored on
// disk) with the "chimelo" scheme. Made when the first window needs it, so a run that never opens a
// window never starts the engine's processes.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/gtk/app_context.hpp"

namespace chimelo::shell::gtk {

class WebEngine {
 public:
  explicit WebEngine(const AppContext& context) : context_(context) {}
  WebEngine(const WebEngine&) = delete;
  WebEngine& operator=(const WebEngine&) = delete;
  ~WebEngine();

  WebKitWebContext* web_context();
  /// Settings shared by every view.
  WebKitSettings* settings();
  /// Policies shared by every view; a view takes them only when it is built.
  WebKitWebsitePolicies* website_policies();

 private:
  void start();

  const AppContext& context_;
  WebKitWebContext* web_context_ = nullptr;
  WebKitSettings* settings_ = nullptr;
  WebKitWebsitePolicies* policies_ = nullptr;
};

}  // namespace chimelo::shell::gtk
