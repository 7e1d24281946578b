/*
 * Reads the tray's messages one at a time through handle, which answers ping, builds windows,
 * settles pending page requests by id, and otherwise applies an operation to the window named by
 * "label". Windows live in windows_ under their label, with the serial the tray gave at build, and
 * tell stamps both onto everything sent about a window. Page calls that are not sounds go through
 * forward, which keeps their Responder in pending_ under a fresh id until a "reply" with that id
 * comes back. Sounds play on the SoundPlayer here, and each change in whether one plays is sent to
 * the tray.
 */
#include "shell/gtk/host/window_host.hpp"

#include <cstdint>
#include <iostream>
#include <utility>

#include "shell/gtk/host/window_description_json.hpp"
#include "shell/gtk/host/window_host_protocol.hpp"
#include "shell/gtk/main_thread.hpp"

namespace chimelo::shell::gtk {

namespace {

using json = nlohmann::json;
using host_protocol::pair;
using host_protocol::read_pair;
using host_protocol::text;

// The last position reported for one window, owned by its configure-event connection. Starting at
// INT32_MIN makes the first configure event report even a window at 0,0.
struct Placement {
  WindowHost* host;
  std::string label;
  int x = INT32_MIN;
  int y = INT32_MIN;
};

}  // namespace

// The channel calls handle for each message, runs `ended` when the tray's end goes, and logs and
// skips a line over the size limit.
WindowHost::WindowHost(const AppContext& context, WebViews& views, SoundPlayer& sound, int fd,
                       std::function<void()> ended)
    : context_(context),
      views_(views),
      sound_(sound),
      channel_(
          fd, [this](json& message) { handle(message); }, [ended = std::move(ended)] { ended(); },
          [](std::size_t bytes) {
            std::cerr << "window host: a message of " << bytes
                      << " bytes from the program was too large and was skipped" << std::endl;
          }) {
  // The tray keeps this process while a sound plays, so that no sound is cut when the last
  // window hides.
  sound_.on_playing_changed([this](bool playing) {
    channel_.send({{"op", "sound"}, {"playing", playing}});
  });
}

// The sound callback captures this object, so it is cleared before the object goes; the windows
// are destroyed here, in the body, while every member still exists.
WindowHost::~WindowHost() {
  sound_.on_playing_changed(nullptr);
  windows_.clear();
}

// A message without a text "op" gets an empty op, misses every branch below and, after the label
// lookup, does nothing.
void WindowHost::handle(json& message) {
  const std::string op = text(message, "op");
  // The program asks whether this loop still turns.
  if (op == "ping") {
    channel_.send({{"op", "pong"}, {"id", message.value("id", std::uint64_t{0})}});
    return;
  }
  if (op == "build") {
    return build(message.value("serial", std::uint64_t{0}), message.value("window", json()));
  }
  if (op == "reply") {
    // An id not in pending_ (already answered, or never sent) is ignored; each Responder runs at
    // most once because it is erased before it is called.
    auto it = pending_.find(message.value("id", std::uint64_t{0}));
    if (it == pending_.end()) return;
    Responder reply = std::move(it->second);
    pending_.erase(it);
    auto text_it = message.find("text");
    // A missing or non-text "text" gives an empty answer, and a missing "ok" makes the reply an
    // error.
    std::string answer = text_it != message.end() && text_it->is_string()
                             ? std::move(text_it->get_ref<std::string&>())
                             : std::string();
    return reply(message.value("ok", false) ? Reply::success(std::move(answer))
                                            : Reply::error(std::move(answer)));
  }

  // Every remaining op needs a known label: a message for a window already closed, or an unknown
  // op, is dropped silently.
  const std::string label = text(message, "label");
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  WebWindow& window = *it->second.window;
  if (op == "show") return window.show();
  if (op == "hide") return window.hide();
  if (op == "minimize") return window.minimize();
  if (op == "unminimize") return window.unminimize();
  if (op == "focus") return window.focus();
  // A missing "time" is passed on as 0.
  if (op == "returnFocus") return window.return_focus(message.value("time", std::uint32_t{0}));
  if (op == "startDragging") return (void)window.start_dragging();
  if (op == "startResizeDragging") {
    return (void)window.start_resize_dragging(text(message, "direction"));
  }
  if (op == "setInnerSize") {
    // A "size" or "position" that is not a pair of two numbers is ignored, as read_pair returns
    // none.
    if (auto size = read_pair(message, "size")) window.set_inner_size({size->first, size->second});
    return;
  }
  if (op == "setPosition") {
    if (auto at = read_pair(message, "position")) window.set_position({at->first, at->second});
    return;
  }
  if (op == "setAlwaysOnTop") return window.set_always_on_top(message.value("value", false));
  if (op == "setSkipTaskbar") return window.set_skip_taskbar(message.value("value", false));
  if (op == "setMessageBoxTexts") {
    if (auto texts = message_box_texts_from_json(message.value("texts", json()))) {
      window.set_message_box_texts(*texts);
    }
    return;
  }
  if (op == "send") return window.send(text(message, "message"));
  if (op == "close") {
    // Erasing the entry destroys its WebWindow through the unique_ptr.
    windows_.erase(it);
    return;
  }
}

// Fails without sending for an unknown label; otherwise adds the label and the serial given at
// build, overwriting any the caller set.
Status WindowHost::tell(const std::string& label, json message) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return Status::failure("no window with that label");
  message["label"] = label;
  message["serial"] = it->second.serial;
  return channel_.send(message);
}

// A description that does not parse is only logged, as there is no label to report; a duplicate
// label or a failed make_window is logged and answered with "destroyed" carrying this build's
// serial.
void WindowHost::build(std::uint64_t serial, const json& window) {
  auto description = window_description_from_json(window);
  if (!description.ok()) {
    std::cerr << "window host: " << description.error() << std::endl;
    return;
  }
  const std::string label = description.value().label;
  auto built = windows_.contains(label)
                   ? Result<std::unique_ptr<WebWindow>>::failure("a window labelled " + label +
                                                                 " already exists")
                   : views_.make_window(context_, *this, *this, description.value());
  if (!built.ok()) {
    std::cerr << "window host: " << built.error() << std::endl;
    channel_.send({{"op", "destroyed"}, {"label", label}, {"serial", serial}});
    return;
  }
  // Read before the pointer is moved into the map, which empties `built`.
  GtkWindow* toplevel = built.value()->gtk_window();
  windows_.emplace(label, Hosted{std::move(built).value(), serial});
  // Where the window manager puts the window, for the tray's monitor look-ups.
  if (!toplevel) return;
  // One Placement per connection; the destroy-notify deletes it when the handler is disconnected,
  // so it lasts as long as the toplevel's signal.
  g_signal_connect_data(
      toplevel, "configure-event", G_CALLBACK(on_configure), new Placement{this, label},
      [](gpointer data, GClosure*) { delete static_cast<Placement*>(data); }, GConnectFlags(0));
}

// Reports only changes: a configure from (100, 50) to (100, 50), e.g. a resize, sends nothing; a
// move to (120, 50) sends placed [120, 50]. Returning FALSE lets GTK's own handlers still see the
// event.
gboolean WindowHost::on_configure(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* placement = static_cast<Placement*>(data);
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
  if (x != placement->x || y != placement->y) {
    placement->x = x;
    placement->y = y;
    placement->host->tell(placement->label, {{"op", "placed"}, {"position", pair(x, y)}});
  }
  return FALSE;
}

// Ids start at 1 and only grow. The Responder is stored only after the send succeeded, so a
// refused send is answered at once and leaves nothing pending.
void WindowHost::forward(std::string_view label, bool builtin, std::string_view cmd,
                         std::string args_json, Responder reply) {
  if (!windows_.contains(label)) return reply(Reply::error("no window with that label"));
  const std::uint64_t id = next_id_++;
  Status sent = tell(std::string(label), {{"op", "request"},
                                          {"id", id},
                                          {"builtin", builtin},
                                          {"cmd", std::string(cmd)},
                                          {"args", std::move(args_json)}});
  // Refused here, before it is sent, with the reason: the program would skip it unanswered.
  if (!sent.ok()) return reply(Reply::error(std::string(cmd) + ": " + sent.error()));
  pending_.emplace(id, std::move(reply));
}

void WindowHost::dispatch_app_command(std::string_view label, std::string_view cmd,
                                      std::string args_json, Responder reply) {
  forward(label, false, cmd, std::move(args_json), std::move(reply));
}

// The three sound commands are answered here; every other command goes to the tray with builtin
// set.
void WindowHost::run_builtin(std::string_view label, const PageRequest& request, Responder reply) {
  // Sounds play here, beside the pages: the tray never loads the media framework.
  if (request.cmd == "sound.play") return play_sound(request.args, std::move(reply));
  // Answered at once: the page never waits on the sound system.
  if (request.cmd == "sound.beep") {
    sound_.beep();
    return reply(Reply::success("null"));
  }
  if (request.cmd == "sound.stop") {
    sound_.stop();
    return reply(Reply::success("null"));
  }
  // Compact JSON text; invalid UTF-8 in the args is replaced instead of making dump throw.
  forward(label, true, request.cmd,
          request.args.dump(-1, ' ', false, json::error_handler_t::replace), std::move(reply));
}

// A missing or non-text "path" is answered with an error without touching the player.
void WindowHost::play_sound(const json& args, Responder reply) {
  auto path = args.find("path");
  if (path == args.end() || !path->is_string()) {
    return reply(Reply::error("sound.play: the path must be a text"));
  }
  // Answered once the sound is heard or has failed: the page beeps in its place.
  sound_.play(path->get<std::string>(), [reply = std::move(reply)](Status begun) {
    reply(begun.ok() ? Reply::success("null") : Reply::error(begun.error()));
  });
}

// tell runs before the erase because it needs the entry for the serial. The pointer is released so
// the erase does not delete the window it was called from.
void WindowHost::window_destroyed(const std::string& label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  tell(label, {{"op", "destroyed"}});
  // Inside the window's own callback: delete it from a fresh main-loop turn.
  WebWindow* window = it->second.window.release();
  windows_.erase(it);
  queue_on_main_thread([window] { delete window; });
}

// Like every tell, nothing is sent when the label is no longer hosted.
void WindowHost::window_resized(const std::string& label, PhysicalSize size) {
  tell(label, {{"op", "resized"}, {"size", pair(size.width, size.height)}});
}

}  // namespace chimelo::shell::gtk
