// Messages between the tray process and its window host: one JSON document per line over a
// connected stream socket, read and written asynchronously on the main loop, so neither side
// ever waits for the other.
#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

namespace chimelo::shell::gtk {

class LineChannel {
 public:
  using OnMessage = std::function<void(const nlohmann::json& message)>;
  /// The other end closed the socket or it failed; nothing arrives after this.
  using OnClosed = std::function<void()>;

  /// Takes over `fd`, a connected stream socket. Main thread only.
  LineChannel(int fd, OnMessage on_message, OnClosed on_closed);
  LineChannel(const LineChannel&) = delete;
  LineChannel& operator=(const LineChannel&) = delete;
  /// Closes the socket at once (the other end reads its end); calls nothing after.
  ~LineChannel();

  /// Queues a message; they go out in order.
  void send(const nlohmann::json& message);

  /// The socket and its queue; shared with the operations in flight, which may end after the
  /// channel is gone.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace chimelo::shell::gtk
