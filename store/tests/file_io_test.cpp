// Whole-file reads: every byte, whatever the size, and a file whose size changes meanwhile is
// read to its new end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "store/file_io.h"
#include "store/tests/fixture.h"

namespace zib::store {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Bytes that show a lost, doubled or shifted block: no two neighbouring 4 KB blocks alike.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 4093) & 0xFF);
  return s;
}

TEST(StoreFileRead, ReadsEveryByte) {
  TempDir tmp;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
                           (std::size_t{3} << 20) + 5}) {
    const fs::path file = tmp.path() / ("f" + std::to_string(size));
    const std::string text = pattern(size);
    testing::write_text(file, text);
    auto got = read_whole_file(file);
    ASSERT_TRUE(got) << size << ": " << got.error().message;
    EXPECT_EQ(got->size(), size);
    EXPECT_TRUE(got->view() == text) << size;
  }
}

TEST(StoreFileRead, Failures) {
  TempDir tmp;
  auto missing = read_whole_file(tmp.path() / "none.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ENOENT);
  EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
  auto folder = read_whole_file(tmp.path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().code, EISDIR);
}

// A pipe reports no size at all, like a file that grew from empty: everything written is read.
TEST(StoreFileRead, MoreThanTheSizeTheFileHadAtTheStart) {
  TempDir tmp;
  const fs::path fifo = tmp.path() / "growing";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = pattern(300000);
  std::thread writer([&] {
    FILE* f = std::fopen(fifo.c_str(), "wb");
    if (!f) return;
    // Several writes, so reads end part-way through the buffer and the probe.
    for (std::size_t at = 0; at < text.size(); at += 70001)
      std::fwrite(text.data() + at, 1, std::min<std::size_t>(70001, text.size() - at), f), std::fflush(f);
    std::fclose(f);
  });
  auto got = read_whole_file(fifo);
  writer.join();
  ASSERT_TRUE(got) << got.error().message;
  EXPECT_EQ(got->size(), text.size());
  EXPECT_TRUE(got->view() == text);
}

// Kernel attribute files claim a page and hold a line: the read ends where the bytes do.
TEST(StoreFileRead, LessThanTheSizeTheFileClaimed) {
  const fs::path attr = "/sys/kernel/mm/transparent_hugepage/enabled";
  struct stat st {};
  if (::stat(attr.c_str(), &st) != 0 || st.st_size <= 0) GTEST_SKIP() << "no such attribute file here";
  auto got = read_whole_file(attr);
  ASSERT_TRUE(got) << got.error().message;
  EXPECT_LT(got->size(), static_cast<std::size_t>(st.st_size));
  EXPECT_EQ(std::string(got->view()), testing::read_text(attr));
}

}  // namespace
}  // namespace zib::store
