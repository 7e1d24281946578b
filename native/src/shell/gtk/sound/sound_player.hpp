// What plays the pages' sounds in the window host: one sound at a time, a file streamed as it
// plays (never read whole) or the built-in beep. Main thread only, and it never waits there on
// the sound system: a stuck sound server silences the sound, never the loop.
#pragma once

#include <functional>
#include <string>

#include "shell/status.hpp"

namespace chimelo::shell::gtk {

class SoundPlayer {
 public:
  /// Hears once whether a play began: success once the file sounds, or why it cannot.
  using Started = std::function<void(Status)>;
  /// Hears each change between playing and silent.
  using PlayingChanged = std::function<void(bool playing)>;

  virtual ~SoundPlayer() = default;
  /// Stops what plays and plays the file at `path` to its end. A play that is replaced before
  /// it began hears success: nothing failed, a newer sound took its place.
  virtual void play(const std::string& path, Started started) = 0;
  /// Stops what plays and plays the built-in beep (in place of a file that cannot play, or
  /// for a reminder without one).
  virtual void beep() = 0;
  /// Stops what plays, if anything.
  virtual void stop() = 0;
  virtual void on_playing_changed(PlayingChanged changed) = 0;
};

}  // namespace chimelo::shell::gtk
