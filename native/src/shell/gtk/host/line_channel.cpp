#include "shell/gtk/host/line_channel.hpp"

#include <gio/gio.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <string>
#include <thread>

#include "shell/gtk/host/memory_return.hpp"
#include "shell/gtk/main_thread.hpp"

namespace chimelo::shell::gtk {

using json = nlohmann::json;

struct LineChannel::State {
  int fd = -1;
  std::size_t max_line = kMaxLineBytes;
  GSocket* socket = nullptr;
  GIOStream* stream = nullptr;
  GCancellable* cancellable = g_cancellable_new();
  std::deque<std::string> out;
  bool writing = false;
  // Main thread: no handler runs after this is set.
  bool closed = false;
  // Set by the main thread to stop the reader.
  std::atomic<bool> stopping{false};
  std::thread reader;
  OnMessage on_message;
  OnClosed on_closed;
  OnOversized on_oversized;

  ~State() {
    if (stream) g_object_unref(stream);
    if (socket) g_object_unref(socket);
    g_object_unref(cancellable);
  }

  // Main thread. Stops the reader before the socket (and so its number) is let go.
  void close() {
    if (closed) return;
    closed = true;
    on_message = nullptr;
    on_oversized = nullptr;
    g_cancellable_cancel(cancellable);
    stopping = true;
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    if (reader.joinable()) reader.join();
    if (socket) {
      g_socket_close(socket, nullptr);
    } else if (fd >= 0) {
      ::close(fd);
    }
    fd = -1;
    out.clear();
  }

  // The other end went away or the socket failed: tell the owner once.
  void lost() {
    if (closed) return;
    auto notify = std::move(on_closed);
    close();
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

// --- reading, on the channel's own thread ---

void deliver(const StatePtr& state, std::shared_ptr<json> message, std::size_t bytes) {
  queue_on_main_thread([state, message = std::move(message), bytes] {
    if (state->closed || !state->on_message) return;
    try {
      state->on_message(*message);
    } catch (...) {
      // A handler's failure must not end the channel or escape into GLib.
    }
    if (bytes >= kLargeMessageBytes) give_back_memory_soon();
  });
}

void refuse(const StatePtr& state, std::size_t bytes) {
  queue_on_main_thread([state, bytes] {
    // The reader held up to the cap of it before it gave up.
    give_back_memory_soon();
    if (state->closed || !state->on_oversized) return;
    try {
      state->on_oversized(bytes);
    } catch (...) {
    }
  });
}

void complete_line(const StatePtr& state, std::string& line) {
  const std::size_t bytes = line.size();
  auto message = std::make_shared<json>(json::parse(line, nullptr, false));
  // Its memory goes now, not when the next line happens to be as long.
  std::string().swap(line);
  // A line that does not parse is skipped: the next one starts clean.
  if (!message->is_discarded()) deliver(state, std::move(message), bytes);
}

void read_lines(StatePtr state) {
  std::string line;
  std::size_t skipped = 0;  // bytes of an over-long line, while it is being skipped
  bool skipping = false;
  char buffer[64 * 1024];
  while (!state->stopping) {
    pollfd wait{state->fd, POLLIN, 0};
    if (::poll(&wait, 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const ssize_t got = ::recv(state->fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got <= 0) break;
    std::string_view chunk(buffer, static_cast<std::size_t>(got));
    while (!chunk.empty()) {
      const std::size_t end = chunk.find('\n');
      const std::string_view part = chunk.substr(0, end);
      if (skipping) {
        skipped += part.size();
      } else if (line.size() + part.size() > state->max_line) {
        skipping = true;
        skipped = line.size() + part.size();
        std::string().swap(line);
      } else {
        line.append(part);
      }
      if (end == std::string_view::npos) break;
      chunk.remove_prefix(end + 1);
      if (skipping) {
        refuse(state, skipped);
        skipping = false;
        skipped = 0;
      } else {
        complete_line(state, line);
      }
    }
  }
  if (state->stopping) return;
  queue_on_main_thread([state] { state->lost(); });
}

// --- writing, on the main loop ---

void write_next(const StatePtr& state);

void on_written(GObject* source, GAsyncResult* result, gpointer data) {
  StatePtr state = release(data);
  GError* error = nullptr;
  const bool ok =
      g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &error);
  g_clear_error(&error);
  state->writing = false;
  if (state->closed) return;
  if (!ok) return state->lost();
  const bool large = state->out.front().size() >= kLargeMessageBytes;
  state->out.pop_front();
  if (large) give_back_memory_soon();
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

LineChannel::LineChannel(int fd, OnMessage on_message, OnClosed on_closed, OnOversized on_oversized,
                         std::size_t max_line_bytes)
    : state_(std::make_shared<State>()) {
  state_->fd = fd;
  state_->max_line = max_line_bytes;
  state_->on_message = std::move(on_message);
  state_->on_closed = std::move(on_closed);
  state_->on_oversized = std::move(on_oversized);
  GError* error = nullptr;
  state_->socket = g_socket_new_from_fd(fd, &error);
  if (!state_->socket) {
    g_clear_error(&error);
    // Reported from the loop, like any other loss, never from inside the constructor.
    StatePtr state = state_;
    queue_on_main_thread([state] { state->lost(); });
    return;
  }
  state_->stream = G_IO_STREAM(g_socket_connection_factory_create_connection(state_->socket));
  state_->reader = std::thread(read_lines, state_);
}

LineChannel::~LineChannel() {
  state_->on_closed = nullptr;
  state_->close();
}

Status LineChannel::send(const json& message) {
  if (state_->closed || !state_->stream) return Status::failure("the channel is closed");
  // Control characters are escaped in JSON text, so a message is always exactly one line.
  std::string line = message.dump(-1, ' ', false, json::error_handler_t::replace);
  if (line.size() > state_->max_line) {
    return Status::failure("the message is too large (" + std::to_string(line.size()) +
                           " bytes; at most " + std::to_string(state_->max_line) + ")");
  }
  line.push_back('\n');
  state_->out.push_back(std::move(line));
  write_next(state_);
  return Status::success();
}

}  // namespace chimelo::shell::gtk
