/*
 * Checks the permission table's size, the decisions made from it, the URL scopes of the HTTP
 * commands and the glob matcher. Decisions go through make_acl() and admit(), the same path a
 * caller uses. Refused keys are listed beside granted ones, so a grant that is too wide fails as
 * well as a missing one.
 */
#include <gtest/gtest.h>

#include <set>

#include "manifest/permissions.h"

namespace zib::manifest {
namespace {

// There is one entry more than there are keys because "plugin:window|is_fullscreen" is granted
// twice. The five scopes belong to the five HTTP commands. Any new grant changes these totals.
TEST(Permissions, TableHasItsKeysAndEntries) {
  const auto& t = permission_table();
  std::set<std::string> keys;
  for (const auto& e : t.entries) keys.insert(e.command_key);
  EXPECT_EQ(keys.size(), 60u);
  EXPECT_EQ(t.entries.size(), 61u);
  EXPECT_EQ(t.scopes.size(), 5u);
}

// Keys are compared exactly, so "STORE" does not match "store", and a granted key is still refused
// for a window label other than "main".
TEST(Permissions, Decisions) {
  auto acl = make_acl();
  struct Case {
    const char* key;
    const char* window;
    bool admitted;
  };
  for (const auto& c : std::vector<Case>{
           {"plugin:store|load", "main", true},
           {"plugin:store|save", "main", true},
           {"plugin:store|get_bulk", "main", true},
           {"plugin:store|set_bulk", "main", true},
           {"plugin:store|has", "main", false},
           {"plugin:store|get_store", "main", false},
           {"plugin:store|reset", "main", false},
           {"plugin:store|entries", "main", false},
           {"plugin:store|reload", "main", false},
           {"plugin:window|set_fullscreen", "main", true},
           {"plugin:window|is_fullscreen", "main", true},
           {"plugin:window|set_title", "main", false},
           {"plugin:window|set_size", "main", false},
           {"plugin:log|log", "main", false},
           {"plugin:os|hostname", "main", true},
           {"plugin:os|platform", "main", false},
           {"plugin:resources|close", "main", true},
           {"plugin:http|fetch", "main", true},
           {"plugin:http|fetch", "other", false},
           {"plugin:STORE|load", "main", false},
           // No service here has these: nothing is granted for them.
           {"plugin:image|new", "main", false},
           {"plugin:menu|popup", "main", false},
           {"plugin:path|resolve", "main", false},
           {"plugin:tray|new", "main", false},
           {"plugin:webview|webview_size", "main", false},
       }) {
    // has_value() is the decision itself; "plugin:store|load" is admitted although its scope list
    // is empty.
    EXPECT_EQ(acl->admit(c.key, c.window).has_value(), c.admitted) << c.key << " " << c.window;
  }
}

TEST(Permissions, HttpCommandsCarryTheUrlScope) {
  auto acl = make_acl();
  for (const char* key : {"plugin:http|fetch", "plugin:http|fetch_cancel", "plugin:http|fetch_send",
                          "plugin:http|fetch_read_body", "plugin:http|fetch_cancel_body"}) {
    auto scopes = acl->admit(key, "main");
    ASSERT_TRUE(scopes) << key;
    // Exactly one scope shows that no two commands share an id, since admit() adds every scope
    // with a matching id. It also guards the [0] below.
    ASSERT_EQ(scopes->size(), 1u);
    // The comparison depends on order: the http pattern comes before the https one.
    EXPECT_EQ((*scopes)[0].allow, (std::vector<Json>{{{"url", "http://*:*"}}, {{"url", "https://*:*"}}}));
    EXPECT_TRUE((*scopes)[0].deny.empty());
  }
  // The list is present but empty, which means admitted with no URL scope.
  EXPECT_TRUE(acl->admit("plugin:store|load", "main")->empty());
}

// A pattern must cover the whole text: "main" runs out before the "2" of "main2" and has no star
// to return to. "*" matches empty text because leftover stars are skipped at the end.
TEST(Glob, Patterns) {
  EXPECT_TRUE(glob_match("main", "main"));
  EXPECT_FALSE(glob_match("main", "main2"));
  EXPECT_TRUE(glob_match("ma*", "main"));
  EXPECT_TRUE(glob_match("m?in", "main"));
  EXPECT_TRUE(glob_match("*", ""));
  EXPECT_FALSE(glob_match("a*b", "acbd"));
}

}  // namespace
}  // namespace zib::manifest
