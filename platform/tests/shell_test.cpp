/*
 * Checks which links may be opened and how child processes are started, read, isolated and killed.
 * The spawn tests run real programs and gather output through callbacks, then wait for the child
 * and release it before they compare the results. The descriptor tests inspect a live child
 * through /proc, so they depend on Linux.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/services/shell.h"

namespace zib::shell {
namespace {

TEST(OpenLink, OnlyWebAndPlainMailAddresses) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // A mail link may carry subject and body, and "Subject" shows that letter case does not matter.
  // One other field, such as bcc after a valid subject, refuses the whole link.
  for (const auto& c : std::vector<Case>{
           {"https://example.com/a?b=c", true},
           {"http://example.com", true},
           {"mailto:help@example.com", true},
           {"mailto:help@example.com?subject=Hi&body=Text%20here", true},
           {"mailto:help@example.com?Subject=Hi", true},
           {"mailto:help@example.com?attach=/home/me/.ssh/id_rsa", false},
           {"mailto:help@example.com?subject=Hi&bcc=spy@example.com", false},
           {"mailto:help@example.com?cc=a@example.com", false},
           {"mailto:help@example.com?body=x&to=other@example.com", false},
           {"file:///etc/passwd", false},
           {"javascript:alert(1)", false},
           {"ftp://example.com", false},
       }) {
    EXPECT_EQ(allowed_link(c.url), c.allowed) << c.url;
  }
}

TEST(Spawn, RunsWithoutAShellAndReportsOutputAndExit) {
  std::vector<std::string> lines;
  std::mutex m;
  // -1 means the exit callback has not run, and -2 that it ran without an exit code, so neither
  // can be mistaken for the expected 3.
  std::atomic<int> exit_code{-1};
  auto child = spawn({"sh", {"-c", "echo one; echo two; exit 3"}, std::nullopt, {}, true},
                     {[&](Stream, std::string line) {
                        std::lock_guard lock(m);
                        lines.push_back(line);
                      },
                      [&](ExitStatus s) { exit_code = s.code.value_or(-2); }});
  ASSERT_TRUE(child);
  auto status = (*child)->wait();
  EXPECT_EQ(status.code, 3);
  (*child).reset();
  // The test relies on the release above having finished the callbacks, since `lines` is compared
  // below without the lock.
  EXPECT_EQ(exit_code.load(), 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

TEST(Spawn, ArgumentsAreNeverInterpreted) {
  std::vector<std::string> lines;
  // A shell would expand $HOME, split at the semicolon and run id. echo gets two plain arguments
  // and joins them with a space, so one unchanged line comes back.
  auto child = spawn({"echo", {"$HOME; rm -rf /", "`id`"}, std::nullopt, {}, true},
                     {[&](Stream, std::string line) { lines.push_back(line); }, {}});
  ASSERT_TRUE(child);
  (*child)->wait();
  child->reset();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "$HOME; rm -rf / `id`");
}

// The descriptors a running child holds, each with what it points at.
std::vector<std::pair<int, std::string>> open_descriptors(pid_t pid) {
  std::vector<std::pair<int, std::string>> fds;
  // Throws if the process has no /proc entry any more, so the child must not have been reaped yet.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(entry.path(), ec);
    fds.emplace_back(std::stoi(entry.path().filename().string()), target.string());
  }
  // Directory order is not fixed. Sorting lets two readings be compared and lets index i be
  // checked against descriptor i.
  std::sort(fds.begin(), fds.end());
  return fds;
}

// The process's state letter from /proc, or '?' once it is gone.
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The program name stands in parentheses and may contain some itself, so the last one counts. In
  // "12 (sleep) S 1" it is at index 9 and the state letter at 11.
  auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

// The descriptors of a child once it sleeps and two readings agree (at most about 5 s).
std::vector<std::pair<int, std::string>> settled_descriptors(pid_t pid) {
  auto last = open_descriptors(pid);
  for (int i = 0; i < 500; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto now = open_descriptors(pid);
    // Two equal lists alone could both be taken while the program is still starting.
    if (process_state(pid) == 'S' && now == last) return now;
    last = std::move(now);
  }
  // Nothing settled in time; the caller gets the latest list and its own checks decide.
  return last;
}

TEST(Spawn, ChildInheritsOnlyTheStandardDescriptorsAndWhatIsPassed) {
  // A descriptor someone opened without close-on-exec must still stay behind.
  int stray = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(stray, 0);
  auto passed_path = std::filesystem::temp_directory_path() / ("zib-pass-" + std::to_string(::getpid()));
  std::ofstream(passed_path) << "x";
  // Close-on-exec keeps this one out of the child unless pass_fd names it, which is why the first
  // two cases expect 3 descriptors and the last 4.
  int passed = ::open(passed_path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(passed, 0);

  struct Case {
    const char* name;
    std::optional<int> pass;
    bool capture;
    std::size_t expected;
  };
  for (const auto& c : std::vector<Case>{{"plain", std::nullopt, false, 3},
                                         {"captured output", std::nullopt, true, 3},
                                         {"one passed on purpose", passed, false, 4}}) {
    // Thirty seconds outlasts the polling of about five, so the child is still alive when its
    // descriptors are read.
    SpawnOptions options{"sleep", {"30"}, std::nullopt, {}, c.capture};
    options.pass_fd = c.pass;
    auto child = spawn(options);
    ASSERT_TRUE(child) << c.name;
    // The spawn returns once the program has been started, but its loader may still hold a
    // library open for a moment: read the list once the program sleeps in its own code.
    auto fds = settled_descriptors((*child)->pid());
    (*child)->kill();
    (*child)->wait();
    ASSERT_EQ(fds.size(), c.expected) << c.name;
    // The numbers must run from 0 without a gap, so the passed descriptor has to arrive as 3
    // whatever its number is in this process.
    for (std::size_t i = 0; i < fds.size(); ++i) EXPECT_EQ(fds[i].first, static_cast<int>(i)) << c.name;
    if (c.pass) {
      EXPECT_EQ(fds[3].second, passed_path.string()) << c.name;
    }
  }
  ::close(stray);
  ::close(passed);
  std::filesystem::remove(passed_path);
}

TEST(Spawn, APassedDescriptorNamesTheProgram) {
  // The installer is started through its own open handle; a script's interpreter reopens it.
  auto script = std::filesystem::temp_directory_path() / ("zib-script-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of this statement. Linux refuses to execute a file that
  // is still open for writing.
  std::ofstream(script) << "#!/bin/sh\necho started \"$1\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  int fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::vector<std::string> lines;
  SpawnOptions options{std::string(kPassedProgram), {"now"}, std::nullopt, {}, true};
  options.pass_fd = fd;
  auto child = spawn(options, {[&](Stream, std::string line) { lines.push_back(line); }, {}});
  ::close(fd);
  // The name can go before the script has been read, because the child's own descriptor keeps the
  // file's contents available.
  std::filesystem::remove(script);
  ASSERT_TRUE(child);
  EXPECT_EQ((*child)->wait().code, 0);
  child->reset();
  EXPECT_EQ(lines, (std::vector<std::string>{"started now"}));
}

TEST(Spawn, MissingProgramFails) {
  // The failure has to show in the result of spawn itself and not as the exit status of a child.
  auto child = spawn({"/nonexistent/zib-program", {}});
  EXPECT_FALSE(child);
}

TEST(Kill, EndsARunningChildAndSucceedsOnceItHasExited) {
  auto child = spawn({"sleep", {"30"}});
  ASSERT_TRUE(child);
  EXPECT_TRUE((*child)->running());
  EXPECT_TRUE((*child)->kill());
  // An empty result means the time ran out, so a kill without effect fails here instead of waiting
  // for the whole sleep.
  auto status = (*child)->wait_for(std::chrono::seconds(10));
  ASSERT_TRUE(status);
  EXPECT_EQ(status->signal, SIGKILL);
  // The child has already been waited for, and kill still has to report success, so callers need
  // not check running() first.
  EXPECT_TRUE((*child)->kill());
}

}  // namespace
}  // namespace zib::shell
