#include <gtest/gtest.h>

#include "webview/core/bridge.h"

namespace zib::webview {
namespace {

TEST(Bridge, OnlyTheExactOriginIsOurOwn) {
  const std::string origin = own_origin("zibtv.localhost", 8123);
  EXPECT_EQ(origin, "http://zibtv.localhost:8123");
  const std::pair<const char*, bool> cases[] = {
      {"http://zibtv.localhost:8123/", true},
      {"http://zibtv.localhost:8123/index.html?x#y", true},
      {"http://zibtv.localhost:8123", true},
      {"http://zibtv.localhost:8123?q", true},
      {"http://zibtv.localhost:81234/", false},
      {"http://zibtv.localhost:8123@evil.example/", false},
      {"http://zibtv.localhost:8123.evil.example/", false},
      {"https://zibtv.localhost:8123/", false},
      {"http://127.0.0.1:8123/", false},
      {"http://zibtv.localhost/", false},
      {"about:blank", false},
      {"", false},
  };
  for (auto [address, own] : cases) EXPECT_EQ(is_own_address(origin, address), own) << address;
  EXPECT_FALSE(is_own_address("", "http://zibtv.localhost:8123/"));
}

TEST(Bridge, ScriptsAreLimitedToTheOriginsHost) {
  EXPECT_EQ(origin_pattern("http://zibtv.localhost:8123"), "http://zibtv.localhost/*");
}

TEST(Bridge, OnlyThePageScriptCarriesTheKey) {
  const std::string key = "ab\"c\\d</script>e";
  std::string page = page_bridge_script("http://zibtv.localhost:1", key, "main", "window.__facts = 1;");
  std::string relay = relay_script("http://zibtv.localhost:1");
  EXPECT_NE(page.find(R"("ab\"c\\d</script>e")"), std::string::npos);  // a JSON string, escaped
  EXPECT_EQ(relay.find("ab"), std::string::npos);
  EXPECT_NE(page.find("window.__facts = 1;"), std::string::npos);
  // Both stop in frames and on other origins before doing anything.
  for (const auto* s : {&page, &relay}) {
    EXPECT_NE(s->find("window.top !== window || location.origin !== ORIGIN"), std::string::npos);
    EXPECT_NE(s->find("const ORIGIN = \"http://zibtv.localhost:1\""), std::string::npos);
  }
  EXPECT_NE(relay.find("typeof text === \"string\""), std::string::npos);
}

}  // namespace
}  // namespace zib::webview
