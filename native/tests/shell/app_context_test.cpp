// The application context built from what the build embedded.
#include <gtest/gtest.h>

#include "shell/gtk/app_context.hpp"

namespace chimelo::shell::gtk {
namespace {

// Builds the context from the real embedded bundle; the icon's 4096 RGBA bytes are 32 × 32 pixels
// × 4 bytes, and the three page scripts are checked in a fixed order by a marker each must
// contain.
TEST(AppContext, BuiltInValues) {
  auto context = build_app_context(app_bundle());
  ASSERT_TRUE(context.ok()) << context.error();
  const AppContext& c = context.value();
  EXPECT_EQ(c.identity.product_name, "ZOLBE-Chimelo");
  EXPECT_EQ(c.identity.version, "0.1.0");
  EXPECT_EQ(c.identity.identifier, "com.zolbe-chimelo.app");
  EXPECT_EQ(c.identity.package_name, "zolbe-chimelo");
  EXPECT_EQ(c.identity.description,
            "ZOLBE-Chimelo - \xEC\x95\x8C\xEB\xA6\xBC \xED\x86\xA0\xEC\x8A\xA4\xED\x8A\xB8 "
            "(reminder toast)");
  EXPECT_FALSE(c.identity.author.empty());
  EXPECT_FALSE(c.csp.has_value());
  EXPECT_EQ(c.asset_scope, std::vector<std::string>{"**"});
  ASSERT_TRUE(c.default_icon.has_value());
  EXPECT_EQ(c.default_icon->width, 32u);
  EXPECT_EQ(c.default_icon->height, 32u);
  EXPECT_EQ(c.default_icon->rgba.size(), 4096u);
  EXPECT_EQ(c.grants.granted().size(), 108u);
  EXPECT_EQ(c.page_scripts.size(), 3u);
  EXPECT_NE(c.transport_script.find("__SHELL_TRANSPORT__"), std::string::npos);
  EXPECT_NE(c.page_scripts[0].find("__SHELL__"), std::string::npos);
  EXPECT_NE(c.page_scripts[1].find("autostart.enable"), std::string::npos);
  EXPECT_NE(c.page_scripts[2].find("dialog.open"), std::string::npos);
}

TEST(AppContext, FailsOnBrokenBuiltInValues) {
  const PackedBundle& real = app_bundle();
  // Copies the bundle's texts and replaces the content of the entry whose key matches; a key with
  // no match leaves the copy equal to the real texts.
  auto with = [&](std::string_view key, std::string_view content) {
    std::vector<PackedText> texts(real.texts.begin(), real.texts.end());
    for (auto& t : texts) {
      if (t.key == key) t.content = content;
    }
    return texts;
  };
  const std::string identity(real.text("identity.json"));
  std::string bad_version = identity;
  // Replaces exactly 7 characters, the length of the quoted "0.1.0" including its quotes, so only
  // the version value changes and the rest of the identity stays parseable.
  bad_version.replace(bad_version.find("\"0.1.0\""), 7, "\"0.1\"");

  // Each entry breaks one text: empty or unparsable identity, a malformed version, an empty
  // permissions list, a capability naming an unknown permission, or an empty script.
  const std::vector<PackedText> broken[] = {
      with("identity.json", ""),
      with("identity.json", "{"),
      with("identity.json", bad_version),
      with("permissions.json", "[]"),
      with("capabilities.json", R"({"windows":["*"],"local":true,"permissions":["core:nope"]})"),
      with("shell.js", ""),
      with("webkit_transport.js", ""),
  };
  for (const auto& texts : broken) {
    // Every other part comes from the real bundle, so each failure can only come from the one
    // replaced text.
    const PackedBundle bundle{real.assets, real.blob, real.script_digests, texts, real.icon_rgba};
    EXPECT_FALSE(build_app_context(bundle).ok());
  }
}

}  // namespace
}  // namespace chimelo::shell::gtk
