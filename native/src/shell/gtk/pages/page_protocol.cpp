/*
 * Builds and reads the JSON texts exchanged with a page. Requests are parsed into an id, a command
 * and object args. Replies and event messages are assembled by joining pieces that are already
 * valid JSON, and any piece that arrives as raw text is validated first. delivery_script wraps a
 * finished message as an ASCII-only string literal.
 */
#include "shell/gtk/pages/page_protocol.hpp"

#include "settings/json_read.hpp"
#include "settings/json_write.hpp"

namespace chimelo::shell::gtk {

namespace {

using json = nlohmann::json;

std::string dump(const json& value, bool ascii = false) {
  // Output is compact, invalid UTF-8 is replaced instead of throwing, and ascii escapes every
  // non-ASCII character.
  return value.dump(-1, ' ', ascii, json::error_handler_t::replace);
}

}  // namespace

// The request object and its argument object wrap a value (the settings) that may nest as
// deep as the settings file allows.
constexpr int kRequestEnvelopeDepth = 2;

Result<PageRequest> parse_page_request(std::string_view text) {
  auto parsed = parse_json_text(text, kMaxJsonDepth + kRequestEnvelopeDepth);
  if (!parsed) return Result<PageRequest>::failure("malformed request: " + parsed.error());
  json& doc = parsed.value();
  if (!doc.is_object()) return Result<PageRequest>::failure("malformed request: not an object");
  PageRequest request;
  // Any JSON value is kept as the id. A missing id leaves it as a default-constructed null.
  if (auto id = doc.find("id"); id != doc.end()) request.id = std::move(*id);
  auto cmd = doc.find("cmd");
  // An empty string counts as no command, as does any non-string value.
  if (cmd == doc.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty()) {
    return Result<PageRequest>::failure("malformed request: no command name");
  }
  request.cmd = cmd->get<std::string>();
  auto args = doc.find("args");
  if (args == doc.end() || args->is_null()) {
    request.args = json::object();
  } else if (args->is_object()) {
    request.args = std::move(*args);
  } else {
    return Result<PageRequest>::failure("malformed request: args must be an object");
  }
  return Result<PageRequest>::of(std::move(request));
}

std::string args_text(const PageRequest& request) {
  return json_to_compact_text(request.args);
}

json request_id_of(std::string_view text) {
  auto parsed = parse_json_text(text);
  // Unreadable text or a non-object yields a null id, so the refusal reply still has an id field.
  if (!parsed || !parsed->is_object()) return nullptr;
  auto id = parsed->find("id");
  return id == parsed->end() ? json(nullptr) : *id;
}

std::string reply_text(const json& id, const Reply& reply) {
  std::string out = "{\"id\":" + dump(id);
  // A successful reply's text is spliced in raw, so it is checked first. A failure's text is
  // quoted as a JSON string.
  if (reply.ok && json::accept(reply.text)) {
    out += ",\"ok\":true,\"result\":";
    out += reply.text;
  } else {
    out += ",\"ok\":false,\"error\":";
    out += dump(json(reply.ok ? std::string("the command answered malformed JSON") : reply.text));
  }
  out += "}";
  return out;
}

Result<std::string> event_message(std::string_view name, std::string_view payload_json,
                                  std::optional<std::string_view> window) {
  if (!json::accept(payload_json)) {
    return Result<std::string>::failure("event payload is not valid JSON");
  }
  std::string out = "{\"event\":" + dump(json(std::string(name)));
  out += ",\"payload\":";
  // The payload was validated above, so splicing it in keeps the message valid JSON.
  out += payload_json;
  out += ",\"window\":";
  out += window ? dump(json(std::string(*window))) : "null";
  out += "}";
  return Result<std::string>::of(std::move(out));
}

std::string delivery_script(std::string_view message) {
  return "window.__SHELL_DELIVER__ && window.__SHELL_DELIVER__(" +
         dump(json(std::string(message)), true) + ");";
}

}  // namespace chimelo::shell::gtk
