// The host's sound player on real GStreamer, sounding into a silent sink that keeps time: what
// plays, what fails (once, with the reason), and that one sound at a time plays.
#include "shell/gtk/sound/gst_sound_player.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

class GstSoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sound-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "a folder.wav");
    write_tone(dir_ / "short #1 100%.wav", 0.3);
    write_tone(dir_ / "long.wav", 30);
    std::ofstream(dir_ / "not a sound.wav") << "not a sound";
    std::ofstream(dir_ / "empty.mp3");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The player in a sink that plays in real time, listened to.
  GstSoundPlayer& player(std::string sink = "fakesink sync=true",
                         std::chrono::milliseconds limit = GstSoundPlayer::kStartLimit) {
    player_.emplace(std::move(sink), limit);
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

}  // namespace
}  // namespace chimelo::shell::gtk
