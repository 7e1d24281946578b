// The application context: everything the shell must know before any window exists, built once
// at start-up from what the build embedded (identity, configuration, icon, permission grants,
// front-end assets, page-interface scripts) and never changed afterwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/pages/asset_table.hpp"
#include "shell/gtk/pages/packed_bundle.hpp"
#include "shell/gtk/pages/permission_grants.hpp"
#include "shell/icon.hpp"
#include "shell/status.hpp"

namespace chimelo::shell::gtk {

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string package_name;
  std::string description;
  std::string author;
};

struct AppContext {
  Identity identity;
  /// Content security policy of served pages; none is set.
  std::optional<std::string> csp;
  /// Allowed patterns of the local-file scope ("**": every path).
  std::vector<std::string> asset_scope;
  std::optional<Icon> default_icon;
  Grants grants;
  AssetTable assets;
  /// Installs __SHELL_TRANSPORT__: a function expression of (label, assetBase), injected
  /// first as "(<script>)(label, assetBase);" (see page_channel.cpp).
  std::string transport_script;
  /// Injected after the transport, in order: the core page interface, the launch-at-login
  /// interface and the file-dialog interface.
  std::vector<std::string> page_scripts;
};

/// Builds the context from a packed bundle. Fails when a built-in document does not parse, the
/// version is not a semantic version, or a page script is missing.
Result<AppContext> build_app_context(const PackedBundle& bundle);

}  // namespace chimelo::shell::gtk
