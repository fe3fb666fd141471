/*
 * Pins the values that build_app_context() puts together: identity, package facts, the one
 * window's settings and the icon's pixels. The last test runs parse_semver over good and bad
 * texts. Each test builds what it needs, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "manifest/app_context.h"

namespace zib::manifest {
namespace {

// The version appears as text in the config and in info, and as parsed numbers in the package, so
// a version change has to reach all of these.
TEST(AppContext, CarriesTheIdentityAndPackageFacts) {
  auto ctx = build_app_context();
  EXPECT_EQ(ctx.config.identity.product_name, "ZibTV");
  EXPECT_EQ(ctx.config.identity.version, "1.2.0");
  EXPECT_EQ(ctx.package.version.major, 1u);
  EXPECT_EQ(ctx.package.version.minor, 2u);
  EXPECT_EQ(ctx.package.version.patch, 0u);
  // Only the length is pinned: new wording of another length fails here, while an edit of equal
  // length passes.
  EXPECT_EQ(ctx.package.description.size(), 89u);
  EXPECT_EQ(ctx.info.version, "1.2.0");
  EXPECT_EQ(ctx.info.name, "ZibTV");
  EXPECT_EQ(ctx.info.identifier, ctx.config.identity.identifier);
  EXPECT_TRUE(ctx.acl);
  EXPECT_TRUE(ctx.config.plugins.empty());
}

TEST(AppContext, DefinesOneWindowMain) {
  auto ctx = build_app_context();
  // A wrong count ends the test before any window field is read.
  ASSERT_EQ(ctx.config.app.windows.size(), 1u);
  const auto& w = ctx.main_window();
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "ZibTV");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.user_agent, "ZibTV/0.1.0");  // not the package version
  EXPECT_EQ(w.width, 1400);
  EXPECT_EQ(w.height, 900);
  EXPECT_EQ(w.min_width, 1024);
  EXPECT_EQ(w.min_height, 680);
  EXPECT_FALSE(w.max_width || w.max_height || w.x || w.y);
  // The flags are joined into one check, so a failure does not tell which of them changed.
  EXPECT_TRUE(w.center && w.resizable && w.decorations && w.visible && w.focus && w.drag_drop_enabled);
  EXPECT_FALSE(w.fullscreen || w.zoom_hotkeys_enabled || w.use_https_scheme || w.incognito || w.skip_taskbar);
  EXPECT_FALSE(w.additional_browser_args);
  EXPECT_FALSE(ctx.config.app.security.content_security_policy);
}

TEST(AppContext, TheWindowIconIs32By32WithTransparentCorners) {
  auto icon = build_app_context().default_window_icon;
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  // 32 * 32 pixels of 4 bytes each; the index arithmetic below relies on this size.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // Rows run one after another and alpha is the fourth byte of a pixel: (31, 31) gives (31 * 32 +
  // 31) * 4 + 3 = 4095, the last byte.
  auto alpha = [&](int x, int y) { return icon.rgba[(y * 32 + x) * 4 + 3]; };
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(alpha(x, y), 0);
  // An opaque centre keeps a fully transparent image from passing the corner checks.
  EXPECT_EQ(alpha(16, 16), 255);
}

TEST(SemVer, ParsesTheVersionForms) {
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t major, minor, patch;
    const char* pre;
    const char* build;
  };
  // In rows with ok false the numbers and tags are fillers that are never compared.
  const Case cases[] = {
      {"1.2.0", true, 1, 2, 0, "", ""},
      {"10.20.30-rc.1+build.5", true, 10, 20, 30, "rc.1", "build.5"},
      {"0.0.1+sha-abc", true, 0, 0, 1, "", "sha-abc"},
      {"1.2", false, 0, 0, 0, "", ""},
      {"1.2.3.4", false, 0, 0, 0, "", ""},
      {"01.2.3", false, 0, 0, 0, "", ""},
      {"1.2.x", false, 0, 0, 0, "", ""},
      {"1.2.3-", false, 0, 0, 0, "", ""},
      {"1.2.3-a..b", false, 0, 0, 0, "", ""},
      {"", false, 0, 0, 0, "", ""},
  };
  for (const auto& c : cases) {
    auto v = parse_semver(c.text);
    ASSERT_EQ(v.has_value(), c.ok) << c.text;
    if (!v) continue;
    EXPECT_EQ(v->major, c.major);
    EXPECT_EQ(v->minor, c.minor);
    EXPECT_EQ(v->patch, c.patch);
    EXPECT_EQ(v->pre, c.pre);
    EXPECT_EQ(v->build, c.build);
    // Printing the parsed value must give the input back, which also checks where text() puts "-"
    // and "+".
    EXPECT_EQ(v->text(), c.text);
  }
}

}  // namespace
}  // namespace zib::manifest
