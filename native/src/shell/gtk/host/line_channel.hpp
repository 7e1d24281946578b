// Messages between the tray process and its window host: one JSON document per line over a
// connected stream socket. Lines are read and parsed on a thread of the channel's own and
// handed to the main loop whole, and writes go out asynchronously, so neither side's loop ever
// waits for the other or stalls on a large message. A line longer than the channel's cap is
// skipped to its end, so the next line is read whole again.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "shell/status.hpp"

namespace chimelo::shell::gtk {

class LineChannel {
 public:
  /// The largest line either side sends or takes: a theme of 8 MiB (the pages' own limit),
  /// escaped twice on its way (as an argument text inside a message), with room to spare; and
  /// the whole settings, which the store keeps to 15 MiB of compact text, escaped once.
  static constexpr std::size_t kMaxLineBytes = 32u << 20;

  /// A message, on the main thread; the handler may take what it needs out of it.
  using OnMessage = std::function<void(nlohmann::json& message)>;
  /// The other end closed the socket or it failed; nothing arrives after this.
  using OnClosed = std::function<void()>;
  /// A line of `bytes` bytes was longer than the cap and was skipped.
  using OnOversized = std::function<void(std::size_t bytes)>;

  /// Takes over `fd`, a connected stream socket. Main thread only.
  LineChannel(int fd, OnMessage on_message, OnClosed on_closed, OnOversized on_oversized = nullptr,
              std::size_t max_line_bytes = kMaxLineBytes);
  LineChannel(const LineChannel&) = delete;
  LineChannel& operator=(const LineChannel&) = delete;
  /// Closes the socket at once (the other end reads its end); calls nothing after.
  ~LineChannel();

  /// Queues a message; they go out in order. Fails, sending nothing, for a message longer than
  /// the cap (the other end would refuse it) or once the channel is closed.
  Status send(const nlohmann::json& message);

  /// The socket, its reader and its queue; shared with the operations in flight, which may end
  /// after the channel is gone.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace chimelo::shell::gtk
