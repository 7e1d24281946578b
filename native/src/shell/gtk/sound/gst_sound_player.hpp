// The window host's sound player: GStreamer's playbin reads the file as it plays, so a file of
// any size begins at once and holds a few buffers of memory, never the whole file.
//
// Each sound has a thread of its own that does every GStreamer call for it: building, starting
// and tearing down the pipeline, all of which can wait on the sound server (a server that
// accepts and never answers holds a state change for its connect timeout, half a minute). The
// main thread only asks and hears: a sound that is replaced or stopped is left to its thread
// to end whenever it can, never waited on, so the host's loop turns whatever the sound does.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <glib.h>

#include "shell/gtk/sound/sound_player.hpp"

namespace chimelo::shell::gtk {

class GstSoundPlayer final : public SoundPlayer {
 public:
  /// A sound that has not begun by then is given up (a stuck read, decoder or sound server),
  /// so a file's toast still gets the beep and the host is not held for it. Generous: a busy
  /// machine can take seconds for the first sound.
  static constexpr std::chrono::milliseconds kStartLimit{10000};
  /// A sound that began and then stops moving for this long is given up: its sink is stuck.
  static constexpr std::chrono::milliseconds kStallLimit{10000};
  /// Sounds whose threads are still ending; with this many stuck, a new one is refused at once
  /// rather than adding another thread that would only wait on the same server.
  static constexpr int kMaxEnding = 8;

  /// `audio_sink` describes the element that sounds (gst-launch syntax); empty: GStreamer's
  /// own choice for this desktop.
  explicit GstSoundPlayer(std::string audio_sink = {},
                          std::chrono::milliseconds start_limit = kStartLimit,
                          std::chrono::milliseconds stall_limit = kStallLimit);
  GstSoundPlayer(const GstSoundPlayer&) = delete;
  GstSoundPlayer& operator=(const GstSoundPlayer&) = delete;
  /// Lets the sound go to its thread and returns at once.
  ~GstSoundPlayer() override;

  void play(const std::string& path, Started started) override;
  void beep() override;
  void stop() override;
  void on_playing_changed(PlayingChanged changed) override {
    playing_changed_ = std::move(changed);
  }

  /// Sound threads of every player that have not ended yet (a stuck one stays counted).
  static int threads_running();

 private:
  struct Job;
  struct Link;
  struct Note;
  enum class Heard { began, moved, ended, failed };

  /// A sound's thread: plays `job` until it ends, fails or is let go.
  static void run(const std::shared_ptr<Job>& job);
  /// Tells the player, on its main context, what `job`'s thread saw.
  static void post(const Job& job, Heard kind, std::string why);

  /// Leaves what plays to its thread; a start it still owes is answered with `answer`.
  void finish(Status answer);
  void set_playing(bool playing);
  void begin(bool beep, std::string path, Started started);
  /// What the current sound's thread said.
  void heard(const Note& note);
  /// Gives up the current sound if it shows no progress within `limit`.
  void watch(std::chrono::milliseconds limit);

  std::string audio_sink_;
  std::chrono::milliseconds start_limit_;
  std::chrono::milliseconds stall_limit_;
  GMainContext* context_;
  std::shared_ptr<Link> link_;
  PlayingChanged playing_changed_;
  std::shared_ptr<Job> current_;
  Started started_;
  guint watchdog_ = 0;
  bool began_ = false;
  std::uint64_t next_id_ = 1;
  bool playing_ = false;
};

}  // namespace chimelo::shell::gtk
