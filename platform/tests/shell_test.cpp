#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <mutex>

#include "platform/services/shell.h"

namespace zib::shell {
namespace {

TEST(OpenLink, OnlyWebAndPlainMailAddresses) {
  struct Case {
    const char* url;
    bool allowed;
  };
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
  EXPECT_EQ(exit_code.load(), 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

TEST(Spawn, ArgumentsAreNeverInterpreted) {
  std::vector<std::string> lines;
  auto child = spawn({"echo", {"$HOME; rm -rf /", "`id`"}, std::nullopt, {}, true},
                     {[&](Stream, std::string line) { lines.push_back(line); }, {}});
  ASSERT_TRUE(child);
  (*child)->wait();
  child->reset();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "$HOME; rm -rf / `id`");
}

TEST(Spawn, MissingProgramFails) {
  auto child = spawn({"/nonexistent/zib-program", {}});
  EXPECT_FALSE(child);
}

TEST(Kill, EndsARunningChildAndSucceedsOnceItHasExited) {
  auto child = spawn({"sleep", {"30"}});
  ASSERT_TRUE(child);
  EXPECT_TRUE((*child)->running());
  EXPECT_TRUE((*child)->kill());
  auto status = (*child)->wait_for(std::chrono::seconds(10));
  ASSERT_TRUE(status);
  EXPECT_EQ(status->signal, SIGKILL);
  EXPECT_TRUE((*child)->kill());
}

}  // namespace
}  // namespace zib::shell
