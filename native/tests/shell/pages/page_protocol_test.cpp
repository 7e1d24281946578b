// The texts between a page's transport and the shell.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "settings/json_text_reader.hpp"
#include "shell/gtk/pages/page_protocol.hpp"

namespace chimelo::shell::gtk {
namespace {

using json = nlohmann::json;

TEST(PageProtocol, ReadsRequests) {
  auto full = parse_page_request(R"({"id":7,"cmd":"save_settings","args":{"n":50,"f":0.5}})");
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full.value().id, 7);
  EXPECT_EQ(full.value().cmd, "save_settings");
  // Numbers keep their kind: 50 travels on as 50, not 50.0.
  EXPECT_EQ(full.value().args.dump(), R"({"f":0.5,"n":50})");
  EXPECT_EQ(args_text(full.value()), R"({"f":0.5,"n":50})");

  for (const char* text :
       {R"({"id":1,"cmd":"get_settings"})", R"({"id":1,"cmd":"get_settings","args":null})"}) {
    auto request = parse_page_request(text);
    ASSERT_TRUE(request.ok()) << text;
    EXPECT_EQ(request.value().args, json::object()) << text;
  }
  auto string_id = parse_page_request(R"({"id":"autostart-1","cmd":"autostart.enable"})");
  ASSERT_TRUE(string_id.ok());
  EXPECT_EQ(string_id.value().id, "autostart-1");
}

TEST(PageProtocol, RefusesMalformedRequests) {
  std::string deep = R"({"id":1,"cmd":"x","args":{"a":)";
  for (int i = 0; i < 5000; ++i) deep += "[";
  const std::string cases[] = {
      "",
      "not json",
      "[]",
      R"({"id":1})",
      R"({"id":1,"cmd":""})",
      R"({"id":1,"cmd":42})",
      R"({"id":1,"cmd":"x","args":[1,2]})",
      R"({"id":1,"cmd":"x","args":"text"})",
      R"({"id":1,"cmd":"x"} trailing)",
      deep,
  };
  for (const auto& text : cases) {
    EXPECT_FALSE(parse_page_request(text).ok()) << text.substr(0, 60);
  }
  EXPECT_EQ(request_id_of(R"({"id":9,"cmd":42})"), 9);
  EXPECT_EQ(request_id_of("garbage"), nullptr);
}

// Settings read from the file may nest as deep as the JSON reader allows; the request and
// its argument object around them must not push a save over the limit.
TEST(PageProtocol, ArgumentsMayNestAsDeepAsTheSettingsFile) {
  const auto request = [](int depth) {
    return R"({"id":1,"cmd":"save_settings","args":{"settings":)" + std::string(depth, '[') +
           std::string(depth, ']') + "}}";
  };
  EXPECT_TRUE(parse_page_request(request(kMaxJsonDepth)).ok());
  EXPECT_FALSE(parse_page_request(request(kMaxJsonDepth + 1)).ok());
}

TEST(PageProtocol, WritesReplies) {
  EXPECT_EQ(reply_text(3, Reply::success("{\"a\":1}")), R"({"id":3,"ok":true,"result":{"a":1}})");
  EXPECT_EQ(reply_text(3, Reply::success("null")), R"({"id":3,"ok":true,"result":null})");
  EXPECT_EQ(reply_text("d-1", Reply::error("Command \"x\" not found")),
            R"({"id":"d-1","ok":false,"error":"Command \"x\" not found"})");
  // A result that is not JSON must not reach the page as broken text.
  auto broken = json::parse(reply_text(4, Reply::success("{oops")));
  EXPECT_EQ(broken["ok"], false);
  EXPECT_EQ(broken["id"], 4);
}

TEST(PageProtocol, WritesEventMessages) {
  auto all = event_message("posedit-done", R"({"posX":0.5})", std::nullopt);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all.value(), R"({"event":"posedit-done","payload":{"posX":0.5},"window":null})");
  auto mine = event_message("window-resized", R"({"width":768,"height":856})", "settings");
  ASSERT_TRUE(mine.ok());
  EXPECT_EQ(
      mine.value(),
      R"({"event":"window-resized","payload":{"width":768,"height":856},"window":"settings"})");
  EXPECT_FALSE(event_message("x", "{not json", std::nullopt).ok());
  EXPECT_FALSE(event_message("x", "", std::nullopt).ok());
}

// Whatever a payload holds, the delivery script passes it as one string argument: nothing of it
// can end the string and run as code.
TEST(PageProtocol, DeliveryScriptCarriesTheMessageAsAStringLiteral) {
  const std::string hostile[] = {
      R"({"event":"notify-payload","payload":"\"); alert(1); (\"","window":null})",
      "</script><script>alert(1)</script>",
      "back\\slash and 'single' and \"double\" quotes",
      "line\nbreak\rand\ttab and \xE2\x80\xA8 and \xE2\x80\xA9",
      "\xED\x95\x9C\xEA\xB8\x80 \xF0\x9F\x92\xA7",
      "${template} `backtick`",
  };
  const std::string prefix = "window.__SHELL_DELIVER__ && window.__SHELL_DELIVER__(";
  for (const auto& message : hostile) {
    const std::string script = delivery_script(message);
    ASSERT_TRUE(script.starts_with(prefix)) << script;
    ASSERT_TRUE(script.ends_with(");")) << script;
    const std::string literal = script.substr(prefix.size(), script.size() - prefix.size() - 2);
    // One JSON string literal that reads back as the message.
    EXPECT_EQ(json::parse(literal), message);
    for (unsigned char c : script) EXPECT_LT(c, 0x80) << script;
    EXPECT_EQ(script.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace chimelo::shell::gtk
