#include <gtest/gtest.h>

#include "webview/core/asset_protocol.h"

namespace zib::manifest {
EmbeddedAssetTable fixture_asset_table();
}

namespace zib::webview {
namespace {

WireResponse fetch(const ProtocolTable& table, const std::string& address) {
  WireResponse out;
  bool answered = false;
  EXPECT_TRUE(table.dispatch({"GET", address, {{"Accept", "*/*"}}, {}}, [&](WireResponse w) {
    out = std::move(w);
    answered = true;
  }));
  EXPECT_TRUE(answered) << address;
  return out;
}

std::string header(const WireResponse& r, const std::string& name) {
  for (const auto& h : r.headers)
    if (h.name == name) return h.value;
  return "";
}

TEST(AssetProtocol, ServesTheTableOnTheProgramsOrigin) {
  ProtocolTable table("main", "http");
  ASSERT_TRUE(table.add("zibtv", asset_protocol(manifest::fixture_asset_table())));
  auto page = fetch(table, "http://zibtv.localhost:4321/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.reason, "OK");
  EXPECT_EQ(header(page, "Content-Type"), "text/html");
  EXPECT_EQ(page.body, *manifest::fixture_asset_table().get("/index.html"));

  auto font = fetch(table, "http://zibtv.localhost:4321/fonts/inter%2Dlatin-ext.woff2?v=1");
  EXPECT_EQ(header(font, "Content-Type"), "font/woff2");
  EXPECT_EQ(font.body, *manifest::fixture_asset_table().get("/fonts/inter-latin-ext.woff2"));

  auto avatar = fetch(table, "http://zibtv.localhost:4321/avatars/nobody.svg");
  EXPECT_EQ(header(avatar, "Content-Type"), "text/html");
}

TEST(AssetProtocol, ATableWithoutThePageAnswers404) {
  ProtocolTable table("main", "http");
  ASSERT_TRUE(table.add("zibtv", asset_protocol({})));
  auto r = fetch(table, "http://zibtv.localhost:4321/settings");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "asset not found: settings");
}

}  // namespace
}  // namespace zib::webview
