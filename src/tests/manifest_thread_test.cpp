/*
 * Checks that the context builder returns the name and embedded assets on success and ends the
 * process on failure.
 */
#include <gtest/gtest.h>

#include "src/lib/run_application.h"

namespace zib {
namespace {

TEST(ManifestThread, BuildsTheContextAroundTheEmbeddedTable) {
  auto ctx = build_context_on_manifest_thread();
  EXPECT_EQ(ctx.info.name, "ZibTV");
  EXPECT_TRUE(ctx.assets.find("/index.html"));
}

TEST(ManifestThreadDeathTest, AFailingBuildEndsTheProcessWithCode101) {
  // This style starts the test program again for the child, which suits code that uses threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(build_context_on_manifest_thread(true), ::testing::ExitedWithCode(101),
              "the generated application context panicked during creation");
}

}  // namespace
}  // namespace zib
