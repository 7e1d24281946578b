/*
 * Plays one sound at a time through playbin, and each sound runs on a detached thread that makes
 * every GStreamer call for it. begin() lets the current Job go, creates a new one with a fresh id,
 * arms a start watchdog and spawns run(). The thread posts Notes back to the player's main
 * context, where heard() matches them by id and drops those from replaced jobs. A Link shared by
 * the player and its jobs is cleared by the destructor, so notes that arrive after the player is
 * gone are discarded. finish() lets a job go through a flag and a bus message and never joins its
 * thread.
 */
#include "shell/gtk/sound/gst_sound_player.hpp"

#include <gst/gst.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "shell/gtk/pages/local_file.hpp"
#include "shell/gtk/sound/beep_tone.hpp"

namespace chimelo::shell::gtk {

namespace {

// playbin's GstPlayFlags: audio only, so a file with pictures decodes none of them.
constexpr guint kPlayAudioOnly = 1u << 1;
// How often a sound's thread looks whether it is still moving (and whether it was let go).
constexpr GstClockTime kLookInterval = 250 * GST_MSECOND;

// Counts live sound threads across every player. begin() increments it before spawning, and the
// thread decrements it after dropping its Job, so a stuck thread stays counted toward kMaxEnding.
std::atomic<int> threads_running_{0};

// Initialises GStreamer once per process under a mutex, on whichever sound thread arrives first. A
// failure leaves initialised false, so the next sound tries again.
Status gstreamer_ready() {
  static std::mutex mutex;
  static bool initialised = false;
  std::lock_guard lock(mutex);
  if (initialised) return Status::success();
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return Status::failure("GStreamer did not start: " + message);
  }
  initialised = true;
  return Status::success();
}

// The beep reaches playbin as raw samples through the appsrc that "appsrc://" makes.
void feed_beep(GstElement* source, guint, gpointer) {
  // need-data can fire more than once; the flag stored on the appsrc pushes the tone once,
  // followed by end-of-stream.
  if (g_object_get_data(G_OBJECT(source), "chimelo-fed")) return;
  g_object_set_data(G_OBJECT(source), "chimelo-fed", GINT_TO_POINTER(1));
  // Built once on first use; gst_buffer_new_memdup copies it into each beep's buffer.
  static const std::vector<std::int16_t> tone = beep_tone();
  const gsize bytes = tone.size() * sizeof(std::int16_t);
  GstBuffer* buffer = gst_buffer_new_memdup(tone.data(), bytes);
  GST_BUFFER_PTS(buffer) = 0;
  // The duration is samples × one second ÷ rate, so 18522 samples at 44100 Hz gives 420 ms.
  GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(tone.size(), GST_SECOND, kBeepRate);
  GstFlowReturn flow = GST_FLOW_OK;
  g_signal_emit_by_name(source, "push-buffer", buffer, &flow);
  gst_buffer_unref(buffer);
  g_signal_emit_by_name(source, "end-of-stream", &flow);
}

void set_up_beep_source(GstElement*, GstElement* source, gpointer) {
  GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                                      G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, kBeepRate,
                                      "channels", G_TYPE_INT, 1, nullptr);
  g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, nullptr);
  gst_caps_unref(caps);
  g_signal_connect(source, "need-data", G_CALLBACK(feed_beep), nullptr);
}

}  // namespace

/// Who hears a sound's thread: the player while it lives. Main thread only.
struct GstSoundPlayer::Link {
  // Set by the constructor and cleared by the destructor. Notes read it on the main context, so
  // null means the player is gone.
  GstSoundPlayer* player = nullptr;
};

/// One sound, shared by the player and the thread that plays it.
struct GstSoundPlayer::Job {
  // heard() compares this with current_'s id, so notes from a replaced sound are ignored.
  std::uint64_t id = 0;
  bool beep = false;
  /// The file, when not the beep.
  std::string path;
  // Copied from the player, so the thread never reads player state.
  std::string audio_sink;
  std::shared_ptr<Link> link;
  // A reference taken in begin() and dropped with the Job, so the context outlives every note the
  // thread posts.
  GMainContext* context = nullptr;

  // Guards let_go and bus, which the main thread writes through let_it_go() while the sound thread
  // reads them.
  std::mutex mutex;
  bool let_go = false;
  /// The pipeline's bus while it runs, to wake the thread when the sound is let go.
  GstBus* bus = nullptr;

  ~Job() { g_main_context_unref(context); }

  bool was_let_go() {
    std::lock_guard lock(mutex);
    return let_go;
  }
  /// The player no longer wants it: the thread ends it as soon as it can. Never waits.
  void let_it_go() {
    std::lock_guard lock(mutex);
    let_go = true;
    // The application message wakes gst_bus_timed_pop at once rather than after up to a look
    // interval. If there is no bus yet, the thread sees let_go at its next check.
    if (bus)
      gst_bus_post(bus, gst_message_new_application(nullptr, gst_structure_new_empty("end")));
  }
};

/// What a sound's thread tells the player, on the player's main context.
struct GstSoundPlayer::Note {
  std::shared_ptr<Link> link;
  std::uint64_t id;
  Heard kind;
  std::string why;
};

// Captures the thread-default main context at construction. Notes and the watchdog run there, so
// the player belongs to the thread that was current when it was made.
GstSoundPlayer::GstSoundPlayer(std::string audio_sink, std::chrono::milliseconds start_limit,
                               std::chrono::milliseconds stall_limit)
    : audio_sink_(std::move(audio_sink)),
      start_limit_(start_limit),
      stall_limit_(stall_limit),
      context_(g_main_context_ref_thread_default()),
      link_(std::make_shared<Link>(Link{this})) {}

// Answers any pending start with success and lets the job go, then cuts the link so notes still
// queued find no player.
GstSoundPlayer::~GstSoundPlayer() {
  playing_changed_ = nullptr;
  finish(Status::success());
  link_->player = nullptr;
  g_main_context_unref(context_);
}

int GstSoundPlayer::threads_running() {
  return threads_running_.load();
}

void GstSoundPlayer::play(const std::string& path, Started started) {
  begin(false, path, std::move(started));
}

void GstSoundPlayer::beep() {
  begin(true, {}, nullptr);
}

void GstSoundPlayer::stop() {
  finish(Status::success());
  set_playing(false);
}

// Ending the previous sound first answers its pending start with success, as the interface
// promises for a replaced play.
void GstSoundPlayer::begin(bool beep, std::string path, Started started) {
  finish(Status::success());
  // With kMaxEnding threads still alive, the play is refused before any job or thread exists.
  if (threads_running_.load() >= kMaxEnding) {
    set_playing(false);
    if (started) started(Status::failure("the sound system does not answer"));
    return;
  }
  auto job = std::make_shared<Job>();
  job->id = next_id_++;
  job->beep = beep;
  job->path = std::move(path);
  job->audio_sink = audio_sink_;
  job->link = link_;
  job->context = g_main_context_ref(context_);
  current_ = job;
  started_ = std::move(started);
  began_ = false;
  // Start watchdog: if no began note arrives within start_limit_, the sound is given up.
  watch(start_limit_);
  set_playing(true);
  // Incremented before the thread exists so the count never runs low. If thread creation throws,
  // the increment is undone and the failure arrives later as a queued note, like any other.
  ++threads_running_;
  try {
    // The lambda holds its own shared_ptr, so the Job outlives the player's reference. That copy
    // is released before the counter drops.
    std::thread([job]() mutable {
      run(job);
      job.reset();
      --threads_running_;
    }).detach();
  } catch (const std::system_error& error) {
    --threads_running_;
    post(*job, Heard::failed, std::string("no thread for the sound: ") + error.what());
  }
}

void GstSoundPlayer::post(const Job& job, Heard kind, std::string why) {
  // The idle source owns the Note, and its destroy notify frees it whether the callback ran or
  // not.
  auto* note = new Note{job.link, job.id, kind, std::move(why)};
  // Always queued, never run here: the player is the main thread's.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        auto* note = static_cast<Note*>(data);
        // Reads the player through the link, which is null after the destructor, so a late note
        // touches nothing.
        if (GstSoundPlayer* player = note->link->player) player->heard(*note);
        return G_SOURCE_REMOVE;
      },
      note, [](gpointer data) { delete static_cast<Note*>(data); });
  g_source_attach(source, job.context);
  g_source_unref(source);
}

// Failures before the pipeline exists are posted and leave nothing to release.
void GstSoundPlayer::run(const std::shared_ptr<Job>& job) {
  auto fail = [&](std::string why) { post(*job, Heard::failed, std::move(why)); };
  // A job replaced before its thread got going builds nothing.
  if (job->was_let_go()) return;
  if (!job->beep) {
    auto checked = checked_local_path(job->path);
    if (!checked.ok()) return fail(checked.error());
    // The same rules as a page's file address: a regular file, not a device or a system file.
    if (auto file = open_local_file(checked.value()); !file.ok()) return fail(file.error());
  }
  if (Status ready = gstreamer_ready(); !ready.ok()) return fail(ready.error());

  // The beep plays from the appsrc that is set up in source-setup; a file reaches playbin as a
  // file URI.
  std::string uri = "appsrc://";
  if (!job->beep) {
    GError* error = nullptr;
    gchar* address = g_filename_to_uri(job->path.c_str(), nullptr, &error);
    if (!address) {
      std::string message = error ? error->message : "unknown error";
      g_clear_error(&error);
      return fail("no address for the file: " + message);
    }
    uri = address;
    g_free(address);
  }
  GstElement* made = gst_element_factory_make("playbin", nullptr);
  if (!made) return fail("GStreamer has no playbin");
  // ref_sink takes ownership of the floating reference, so the unref at the end releases the
  // pipeline.
  GstElement* pipeline = GST_ELEMENT(gst_object_ref_sink(made));
  g_object_set(pipeline, "uri", uri.c_str(), "flags", kPlayAudioOnly, nullptr);
  if (job->beep) {
    g_signal_connect(pipeline, "source-setup", G_CALLBACK(set_up_beep_source), nullptr);
  }
  if (!job->audio_sink.empty()) {
    GError* error = nullptr;
    // TRUE ghosts the bin's unlinked pads so it can serve as playbin's audio sink. A description
    // that does not parse fails the sound.
    GstElement* sink = gst_parse_bin_from_description(job->audio_sink.c_str(), TRUE, &error);
    g_clear_error(&error);
    if (!sink) {
      gst_object_unref(pipeline);
      return fail("no audio sink " + job->audio_sink);
    }
    g_object_set(pipeline, "audio-sink", sink, nullptr);
  }

  // Published under the job's mutex so let_it_go() can post to it. The reference from
  // gst_element_get_bus is released at the end.
  GstBus* bus = gst_element_get_bus(pipeline);
  {
    std::lock_guard lock(job->mutex);
    job->bus = bus;
  }
  // moved_to is the last reported position, -1 before any report; said_moved_at holds the
  // monotonic microseconds of that report.
  bool began = false;
  bool ended = false;
  gint64 moved_to = -1;
  gint64 said_moved_at = 0;
  // A job let go just now never starts; the loop's condition then ends at once.
  if (!job->was_let_go() &&
      gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // The error on the bus says why, when there is one: the loop below reads it.
    if (GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
      gst_bus_post(bus, error);
    } else {
      fail("the sound cannot play");
      ended = true;
    }
  }
  while (!ended && !job->was_let_go()) {
    // Waits at most 250 ms, so let_go and the position are checked even while the bus is quiet.
    GstMessage* message = gst_bus_timed_pop(bus, kLookInterval);
    bool done = false;
    // Messages that arrive after the job was let go are dropped unread.
    if (message && !job->was_let_go()) {
      switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_STATE_CHANGED:
          // Only the pipeline's own transition counts, not its children's, and only the first time
          // it reaches PLAYING.
          if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline) && !began) {
            GstState state = GST_STATE_NULL;
            gst_message_parse_state_changed(message, nullptr, &state, nullptr);
            if (state == GST_STATE_PLAYING) {
              began = true;
              post(*job, Heard::began, {});
            }
          }
          break;
        case GST_MESSAGE_ERROR: {
          GError* error = nullptr;
          gst_message_parse_error(message, &error, nullptr);
          fail(error ? error->message : "unknown error");
          g_clear_error(&error);
          done = true;
          break;
        }
        case GST_MESSAGE_EOS:
          post(*job, Heard::ended, {});
          done = true;
          break;
        default:
          break;
      }
    }
    if (message) gst_message_unref(message);
    if (done) break;
    // A sound that plays moves on; the player gives up one that stops moving. Said about once
    // a second, well within the player's limit.
    gint64 position = -1;
    const gint64 now = g_get_monotonic_time();
    // Example: after a report at 3.0 s, the next comes at 4.0 s or later, and only if the position
    // has advanced. A sink that stops moving sends no notes, so the stall watchdog fires.
    if (began && now - said_moved_at >= G_USEC_PER_SEC &&
        gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) && position > moved_to) {
      moved_to = position;
      said_moved_at = now;
      post(*job, Heard::moved, {});
    }
  }

  // Can wait on a stuck sound server for as long as it takes; nobody waits on this thread.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  {
    // Cleared before the unref, so a late let_it_go() finds no bus to post to.
    std::lock_guard lock(job->mutex);
    job->bus = nullptr;
  }
  gst_object_unref(bus);
  gst_object_unref(pipeline);
}

// Runs on the main context. Notes whose id is not the current job's, including every note after
// finish(), are ignored.
void GstSoundPlayer::heard(const Note& note) {
  if (!current_ || current_->id != note.id) return;
  switch (note.kind) {
    case Heard::began:
      began_ = true;
      // Switches the watchdog from the start limit to the stall limit; each moved note rearms it.
      watch(stall_limit_);
      // exchange clears started_ before the call, so the start is answered only once.
      if (Started started = std::exchange(started_, nullptr)) started(Status::success());
      break;
    case Heard::moved:
      watch(stall_limit_);
      break;
    case Heard::failed:
      std::cerr << "window host: the sound stopped: " << note.why << std::endl;
      // finish() answers a still-pending start with this failure before playing is reported false.
      finish(Status::failure(note.why));
      set_playing(false);
      break;
    case Heard::ended:
      finish(Status::success());
      set_playing(false);
      break;
  }
}

// Replaces any armed watchdog. The callback receives the raw this pointer; finish(), which the
// destructor calls, removes the source.
void GstSoundPlayer::watch(std::chrono::milliseconds limit) {
  if (watchdog_) g_source_remove(watchdog_);
  GSource* source = g_timeout_source_new(static_cast<guint>(limit.count()));
  g_source_set_callback(
      source,
      [](gpointer self) -> gboolean {
        auto* player = static_cast<GstSoundPlayer*>(self);
        // Zeroed before finish(), so finish() does not remove the source that is running now;
        // returning REMOVE ends it.
        player->watchdog_ = 0;
        const std::string why =
            player->began_ ? "the sound stopped moving" : "the sound did not begin in time";
        std::cerr << "window host: " << why << "; it was let go" << std::endl;
        player->finish(Status::failure(why));
        player->set_playing(false);
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  watchdog_ = g_source_attach(source, context_);
  g_source_unref(source);
}

// With no current job, only the watchdog is cleared and nothing is answered.
void GstSoundPlayer::finish(Status answer) {
  if (watchdog_) g_source_remove(watchdog_);
  watchdog_ = 0;
  std::shared_ptr<Job> ending = std::exchange(current_, nullptr);
  if (!ending) return;
  // Does not wait: the thread notices let_go or the wake message and tears down on its own.
  ending->let_it_go();
  if (Started started = std::exchange(started_, nullptr)) started(answer);
}

// Reports only real changes, so stop() on a silent player calls no one.
void GstSoundPlayer::set_playing(bool playing) {
  if (playing == playing_) return;
  playing_ = playing;
  if (playing_changed_) playing_changed_(playing);
}

}  // namespace chimelo::shell::gtk
