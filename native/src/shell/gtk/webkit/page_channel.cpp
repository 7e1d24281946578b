/*
 * Builds one web view's page interface and carries traffic both ways over it. The constructor
 * fills a user content manager with the transport script, the context's page scripts and an
 * optional init script, and registers one handler for requests that want a reply and one for the
 * page's ready signal. Each request is parsed and routed by grants, page URI, label and command,
 * and is answered through a shared PendingReply. Outgoing messages wait in held_ until a ready
 * signal from one of our own pages, and each new load makes them wait again. attach must receive
 * the view built from content_manager(); until then nothing is delivered.
 */
#include "shell/gtk/webkit/page_channel.hpp"

#include <atomic>
#include <memory>

#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/pages/page_router.hpp"

namespace chimelo::shell::gtk {

namespace {

using json = nlohmann::json;

// These names must match the details in the signal names connected in the constructor
// ("::chimelo", "::chimeloReady"); otherwise the handlers never fire.
constexpr const char* kRequestHandler = "chimelo";
constexpr const char* kReadyHandler = "chimeloReady";

// Injected into the top frame at document start, so it runs before the page's own scripts; the
// local reference is dropped once the manager holds the script.
void add_script(WebKitUserContentManager* manager, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// Gives the text as a JavaScript string literal: ensure_ascii escapes non-ASCII, and invalid UTF-8
// is replaced rather than thrown. For example, a label of main becomes "main" with its quotes.
std::string json_text(std::string_view text) {
  return json(std::string(text)).dump(-1, ' ', true, json::error_handler_t::replace);
}

// Sends the reply text back to the page; main thread. Takes over both references.
void return_reply(WebKitScriptMessageReply* reply, JSCContext* js, const std::string& text) {
  JSCValue* value = jsc_value_new_string(js, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(reply);
  g_object_unref(js);
}

// One request's answer: sent exactly once, on the main thread, whoever answers and from
// wherever. A request dropped without an answer still gets one, so no promise hangs.
class PendingReply {
 public:
  // Takes its own references so reply and context stay valid after the signal handler returns;
  // return_reply drops both.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* js, json id)
      : reply_(webkit_script_message_reply_ref(reply)),
        js_(JSC_CONTEXT(g_object_ref(js))),
        id_(std::move(id)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() { answer(Reply::error("the command gave no reply")); }

  void answer(const Reply& result) {
    // The first call from any thread wins; later calls, including the destructor's, return here.
    if (answered_.exchange(true)) return;
    std::string text = reply_text(id_, result);
    // Copied into locals so the queued task does not touch this object, which may be destroyed
    // before the task runs.
    auto* reply = reply_;
    auto* js = js_;
    if (on_main_thread()) {
      return_reply(reply, js, text);
    } else {
      queue_on_main_thread([reply, js, text = std::move(text)] { return_reply(reply, js, text); });
    }
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* js_;
  json id_;
  // Atomic because answers may come from any thread.
  std::atomic<bool> answered_{false};
};

}  // namespace

PageChannel::PageChannel(const AppContext& context, PageChannelHost& host, std::string label,
                         const std::string& init_script)
    : context_(context), host_(host), label_(std::move(label)) {
  manager_ = webkit_user_content_manager_new();
  add_script(manager_, "(" + context_.transport_script + ")(" + json_text(label_) + ", " +
                           json_text(kFileBase) + ");");
  for (const auto& script : context_.page_scripts) add_script(manager_, script);
  if (!init_script.empty()) add_script(manager_, init_script);

  webkit_user_content_manager_register_script_message_handler_with_reply(manager_, kRequestHandler,
                                                                         nullptr);
  webkit_user_content_manager_register_script_message_handler(manager_, kReadyHandler);
  // The detail after "::" picks out this handler's messages only.
  g_signal_connect(manager_, "script-message-with-reply-received::chimelo", G_CALLBACK(on_request),
                   this);
  g_signal_connect(manager_, "script-message-received::chimeloReady", G_CALLBACK(on_ready), this);
}

PageChannel::~PageChannel() {
  // Handlers are disconnected before anything is released, so no late signal reaches a destroyed
  // channel.
  if (view_) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
  }
  g_signal_handlers_disconnect_by_data(manager_, this);
  webkit_user_content_manager_unregister_script_message_handler(manager_, kRequestHandler);
  webkit_user_content_manager_unregister_script_message_handler(manager_, kReadyHandler);
  g_object_unref(manager_);
}

void PageChannel::attach(WebKitWebView* view) {
  // Held so that the view outlives this channel even when its window is destroyed first.
  view_ = WEBKIT_WEB_VIEW(g_object_ref(view));
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

void PageChannel::send(std::string message) {
  // Delivering directly only when nothing is held keeps messages in order. Otherwise the message
  // is queued; past kMaxHeldMessages the oldest are dropped, so a 4097th waiting message discards
  // the first.
  if (ready_ && held_.empty()) return deliver(message);
  held_.push_back(std::move(message));
  while (held_.size() > kMaxHeldMessages) held_.pop_front();
  if (ready_) flush();
}

void PageChannel::deliver(const std::string& message) {
  // Without an attached view the message is lost; the script's result is not awaited.
  if (!view_) return;
  const std::string script = delivery_script(message);
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PageChannel::flush() {
  while (ready_ && !held_.empty()) {
    std::string message = std::move(held_.front());
    held_.pop_front();
    deliver(message);
  }
}

void PageChannel::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // A new document: what is sent from now on waits for its modules to run.
  if (event == WEBKIT_LOAD_STARTED) static_cast<PageChannel*>(self)->ready_ = false;
}

void PageChannel::on_ready(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self) {
  auto* channel = static_cast<PageChannel*>(self);
  const char* uri = channel->view_ ? webkit_web_view_get_uri(channel->view_) : nullptr;
  // A ready signal counts only from one of our own pages, so another document cannot release the
  // held messages.
  if (!uri || !is_own_page(uri)) return;
  channel->ready_ = true;
  channel->flush();
}

gboolean PageChannel::on_request(WebKitUserContentManager*, JSCValue* value,
                                 WebKitScriptMessageReply* reply, gpointer self) {
  try {
    static_cast<PageChannel*>(self)->handle_request(value, reply);
  } catch (...) {
    // The pending reply answers with an error when it goes away.
  }
  // TRUE in every case: the reply is always answered here, now or later.
  return TRUE;
}

void PageChannel::handle_request(JSCValue* value, WebKitScriptMessageReply* reply) {
  if (!jsc_value_is_string(value)) {
    // Answered at once with a null id, as there is no parsed request to take one from.
    PendingReply(reply, jsc_value_get_context(value), nullptr)
        .answer(Reply::error("malformed request: not a text"));
    return;
  }
  gchar* raw = jsc_value_to_string(value);
  // A null conversion is treated as empty text, which then fails to parse.
  const std::string text(raw ? raw : "");
  g_free(raw);

  auto request = parse_page_request(text);
  // Shared so each callback holds the reply; when the last holder goes without answering, the
  // destructor answers. If parsing fails, the id is recovered from the raw text so the page can
  // still match the error.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value),
                                                request ? request.value().id : request_id_of(text));
  if (!request) return pending->answer(Reply::error(request.error()));

  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  // Without a URI the route is decided for an empty one.
  const Route route = route_request(context_.grants, uri ? uri : "", label_, request.value().cmd);
  switch (route.kind) {
    case Route::Kind::app:
      host_.dispatch_app_command(label_, request.value().cmd, args_text(request.value()),
                                 [pending](Reply result) { pending->answer(result); });
      return;
    case Route::Kind::builtin:
      host_.run_builtin(label_, request.value(),
                        [pending](Reply result) { pending->answer(result); });
      return;
    case Route::Kind::refused:
    case Route::Kind::unsupported:
      return pending->answer(Reply::error(route.error));
  }
}

}  // namespace chimelo::shell::gtk
