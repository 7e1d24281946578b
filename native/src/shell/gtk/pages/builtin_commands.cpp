/*
 * Carries out the shell's built-in page commands by testing the command name against each
 * supported name in turn. Typed arguments are read through Args, which keeps only the first
 * argument error, in the dispatcher's wording. Window commands act on the calling page's window
 * and answer JSON null or a small JSON value. Event commands check their arguments and emit
 * through the context.
 */
#include "shell/gtk/pages/builtin_commands.hpp"

#include <cmath>

namespace chimelo::shell::gtk {

namespace {

using json = nlohmann::json;

// Arguments read like the dispatcher's: "invalid args `key` for command `cmd`: reason".
class Args {
 public:
  explicit Args(const PageRequest& request) : request_(request) {}

  // Only finite JSON numbers are accepted, so NaN or infinity never reaches a window size or
  // position.
  std::optional<double> number(const char* key) {
    const json* value = find(key);
    if (!value || !value->is_number() || !std::isfinite(value->get<double>())) {
      return fail(key, "expected a number");
    }
    return value->get<double>();
  }
  std::optional<bool> boolean(const char* key) {
    const json* value = find(key);
    if (!value || !value->is_boolean()) return fail(key, "expected a boolean");
    return value->get<bool>();
  }
  std::optional<std::string> text(const char* key) {
    const json* value = find(key);
    if (!value || !value->is_string()) return fail(key, "expected a string");
    return value->get<std::string>();
  }
  const json* any(const char* key) { return find(key); }

  Reply error() const { return Reply::error(error_); }

 private:
  const json* find(const char* key) const {
    auto it = request_.args.find(key);
    return it == request_.args.end() ? nullptr : &*it;
  }
  // Only the first failure is recorded, so when width and height are both wrong the reply names
  // width. A key that is absent is reported as "missing field" instead of the given reason.
  std::nullopt_t fail(const char* key, const char* reason) {
    if (error_.empty()) {
      error_ = "invalid args `" + std::string(key) + "` for command `" + request_.cmd +
               "`: " + (find(key) ? reason : "missing field");
    }
    return std::nullopt;
  }

  const PageRequest& request_;
  std::string error_;
};

Reply done(const Status& status) {
  // A successful status answers JSON null; a failing one carries its error text.
  return status ? Reply::success("null") : Reply::error(status.error());
}

const Reply kNull = Reply::success("null");

}  // namespace

Reply run_builtin_command(WebWindow& window, BuiltinContext& context, const PageRequest& request) {
  const std::string& cmd = request.cmd;
  Args args(request);
  // The comma operator runs the window call and then returns the shared null reply.
  if (cmd == "window.show") return window.show(), kNull;
  if (cmd == "window.hide") return window.hide(), kNull;
  if (cmd == "window.minimize") return window.minimize(), kNull;
  if (cmd == "window.set_focus") return window.focus(), kNull;
  // Closing is handed to the context instead of happening here, because the page still waits for
  // this reply.
  if (cmd == "window.close") return context.close_after_reply(window.label()), kNull;
  if (cmd == "window.start_dragging") return done(window.start_dragging());
  if (cmd == "window.set_size") {
    auto width = args.number("width");
    auto height = args.number("height");
    if (!width || !height) return args.error();
    // Zero or negative sizes are refused after the number check; negative positions below are
    // accepted.
    if (*width <= 0 || *height <= 0) {
      return Reply::error("invalid args for command `window.set_size`: sizes must be positive");
    }
    window.set_inner_size({*width, *height});
    return kNull;
  }
  if (cmd == "window.set_position") {
    auto x = args.number("x");
    auto y = args.number("y");
    if (!x || !y) return args.error();
    window.set_position({*x, *y});
    return kNull;
  }
  if (cmd == "window.set_always_on_top") {
    auto value = args.boolean("value");
    if (!value) return args.error();
    window.set_always_on_top(*value);
    return kNull;
  }
  if (cmd == "window.start_resize_dragging") {
    auto direction = args.text("direction");
    if (!direction) return args.error();
    return done(window.start_resize_dragging(*direction));
  }
  if (cmd == "window.inner_size") {
    const PhysicalSize size = window.inner_size();
    return Reply::success(json{{"width", size.width}, {"height", size.height}}.dump());
  }
  if (cmd == "window.scale_factor") return Reply::success(json(window.scale_factor()).dump());
  if (cmd == "event.listen" || cmd == "event.unlisten") {
    // Listener lists live in the page; every page gets every event.
    if (!args.text("event")) return args.error();
    return kNull;
  }
  if (cmd == "event.emit") {
    auto name = args.text("event");
    if (!name) return args.error();
    const json* payload = args.any("payload");
    const std::string payload_json =
        payload ? payload->dump(-1, ' ', false, json::error_handler_t::replace) : "null";
    return done(context.emit_event(*name, payload_json));
  }
  // Any name not matched above is answered as unsupported.
  return Reply::error(cmd + " is not supported");
}

}  // namespace chimelo::shell::gtk
