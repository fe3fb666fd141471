/*
 * Starts child processes with posix_spawn and follows each with a watcher thread, and opens vetted
 * links with the desktop's handler. spawn prepares environment, arguments and descriptors, then
 * hands the pipes' read ends to Child::watch. The watcher starts the line readers, reaps the
 * process, wakes the waiters, joins the readers and reports the exit last. The mutex ties reaping
 * to `exited_`, which is what kill relies on. The page reaches only the "open" command, which
 * checks allowed_link before open_url.
 */
#include "platform/services/shell.h"

#include <array>
#include <cctype>

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/command_row.h"

extern char** environ;

namespace zib::shell {
namespace {

// Takes over `fd` and closes it at the end of the stream. Text after the last newline waits in
// `pending` for the next read: "ab\ncd" followed by "\n" gives "ab", then "cd". Without a sink the
// pipe is still drained, so the child does not block on a full one.
void read_lines(int fd, Stream stream, const std::function<void(Stream, std::string)>& sink) {
  std::string pending;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
      if (sink) sink(stream, pending.substr(start, nl - start));
    pending.erase(0, start);
  }
  // A last line that the child ended without a newline is delivered too.
  if (!pending.empty() && sink) sink(stream, pending);
  ::close(fd);
}

ExitStatus decode(int status) {
  ExitStatus s;
  if (WIFEXITED(status)) s.code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) s.signal = WTERMSIG(status);
  return s;
}

}  // namespace

// Dropping the last owner does not kill the process: the join waits until it has ended and its
// output is closed. Detaching is possible because on_exit is the watcher's last step and nothing
// uses this object after it.
Child::~Child() {
  if (watcher_.joinable()) {
    // The last owner may be the exit callback itself, on the watcher thread.
    if (watcher_.get_id() == std::this_thread::get_id()) watcher_.detach();
    else watcher_.join();
  }
}

bool Child::running() const {
  std::lock_guard lock(mutex_);
  return !exited_;
}

bool Child::kill() {
  std::lock_guard lock(mutex_);
  if (exited_) return true;
  // Not yet reaped (the watcher only peeks with WNOWAIT before taking the lock), so the id
  // still names our child.
  if (::kill(pid_, SIGKILL) == 0) return true;
  // ESRCH means the process is already gone, which counts as killed; any other error is a failure.
  return errno == ESRCH;
}

std::optional<ExitStatus> Child::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!cv_.wait_for(lock, timeout, [this] { return exited_; })) return std::nullopt;
  return status_;
}

// Returns as soon as the process has been reaped. The readers may still be delivering its last
// lines, and on_exit may not have run yet.
ExitStatus Child::wait() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return exited_; });
  return status_;
}

void Child::watch(Callbacks callbacks, int out_fd, int err_fd) {
  pid_t pid = pid_;
  // The readers belong to the watcher, which joins them before it reports the exit.
  watcher_ = std::thread([this, pid, callbacks = std::move(callbacks), out_fd, err_fd] {
    std::thread out, err;
    // Each reader gets its own copy of on_output, and the two run side by side. The callback must
    // cope with concurrent calls, and the order between the two streams is not fixed.
    if (out_fd >= 0) out = std::thread(read_lines, out_fd, Stream::Stdout, callbacks.on_output);
    if (err_fd >= 0) err = std::thread(read_lines, err_fd, Stream::Stderr, callbacks.on_output);
    // Peek without reaping, so that kill() under the lock never signals a recycled id.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    int status = 0;
    {
      // Reaping frees the id for reuse, so it happens under the same lock that sets `exited_`.
      // kill() then sees either a child that still holds its id or the finished state.
      std::lock_guard lock(mutex_);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      exited_ = true;
      status_ = decode(status);
    }
    cv_.notify_all();
    // Joining first means on_exit comes after the last output line. It can come well after the
    // exit if a process started by the child still holds the pipe open.
    if (out.joinable()) out.join();
    if (err.joinable()) err.join();
    // `status_` can be read without the lock here because this thread is its only writer.
    if (callbacks.on_exit) callbacks.on_exit(status_);
  });
}

Result<std::shared_ptr<Child>> spawn(const SpawnOptions& options, Callbacks callbacks) {
  std::vector<std::string> env_store;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    bool replaced = false;
    // An overridden variable is left out rather than listed twice, as a lookup may stop at the
    // first entry. The "=" in the comparison keeps an override of PATH from removing PATH_EXTRA.
    for (const auto& [k, v] : options.env)
      if (entry.rfind(k + "=", 0) == 0) replaced = true;
    if (!replaced) env_store.push_back(std::move(entry));
  }
  for (const auto& [k, v] : options.env) env_store.push_back(k + "=" + v);
  std::vector<char*> envp;
  // Pointers are taken once `env_store` is complete, since growing it could move the strings they
  // point into. The same holds for the argument list below.
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_store;
  argv_store.push_back(options.program);
  argv_store.insert(argv_store.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& a : argv_store) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  // The child carries out these actions in the order they are added. The dup2 steps must therefore
  // come before the closing of higher descriptors, which would take away their sources.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // If a pipe cannot be made, the child still starts, with its output sent to /dev/null. The pipes
  // are close-on-exec, but the dup2 copies at 1 and 2 are not.
  if (options.capture_output && ::pipe2(out_pipe, O_CLOEXEC) == 0 && ::pipe2(err_pipe, O_CLOEXEC) == 0) {
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  // The passed descriptor goes through a copy above 3, so that dup2 always clears its
  // close-on-exec flag, even where the original already is descriptor 3.
  int passed = -1;
  if (options.pass_fd) {
    passed = ::fcntl(*options.pass_fd, F_DUPFD_CLOEXEC, 4);
    if (passed < 0) {
      int code = errno;
      posix_spawn_file_actions_destroy(&actions);
      for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
        if (fd >= 0) ::close(fd);
      return err(std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")");
    }
    posix_spawn_file_actions_adddup2(&actions, passed, 3);
  }
  // Whatever else is open here (the log, sockets, a library's files) stays behind, even a
  // descriptor someone opened without close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, passed >= 0 ? 4 : 3);
  // The directory changes before the program is executed, so a relative program path containing a
  // slash is resolved from `cwd`.
  if (options.cwd) posix_spawn_file_actions_addchdir_np(&actions, options.cwd->c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  // Blocked and ignored signals survive exec. The empty mask and the default SIGPIPE keep this
  // program's own signal settings from reaching the child.
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, options.program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent must drop its copies of the write ends. While one is open the readers never see the
  // end of the stream, and the watcher would wait for them forever.
  for (int fd : {out_pipe[1], err_pipe[1], passed})
    if (fd >= 0) ::close(fd);
  // posix_spawnp returns its error code instead of setting errno. No watcher exists yet on this
  // path, so neither callback is called.
  if (rc != 0) {
    for (int fd : {out_pipe[0], err_pipe[0]})
      if (fd >= 0) ::close(fd);
    return err(std::string(std::strerror(rc)) + " (os error " + std::to_string(rc) + ")");
  }
  auto child = std::shared_ptr<Child>(new Child());
  // The id must be in place before watch, which copies it for the watcher thread.
  child->pid_ = pid;
  child->watch(std::move(callbacks), out_pipe[0], err_pipe[0]);
  return child;
}

Status open_url(const std::string& url) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return {};
  std::string text = error ? error->message : "unable to open";
  int code = error ? error->code : 0;
  if (error) g_error_free(error);
  return err(text + " (os error " + std::to_string(code) + ")");
}

bool allowed_link(std::string_view url) {
  if (url.starts_with("https://") || url.starts_with("http://")) return true;
  if (!url.starts_with("mailto:")) return false;
  auto query = url.find('?');
  if (query == std::string_view::npos) return true;
  std::string_view rest = url.substr(query + 1);
  // For "mailto:a@b?subject=x&BCC=y" the first field passes, then "bcc" is refused. Names are
  // compared without percent-decoding, so an encoded name is refused as well. A trailing "&"
  // leaves nothing to check and is accepted, while an empty field between two "&" is not.
  while (!rest.empty()) {
    auto amp = rest.find('&');
    std::string_view field = rest.substr(0, amp);
    std::string_view name = field.substr(0, field.find('='));
    std::string lowered(name);
    for (auto& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered != "subject" && lowered != "body") return false;
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return true;
}

namespace {

Result<Answer> open(Args& args) {
  // Only web and mail addresses; never a file or an arbitrary scheme.
  const std::string& url = args.text("path");
  if (!allowed_link(url)) return err("link refused");
  ZIB_CHECK(open_url(url));
  return Json();
}

constexpr auto kCommands = std::to_array<CommandRow<Result<Answer> (*)(Args&)>>({
    {"open", {{"path", Arg::Text, "expected a string"}}, Thread::Caller, open},
});

class ShellService final : public Service {
 public:
  std::string name() const override { return "shell"; }
  std::vector<std::string_view> commands() const override { return row_names(kCommands); }
  bool handle(App&, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    return serve(kCommands, command, inv);
  }
};

}  // namespace

std::unique_ptr<Service> make_service() { return std::make_unique<ShellService>(); }

}  // namespace zib::shell
