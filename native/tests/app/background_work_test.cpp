// The theme commands' file work leaves the main thread, which keeps answering meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "app/app_harness.hpp"
#include "app/dialog_commands.hpp"
#include "app/import_result.hpp"

namespace chimelo::testing {
namespace {

using shell::Reply;

struct Answer {
  Reply reply;
  std::thread::id thread;
};

TEST(BackgroundWork, ThemeFileWorkRunsOffTheMainThreadWhichKeepsAnswering) {
  AppHarness h(true);
  h.shell.data_dir = h.dir.path() / "data";
  h.set_up();
  // A theme at the size limit, most of it a background image.
  std::string theme = R"({"theme":"berry","homeBgData":"data:image/png;base64,)";
  theme.append(app::kMaxThemeTextBytes - theme.size() - 2, 'A');
  theme += "\"}";
  const auto sealed = h.dir.path() / "big.quibeS2";
  ASSERT_TRUE(app::write_theme_file(sealed, theme));
  const std::string image_url = "data:image/png;base64," + std::string(4 << 20, 'A');

  struct Case {
    const char* command;
    std::string args;
    std::optional<std::filesystem::path> dialog_answer;
  };
  const Case cases[] = {
      {"import_theme", "{}", sealed},
      {"export_theme", R"({"content":"{}"})", h.dir.path() / "out.quibeS2"},
      {"save_theme_image", R"({"dataUrl":")" + image_url + R"("})", std::nullopt},
  };
  const auto main_thread = std::this_thread::get_id();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::promise<Answer> answered;
    auto answer = answered.get_future();
    h.app.dispatch(c.command, c.args, [&answered](Reply reply) {
      answered.set_value({std::move(reply), std::this_thread::get_id()});
    });
    if (c.dialog_answer) h.dialogs.answer(*c.dialog_answer);
    // The main thread is free again at once: a tray or page call is answered meanwhile.
    EXPECT_EQ(h.call_now("get_paused"), Reply::success("false"));

    ASSERT_EQ(answer.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const Answer got = answer.get();
    EXPECT_NE(got.thread, main_thread);
    EXPECT_TRUE(got.reply.ok) << got.reply.text;
    if (std::string_view(c.command) == "import_theme") {
      EXPECT_EQ(got.reply.text,
                app::import_result_to_json(app::import_result_with_json("unsigned", theme)));
    }
  }
  EXPECT_EQ(read_file(h.dir.path() / "out.quibeS2").size(), 2u + 48u);
}

}  // namespace
}  // namespace chimelo::testing
