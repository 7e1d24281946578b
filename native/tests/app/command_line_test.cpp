// --help and --version are answered; every other argument leaves the start-up as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace chimelo::app {
namespace {

std::optional<std::string> reply_for(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  return informational_reply(argv);
}

TEST(CommandLine, HelpAndVersionAreAnswered) {
  const auto help = reply_for({"--help"});
  ASSERT_TRUE(help.has_value());
  EXPECT_TRUE(help->starts_with("Usage: zolbe-chimelo [--help | --version]\n")) << *help;
  EXPECT_TRUE(help->ends_with("\n"));

  // "name version" on one line, the form help2man reads.
  EXPECT_EQ(reply_for({"--version"}), "zolbe-chimelo " CHIMELO_TEST_VERSION "\n");
}

TEST(CommandLine, TheFirstOfThemDecides) {
  EXPECT_EQ(reply_for({"--version", "--help"}), reply_for({"--version"}));
  EXPECT_EQ(reply_for({"stray", "--help", "--version"}), reply_for({"--help"}));
}

TEST(CommandLine, OtherArgumentsStartTheProgram) {
  const std::vector<std::vector<std::string>> starts = {
      {}, {"-h"}, {"-v"}, {"--helpme"}, {"help"}, {"--version=1"}, {"--gapplication-service"},
  };
  for (const auto& args : starts) {
    EXPECT_EQ(reply_for(args), std::nullopt) << (args.empty() ? "(none)" : args[0]);
  }
}

}  // namespace
}  // namespace chimelo::app
