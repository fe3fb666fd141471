// The compiled-in manifest: the program's identity, its one window, the shell's settings, the
// package facts, the window icon, the page's permissions and the embedded web interface.
// Built once at start-up on the manifest thread, read-only afterwards.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "manifest/assets/asset_table.h"
#include "manifest/package_info.h"
#include "manifest/permissions.h"
#include "manifest/window_config.h"
#include "manifest/window_icon.h"
#include "platform/core/app.h"

namespace zib::manifest {

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;  // names the program's folders
};

struct SecuritySettings {
  std::optional<std::string> content_security_policy;  // none: pages carry no CSP header
  std::optional<std::string> dev_content_security_policy;
  bool freeze_prototype = false;
  bool asset_protocol_enabled = false;
  std::vector<std::string> asset_protocol_scope;
  bool isolation_pattern = false;  // plain: no isolation page
  bool extra_response_headers = false;
  bool inline_capabilities = false;
};

struct AppSettings {
  std::vector<WindowConfig> windows;
  SecuritySettings security;
  bool tray_icon = false;
  bool global_api_object = false;  // the page carries its own bindings
  bool private_platform_api = false;
};

struct BuildValues {
  std::string frontend_dist;  // relative to the configuration file
  std::string dev_url;        // development builds only
};

struct BundleValues {
  std::vector<std::string> icons;
};

struct Config {
  Identity identity;
  AppSettings app;
  BuildValues build;
  BundleValues bundle;
  Json plugins = Json::object();  // every service runs with its own defaults
};

struct AppContext {
  Config config;
  PackageInfo package;
  WindowIcon default_window_icon;
  std::shared_ptr<const Acl> acl;  // the permission tables
  EmbeddedAssetTable assets;
  // What the shell answers the page about the application (name, version, identifier).
  AppInfo info;

  const WindowConfig& main_window() const { return config.app.windows.front(); }
};

// Assembles the record around `assets`. Every text is a constant of the build.
AppContext build_app_context(EmbeddedAssetTable assets = {});

}  // namespace zib::manifest
