// The line channel's cap: a line longer than the cap is skipped to its end, the stream stays in
// step and the next line arrives whole; a message too long to send is refused before it goes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell/gtk/host/line_channel.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/main_loop.hpp"

namespace chimelo::shell::gtk {
namespace {

using json = nlohmann::json;
using testing::pump_until;

constexpr std::size_t kCap = 64;

class LineChannelCap : public ::testing::Test {
 protected:
  void SetUp() override {
    mark_main_thread();
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    raw_ = fds[1];
    channel_ = std::make_unique<LineChannel>(
        fds[0], [this](json& m) { received_.push_back(m); }, [this] { closed_ = true; },
        [this](std::size_t bytes) { refused_.push_back(bytes); }, kCap);
  }
  void TearDown() override {
    channel_.reset();
    if (raw_ >= 0) ::close(raw_);
  }

  /// Writes `bytes` to the channel's other end, in pieces of `piece` bytes.
  void write_raw(const std::string& bytes, std::size_t piece = 7) {
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      const std::string part = bytes.substr(at, piece);
      ASSERT_EQ(::write(raw_, part.data(), part.size()), static_cast<ssize_t>(part.size()));
    }
  }

  int raw_ = -1;
  std::unique_ptr<LineChannel> channel_;
  std::vector<json> received_;
  std::vector<std::size_t> refused_;
  bool closed_ = false;
};

TEST_F(LineChannelCap, LinesAroundTheCapAreTakenOrSkippedAndTheStreamStaysInStep) {
  const std::string at_cap = "{\"a\":\"" + std::string(kCap - 8, 'x') + "\"}";
  ASSERT_EQ(at_cap.size(), kCap);
  const std::string over_cap = "{\"b\":\"" + std::string(kCap - 7, 'y') + "\"}";
  const std::string far_over = "{\"c\":\"" + std::string(kCap * 50, 'z') + "\"}";
  struct Case {
    const char* name;
    std::string line;
    std::size_t piece;
    bool taken;
  };
  const Case cases[] = {
      {"exactly the cap", at_cap, 7, true},
      {"one byte over", over_cap, 7, false},
      {"far over, in one write", far_over, far_over.size(), false},
      {"far over, byte by byte at the end", far_over, 3, false},
      {"not JSON", "{nope", 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    received_.clear();
    refused_.clear();
    // The next line comes in the same write as the end of this one.
    write_raw(c.line + "\n{\"next\":1}\n", c.piece);
    ASSERT_TRUE(
        pump_until([&] { return !received_.empty() && received_.back().contains("next"); }));
    EXPECT_EQ(received_.size(), c.taken ? 2u : 1u);
    const bool oversized = c.line.size() > kCap;
    EXPECT_EQ(refused_,
              oversized ? std::vector<std::size_t>{c.line.size()} : std::vector<std::size_t>{});
  }
  EXPECT_FALSE(closed_);
}

TEST_F(LineChannelCap, AMessageOverTheCapIsNotSentAndTheNextOneIs) {
  LineChannel other(
      raw_, [this](json& m) { received_.push_back(m); }, [] {}, nullptr, kCap);
  raw_ = -1;
  const Status big = other.send({{"text", std::string(kCap, 'x')}});
  EXPECT_FALSE(big.ok());
  EXPECT_NE(big.error().find("too large"), std::string::npos) << big.error();
  EXPECT_TRUE(other.send({{"n", 2}}).ok());
  ASSERT_TRUE(pump_until([&] { return !received_.empty(); }));
  EXPECT_EQ(received_.front(), json({{"n", 2}}));
  EXPECT_TRUE(refused_.empty());
}

TEST_F(LineChannelCap, TheOtherEndClosingIsToldOnce) {
  ::close(raw_);
  raw_ = -1;
  EXPECT_TRUE(pump_until([&] { return closed_; }));
}

}  // namespace
}  // namespace chimelo::shell::gtk
