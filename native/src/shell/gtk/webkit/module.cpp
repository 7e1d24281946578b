// The web-view module's entry point: WebViews over one lazily started WebKit engine.
#include <memory>
#include <new>

#include "shell/gtk/web_views.hpp"
#include "shell/gtk/webkit/web_engine.hpp"
#include "shell/gtk/webkit/webkit_window.hpp"

namespace chimelo::shell::gtk {

namespace {

class WebKitViews final : public WebViews {
 public:
  Result<std::unique_ptr<WebWindow>> make_window(const AppContext& context, PageChannelHost& host,
                                                 WebWindowObserver& observer,
                                                 const WindowDescription& description) override {
    // One engine for every window; the context does not change while the program runs.
    if (!engine_) engine_ = std::make_unique<WebEngine>(context);
    return Result<std::unique_ptr<WebWindow>>::of(
        std::make_unique<WebKitWindow>(*engine_, context, host, observer, description));
  }

 private:
  std::unique_ptr<WebEngine> engine_;
};

}  // namespace

}  // namespace chimelo::shell::gtk

extern "C" __attribute__((visibility("default"))) chimelo::shell::gtk::WebViews*
chimelo_make_web_views() {
  return new (std::nothrow) chimelo::shell::gtk::WebKitViews();
}
