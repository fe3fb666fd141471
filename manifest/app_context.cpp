/*
 * Fills one AppContext from constants of the build. The configuration comes first, because the
 * package version is parsed from it and the info for the shell is then copied from the package and
 * the configuration.
 */
#include "manifest/app_context.h"

#include <stdexcept>

#ifndef ZIB_APP_IDENTIFIER
#define ZIB_APP_IDENTIFIER "app.zibtv.player"
#endif

namespace zib::manifest {

AppContext build_app_context(EmbeddedAssetTable assets) {
  AppContext ctx;
  Config& c = ctx.config;
  c.identity = {"ZibTV", "1.2.0", ZIB_APP_IDENTIFIER};
  // main_window() returns windows.front(), so the list must hold at least one window.
  c.app.windows.push_back(WindowConfig{});
  c.build = {"../dist", "http://localhost:5173"};
  c.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                    "icons/icon.ico"};
  ctx.assets = assets;

  auto version = parse_semver(c.identity.version);
  // The parsed text is the constant set above, so this throws only when the build itself carries a
  // malformed version.
  if (!version) throw std::logic_error("the manifest's version is not a semantic version");
  ctx.package = {"ZibTV", *version, "ZibSoft",
                 "ZibTV \u2014 Lecteur multim\u00e9dia pour vos listes M3U et Xtream (IPTV) ; aucun contenu fourni",
                 "zib-tv"};
  ctx.default_window_icon = default_window_icon();
  ctx.acl = make_acl();
  ctx.info.name = ctx.package.name;
  ctx.info.version = ctx.package.version.text();
  ctx.info.identifier = c.identity.identifier;
  return ctx;
}

}  // namespace zib::manifest
