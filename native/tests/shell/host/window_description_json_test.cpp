// A window description crosses to the window host as JSON: every field must come back as it
// was, and a damaged description is refused naming the field.
#include <gtest/gtest.h>

#include "shell/gtk/host/window_description_json.hpp"

namespace chimelo::shell::gtk {
namespace {

using json = nlohmann::json;

// Every field away from its default, so a field that does not travel shows.
WindowDescription unusual() {
  WindowDescription d;
  d.label = "posedit";
  d.page = "index.html?view=posedit&x=\"1\"";
  d.title = "\xEC\x9C\x84\xEC\xB9\x98 \xEC\xA7\x80\xEC\xA0\x95\n";
  d.inner_size = {1280.5, 800.25};
  d.min_inner_size = LogicalSize{384, 390};
  d.max_inner_size = LogicalSize{500, 1400};
  d.position = LogicalPosition{-1920, 12.5};
  d.centered = !d.centered;
  d.decorated = !d.decorated;
  d.shadow = !d.shadow;
  d.transparent = !d.transparent;
  d.resizable = !d.resizable;
  d.always_on_top = !d.always_on_top;
  d.skip_taskbar = !d.skip_taskbar;
  d.all_workspaces = !d.all_workspaces;
  d.above_everything = !d.above_everything;
  d.focused = !d.focused;
  d.visible = !d.visible;
  d.init_script = "window.__PAYLOAD__ = {\"message\":\"</script>\\u2028\"};";
  d.message_box = {"CHIMELO", "\xED\x99\x95\xEC\x9D\xB8", "Cancel"};
  return d;
}

TEST(WindowDescriptionJson, EveryFieldComesBackThroughText) {
  for (const WindowDescription& d : {unusual(), WindowDescription{}}) {
    // Through the text, as it crosses the socket.
    const json parsed = json::parse(window_description_to_json(d).dump());
    auto back = window_description_from_json(parsed);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), d) << parsed.dump();
  }
}

TEST(WindowDescriptionJson, DamagedDescriptionsNameTheField) {
  const json good = window_description_to_json(unusual());
  struct Case {
    const char* key;
    json value;  // null with erase: the field is missing
    bool erase;
  };
  const Case cases[] = {
      {"label", nullptr, true},        {"label", 7, false},
      {"innerSize", {1, 2, 3}, false}, {"innerSize", nullptr, false},
      {"minInnerSize", "384", false},  {"position", {1, "2"}, false},
      {"visible", 1, false},           {"initScript", nullptr, true},
  };
  for (const auto& c : cases) {
    json damaged = good;
    if (c.erase) {
      damaged.erase(c.key);
    } else {
      damaged[c.key] = c.value;
    }
    auto read = window_description_from_json(damaged);
    ASSERT_FALSE(read.ok()) << damaged.dump();
    EXPECT_NE(read.error().find(c.key), std::string::npos) << read.error();
  }
  EXPECT_FALSE(window_description_from_json(json::array()).ok());
}

}  // namespace
}  // namespace chimelo::shell::gtk
