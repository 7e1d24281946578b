// The texts that travel between a page's transport and the shell:
//   request  {"id":N,"cmd":"<name>","args":{...}}
//   reply    {"id":N,"ok":true,"result":<json>} or {"id":N,"ok":false,"error":"<text>"}
//   message  {"event":"<name>","payload":<json>,"window":null|"<label>"}
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/app_hooks.hpp"
#include "shell/status.hpp"

namespace chimelo::shell::gtk {

struct PageRequest {
  nlohmann::json id;  ///< echoed in the reply as it came
  std::string cmd;
  nlohmann::json args;  ///< always an object
};

/// Reads a request text. A missing or null `args` is an empty object; anything but an object
/// is refused, as is a missing or non-text `cmd`. The depth of nesting is limited.
Result<PageRequest> parse_page_request(std::string_view text);

/// The request's arguments as compact JSON text for the app's dispatcher. Written by the
/// settings writer, which copies long plain texts (an image as a data URL) in whole runs.
std::string args_text(const PageRequest& request);

/// The request's `id` when the text has a readable one (for the reply to a refused request).
nlohmann::json request_id_of(std::string_view text);

/// The reply text for `reply`. A result that is not valid JSON turns into an error reply.
std::string reply_text(const nlohmann::json& id, const Reply& reply);

/// The message text of an event. Fails when `payload_json` is not valid JSON.
Result<std::string> event_message(std::string_view name, std::string_view payload_json,
                                  std::optional<std::string_view> window);

/// Script that hands `message` to the page's transport. The message goes in as a JSON string
/// literal (ASCII only), so nothing in it is ever read as code.
std::string delivery_script(std::string_view message);

}  // namespace chimelo::shell::gtk
