// Pages in real windows reach native commands and window operations through __SHELL__.
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>

#include "shell/windows/window_harness.hpp"

namespace chimelo::shell::gtk::testing {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// A separate fixture name over WindowTest's shell, hooks and helpers.
class PageInterface : public WindowTest {};

// The same checks from each of the three windows.
TEST_F(PageInterface, EachWindowCallsGrantedRefusedAndAppCommands) {
  const WindowDescription windows[] = {
      home_window(),
      notify_window(340, 340, R"(window.__PAYLOAD__ = {"id":"r1","message":"물"};)"),
      posedit_window(
          10, 20, 400, 300,
          R"(window.__POSEDIT__ = { reminder: {"id":"r2"}, area: {"x":10,"y":20,"w":400,"h":300} };)"),
  };
  for (const auto& description : windows) {
    SCOPED_TRACE(description.label);
    // Cleared so wait_report returns this window's probe, not the previous window's.
    hooks_.reports.clear();
    ASSERT_TRUE(shell_->build_window(description).ok());
    const json probe = wait_report("probe");
    ASSERT_FALSE(probe.is_null()) << "the page never reported";

    EXPECT_EQ(probe["label"], description.label);
    EXPECT_EQ(probe["assetBase"], "chimelo://file/");
    EXPECT_EQ(probe["charset"], "UTF-8");
    EXPECT_EQ(probe["secure"], true);
    EXPECT_EQ(probe["uuid"], 36);
    EXPECT_EQ(probe["cssLoaded"], "3px");

    EXPECT_EQ(probe["granted"]["ok"], true);
    EXPECT_GE(probe["granted"]["value"].get<double>(), 1.0);
    EXPECT_EQ(probe["innerSize"]["ok"], true);
    // A command outside the window's grants fails with an error naming it.
    EXPECT_EQ(probe["refused"], (json{{"ok", false}, {"error", "window.maximize not allowed"}}));
    EXPECT_EQ(probe["refusedTitle"]["ok"], false);
    EXPECT_EQ(probe["unsupported"],
              (json{{"ok", false}, {"error", "app.version is not supported"}}));
    EXPECT_EQ(probe["app"]["ok"], true);
    // RecordingHooks answers "probe" by echoing its arguments, so non-ASCII text and quotes make a
    // full JSON round trip.
    EXPECT_EQ(probe["app"]["value"]["echo"], (json{{"n", 50}, {"text", "한글 \"q\""}}));
    // Names RecordingHooks does not handle get its "Command ... not found" error.
    EXPECT_EQ(probe["unknown"],
              (json{{"ok", false}, {"error", "Command no_such_command not found"}}));
    EXPECT_EQ(probe["autostart"], (json{{"ok", false}, {"error", "autostart.enable not allowed"}}));
    EXPECT_EQ(probe["autostartQuery"]["ok"], false);
    EXPECT_EQ(probe["badArgs"]["ok"], false);

    // The init-script global is there before the page's modules run.
    if (description.label == "notify") {
      EXPECT_EQ(probe["payload"], (json{{"id", "r1"}, {"message", "물"}}));
    } else if (description.label == "posedit") {
      EXPECT_EQ(probe["posedit"]["reminder"]["id"], "r2");
      EXPECT_EQ(probe["posedit"]["area"]["w"], 400);
    } else {
      EXPECT_TRUE(probe["payload"].is_null());
    }
    // Closing and pumping lets this window go before the next one in the list is built.
    ASSERT_TRUE(shell_->close(description.label).ok());
    pump_for(std::chrono::milliseconds(50));
  }
}

TEST_F(PageInterface, EventsSentRightAfterTheBuildAreDeliveredInOrder) {
  ASSERT_TRUE(shell_->build_window(notify_window()).ok());
  // Sent before the page exists at all.
  emit("early", json{{"n", 1}});
  for (int i = 0; i < 20; ++i) emit("ping", i);
  // All 20 must arrive before their order is checked index by index.
  ASSERT_TRUE(pump_until([&] { return reports_named("ping").size() == 20; }))
      << reports_named("ping").size() << " pings arrived";
  EXPECT_EQ(wait_report("early"), (json{{"n", 1}}));
  const auto pings = reports_named("ping");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(pings[i], i);
}

// The payload carries quote breaks, a closing script tag and the U+2028/U+2029 separators; it must
// come back equal as data, and __pwned must never be set.
TEST_F(PageInterface, PayloadsAreDataNeverCode) {
  ASSERT_TRUE(shell_->build_window(notify_window()).ok());
  ASSERT_FALSE(wait_report("probe").is_null());
  const json hostile = {{"message", "\"); window.__pwned = 1; (\""},
                        {"html", "</script><script>window.__pwned = 2</script>"},
                        {"sep", "\u2028\u2029"}};
  emit("ping", hostile);
  ASSERT_TRUE(pump_until([&] { return !reports_named("ping").empty(); }));
  EXPECT_EQ(reports_named("ping").front(), hostile);
  // The event text rejects a payload that is not JSON instead of passing it on.
  EXPECT_FALSE(shell_->emit("ping", "1); window.__pwned = 3; (").ok());
}

TEST_F(PageInterface, WindowEventsReachOnlyTheirWindowAndEmitReachesAll) {
  ASSERT_TRUE(shell_->build_window(notify_window()).ok());
  ASSERT_TRUE(shell_->build_window(posedit_window(0, 0, 300, 200)).ok());
  // Each page reports "probe" once loaded, so two probes mean both are listening; the result is
  // not asserted.
  pump_until([&] { return reports_named("probe").size() == 2; });

  // The layout editor emits to everyone, as it does with "posedit-done".
  emit("do", json{{"op", "emit"}, {"event", "ping"}, {"payload", "from a page"}});
  // Four pings: both windows get "do", each page emits "ping" to all, and each of the two windows
  // reports both pings.
  ASSERT_TRUE(pump_until([&] { return reports_named("ping").size() == 4; }))
      << reports_named("ping").size();
  for (const auto& p : reports_named("ping")) EXPECT_EQ(p, "from a page");
}

TEST_F(PageInterface, WindowOperationsActOnTheCallingPagesOwnWindow) {
  ASSERT_TRUE(shell_->build_window(notify_window()).ok());
  ASSERT_FALSE(wait_report("probe").is_null());
  WebWindow* window = shell_->find_window("notify");
  ASSERT_NE(window, nullptr);

  emit("do",
       json{{"op", "setSize"}, {"args", {{{"kind", "size"}, {"width", 200}, {"height", 150}}}}});
  ASSERT_FALSE(wait_report("did").is_null());
  // Resizing takes effect later, so the size is polled; on timeout the message adds xwininfo's
  // view of the window and the page's reply.
  ASSERT_TRUE(pump_until([&] {
    int w = 0, h = 0;
    gtk_window_get_size(window->gtk_window(), &w, &h);
    return w == 200 && h == 150;
  })) << run("xwininfo -id " + std::to_string(xid("notify")))
      << reports_named("did").front().dump();
  // The page hears about its own resize, in physical pixels.
  ASSERT_TRUE(pump_until([&] {
    // Physical pixels are logical times the scale factor: 200 at scale 1, 400 at scale 2.
    for (const auto& r : reports_named("resized")) {
      if (r["width"] == 200 * window->scale_factor()) return true;
    }
    return false;
  }));

  // Cleared before each operation so wait_report("did") returns this operation's reply and not the
  // last one's.
  hooks_.reports.clear();
  emit("do", json{{"op", "hide"}});
  ASSERT_FALSE(wait_report("did").is_null());
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(window->gtk_window())));

  hooks_.reports.clear();
  emit("do", json{{"op", "show"}});
  ASSERT_FALSE(wait_report("did").is_null());
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window->gtk_window())));

  hooks_.reports.clear();
  emit("do", json{{"op", "innerSize"}});
  const json inner = wait_report("did");
  EXPECT_EQ(inner["result"]["value"]["width"], 200 * window->scale_factor());

  // The page closes its own window; the reply goes out before the window does.
  emit("do", json{{"op", "close"}});
  ASSERT_TRUE(pump_until([&] { return !shell_->window_exists("notify"); }));
  // The last window closed: the application is asked, and says no.
  ASSERT_EQ(hooks_.exit_requests.size(), 1u);
  EXPECT_FALSE(hooks_.exit_requests.front().has_value());
}

// Builds a per-process folder whose subfolder name has non-ASCII text and a space, holding a file
// with '#' and a space in its name, to test how paths are carried in fetches.
class LocalFiles : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    dir_ = fs::temp_directory_path() / ("chimelo-window-files-" + std::to_string(::getpid()));
    // Cleared first so a folder left by an earlier run with the same pid cannot change the
    // results.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "사진 모음");
    std::ofstream(dir_ / "사진 모음" / "a#b c.txt") << "hello";
    std::ofstream(dir_ / "plain.txt") << "plain";
  }
  void TearDown() override {
    WindowTest::TearDown();
    fs::remove_all(dir_);
  }
  json fetch(const std::string& path) {
    hooks_.reports.clear();
    emit("fetch", path);
    // 20 s, so the refused cases below can show a hang as a null report.
    return wait_report("fetched", std::chrono::seconds(20));
  }
  fs::path dir_;
};

TEST_F(LocalFiles, PagesFetchAbsolutePathsOfRegularFilesOnly) {
  ASSERT_TRUE(shell_->build_window(notify_window()).ok());
  ASSERT_FALSE(wait_report("probe").is_null());

  const json served = fetch((dir_ / "사진 모음" / "a#b c.txt").string());
  EXPECT_EQ(served["status"], 200) << served.dump();
  EXPECT_EQ(served["text"], "hello");
  EXPECT_EQ(served["type"], "text/plain; charset=utf-8");

  const fs::path fifo = dir_ / "pipe.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A path through "..", a relative path, a device, a FIFO, a directory, a /proc file and a
  // missing file: each must end in an error report. The FIFO has no writer, so reading it would
  // block.
  for (const std::string& path :
       {(dir_ / "사진 모음" / ".." / "plain.txt").string(), std::string("plain.txt"),
        std::string("/dev/zero"), fifo.string(), dir_.string(), std::string("/proc/self/status"),
        (dir_ / "missing.txt").string()}) {
    const json refused = fetch(path);
    ASSERT_FALSE(refused.is_null()) << path << " hung";
    EXPECT_TRUE(refused.contains("error")) << path << ": " << refused.dump();
  }
}

TEST_F(LocalFiles, SoundsPlayWithoutAUserGesture) {
  // 0.1 s of silence, 8 kHz mono 8-bit.
  std::string wav = "RIFF____WAVEfmt ";
  // Little-endian encoders, as WAV headers use.
  auto u32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // fmt chunk: size 16, PCM (1), 1 channel, 8000 Hz, 8000 bytes/s, block align 1, 8 bits per
  // sample.
  wav += u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) + u16(8);
  // 800 samples of 0x80, the midpoint of unsigned 8-bit audio; 800 / 8000 Hz = 0.1 s.
  wav += "data" + u32(800) + std::string(800, char(0x80));
  // The RIFF size is the total minus 8: 16 + 16 + 8 + 800 = 840 bytes, so 832 goes over "____".
  wav.replace(4, 4, u32(static_cast<uint32_t>(wav.size() - 8)));
  std::ofstream(dir_ / "ding.wav", std::ios::binary) << wav;

  ASSERT_TRUE(shell_->build_window(notify_window()).ok());
  ASSERT_FALSE(wait_report("probe").is_null());
  emit("play", (dir_ / "ding.wav").string());
  const json played = wait_report("played");
  ASSERT_FALSE(played.is_null());
  // Without a media back end play() may fail otherwise, but never for want of a click.
  EXPECT_NE(played.value("name", ""), "NotAllowedError") << played.dump();
}

TEST_F(PageInterface, PagesCannotLeaveTheirOrigin) {
  ASSERT_TRUE(shell_->build_window(notify_window()).ok());
  ASSERT_FALSE(wait_report("probe").is_null());
  WebWindow* window = shell_->find_window("notify");
  auto* view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(window->gtk_window())));
  for (const char* url :
       {"https://example.com/", "file:///etc/passwd", "chimelo://file/%2Fetc%2Fhostname"}) {
    emit("navigate", url);
    // A refused navigation gives no report to wait for, so a fixed wait is used.
    pump_for(std::chrono::milliseconds(300));
    EXPECT_STREQ(webkit_web_view_get_uri(view), "chimelo://app/index.html?view=notify") << url;
  }
}

}  // namespace
}  // namespace chimelo::shell::gtk::testing
