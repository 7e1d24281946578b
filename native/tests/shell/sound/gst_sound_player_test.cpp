// The host's sound player on real GStreamer, sounding into a silent sink that keeps time: what
// plays, what fails (once, with the reason), that one sound at a time plays, and that a sink
// stuck like one on a sound server that never answers never holds the caller.
#include "shell/gtk/sound/gst_sound_player.hpp"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/gtk/sound/beep_tone.hpp"

#include "shell/main_loop.hpp"

namespace chimelo::shell::gtk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::pump_until;

// A 16-bit mono WAV of a 440 Hz sine.
void write_tone(const fs::path& path, double seconds) {
  constexpr std::uint32_t rate = 8000;
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + frames * 2);
  out << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out << "data";
  u32(frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i) {
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.3456))));
  }
}

// What GStreamer sees of a sound server that accepts and never answers: the "testsink" element
// (a fakesink that keeps time) can hold its start, as pulsesink's connect does, or take the
// first moment of sound and then no more, as its writes do. Held until the test opens the gate.
enum class Hold { nothing, start, after_a_moment };
constexpr GstClockTime kMoment = 300 * GST_MSECOND;

class Gate {
 public:
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    ++held_;
    opened_.wait(lock, [&] { return open_; });
    --held_;
  }
  /// How many are held at the gate now.
  int held() {
    std::lock_guard lock(mutex_);
    return held_;
  }

 private:
  int held_ = 0;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
};

Gate gate;
std::atomic<Hold> holding{Hold::nothing};
// The end, in stream time, of the last sound that reached a test sink.
std::atomic<GstClockTime> heard_to{0};

GstElementClass* bin_class = nullptr;

GstStateChangeReturn held_change_state(GstElement* element, GstStateChange change) {
  if (change == GST_STATE_CHANGE_NULL_TO_READY &&
      g_object_get_data(G_OBJECT(element), "hold-start")) {
    gate.wait();
  }
  return bin_class->change_state(element, change);
}

GstPadProbeReturn heard(GstPad* pad, GstPadProbeInfo* info, gpointer) {
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  const GstClockTime pts = GST_BUFFER_PTS(buffer);
  if (g_object_get_data(G_OBJECT(pad), "hold-after") && GST_CLOCK_TIME_IS_VALID(pts) &&
      pts >= kMoment) {
    gate.wait();
  }
  if (GST_CLOCK_TIME_IS_VALID(pts) && GST_BUFFER_DURATION_IS_VALID(buffer)) {
    heard_to = pts + GST_BUFFER_DURATION(buffer);
  }
  return GST_PAD_PROBE_OK;
}

void test_sink_init(GTypeInstance* instance, gpointer) {
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  g_object_set(sink, "sync", TRUE, nullptr);
  gst_bin_add(GST_BIN(instance), sink);
  GstPad* pad = gst_element_get_static_pad(sink, "sink");
  const Hold hold = holding;
  if (hold == Hold::start) g_object_set_data(G_OBJECT(instance), "hold-start", pad);
  if (hold == Hold::after_a_moment) g_object_set_data(G_OBJECT(pad), "hold-after", pad);
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, heard, nullptr, nullptr);
  gst_element_add_pad(GST_ELEMENT(instance), gst_ghost_pad_new("sink", pad));
  gst_object_unref(pad);
}

void register_test_sink() {
  static const bool registered = [] {
    gst_init(nullptr, nullptr);
    const GType type = g_type_register_static_simple(
        GST_TYPE_BIN, "ChimeloTestSink", sizeof(GstBinClass),
        [](gpointer klass, gpointer) {
          bin_class = GST_ELEMENT_CLASS(g_type_class_peek_parent(klass));
          auto* element_class = GST_ELEMENT_CLASS(klass);
          element_class->change_state = held_change_state;
          gst_element_class_set_static_metadata(element_class, "test sink", "Sink/Audio",
                                                "a sink that can hold", "tests");
        },
        sizeof(GstBin), test_sink_init, GTypeFlags(0));
    return gst_element_register(nullptr, "testsink", GST_RANK_NONE, type);
  }();
  ASSERT_TRUE(registered);
}

class GstSoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_test_sink();
    dir_ = fs::temp_directory_path() / ("sound-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "a folder.wav");
    write_tone(dir_ / "short #1 100%.wav", 0.3);
    write_tone(dir_ / "long.wav", 30);
    std::ofstream(dir_ / "not a sound.wav") << "not a sound";
    std::ofstream(dir_ / "empty.mp3");
  }
  void TearDown() override {
    player_.reset();
    // Whatever was held ends once the sink lets go; nothing of this test outlives it.
    gate.open();
    if (failsafe_.joinable()) {
      {
        std::lock_guard lock(failsafe_mutex_);
        test_over_ = true;
      }
      failsafe_done_.notify_all();
      failsafe_.join();
    }
    EXPECT_TRUE(pump_until([] { return GstSoundPlayer::threads_running() == 0; }))
        << GstSoundPlayer::threads_running() << " sound threads never ended";
    EXPECT_FALSE(forced_) << "a call waited on the held sink until the failsafe let it go";
    holding = Hold::nothing;
    fs::remove_all(dir_);
  }

  // Sinks made from now on hold as said, until the test ends. Should a call wait on one
  // anyway, a failsafe opens the gate after a while, so the test fails rather than hangs.
  void hold(Hold how) {
    holding = how;
    gate.close();
    failsafe_ = std::thread([this] {
      std::unique_lock lock(failsafe_mutex_);
      if (!failsafe_done_.wait_for(lock, 20s, [&] { return test_over_; })) {
        forced_ = true;
        gate.open();
      }
    });
  }

  // The player in a sink that plays in real time, listened to.
  GstSoundPlayer& player(std::string sink = "testsink",
                         std::chrono::milliseconds limit = GstSoundPlayer::kStartLimit,
                         std::chrono::milliseconds stall = GstSoundPlayer::kStallLimit) {
    player_.reset();
    player_.emplace(std::move(sink), limit, stall);
    player_->on_playing_changed([this](bool playing) { changes_.push_back(playing); });
    return *player_;
  }
  std::string at(const char* name) const { return (dir_ / name).string(); }

  // Records each answer a play gets.
  SoundPlayer::Started answer_into(std::vector<Status>& answers) {
    return [&answers](Status s) { answers.push_back(std::move(s)); };
  }

  fs::path dir_;
  std::optional<GstSoundPlayer> player_;
  std::vector<bool> changes_;
  std::thread failsafe_;
  std::mutex failsafe_mutex_;
  std::condition_variable failsafe_done_;
  bool test_over_ = false;
  std::atomic<bool> forced_{false};
};

TEST_F(GstSoundPlayerTest, AFilePlaysToItsEndAndIsSaidToBegin) {
  std::vector<Status> answers;
  player().play(at("short #1 100%.wav"), answer_into(answers));
  ASSERT_TRUE(pump_until([&] { return changes_.size() == 2; }));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].ok()) << answers[0].error();
  EXPECT_EQ(changes_, (std::vector<bool>{true, false}));
}

TEST_F(GstSoundPlayerTest, WhatCannotPlayIsAnsweredOnceWithWhyAndLeavesNothingPlaying) {
  const std::string cases[] = {
      at("missing.wav"),
      at("a folder.wav"),
      at("not a sound.wav"),
      at("empty.mp3"),
      "relative/s.wav",
      "",
      dir_.string() + "/../x.wav",
      "/proc/self/status",
  };
  for (const auto& path : cases) {
    SCOPED_TRACE(path);
    changes_.clear();
    std::vector<Status> answers;
    player().play(path, answer_into(answers));
    ASSERT_TRUE(pump_until([&] { return !answers.empty(); }));
    testing::pump_for(100ms);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].ok());
    EXPECT_FALSE(answers[0].error().empty());
    EXPECT_TRUE(changes_.empty() || changes_.back() == false);
  }
}

TEST_F(GstSoundPlayerTest, ANewSoundReplacesTheOnePlayingAndStopEndsIt) {
  auto& sound = player();
  std::vector<Status> first, second, third;
  sound.play(at("long.wav"), answer_into(first));
  ASSERT_TRUE(pump_until([&] { return !first.empty(); }));
  EXPECT_TRUE(first[0].ok());

  // Replaced before it could begin: no failure, a newer sound took its place.
  sound.play(at("long.wav"), answer_into(second));
  sound.play(at("long.wav"), answer_into(third));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(second[0].ok());
  ASSERT_TRUE(pump_until([&] { return !third.empty(); }));
  EXPECT_TRUE(third[0].ok());
  EXPECT_EQ(changes_, std::vector<bool>{true}) << "one sound throughout, never two";

  sound.stop();
  EXPECT_EQ(changes_, (std::vector<bool>{true, false}));
  testing::pump_for(100ms);
  EXPECT_EQ(first.size() + second.size() + third.size(), 3u);
}

TEST_F(GstSoundPlayerTest, AFileThatDoesNotBeginInTimeIsGivenUp) {
  // Each buffer is held up for a second before the sink, so nothing begins within the limit.
  std::vector<Status> answers;
  player("identity sleep-time=1000000 ! fakesink", 20ms).play(at("long.wav"), answer_into(answers));
  ASSERT_TRUE(pump_until([&] { return !answers.empty(); }));
  EXPECT_FALSE(answers[0].ok());
  EXPECT_EQ(changes_, (std::vector<bool>{true, false}));
}

TEST_F(GstSoundPlayerTest, ASinkThatNeverStartsHoldsNoCallAndIsGivenUpInTime) {
  hold(Hold::start);
  auto& sound = player("testsink", 200ms);
  std::vector<Status> first, second;
  sound.play(at("long.wav"), answer_into(first));
  // Replaced while its sink still holds it: answered at once, as any sound replaced.
  sound.play(at("long.wav"), answer_into(second));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].ok());
  // The newer one is given up at its start limit though its thread is still held, so the page
  // can beep and the host is not kept for a sound that never comes.
  ASSERT_TRUE(pump_until([&] { return !second.empty(); }));
  EXPECT_FALSE(second[0].ok());
  EXPECT_EQ(changes_, (std::vector<bool>{true, false}));

  sound.beep();
  sound.stop();
  EXPECT_EQ(changes_, (std::vector<bool>{true, false, true, false}));
  const int held = gate.held();
  sound.play(at("long.wav"), nullptr);
  ASSERT_TRUE(pump_until([&] { return gate.held() > held; }));
  player_.reset();  // with a sound still held
  EXPECT_GE(GstSoundPlayer::threads_running(), 1) << "held sounds are left to their threads";
}

TEST_F(GstSoundPlayerTest, WithTooManySoundsStuckANewOneIsRefusedAtOnce) {
  hold(Hold::start);
  auto& sound = player();
  for (int stuck = 1; stuck <= GstSoundPlayer::kMaxEnding; ++stuck) {
    sound.play(at("long.wav"), nullptr);
    ASSERT_TRUE(pump_until([&] { return gate.held() == stuck; }));
  }
  ASSERT_EQ(GstSoundPlayer::threads_running(), GstSoundPlayer::kMaxEnding);
  std::vector<Status> refused;
  sound.play(at("long.wav"), answer_into(refused));
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_FALSE(refused[0].ok());
  EXPECT_EQ(changes_.back(), false);
}

TEST_F(GstSoundPlayerTest, ASoundThatStopsMovingIsGivenUpSoItHoldsTheHostNoLonger) {
  hold(Hold::after_a_moment);
  std::vector<Status> answers;
  player("testsink", GstSoundPlayer::kStartLimit, 300ms).play(at("long.wav"), answer_into(answers));
  ASSERT_TRUE(pump_until([&] { return changes_.size() == 2; }));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].ok()) << "it began";
  EXPECT_EQ(changes_, (std::vector<bool>{true, false}));
}

TEST_F(GstSoundPlayerTest, TheBeepPlaysWholeAndReplacesAFilePlaying) {
  auto& sound = player();
  heard_to = 0;
  sound.beep();
  ASSERT_TRUE(pump_until([&] { return changes_.size() == 2; }));
  EXPECT_EQ(changes_, (std::vector<bool>{true, false}));
  EXPECT_NEAR(static_cast<double>(heard_to.load()) / GST_SECOND, kBeepSeconds, 0.01);

  changes_.clear();
  std::vector<Status> answers;
  sound.play(at("long.wav"), answer_into(answers));
  ASSERT_TRUE(pump_until([&] { return !answers.empty(); }));
  sound.beep();
  // Silent once the beep ends, long before the file would have.
  ASSERT_TRUE(pump_until([&] { return changes_.size() == 2; }));
  EXPECT_EQ(changes_, (std::vector<bool>{true, false}));
}

TEST(BeepTone, A660HzSineThatRisesIn20MsAndFadesToSilenceAt400Ms) {
  const auto tone = beep_tone(kBeepRate);
  ASSERT_EQ(tone.size(), static_cast<std::size_t>(kBeepSeconds * kBeepRate + 0.5));
  // The loudest sample of each stretch, as a share of full scale.
  auto loudest = [&](double from, double to) {
    int peak = 0;
    for (auto i = static_cast<std::size_t>(from * kBeepRate);
         i < static_cast<std::size_t>(to * kBeepRate) && i < tone.size(); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(tone[i])));
    }
    return peak / 32767.0;
  };
  EXPECT_LT(loudest(0, 0.005), 0.01) << "no click at the start";
  EXPECT_NEAR(loudest(0.015, 0.025), kBeepPeak, 0.01);
  EXPECT_LE(loudest(0, kBeepSeconds), kBeepPeak + 0.001);
  EXPECT_NEAR(loudest(0.2, 0.21), kBeepPeak * std::pow(0.0001 / kBeepPeak, 0.18 / 0.38), 0.002);
  EXPECT_LT(loudest(0.39, kBeepSeconds), 0.001) << "silent by its end";

  // Its pitch, from the rising zero crossings over its loud part.
  int rising = 0;
  const auto from = static_cast<std::size_t>(0.02 * kBeepRate);
  const auto to = static_cast<std::size_t>(0.22 * kBeepRate);
  for (std::size_t i = from; i < to; ++i) rising += tone[i] < 0 && tone[i + 1] >= 0;
  EXPECT_NEAR(rising / 0.2, kBeepHz, 10);
}

}  // namespace
}  // namespace chimelo::shell::gtk
