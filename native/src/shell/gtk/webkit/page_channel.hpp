// The page interface of one web view: the injected scripts, requests from the page with their
// replies, and messages to the page, held until the page is ready for them.
#pragma once

#include <webkit2/webkit2.h>

#include <deque>
#include <string>
#include <string_view>

#include "shell/app_hooks.hpp"
#include "shell/gtk/app_context.hpp"
#include "shell/gtk/pages/page_channel_host.hpp"
#include "shell/gtk/pages/page_protocol.hpp"

namespace chimelo::shell::gtk {

class PageChannel {
 public:
  /// Most messages a page that never becomes ready can have waiting; the oldest go first.
  static constexpr std::size_t kMaxHeldMessages = 4096;

  /// Sets up the content manager with the page-interface scripts and `init_script`.
  PageChannel(const AppContext& context, PageChannelHost& host, std::string label,
              const std::string& init_script);
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;
  ~PageChannel();

  /// For the web view's construction.
  WebKitUserContentManager* content_manager() const { return manager_; }
  /// Starts serving `view` (made with content_manager()).
  void attach(WebKitWebView* view);
  /// Sends a message text to the page, in order; held while the page is not ready.
  void send(std::string message);

 private:
  static gboolean on_request(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  static void on_ready(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  void handle_request(JSCValue* value, WebKitScriptMessageReply* reply);
  void deliver(const std::string& message);
  void flush();

  const AppContext& context_;
  PageChannelHost& host_;
  std::string label_;
  WebKitUserContentManager* manager_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool ready_ = false;
  std::deque<std::string> held_;
};

}  // namespace chimelo::shell::gtk
