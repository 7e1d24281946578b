// What the tray process and its window host say to each other, one JSON object per line, each
// with "op" naming it. Sizes and positions travel as [x, y] pairs. A line is at most
// LineChannel::kMaxLineBytes long: neither side sends a longer one (a page's request that
// would be longer is answered at once with an error), and a longer one received is skipped.
//
// tray -> host
//   build {window}                    build the window of a WindowDescription (JSON)
//   show|hide|minimize|unminimize|focus|startDragging {label}
//   setInnerSize {label, size}  setPosition {label, position}  (logical pixels)
//   setAlwaysOnTop|setSkipTaskbar {label, value}
//   startResizeDragging {label, direction}
//   send {label, message}             a message text for the page
//   close {label}                     destroy the window
//   reply {id, ok, text}              the answer to a request
//   ping {id}                         is the host's loop still turning? (answered by pong)
// host -> tray
//   pong {id}                         the answer to ping
//   request {id, label, builtin, cmd, args}   a page's call; args is JSON text
//   resized {label, size}             physical pixels
//   placed {label, position}          where the window manager put it, logical pixels
//   sound {playing}                   a page's sound began or ended: the host is kept meanwhile
//   destroyed {label}                 gone from outside (window manager, crashed page, failed
//   build)
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "shell/geometry.hpp"

namespace chimelo::shell::gtk::host_protocol {

inline nlohmann::json pair(double a, double b) {
  return nlohmann::json::array({a, b});
}

/// The [a, b] pair under `key`, or none.
inline std::optional<std::pair<double, double>> read_pair(const nlohmann::json& message,
                                                          const char* key) {
  auto it = message.find(key);
  if (it == message.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
      !(*it)[1].is_number()) {
    return std::nullopt;
  }
  return std::pair((*it)[0].get<double>(), (*it)[1].get<double>());
}

/// The text under `key`, or empty.
inline std::string text(const nlohmann::json& message, const char* key) {
  auto it = message.find(key);
  return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace chimelo::shell::gtk::host_protocol
