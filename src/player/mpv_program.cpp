/*
 * Picks the mpv executable to start and finds out which options it knows. A copy bundled beside
 * our own binary comes before the one on the search path. The option list comes from a short-lived
 * child process: callbacks gather its output under a lock while the caller waits with a time
 * limit. The text returned can then be searched for one option name.
 */
#include "src/player/mpv_program.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

#include "platform/services/shell.h"

namespace zib::player {

std::string mpv_program_in(const std::filesystem::path& exe_dir) {
  std::error_code ec;
  auto candidate = exe_dir / "mpv" / "mpv";
  // Without the empty check the candidate would be the relative path "mpv/mpv", looked up in the
  // working directory. The error code overload answers false instead of throwing.
  if (!exe_dir.empty() && std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  return "mpv";
}

std::string mpv_program() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An unreadable link becomes an empty directory, which leads to plain "mpv".
  return mpv_program_in(ec ? std::filesystem::path() : exe.parent_path());
}

bool option_listed(std::string_view list_output, std::string_view name) {
  // Lines read " --name    Type (...)"; a prefix of a longer name does not count.
  std::size_t pos = 0;
  while (pos < list_output.size()) {
    std::size_t end = list_output.find('\n', pos);
    if (end == std::string_view::npos) end = list_output.size();
    std::string_view line = list_output.substr(pos, end - pos);
    std::size_t first = line.find_first_not_of(' ');
    if (first != std::string_view::npos && line.substr(first, 2) == "--") {
      std::string_view rest = line.substr(first + 2);
      // For " --sid   Choices" the rest is "sid   Choices" and stop is 3, leaving "sid". With no
      // blank, stop is npos and the whole rest is compared.
      std::size_t stop = rest.find_first_of(" \t\r");
      if (rest.substr(0, stop) == name) return true;
    }
    pos = end + 1;
  }
  return false;
}

std::optional<std::string> list_options(const std::string& program, std::chrono::milliseconds timeout) {
  struct Collected {
    std::mutex mutex;
    std::condition_variable cv;
    std::string text;
    std::optional<shell::ExitStatus> status;
  };
  // Shared with both callbacks, which may still run after a timeout has ended this function.
  auto collected = std::make_shared<Collected>();
  shell::SpawnOptions options{.program = program, .args = {"--no-config", "--list-options"}, .capture_output = true};
  shell::Callbacks callbacks{[collected](shell::Stream stream, std::string line) {
                               if (stream != shell::Stream::Stdout) return;
                               std::lock_guard lock(collected->mutex);
                               collected->text += line;
                               collected->text += '\n';
                             },
                             // Comes after the last output line.
                             [collected](shell::ExitStatus status) {
                               std::lock_guard lock(collected->mutex);
                               collected->status = status;
                               collected->cv.notify_all();
                             }};
  auto child = shell::spawn(options, callbacks);
  if (!child) return std::nullopt;
  std::unique_lock lock(collected->mutex);
  // The predicate also covers an exit reported before the wait begins.
  if (!collected->cv.wait_for(lock, timeout, [&] { return collected->status.has_value(); })) {
    // The callbacks take this same lock, so it is released before the kill.
    lock.unlock();
    (*child)->kill();
    return std::nullopt;
  }
  if (!collected->status->success()) return std::nullopt;
  return collected->text;
}

}  // namespace zib::player
