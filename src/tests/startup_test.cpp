#include <gtest/gtest.h>

#include "manifest/app_context.h"
#include "platform/tests/test_app.h"
#include "src/lib/run_application.h"
#include "src/player/mpv.h"

namespace zib {
namespace {

TEST(Startup, RegistersPlayerStateAndServices) {
  AppBuilder builder("0123456789abcdefghij");
  auto ctx = manifest::build_app_context();
  ctx.info.identifier = "app.zibtv.startuptest";
  auto app = assemble_application(builder, ctx);
  EXPECT_TRUE(app->get_state<player::MpvState>());
  for (const char* name : {"shell", "store", "os", "log", "http", "event", "resources", "app", "window"})
    EXPECT_NE(app->service(name), nullptr) << name;
  EXPECT_EQ(app->info().name, "ZibTV");
  EXPECT_EQ(app->info().version, "1.2.0");
  // The OS facts reach every page before its scripts.
  EXPECT_NE(app->page_scripts().find("__ZIB_OS__"), std::string::npos);
  // A destroyed window with no playback is harmless.
  app->dispatch_window_event("main", WindowEvent{WindowEventKind::Destroyed, {}});
  // Page refusals pass through the manifest's table.
  auto refused = testing::call(*app, "plugin:store|has", Json{{"rid", 1}, {"key", "k"}});
  EXPECT_EQ(refused.value, "Command plugin:store|has not allowed by ACL");
  // The window's default set names a command no service here serves: that grant reaches nothing.
  EXPECT_EQ(testing::call(*app, "plugin:window|title").value, "Command plugin:window|title not found");
  // Services that do not exist have no grants at all.
  for (const char* key : {"plugin:tray|new", "plugin:menu|popup", "plugin:path|resolve", "plugin:image|new",
                          "plugin:webview|get_all_webviews"})
    EXPECT_EQ(testing::call(*app, key).value, std::string("Command ") + key + " not allowed by ACL") << key;
  auto version = testing::call(*app, "plugin:app|version");
  EXPECT_EQ(version.value, "1.2.0");
}

// A WebDriver session may drive the view of the test program only: the shipped one drops the
// switch before the window sees it.
TEST(Startup, TheShippedProgramDropsAutomation) {
  EXPECT_FALSE(automation_allowed());
  std::string zibtv = "zibtv", automation = "--automation", other = "--other";
  char* argv[] = {zibtv.data(), automation.data(), other.data(), automation.data()};
  auto kept = honoured_arguments(4, argv, false);
  EXPECT_EQ(kept, (std::vector<char*>{zibtv.data(), other.data(), nullptr}));
  EXPECT_EQ(honoured_arguments(4, argv, true),
            (std::vector<char*>{zibtv.data(), automation.data(), other.data(), automation.data(), nullptr}));
}

}  // namespace
}  // namespace zib
