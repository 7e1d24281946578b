// The window host's sound player: GStreamer's playbin reads the file as it plays, so a file of
// any size begins at once and holds a few buffers of memory, never the whole file.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "shell/gtk/sound/sound_player.hpp"

namespace chimelo::shell::gtk {

class GstSoundPlayer final : public SoundPlayer {
 public:
  /// A file that has not begun by then is given up (a stuck read or decoder), so its toast
  /// still gets the beep. Generous: a busy machine can take seconds for the first sound.
  static constexpr std::chrono::milliseconds kStartLimit{10000};

  /// `audio_sink` describes the element that sounds (gst-launch syntax); empty: GStreamer's
  /// own choice for this desktop.
  explicit GstSoundPlayer(std::string audio_sink = {},
                          std::chrono::milliseconds start_limit = kStartLimit);
  GstSoundPlayer(const GstSoundPlayer&) = delete;
  GstSoundPlayer& operator=(const GstSoundPlayer&) = delete;
  ~GstSoundPlayer() override;

  void play(const std::string& path, Started started) override;
  void stop() override;
  void on_playing_changed(PlayingChanged changed) override {
    playing_changed_ = std::move(changed);
  }

 private:
  struct Playback;

  /// Ends the current playback; a start it still owes is answered with `answer`.
  void finish(Status answer);
  void set_playing(bool playing);
  Status start(const std::string& path);

  std::string audio_sink_;
  std::chrono::milliseconds start_limit_;
  PlayingChanged playing_changed_;
  std::unique_ptr<Playback> current_;
  bool playing_ = false;
};

}  // namespace chimelo::shell::gtk
