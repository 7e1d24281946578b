// The window host's side of the socket, with stand-in windows: what the tray asks reaches the
// windows, and what the windows' pages ask reaches the tray and is answered.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <vector>

#include "shell/gtk/host/line_channel.hpp"
#include "shell/gtk/host/window_description_json.hpp"
#include "shell/gtk/host/window_host.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/main_loop.hpp"

namespace chimelo::shell::gtk {
namespace {

using json = nlohmann::json;
using testing::pump_until;

class LoggedWindow final : public WebWindow {
 public:
  // The log is held by reference, so it must outlive the window. Here it belongs to views_, which
  // the fixture declares before host_, so it is destroyed after the host and its windows.
  LoggedWindow(std::string label, std::vector<std::string>& log)
      : label_(std::move(label)), log_(log) {}
  const std::string& label() const override { return label_; }
  GtkWindow* gtk_window() const override { return nullptr; }
  bool visible() const override { return false; }
  void show() override { log_.push_back("show"); }
  void hide() override { log_.push_back("hide"); }
  void minimize() override { log_.push_back("minimize"); }
  void unminimize() override { log_.push_back("unminimize"); }
  void focus() override { log_.push_back("focus"); }
  void return_focus(std::uint32_t time) override {
    log_.push_back("focus back " + std::to_string(time));
  }
  // Sizes and positions are cut to int for the log, so {1280, 800} reads "size 1280x800" and {-10,
  // 20} reads "position -10,20".
  void set_inner_size(LogicalSize s) override {
    log_.push_back("size " + std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)));
  }
  void set_position(LogicalPosition p) override {
    log_.push_back("position " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
  }
  void set_always_on_top(bool v) override { log_.push_back(v ? "above" : "not above"); }
  void set_skip_taskbar(bool v) override { log_.push_back(v ? "skip" : "no skip"); }
  void set_message_box_texts(const MessageBoxTexts& t) override {
    log_.push_back("texts " + t.title + "/" + t.ok + "/" + t.cancel);
  }
  std::optional<Monitor> current_monitor() const override { return std::nullopt; }
  PhysicalSize inner_size() const override { return {}; }
  double scale_factor() const override { return 1; }
  // The comma operator logs first and then returns success.
  Status start_dragging() override { return log_.push_back("drag"), Status::success(); }
  Status start_resize_dragging(std::string_view d) override {
    return log_.push_back("resize " + std::string(d)), Status::success();
  }
  // The message is logged exactly as given, trailing newline included, so the test can check that
  // the text passed through the host unchanged.
  void send(std::string message) override { log_.push_back("send " + message); }
  ~LoggedWindow() override { log_.push_back("deleted"); }

 private:
  std::string label_;
  std::vector<std::string>& log_;
};

class LoggedViews final : public WebViews {
 public:
  Result<std::unique_ptr<WebWindow>> make_window(const AppContext&, PageChannelHost& h,
                                                 WebWindowObserver& o,
                                                 const WindowDescription& d) override {
    built.push_back(d);
    host = &h;
    observer = &o;
    // Ownership of the new window passes to the caller, the WindowHost.
    return Result<std::unique_ptr<WebWindow>>::of(std::make_unique<LoggedWindow>(d.label, log));
  }
  std::vector<WindowDescription> built;
  std::vector<std::string> log;
  // Both stay null until the first build arrives, so tests pump until host is set to know the
  // build was handled.
  PageChannelHost* host = nullptr;
  WebWindowObserver* observer = nullptr;
};

// Plays nothing: records what it is asked and answers when the test says.
class LoggedSound final : public SoundPlayer {
 public:
  // Nothing is played and `started` is not called here. It is kept in `pending` so the test
  // decides when and how the play finishes. A second play would replace the first callback.
  void play(const std::string& path, Started started) override {
    log.push_back("play " + path);
    pending = std::move(started);
  }
  void beep() override { log.push_back("beep"); }
  void stop() override { log.push_back("stop"); }
  // Keeps the callback the host registers. say_playing forwards through it and does nothing if
  // none was registered.
  void on_playing_changed(PlayingChanged changed) override { changed_ = std::move(changed); }
  void say_playing(bool playing) {
    if (changed_) changed_(playing);
  }
  std::vector<std::string> log;
  Started pending;

 private:
  PlayingChanged changed_;
};

class WindowHostTest : public ::testing::Test {
 protected:
  // The two ends of one Unix stream socket pair stand for the link: fds[0] goes to the WindowHost
  // and fds[1] to a LineChannel playing the tray. The host's end callback sets ended_ when its
  // side of the link closes. The tray's end callback does nothing.
  void SetUp() override {
    mark_main_thread();
    auto context = build_app_context(app_bundle());
    ASSERT_TRUE(context.ok()) << context.error();
    // context_ is optional so it can be filled only after the build result has been checked.
    context_.emplace(std::move(context).value());
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    // The host takes references to context_, views_ and sound_, all of which are members declared
    // before host_.
    host_ =
        std::make_unique<WindowHost>(*context_, views_, sound_, fds[0], [this] { ended_ = true; });
    tray_ = std::make_unique<LineChannel>(
        fds[1], [this](const json& m) { received_.push_back(m); }, [] {});
  }

  // Hands out tray-bound messages in arrival order, one per call. It pumps the loop until a
  // message beyond those already taken arrives. It returns a null json if none comes within
  // pump_until's default ten seconds.
  json next_received() {
    const std::size_t seen = taken_;
    if (!pump_until([&] { return received_.size() > seen; })) return nullptr;
    return received_[taken_++];
  }

  std::optional<AppContext> context_;
  LoggedViews views_;
  LoggedSound sound_;
  // Declared after views_ and sound_, so it is destroyed before them and window destructors can
  // still write to the log.
  std::unique_ptr<WindowHost> host_;
  std::unique_ptr<LineChannel> tray_;
  std::vector<json> received_;
  std::size_t taken_ = 0;
  bool ended_ = false;
};

TEST_F(WindowHostTest, TheTraysRequestsReachTheWindowInOrder) {
  WindowDescription d;
  d.label = "notify";
  d.inner_size = {340, 340};
  d.init_script = "window.__PAYLOAD__ = {\"message\":\"a\\nb\"};";
  // The build carries serial 7. Every op below is then addressed to "notify" unless it names its
  // own label.
  tray_->send({{"op", "build"}, {"serial", 7}, {"window", window_description_to_json(d)}});
  // Thirteen ops, eleven expected log entries. The setMessageBoxTexts with a plain string and the
  // show addressed to "someone-else" leave no trace, and close shows up as "deleted". 4000000000
  // is above the signed 32-bit range but fits the uint32 time.
  const json ops[] = {
      {{"op", "show"}},
      {{"op", "setInnerSize"}, {"size", {1280, 800}}},
      {{"op", "setPosition"}, {"position", {-10, 20}}},
      {{"op", "setAlwaysOnTop"}, {"value", true}},
      {{"op", "setSkipTaskbar"}, {"value", true}},
      {{"op", "returnFocus"}, {"time", 4000000000u}},
      {{"op", "setMessageBoxTexts"}, {"texts", {"CHIMELO", "OK", "Cancel"}}},
      {{"op", "setMessageBoxTexts"}, {"texts", "not texts"}},
      {{"op", "send"}, {"message", "{\"event\":\"x\"}\n"}},
      {{"op", "startResizeDragging"}, {"direction", "West"}},
      {{"op", "hide"}},
      {{"op", "show"}, {"label", "someone-else"}},
      {{"op", "close"}},
  };
  // Each op is copied by value so the label can be added without changing the array.
  for (json op : ops) {
    if (!op.contains("label")) op["label"] = "notify";
    tray_->send(op);
  }
  // The channel keeps order, so the eleventh entry ("deleted", from close) means every earlier op
  // has been handled.
  ASSERT_TRUE(pump_until([&] { return views_.log.size() >= 11; }));
  ASSERT_EQ(views_.built.size(), 1u);
  // The description survives the JSON round trip, including the escaped quotes and newline in
  // init_script.
  EXPECT_EQ(views_.built[0], d);
  EXPECT_EQ(views_.log, (std::vector<std::string>{
                            "show", "size 1280x800", "position -10,20", "above", "skip",
                            "focus back 4000000000", "texts CHIMELO/OK/Cancel",
                            "send {\"event\":\"x\"}\n", "resize West", "hide", "deleted"}));
}

TEST_F(WindowHostTest, PagesCallsGoToTheTrayAndItsAnswersComeBack) {
  WindowDescription d;
  d.label = "settings";
  tray_->send({{"op", "build"}, {"serial", 3}, {"window", window_description_to_json(d)}});
  ASSERT_TRUE(pump_until([&] { return views_.host != nullptr; }));

  std::vector<Reply> replies;
  // For a window that exists, neither call answers at once; both become requests to the tray. Only
  // the call for the unknown label "gone" is answered immediately, with an error, so exactly one
  // reply is present.
  views_.host->dispatch_app_command("settings", "get_settings", "{\"a\":1}",
                                    [&](Reply r) { replies.push_back(r); });
  views_.host->run_builtin("settings", PageRequest{5, "window.inner_size", json::object()},
                           [&](Reply r) { replies.push_back(r); });
  // A page whose window is gone is answered at once.
  views_.host->dispatch_app_command("gone", "get_settings", "{}",
                                    [&](Reply r) { replies.push_back(r); });
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].ok);

  // Requests reach the tray in the order they were made. Each carries the window's build serial,
  // whether it is built in, and its args as text. The built-in's empty object arrives as "{}".
  const json app = next_received();
  const json builtin = next_received();
  EXPECT_EQ(app["op"], "request");
  EXPECT_EQ(app["label"], "settings");
  EXPECT_EQ(app["serial"], 3);
  EXPECT_EQ(app["builtin"], false);
  EXPECT_EQ(app["cmd"], "get_settings");
  EXPECT_EQ(app["args"], "{\"a\":1}");
  EXPECT_EQ(builtin["builtin"], true);
  EXPECT_EQ(builtin["cmd"], "window.inner_size");
  EXPECT_EQ(builtin["args"], "{}");

  // Answers in any order, each to its own caller.
  tray_->send({{"op", "reply"}, {"id", builtin["id"]}, {"ok", false}, {"text", "no"}});
  tray_->send({{"op", "reply"}, {"id", app["id"]}, {"ok", true}, {"text", "{\"b\":2}"}});
  ASSERT_TRUE(pump_until([&] { return replies.size() == 3; }));
  EXPECT_EQ(replies[1], Reply::error("no"));
  EXPECT_EQ(replies[2], Reply::success("{\"b\":2}"));

  // Observer events from the window become tray messages. "resized" carries the build serial and
  // the size as a two-number array.
  views_.observer->window_resized("settings", {768, 856});
  const json resized = next_received();
  EXPECT_EQ(resized["op"], "resized");
  EXPECT_EQ(resized["serial"], 3);
  EXPECT_EQ(resized["size"], json({768, 856}));
  // After "destroyed" is reported, the host also deletes its window object, which the log shows as
  // "deleted".
  views_.observer->window_destroyed("settings");
  const json destroyed = next_received();
  EXPECT_EQ(destroyed["op"], "destroyed");
  EXPECT_EQ(destroyed["label"], "settings");
  EXPECT_TRUE(pump_until([&] { return !views_.log.empty() && views_.log.back() == "deleted"; }));
}

TEST_F(WindowHostTest, PagesSoundsPlayInTheHostWhichTellsTheTrayWhileOnePlays) {
  WindowDescription d;
  d.label = "notify";
  tray_->send({{"op", "build"}, {"serial", 4}, {"window", window_description_to_json(d)}});
  ASSERT_TRUE(pump_until([&] { return views_.host != nullptr; }));

  std::vector<Reply> replies;
  auto keep = [&](Reply r) { replies.push_back(r); };
  // A play with a string path reaches the player. Its reply waits for the Started callback kept in
  // sound_.pending.
  views_.host->run_builtin("notify", PageRequest{1, "sound.play", {{"path", "/s/a.mp3"}}}, keep);
  EXPECT_TRUE(replies.empty()) << "answered once the sound is heard or has failed";
  // Finishing the pending play with a failure answers the first request with that failure's text.
  sound_.pending(Status::failure("no decoder"));
  // A non-string path and a missing path are both refused without reaching the player: sound_.log
  // holds only one play.
  views_.host->run_builtin("notify", PageRequest{2, "sound.play", {{"path", 7}}}, keep);
  views_.host->run_builtin("notify", PageRequest{3, "sound.play", json::object()}, keep);
  // stop and beep are answered at once with the JSON text "null".
  views_.host->run_builtin("notify", PageRequest{4, "sound.stop", json::object()}, keep);
  // The beep is answered at once: the page never waits on the sound system.
  views_.host->run_builtin("notify", PageRequest{5, "sound.beep", json::object()}, keep);
  ASSERT_EQ(replies.size(), 5u);
  EXPECT_EQ(replies[0], Reply::error("no decoder"));
  EXPECT_FALSE(replies[1].ok);
  EXPECT_FALSE(replies[2].ok);
  EXPECT_EQ(replies[3], Reply::success("null"));
  EXPECT_EQ(replies[4], Reply::success("null"));
  EXPECT_EQ(sound_.log, (std::vector<std::string>{"play /s/a.mp3", "stop", "beep"}));

  // Changes in playing state become "sound" messages to the tray. Only two messages arrive in
  // total, so none of the five sound requests was forwarded to the tray.
  sound_.say_playing(true);
  sound_.say_playing(false);
  const json began = next_received();
  const json ended = next_received();
  EXPECT_EQ(began, json({{"op", "sound"}, {"playing", true}}));
  EXPECT_EQ(ended, json({{"op", "sound"}, {"playing", false}}));
  EXPECT_EQ(received_.size(), 2u) << "nothing of the sound reaches the tray as a request";
}

TEST_F(WindowHostTest, ItEndsWhenTheTrayGoes) {
  EXPECT_FALSE(ended_);
  // Destroying the tray's channel closes its end of the socket. The host notices the end and calls
  // its callback, which sets ended_.
  tray_.reset();
  EXPECT_TRUE(pump_until([&] { return ended_; }));
}

}  // namespace
}  // namespace chimelo::shell::gtk
