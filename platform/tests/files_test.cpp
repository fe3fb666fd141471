/*
 * Exercises two file helpers on a real temporary folder: replacing a file in one step, and opening
 * a folder below a root without passing through links. Each test gets its own empty folder from
 * the fixture and judges the result by what is on disk afterwards: content, mode bits, links and
 * stray files. Failures are compared as errno values.
 */
#include "platform/core/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace zib::files {
namespace {
namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs this writable string and not a
    // literal. The finished name is copied to root_ afterwards.
    std::string tmpl = (fs::temp_directory_path() / "zib-files-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    root_ = tmpl;
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Everything in the folder but `keep`: a writer must leave no temporary behind.
  std::vector<std::string> others(const std::string& keep) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(root_))
      if (e.path().filename() != keep) out.push_back(e.path().filename().string());
    return out;
  }

  fs::path root_;
};

TEST_F(Files, AtomicWriteReplacesTheFileWithAPrivateOneAndLeavesNoTemporary) {
  const fs::path file = root_ / "a.json";
  // The unnamed stream closes at the end of the statement, so the old content is on disk before
  // the mode changes.
  std::ofstream(file) << "an old and longer content";
  ::chmod(file.c_str(), 0644);
  ASSERT_TRUE(write_file_atomically(file, "new"));
  EXPECT_EQ(read(file), "new");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The old file had 0644. Finding 0600 shows that the mode comes from the new file and is not
  // carried over from the replaced one.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(others("a.json").empty());
}

TEST_F(Files, AtomicWriteReplacesALinkInsteadOfWritingThroughIt) {
  const fs::path target = root_ / "elsewhere";
  std::ofstream(target) << "untouched";
  fs::create_symlink(target, root_ / "a.json");
  ASSERT_TRUE(write_file_atomically(root_ / "a.json", "new"));
  EXPECT_FALSE(fs::is_symlink(root_ / "a.json"));
  EXPECT_EQ(read(root_ / "a.json"), "new");
  EXPECT_EQ(read(target), "untouched");
}

TEST_F(Files, KeepingAnExistingFileAnswersEexistAndLeavesIt) {
  const fs::path file = root_ / "key";
  ASSERT_TRUE(write_file_atomically(file, "first", Existing::Keep));
  // Keep reports the existing file as EEXIST, so a caller can tell "someone was first" from a real
  // failure.
  auto second = write_file_atomically(file, "second", Existing::Keep);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), EEXIST);
  EXPECT_EQ(read(file), "first");
  EXPECT_TRUE(others("key").empty());
}

// Each writer has a temporary of its own: writers of one file at the same time never mix
// their bytes, and the file ends whole as one of them wrote it.
TEST_F(Files, ConcurrentWritersOfOneFileNeverMix) {
  const fs::path file = root_ / "jar";
  std::vector<std::string> bodies;
  // Eight bodies, 'a' to 'h', each 256 KiB of a single letter: a file holding bytes of two
  // writers, or a short one, equals none of them.
  for (char c = 'a'; c < 'i'; ++c) bodies.push_back(std::string(256 * 1024, c));
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  // The threads hold references into bodies, so the vector must not change until all of them are
  // joined.
  for (const auto& body : bodies)
    writers.emplace_back([&, &body = body] {
      for (int i = 0; i < 5; ++i)
        if (!write_file_atomically(file, body)) ++failures;
    });
  for (auto& w : writers) w.join();
  EXPECT_EQ(failures, 0);
  const std::string last = read(file);
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), last), bodies.end());
  EXPECT_TRUE(others("jar").empty());
}

TEST_F(Files, FoldersBelowTheRootAreMadePrivateAndNeverReachedThroughALink) {
  auto made = open_dir_below(root_, root_ / "x" / "y", Missing::Create);
  ASSERT_TRUE(made);
  struct stat st {};
  ASSERT_EQ(::stat((root_ / "x" / "y").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  fs::create_directory(root_ / "outside");
  fs::create_symlink(root_ / "outside", root_ / "x" / "link");
  // A link in the way fails with ELOOP or ENOTDIR, as the system decides.
  const std::vector<int> link_codes{ELOOP, ENOTDIR};
  struct Case {
    fs::path dir;
    Missing missing;
    std::vector<int> codes;
  };
  // The last case names a folder that exists inside the root, yet the ".." in its path is enough
  // for EACCES.
  for (const auto& c :
       {Case{root_ / "x" / "link", Missing::Fail, link_codes},
        Case{root_ / "x" / "link" / "deeper", Missing::Create, link_codes},
        Case{root_ / "missing", Missing::Fail, {ENOENT}}, Case{root_ / "x" / ".." / "x", Missing::Fail, {EACCES}}}) {
    auto opened = open_dir_below(root_, c.dir, c.missing);
    ASSERT_FALSE(opened) << c.dir;
    EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), opened.error()), c.codes.end())
        << c.dir << " " << opened.error();
  }
  // Missing::Create must not have made the folder behind the link before failing.
  EXPECT_FALSE(fs::exists(root_ / "outside" / "deeper"));
}

}  // namespace
}  // namespace zib::files
