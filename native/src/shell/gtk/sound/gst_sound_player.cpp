#include "shell/gtk/sound/gst_sound_player.hpp"

#include <gst/gst.h>

#include <iostream>
#include <utility>

#include "shell/gtk/pages/local_file.hpp"

namespace chimelo::shell::gtk {

namespace {

// playbin's GstPlayFlags: audio only, so a file with pictures decodes none of them.
constexpr guint kPlayAudioOnly = 1u << 1;

Status gstreamer_ready() {
  static bool initialised = false;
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

}  // namespace

/// One file being played: its pipeline, the watch on its bus and the start it still owes.
struct GstSoundPlayer::Playback {
  GstElement* pipeline = nullptr;
  guint bus_watch = 0;
  guint limit = 0;
  Started started;

  ~Playback() {
    if (limit) g_source_remove(limit);
    if (bus_watch) g_source_remove(bus_watch);
    if (pipeline) {
      gst_element_set_state(pipeline, GST_STATE_NULL);
      gst_object_unref(pipeline);
    }
  }
};

GstSoundPlayer::GstSoundPlayer(std::string audio_sink, std::chrono::milliseconds start_limit)
    : audio_sink_(std::move(audio_sink)), start_limit_(start_limit) {}

GstSoundPlayer::~GstSoundPlayer() {
  playing_changed_ = nullptr;
  finish(Status::success());
}

void GstSoundPlayer::play(const std::string& path, Started started) {
  finish(Status::success());
  Status begun = start(path);
  if (!begun.ok()) {
    finish(Status::success());
    set_playing(false);
    if (started) started(begun);
    return;
  }
  current_->started = std::move(started);
  set_playing(true);
}

void GstSoundPlayer::stop() {
  finish(Status::success());
  set_playing(false);
}

Status GstSoundPlayer::start(const std::string& path) {
  auto checked = checked_local_path(path);
  if (!checked.ok()) return Status::failure(checked.error());
  // The same rules as a page's file address: a regular file, not a device or a system file.
  if (auto file = open_local_file(checked.value()); !file.ok())
    return Status::failure(file.error());
  if (Status ready = gstreamer_ready(); !ready.ok()) return ready;

  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(checked.value().c_str(), nullptr, &error);
  if (!uri) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return Status::failure("no address for the file: " + message);
  }
  GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
  if (!pipeline) {
    g_free(uri);
    return Status::failure("GStreamer has no playbin");
  }
  current_ = std::make_unique<Playback>();
  current_->pipeline = GST_ELEMENT(gst_object_ref_sink(pipeline));
  g_object_set(pipeline, "uri", uri, "flags", kPlayAudioOnly, nullptr);
  g_free(uri);
  if (!audio_sink_.empty()) {
    GstElement* sink = gst_parse_bin_from_description(audio_sink_.c_str(), TRUE, &error);
    g_clear_error(&error);
    if (!sink) return Status::failure("no audio sink " + audio_sink_);
    g_object_set(pipeline, "audio-sink", sink, nullptr);
  }

  GstBus* bus = gst_element_get_bus(pipeline);
  current_->bus_watch = gst_bus_add_watch(
      bus,
      [](GstBus*, GstMessage* message, gpointer self) -> gboolean {
        auto* player = static_cast<GstSoundPlayer*>(self);
        Playback* now = player->current_.get();
        if (!now || GST_MESSAGE_SRC(message) == nullptr) return G_SOURCE_CONTINUE;
        switch (GST_MESSAGE_TYPE(message)) {
          case GST_MESSAGE_STATE_CHANGED: {
            if (GST_MESSAGE_SRC(message) != GST_OBJECT(now->pipeline)) break;
            GstState state = GST_STATE_NULL;
            gst_message_parse_state_changed(message, nullptr, &state, nullptr);
            if (state == GST_STATE_PLAYING && now->started) {
              if (now->limit) g_source_remove(now->limit);
              now->limit = 0;
              std::exchange(now->started, nullptr)(Status::success());
            }
            break;
          }
          case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            const std::string why = error ? error->message : "unknown error";
            g_clear_error(&error);
            std::cerr << "window host: the sound stopped: " << why << std::endl;
            // Finishing removes this watch: say so to GLib instead of removing it twice.
            now->bus_watch = 0;
            player->finish(Status::failure(why));
            player->set_playing(false);
            return G_SOURCE_REMOVE;
          }
          case GST_MESSAGE_EOS:
            now->bus_watch = 0;
            player->finish(Status::success());
            player->set_playing(false);
            return G_SOURCE_REMOVE;
          default:
            break;
        }
        return G_SOURCE_CONTINUE;
      },
      this);
  gst_object_unref(bus);

  current_->limit = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(start_limit_.count()),
      [](gpointer self) -> gboolean {
        auto* player = static_cast<GstSoundPlayer*>(self);
        player->current_->limit = 0;
        player->finish(Status::failure("the sound did not begin in time"));
        player->set_playing(false);
        return G_SOURCE_REMOVE;
      },
      this, nullptr);

  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    return Status::failure("the sound cannot play");
  }
  return Status::success();
}

void GstSoundPlayer::finish(Status answer) {
  std::unique_ptr<Playback> ending = std::move(current_);
  if (!ending) return;
  Started started = std::exchange(ending->started, nullptr);
  ending.reset();
  if (started) started(answer);
}

void GstSoundPlayer::set_playing(bool playing) {
  if (playing == playing_) return;
  playing_ = playing;
  if (playing_changed_) playing_changed_(playing);
}

}  // namespace chimelo::shell::gtk
