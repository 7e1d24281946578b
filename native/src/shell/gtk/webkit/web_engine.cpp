#include "shell/gtk/webkit/web_engine.hpp"

#include "shell/gtk/webkit/scheme_handler.hpp"

namespace chimelo::shell::gtk {

namespace {

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  serve_scheme_request(*static_cast<const AppContext*>(data), request);
}

}  // namespace

WebEngine::~WebEngine() {
  if (policies_) g_object_unref(policies_);
  if (settings_) g_object_unref(settings_);
  if (web_context_) g_object_unref(web_context_);
}

void WebEngine::start() {
  if (web_context_) return;
  web_context_ = webkit_web_context_new_ephemeral();
  webkit_web_context_set_cache_model(web_context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(web_context_, kScheme, on_scheme_request,
                                         const_cast<AppContext*>(&context_), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  // Secure: a secure context (crypto.randomUUID). CORS-enabled: module scripts and fetch.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  settings_ = webkit_settings_new();
  // Reminder sounds play without a click. The gesture setting alone is not enough: the
  // default autoplay policy lets only silent media start and keeps audio contexts suspended.
  webkit_settings_set_media_playback_requires_user_gesture(settings_, FALSE);
  policies_ = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  webkit_settings_set_enable_developer_extras(settings_, FALSE);
  // The acceleration policy stays at its default: "never" selects the non-composited mode,
  // which blends every partial repaint of a translucent page over the previous frame.
  webkit_settings_set_allow_file_access_from_file_urls(settings_, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings_, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings_, FALSE);
}

WebKitWebContext* WebEngine::web_context() {
  start();
  return web_context_;
}

WebKitSettings* WebEngine::settings() {
  start();
  return settings_;
}

WebKitWebsitePolicies* WebEngine::website_policies() {
  start();
  return policies_;
}

}  // namespace chimelo::shell::gtk
