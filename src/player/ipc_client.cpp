/*
 * Asks a running mpv for its progress over its Unix socket. query_progress connects,
 * exchange_progress sends the fixed requests and feeds the replies to a ProgressReader until that
 * has settled, and the socket is closed again. One deadline covers sending and receiving together,
 * and a failure at any step yields no answers instead of partial ones.
 */
#include "src/player/ipc_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/paths.h"

namespace zib::player {

namespace {

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
  // Rounds up, so 0.4 ms left waits 1 ms instead of spinning on zero time-outs. Past the deadline
  // poll gets 0 and looks just once.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Waits for `events` on `fd` until the deadline; false on time-out or error.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int rc = ::poll(&p, 1, remaining_ms(deadline));
    // The remaining time is worked out anew on each pass, so signals cannot stretch the wait.
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) return false;
    // A hang-up counts as ready, because recv must still run to fetch the last bytes or see the
    // end of the stream.
    return (p.revents & (events | POLLHUP)) != 0;
  }
}

}  // namespace

// Slashes and dots are dropped, so the name cannot lead out of the folder: "../a1" gives
// "zibtv-mpv-a1". Ids that differ only in dropped characters share one path.
std::filesystem::path ipc_socket_path(const std::string& identifier, std::string_view playback_id) {
  std::string name = "zibtv-mpv-";
  for (char c : playback_id)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') name.push_back(c);
  return runtime_dir(identifier) / name;
}

std::optional<ProgressAnswers> exchange_progress(int fd, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  std::string_view out = kProgressRequests;
  while (!out.empty()) {
    if (!wait_ready(fd, POLLOUT, deadline)) return std::nullopt;
    ssize_t n = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return std::nullopt;
    // send may take only part of the text; the rest goes out on the next pass.
    out.remove_prefix(static_cast<std::size_t>(n));
  }
  ProgressReader reader;
  char buf[8192];
  while (reader.state() == ProgressReader::State::Reading) {
    if (!wait_ready(fd, POLLIN, deadline)) return std::nullopt;
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) return std::nullopt;
    // Zero bytes mean that mpv closed its end. The reader is told, and the state it settles on
    // decides the result.
    if (n == 0) reader.finish();
    else reader.push(std::string_view(buf, static_cast<std::size_t>(n)));
  }
  if (reader.state() == ProgressReader::State::Broken) return std::nullopt;
  return reader.answers();
}

std::optional<ProgressAnswers> query_progress(const std::filesystem::path& socket, std::chrono::milliseconds timeout) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string& path = socket.native();
  // A path as long as sun_path is refused too, since the copy below includes the terminating null.
  if (path.size() >= sizeof addr.sun_path) return std::nullopt;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // Non-blocking, so that a full backlog costs a cycle instead of a hang.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::nullopt;
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc < 0 && errno == EINTR);
  std::optional<ProgressAnswers> answers;
  // The timeout starts counting here, after the connect.
  if (rc == 0) answers = exchange_progress(fd, timeout);
  ::close(fd);
  return answers;
}

}  // namespace zib::player
