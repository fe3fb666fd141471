// The "shell" service: child processes started from an argument list (never through a shell),
// with output events, exit reports and kill; and opening addresses with the desktop's handler.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/result.h"
#include "platform/core/service.h"

namespace zib::shell {

struct SpawnOptions {
  std::string program;            // a path, or a name looked up in PATH
  std::vector<std::string> args;  // without argv[0]
  std::optional<std::filesystem::path> cwd;
  std::vector<std::pair<std::string, std::string>> env;  // added to the inherited environment
  bool capture_output = false;                           // else the child's output goes to /dev/null
  // The one descriptor the child gets besides 0-2, as its descriptor 3; every other one the
  // program holds stays behind, whether or not it was opened close-on-exec.
  std::optional<int> pass_fd;
};

// The passed descriptor as a program path, for starting a program through its own handle.
inline constexpr std::string_view kPassedProgram = "/proc/self/fd/3";

enum class Stream { Stdout, Stderr };

struct ExitStatus {
  std::optional<int> code;    // exit code, when it exited
  std::optional<int> signal;  // the signal that ended it
  bool success() const { return code && *code == 0; }
};

struct Callbacks {
  std::function<void(Stream, std::string)> on_output;  // one line at a time, from a reader thread
  std::function<void(ExitStatus)> on_exit;             // once, from the watcher thread
};

class Child {
 public:
  ~Child();
  pid_t pid() const { return pid_; }
  bool running() const;
  // Ends the process with SIGKILL. A process that has already exited counts as killed; an id
  // that the system may have given to another process is never signalled.
  bool kill();
  // Waits for the end; nothing when `timeout` passes first.
  std::optional<ExitStatus> wait_for(std::chrono::milliseconds timeout);
  ExitStatus wait();

 private:
  friend Result<std::shared_ptr<Child>> spawn(const SpawnOptions&, Callbacks);
  void watch(Callbacks callbacks, int out_fd, int err_fd);

  pid_t pid_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool exited_ = false;
  ExitStatus status_;
  std::thread watcher_;
};

Result<std::shared_ptr<Child>> spawn(const SpawnOptions& options, Callbacks callbacks = {});

// Hands the address to the desktop's default handler; the error text of the system on failure.
Status open_url(const std::string& url);
// Whether the page may open `url`: web addresses, and mail addresses whose query holds only
// `subject` and `body` (an attachment or a hidden copy must never ride along).
bool allowed_link(std::string_view url);

std::unique_ptr<Service> make_service();

}  // namespace zib::shell
