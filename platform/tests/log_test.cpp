/*
 * Checks the log's level filter, its line format and its file handling. The filter and format
 * tests work on values alone, while the Logger tests write to a temporary folder named after the
 * process id and emptied beforehand, so parallel runs and old files do not disturb them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "platform/services/log.h"

namespace zib::log {
namespace {

TEST(LogFilter, WarnAndAboveOnly) {
  Filter f(Level::Warn);
  // The pins have the same level as the default, so pinned and unpinned targets must both drop
  // Info and Debug here.
  for (const auto& t : pinned_targets()) f.pin(t, Level::Warn);
  struct Case {
    std::string target;
    Level level;
    bool written;
  };
  for (const auto& c : std::vector<Case>{{"app", Level::Info, false},
                                         {"app", Level::Warn, true},
                                         {"http_client", Level::Debug, false},
                                         {"http_client::proto", Level::Error, true},
                                         {"http_bridge", Level::Info, false}}) {
    EXPECT_EQ(f.allows(c.target, c.level), c.written) << c.target;
  }
}

TEST(LogFilter, PinsKeepTargetsAtTheirLevelAndRepinMovesToTheEnd) {
  Filter f(Level::Trace);
  f.pin("http_client", Level::Warn);
  f.pin("tls", Level::Warn);
  // A pin also covers the paths below it: "http_client::util" falls under the Warn pin, while
  // "app" has no pin and follows the Trace default.
  EXPECT_FALSE(f.allows("http_client::util", Level::Info));
  EXPECT_TRUE(f.allows("app", Level::Info));
  f.pin("http_client", Level::Error);
  // Pinning again replaces the old entry instead of adding a third, and the new Error level now
  // stops a Warn line.
  ASSERT_EQ(f.pins().size(), 2u);
  EXPECT_EQ(f.pins().back().first, "http_client");
  EXPECT_FALSE(f.allows("http_client", Level::Warn));
}

TEST(LogLines, UtcForm) {
  using namespace std::chrono;
  auto when = sys_days{year{2026} / 12 / 5} + hours{7} + minutes{3} + seconds{9};
  EXPECT_EQ(format_line(when, "store", Level::Warn, "moved aside"), "[2026-12-05][07:03:09][store][WARN] moved aside");
}

TEST(Logger, WritesWarnToTheFileAndDropsInfo) {
  auto dir = std::filesystem::temp_directory_path() / ("zib-log-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    // The inner scope destroys the logger before the file is read back.
    Logger logger(Options{Level::Warn, dir, 40000, false});
    logger.write("app", Level::Info, "quiet");
    logger.write("app", Level::Warn, "loud");
  }
  std::ifstream in(dir / "zibtv.log");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("quiet"), std::string::npos);
  EXPECT_NE(text.str().find("[app][WARN] loud"), std::string::npos);
  EXPECT_EQ(pinned_targets().size(), 11u);
  std::filesystem::remove_all(dir);
}

// Whether every descriptor this process holds on `file` is closed by an exec.
std::optional<bool> close_on_exec(const std::filesystem::path& file) {
  // Stays empty when no descriptor on the file is found, so a comparison with true also fails if
  // the logger does not hold the file open.
  std::optional<bool> all;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // An unreadable link gives an empty path, which does not match, so the entry is skipped
    // without an exception.
    if (std::filesystem::read_symlink(entry.path(), ec) != file) continue;
    int flags = ::fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
    // One match without FD_CLOEXEC makes the result false for good, and so does a failed fcntl,
    // which returns -1.
    all = all.value_or(true) && flags >= 0 && (flags & FD_CLOEXEC);
  }
  return all;
}

TEST(Logger, TheFileIsClosedOnExecAlsoAfterARotation) {
  auto dir = std::filesystem::temp_directory_path() / ("zib-log-exec-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    Logger logger(Options{Level::Warn, dir, 300, false});
    logger.write("app", Level::Warn, "first");
    EXPECT_EQ(close_on_exec(dir / "zibtv.log"), std::optional<bool>(true)) << "after opening";
    // Twenty messages of 40 characters are 800 bytes even without their prefixes, well past the
    // limit of 300, so the file must rotate.
    for (int i = 0; i < 20; ++i) logger.write("app", Level::Warn, std::string(40, 'x'));
    EXPECT_TRUE(std::filesystem::exists(dir / "zibtv.1.log"));
    EXPECT_EQ(close_on_exec(dir / "zibtv.log"), std::optional<bool>(true)) << "after a rotation";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zib::log
