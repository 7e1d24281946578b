/*
 * Builds the start-up AppContext from the embedded bundle. It parses identity.json, checks its
 * version, and reads the content policy and asset scope from it. It then takes the icon only at
 * exactly 32x32 RGBA and resolves grants from the permission catalogue and capabilities. Last come
 * the transport script and the page scripts in a fixed order. The first failure ends the build as
 * a failed Result, and a JSON exception raised anywhere is caught and returned the same way.
 */
#include "shell/gtk/app_context.hpp"

#include <nlohmann/json.hpp>

namespace chimelo::shell::gtk {

namespace {

using json = nlohmann::json;

// MAJOR.MINOR.PATCH with an optional pre-release or build suffix.
bool is_semantic_version(const std::string& text) {
  // Example: "1.2.3-beta" and "0.1.0" pass, but "01.2.3" fails on its leading zero and "1.2" fails
  // for want of a third dot. Text after '-' or '+' is not checked.
  size_t pos = 0;
  for (int part = 0; part < 3; ++part) {
    const size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    if (pos == start || (pos - start > 1 && text[start] == '0')) return false;
    if (part < 2) {
      if (pos >= text.size() || text[pos] != '.') return false;
      ++pos;
    }
  }
  return pos == text.size() || text[pos] == '-' || text[pos] == '+';
}

// A present but empty text counts as missing too.
Result<std::string> required_text(const PackedBundle& bundle, std::string_view key) {
  auto text = bundle.text(key);
  if (text.empty())
    return Result<std::string>::failure("built-in " + std::string(key) + " is missing");
  return Result<std::string>::of(std::string(text));
}

}  // namespace

Result<AppContext> build_app_context(const PackedBundle& bundle) {
  using R = Result<AppContext>;
  try {
    auto identity_text = required_text(bundle, "identity.json");
    if (!identity_text) return R::failure(identity_text.error());
    const json doc = json::parse(identity_text.value());

    // The asset table is made from the bundle here, and the other members are filled in below.
    AppContext context{.identity = {},
                       .csp = std::nullopt,
                       .asset_scope = {},
                       .default_icon = std::nullopt,
                       .grants = {},
                       .assets = AssetTable(bundle),
                       .transport_script = {},
                       .page_scripts = {}};
    context.identity =
        Identity{doc.at("productName").get<std::string>(), doc.at("version").get<std::string>(),
                 doc.at("identifier").get<std::string>(),  doc.at("packageName").get<std::string>(),
                 doc.at("description").get<std::string>(), doc.at("author").get<std::string>()};
    if (!is_semantic_version(context.identity.version)) {
      return R::failure("version " + context.identity.version + " is not a semantic version");
    }
    const json& security = doc.at("security");
    // A null "csp" leaves csp unset.
    if (!security.at("csp").is_null()) context.csp = security.at("csp").get<std::string>();
    for (const auto& pattern : security.at("assetProtocol").at("scope").at("allow")) {
      context.asset_scope.push_back(pattern.get<std::string>());
    }

    // Only 32 * 32 * 4 = 4096 bytes make an icon, and any other size leaves default_icon empty.
    if (bundle.icon_rgba.size() == 32 * 32 * 4) {
      context.default_icon =
          Icon{32, 32, std::vector<std::uint8_t>(bundle.icon_rgba.begin(), bundle.icon_rgba.end())};
    }

    auto catalogue = required_text(bundle, "permissions.json");
    auto capability = required_text(bundle, "capabilities.json");
    // Both documents are read first, and a missing catalogue is reported before a missing
    // capability.
    if (!catalogue) return R::failure(catalogue.error());
    if (!capability) return R::failure(capability.error());
    auto grants = resolve_grants(catalogue.value(), capability.value());
    if (!grants) return R::failure(grants.error());
    context.grants = std::move(grants).value();

    auto transport = required_text(bundle, "webkit_transport.js");
    if (!transport) return R::failure(transport.error());
    context.transport_script = std::move(transport).value();
    // This order sets page_scripts' order, which is their injection order after the transport.
    for (const char* key : {"shell.js", "autostart.js", "dialog.js"}) {
      auto script = required_text(bundle, key);
      if (!script) return R::failure(script.error());
      context.page_scripts.push_back(std::move(script).value());
    }
    return R::of(std::move(context));
  } catch (const std::exception& e) {
    return R::failure(std::string("built-in configuration: ") + e.what());
  }
}

}  // namespace chimelo::shell::gtk
