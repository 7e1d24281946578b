// Serves the custom scheme "chimelo": the embedded front end at chimelo://app/<path> and local
// files at chimelo://file/<percent-encoded absolute path>.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/gtk/app_context.hpp"

namespace chimelo::shell::gtk {

inline constexpr const char* kScheme = "chimelo";

/// Answers one request of the scheme. Local files are served only to pages of ours; every
/// refusal finishes the request with an error, so the page's load fails at once.
void serve_scheme_request(const AppContext& context, WebKitURISchemeRequest* request);

}  // namespace chimelo::shell::gtk
