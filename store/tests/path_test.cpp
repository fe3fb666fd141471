/*
 * Pins how names given by a page turn into paths below the store folder. Accepted names are
 * compared with the normalised path they must give, refused ones with the exact error text, so
 * changing a message breaks these tests too.
 */
#include <gtest/gtest.h>

#include "store/path.h"

namespace zib::store {
namespace {

TEST(StorePath, ThePageNamesStayInsideTheFolder) {
  const std::filesystem::path folder = "/home/u/.config/app.zibtv.player";
  struct Case {
    std::string given;
    std::string resolved;
  };
  for (const auto& c : std::vector<Case>{
           {"zibtv-state.bin", "zibtv-state.bin"},
           {"zibtv-sync.bin", "zibtv-sync.bin"},
           {"catalog-2f1c_a-9-movies.json", "catalog-2f1c_a-9-movies.json"},
           {"home-6d2b1c0e-4b1a-4d7e-9a55-0d5f1e2c3b4a.json", "home-6d2b1c0e-4b1a-4d7e-9a55-0d5f1e2c3b4a.json"},
           {"sub/dir/x.json", "sub/dir/x.json"},
           // One file, one identity, however the page spells it.
           {"./x.json", "x.json"},
           {"sub//x.json", "sub/x.json"},
           {"sub/./x.json", "sub/x.json"},
       }) {
    auto got = resolve_store_path(folder, c.given);
    ASSERT_TRUE(got) << c.given << ": " << got.error();
    // Paths compare element by element without touching the disk, so "./x.json" passes only if the
    // dot element is gone from the result.
    EXPECT_EQ(*got, folder / c.resolved) << c.given;
  }
}

TEST(StorePath, EscapingPathsAreRefused) {
  struct Case {
    std::string given;
    std::string error;
  };
  // The NUL case passes its length of 7 because a plain literal would end at the NUL and test just
  // "x".
  for (const auto& c : std::vector<Case>{
           {"/etc/passwd", "invalid store path: absolute paths are not allowed"},
           {"//x.json", "invalid store path: absolute paths are not allowed"},
           {"../x.json", "invalid store path: \"..\" is not allowed"},
           {"a/../../x.json", "invalid store path: \"..\" is not allowed"},
           {"a/..", "invalid store path: \"..\" is not allowed"},
           // Even one that would land back inside: no ".." at all is simpler to trust.
           {"a/../x.json", "invalid store path: \"..\" is not allowed"},
           {std::string("x\0.json", 7), "invalid store path: the path contains a NUL character"},
           {"", "invalid store path: the path is empty"},
           {".", "invalid store path: the path names a folder"},
           {"sub/", "invalid store path: the path names a folder"},
       }) {
    auto got = resolve_store_path("/home/u/.config/app.zibtv.player", c.given);
    // Must stop the test here: error() is read next and belongs to a refused path only.
    ASSERT_FALSE(got) << c.given;
    EXPECT_EQ(got.error(), c.error) << c.given;
  }
}

// The identifier has to be a single folder name: empty, holding a slash or ".." is refused, while
// dots inside it are fine.
TEST(StorePath, TheFolderNeedsAnIdentifier) {
  EXPECT_FALSE(store_folder(""));
  EXPECT_FALSE(store_folder("a/b"));
  EXPECT_FALSE(store_folder(".."));
  EXPECT_TRUE(store_folder("app.zibtv.player"));
}

}  // namespace
}  // namespace zib::store
