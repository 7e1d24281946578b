#include "shell/gtk/host/line_channel.hpp"

#include <gio/gio.h>

#include <unistd.h>

#include <deque>
#include <string>

namespace chimelo::shell::gtk {

using json = nlohmann::json;

struct LineChannel::State {
  GSocket* socket = nullptr;
  GIOStream* stream = nullptr;
  GDataInputStream* in = nullptr;
  GCancellable* cancellable = g_cancellable_new();
  std::deque<std::string> out;
  bool writing = false;
  bool closed = false;
  OnMessage on_message;
  OnClosed on_closed;

  ~State() {
    if (in) g_object_unref(in);
    if (stream) g_object_unref(stream);
    if (socket) g_object_unref(socket);
    g_object_unref(cancellable);
  }

  void close() {
    if (closed) return;
    closed = true;
    g_cancellable_cancel(cancellable);
    if (socket) g_socket_close(socket, nullptr);
    out.clear();
  }

  // The other end went away or the socket failed: tell the owner once.
  void lost() {
    if (closed) return;
    close();
    auto notify = std::move(on_closed);
    on_message = nullptr;
    if (notify) notify();
  }
};

namespace {

using StatePtr = std::shared_ptr<LineChannel::State>;

// Each pending operation holds the state, so a channel deleted meanwhile is never touched.
gpointer hold(const StatePtr& state) {
  return new StatePtr(state);
}

StatePtr release(gpointer data) {
  auto* holder = static_cast<StatePtr*>(data);
  StatePtr state = std::move(*holder);
  delete holder;
  return state;
}

void read_next(const StatePtr& state);
void write_next(const StatePtr& state);

void on_line(GObject* source, GAsyncResult* result, gpointer data) {
  StatePtr state = release(data);
  GError* error = nullptr;
  gsize length = 0;
  char* line =
      g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result, &length, &error);
  g_clear_error(&error);
  if (state->closed) return g_free(line);
  if (!line) return state->lost();  // end of stream or a failed read
  json message = json::parse(std::string_view(line, length), nullptr, false);
  g_free(line);
  // A line that does not parse is skipped: the next one starts clean.
  if (!message.is_discarded() && state->on_message) {
    try {
      state->on_message(message);
    } catch (...) {
      // A handler's failure must not end the channel or escape into GLib.
    }
  }
  if (!state->closed) read_next(state);
}

void read_next(const StatePtr& state) {
  g_data_input_stream_read_line_async(state->in, G_PRIORITY_DEFAULT, state->cancellable, on_line,
                                      hold(state));
}

void on_written(GObject* source, GAsyncResult* result, gpointer data) {
  StatePtr state = release(data);
  GError* error = nullptr;
  const bool ok =
      g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &error);
  g_clear_error(&error);
  state->writing = false;
  if (state->closed) return;
  if (!ok) return state->lost();
  state->out.pop_front();
  write_next(state);
}

void write_next(const StatePtr& state) {
  if (state->writing || state->closed || state->out.empty()) return;
  state->writing = true;
  const std::string& text = state->out.front();
  g_output_stream_write_all_async(g_io_stream_get_output_stream(state->stream), text.data(),
                                  text.size(), G_PRIORITY_DEFAULT, state->cancellable, on_written,
                                  hold(state));
}

}  // namespace

LineChannel::LineChannel(int fd, OnMessage on_message, OnClosed on_closed)
    : state_(std::make_shared<State>()) {
  state_->on_message = std::move(on_message);
  state_->on_closed = std::move(on_closed);
  GError* error = nullptr;
  state_->socket = g_socket_new_from_fd(fd, &error);
  if (!state_->socket) {
    g_clear_error(&error);
    ::close(fd);
    // Reported from the loop, like any other loss, never from inside the constructor.
    StatePtr state = state_;
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<StatePtr*>(data))->lost();
          return G_SOURCE_REMOVE;
        },
        hold(state), [](gpointer data) { release(data); });
    return;
  }
  state_->stream = G_IO_STREAM(g_socket_connection_factory_create_connection(state_->socket));
  state_->in = g_data_input_stream_new(g_io_stream_get_input_stream(state_->stream));
  g_data_input_stream_set_newline_type(state_->in, G_DATA_STREAM_NEWLINE_TYPE_LF);
  read_next(state_);
}

LineChannel::~LineChannel() {
  state_->on_message = nullptr;
  state_->on_closed = nullptr;
  state_->close();
}

void LineChannel::send(const json& message) {
  if (state_->closed || !state_->stream) return;
  // Control characters are escaped in JSON text, so a message is always exactly one line.
  state_->out.push_back(message.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
  write_next(state_);
}

}  // namespace chimelo::shell::gtk
