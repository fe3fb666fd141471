/*
 * Checks how a request path becomes an embedded asset, using the table generated from the fixture
 * folder. Paths go from exact files through the ".html" and "/index.html" fallbacks to the main
 * page, and a table without that page must give an error. The two text helpers, percent_decode and
 * utf8_lossy, are also tested alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "manifest/assets/asset_resolver.h"

namespace zib::manifest {
// Declared outside the unnamed namespace on purpose: inside it, this would name a different
// function local to this file, and the generated definition would not link.
EmbeddedAssetTable fixture_asset_table();  // generated from tests/fixture_web
namespace {

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

struct Case {
  const char* path;
  const char* key;
  const char* type;
};

// Each row checks the key, the content type and the bytes, so an answer with the right key but
// another file's content fails too.
TEST(AssetResolver, PathsReachTheirFileOrThePage) {
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/settings", "/index.html", "text/html"},  // no file, no folder: both fallbacks miss
      {"/assets/index-Ab12.js", "/assets/index-Ab12.js", "text/javascript"},
      {"/assets/index-Ab12.js/", "/assets/index-Ab12.js", "text/javascript"},  // one trailing slash goes
      {"/fonts/inter%2Dlatin%2dext.woff2", "/fonts/inter-latin-ext.woff2", "font/woff2"},
      {"/avatars/fox.svg", "/avatars/fox.svg", "image/svg+xml"},
      {"/avatars/nobody.svg", "/index.html", "text/html"},  // an unknown avatar gets the page
      {"/avatars/%C3%A9t%C3%A9.svg", "/avatars/\xC3\xA9t\xC3\xA9.svg", "image/svg+xml"},
      {"/about", "/about.html", "text/html"},      // first fallback
      {"/help", "/help/index.html", "text/html"},  // second fallback
      {"/help/", "/help/index.html", "text/html"},
      {"/assets/index-Cd34.css", "/assets/index-Cd34.css", "text/css"},
      {"/fonts/LICENSES.md", "/fonts/LICENSES.md", "text/markdown"},
      {"/%ZZ", "/index.html", "text/html"},              // a broken escape stays literal, then misses
      {"/avatars/%FF.svg", "/index.html", "text/html"},  // invalid UTF-8 after decoding
  };
  auto table = fixture_asset_table();
  for (const auto& c : cases) {
    auto r = resolve_asset(table, c.path);
    // The message is built only when the check fails, so error() is not called on a good result.
    ASSERT_TRUE(r) << c.path << ": " << r.error();
    EXPECT_EQ(r->key, c.key) << c.path;
    EXPECT_EQ(r->content_type, c.type) << c.path;
    EXPECT_EQ(r->bytes, *table.get(c.key)) << c.path;
  }
}

// The message names the requested path without its leading slash, not the last fallback tried; "/"
// has already become "index.html" by then.
TEST(AssetResolver, ATableWithoutThePageFails) {
  EmbeddedAssetTable empty;
  auto r = resolve_asset(empty, "/settings");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "asset not found: settings");
  EXPECT_EQ(resolve_asset(empty, "/").error(), "asset not found: index.html");
}

TEST(AssetResolver, PercentDecodingAndLossyUtf8) {
  // Hex digits work in either case and a broken or cut-off escape stays as it is. "%25%32%44"
  // gives "%", "2" and "D"; a second pass would wrongly turn that into "-".
  const std::pair<const char*, const char*> decode[] = {
      {"a%2Db", "a-b"}, {"%2d", "-"},     {"%", "%"},           {"%2", "%2"},
      {"%G1", "%G1"},   {"100%", "100%"}, {"%25%32%44", "%2D"},  // decoded once only
  };
  for (auto [in, out] : decode) EXPECT_EQ(percent_decode(in), out) << in;

  // The literals around "b" are split because a hex escape takes in every hex digit after it, so
  // "\xFFb" would be one escape. "\xEF\xBF\xBD" is the replacement character. The valid start
  // "\xE2\x82" is replaced as a whole, but "\xED" cannot be followed by "\xA0", so each of those
  // three bytes is replaced alone.
  const std::pair<std::string, std::string> lossy[] = {
      {"plain", "plain"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},                              // truncated sequence: one replacement
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is not UTF-8
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
  };
  for (const auto& [in, out] : lossy) EXPECT_EQ(utf8_lossy(in), out);
}

TEST(AssetResolver, ThePageAnswersWithItsOwnText) {
  // The table is a temporary that is gone before the bytes are read below, so the result must be
  // usable without it.
  auto r = resolve_asset(fixture_asset_table(), "/nowhere/at/all");
  ASSERT_TRUE(r);
  EXPECT_NE(text(r->bytes).find("<div id=\"root\">"), std::string::npos);
}

}  // namespace
}  // namespace zib::manifest
