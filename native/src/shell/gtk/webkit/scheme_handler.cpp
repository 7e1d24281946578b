/*
 * Answers each request of the custom scheme by its URI prefix. Addresses under the app base get an
 * embedded asset, decompressed on a worker thread by a GTask and finished in asset_ready.
 * Addresses under the file base are served only to a view showing one of our own pages: the path
 * is decoded, the file opened and its descriptor streamed with a cross-origin header. Any other
 * address, and every failure on either path, finishes the request with a GIO error.
 */
#include "shell/gtk/webkit/scheme_handler.hpp"

#include <gio/gunixinputstream.h>

#include <string>
#include <string_view>

#include "shell/gtk/pages/local_file.hpp"
#include "shell/gtk/pages/page_router.hpp"

namespace chimelo::shell::gtk {

namespace {

void finish_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& message) {
  // WebKit does not take the error, so it is freed after use.
  GError* error = g_error_new_literal(G_IO_ERROR, code, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// The media type without parameters for WebKit, the full one in the header.
void finish_stream(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length,
                   const std::string& media_type, bool cross_origin) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
  // For "text/html; charset=utf-8" WebKit gets "text/html"; with no ';' find gives npos and the
  // whole type is kept.
  const std::string bare = media_type.substr(0, media_type.find(';'));
  webkit_uri_scheme_response_set_content_type(response, bare.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", media_type.c_str());
  // Local files are another origin than the pages; fetch() and @font-face need this.
  if (cross_origin) {
    // The base ends in "/" (serve_scheme_request slices the path one character early to keep it),
    // so dropping it gives the origin without a trailing slash.
    std::string origin(kAppPageBase.substr(0, kAppPageBase.size() - 1));
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

// Owns its path; the table is borrowed from the context.
struct AssetJob {
  const AssetTable* assets;
  std::string path;
};

// Runs on GTask's thread pool. The asset is returned on the heap with its deleter, so it is freed
// even if the result is never taken.
void decompress_in_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<AssetJob*>(data);
  auto served = job->assets->serve(job->path);
  if (!served) {
    g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s", served.error().c_str());
    return;
  }
  g_task_return_pointer(task, new ServedAsset(std::move(served).value()),
                        [](gpointer p) { delete static_cast<ServedAsset*>(p); });
}

void asset_ready(GObject*, GAsyncResult* result, gpointer data) {
  // The request reference taken in serve_app_asset is released at the end, on both branches.
  auto* request = static_cast<WebKitURISchemeRequest*>(data);
  GError* error = nullptr;
  auto* asset = static_cast<ServedAsset*>(g_task_propagate_pointer(G_TASK(result), &error));
  if (!asset) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  } else {
    // The content moves into a heap string whose lifetime the GBytes controls, so the bytes are
    // not copied; the string is deleted when the last reference to the bytes goes.
    auto* holder = new std::string(std::move(asset->content));
    GBytes* bytes = g_bytes_new_with_free_func(
        holder->data(), holder->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
        holder);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    finish_stream(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)), asset->media_type,
                  false);
    g_object_unref(stream);
    g_bytes_unref(bytes);
    delete asset;
  }
  g_object_unref(request);
}

// Fonts run to megabytes: decompress off the main thread.
void serve_app_asset(const AppContext& context, WebKitURISchemeRequest* request, std::string path) {
  // The request is referenced as callback data so it lives until asset_ready finishes it.
  GTask* task = g_task_new(nullptr, nullptr, asset_ready, g_object_ref(request));
  g_task_set_task_data(task, new AssetJob{&context.assets, std::move(path)},
                       [](gpointer p) { delete static_cast<AssetJob*>(p); });
  g_task_run_in_thread(task, decompress_in_thread);
  // The running task holds its own reference; only ours is dropped here.
  g_object_unref(task);
}

void serve_local_file(WebKitURISchemeRequest* request, std::string_view encoded) {
  // The page is checked through the view that made the request, not through the requested address.
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
  if (!page || !is_own_page(page)) {
    return finish_error(request, G_IO_ERROR_PERMISSION_DENIED,
                        "local files are served only to the application's own pages");
  }
  auto path = local_path_from_url(encoded);
  // An address that cannot be turned into an allowed path is refused; a path that will not open is
  // reported as not found.
  if (!path) return finish_error(request, G_IO_ERROR_PERMISSION_DENIED, path.error());
  auto file = open_local_file(path.value());
  if (!file) return finish_error(request, G_IO_ERROR_NOT_FOUND, file.error());
  const auto size = static_cast<gint64>(file.value().size());
  const std::string media_type = file.value().media_type();
  // The stream takes the descriptor and closes it when finalized.
  GInputStream* stream = g_unix_input_stream_new(file.value().release(), TRUE);
  finish_stream(request, stream, size, media_type, true);
  g_object_unref(stream);
}

}  // namespace

void serve_scheme_request(const AppContext& context, WebKitURISchemeRequest* request) {
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  if (uri.starts_with(kAppPageBase)) {
    // Keep the leading "/" of the path: the table's keys start with it.
    return serve_app_asset(context, request, std::string(uri.substr(kAppPageBase.size() - 1)));
  }
  // The remainder is still percent-encoded; local_path_from_url decodes it.
  if (uri.starts_with(kFileBase)) return serve_local_file(request, uri.substr(kFileBase.size()));
  // Neither prefix matched, so the load fails rather than waiting.
  finish_error(request, G_IO_ERROR_NOT_FOUND, "unknown address");
}

}  // namespace chimelo::shell::gtk
