/*
 * Checks that a store file survives its writer being killed at a random moment. A separate program
 * saves ever higher versions of one store; the test waits for its first save, lets it run for up
 * to 30 ms, kills it and reads the file. Writers share one folder and continue from the version
 * they find, so the version seen may never go down from round to round. A last load checks that
 * temporary files from the kills are removed.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "store/format.h"
#include "store/tests/fixture.h"

// POSIX leaves the declaration of this variable to the program; it is passed on so that the writer
// inherits the test's environment.
extern char** environ;

namespace zib::store {
namespace {

namespace fs = std::filesystem;

// A pid of -1 means that nothing was started. The reading end of the child's output is closed by
// the test, not by this type.
struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child start_writer(const fs::path& home, std::size_t blob) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::string exe = ZIB_STORE_CRASH_WRITER, home_arg = home.string(), id = testing::StoreApp::kIdentifier,
              size_arg = std::to_string(blob);
  char* argv[] = {exe.data(), home_arg.data(), id.data(), size_arg.data(), nullptr};
  Child c;
  if (::posix_spawn(&c.pid, exe.c_str(), &actions, nullptr, argv, environ) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  c.out = pipe_fds[0];
  return c;
}

// Waits up to 20 seconds for the "ready" line. If the writer dies first, poll also returns, but
// read then gives 0 for the end of the pipe, and the answer is false.
bool wait_ready(const Child& c) {
  pollfd p{c.out, POLLIN, 0};
  if (::poll(&p, 1, 20000) != 1) return false;
  char buf[8];
  return ::read(c.out, buf, sizeof buf) > 0;
}

// The version the file holds, after checking it is one whole version; -1 when it is not.
long whole_version(const fs::path& file, std::size_t blob) {
  auto parsed = deserialize_store_file(testing::read_text(file));
  if (!parsed || parsed->size() != 3) return -1;
  const Json& d = *parsed;
  if (!d.contains("version") || !d.contains("tail") || !d.contains("blob")) return -1;
  long v = d["version"].get<long>();
  const auto& text = d["blob"].get_ref<const std::string&>();
  if (d["tail"] != v || text.size() != blob) return -1;
  // The whole blob must be the letter that belongs to the version: for version 27, 27 % 26 is 1,
  // so only 'b' is allowed.
  if (text.find_first_not_of(static_cast<char>('a' + v % 26)) != std::string::npos) return -1;
  return v;
}

// Kills a writer in the middle of its saves again and again: the file is always one whole
// version, never older than the last one seen.
TEST(StoreCrash, KilledWhileSavingLeavesAWholeFile) {
  testing::TempDir tmp;
  constexpr std::size_t kBlob = 1 << 20;
  const fs::path file = tmp.path() / testing::StoreApp::kIdentifier / "crash.json";
  // A fixed seed gives the same series of delays in each run; where a kill lands still depends on
  // the machine's speed.
  std::mt19937 random(12345);
  long last = 0;
  int with_leftover = 0;
  for (int round = 0; round < 16; ++round) {
    Child c = start_writer(tmp.path(), kBlob);
    ASSERT_GT(c.pid, 0);
    ASSERT_TRUE(wait_ready(c)) << "round " << round;
    ::usleep(std::uniform_int_distribution<int>(0, 30000)(random));
    ::kill(c.pid, SIGKILL);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    ::close(c.out);
    // A writer that ended by itself, for instance after a failed command, was not killed while
    // saving, and the round would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
    long v = whole_version(file, kBlob);
    // Zero would be wrong as well: "ready" comes after the first save, so at least version 1 is in
    // the file.
    ASSERT_GT(v, 0) << "round " << round << ": the file is not one whole version";
    EXPECT_GE(v, last) << "round " << round;
    last = v;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      with_leftover += e.path().filename().string().rfind(".crash.json.tmp-", 0) == 0;
  }
  RecordProperty("kills_with_a_temporary_left", with_leftover);
  RecordProperty("last_version", static_cast<int>(last));
  // The next load clears what the killed writers left behind.
  testing::StoreApp s(tmp.path());
  s.load("crash.json");
  for (const auto& e : fs::directory_iterator(s.folder()))
    EXPECT_NE(e.path().filename().string().rfind(".crash.json.tmp-", 0), 0u) << e.path();
}

}  // namespace
}  // namespace zib::store
