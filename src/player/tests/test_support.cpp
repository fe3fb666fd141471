#include "src/player/tests/test_support.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "manifest/app_context.h"
#include "platform/core/events.h"
#include "platform/services/shell.h"
#include "src/lib/run_application.h"

namespace zib::player::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = "/tmp/zpl-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value) ::setenv(name_.c_str(), value->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

std::unique_ptr<App> make_player_app(const std::string& identifier) {
  AppBuilder builder("0123456789abcdefghij");
  auto context = manifest::build_app_context();
  context.info.identifier = identifier;
  return assemble_application(builder, context);
}

namespace {
constexpr std::uint32_t kProgressHandler = 7001;
constexpr std::uint32_t kEndedHandler = 7002;
}  // namespace

EventLog::EventLog(App& app) : sink_(std::make_shared<zib::testing::RecordingSink>()) {
  app.set_page_sink(sink_);
  app.events().listen("mpv-progress", "main", std::nullopt, kProgressHandler);
  app.events().listen("mpv-ended", "main", std::nullopt, kEndedHandler);
}

std::vector<Json> EventLog::payloads(const std::string& event) const {
  std::vector<Json> out;
  for (const auto& call : sink_->calls()) {
    if (call.value.is_object() && call.value.value("event", "") == event) out.push_back(call.value["payload"]);
  }
  return out;
}

bool EventLog::wait_for(const std::string& event, std::size_t count, std::chrono::milliseconds timeout) const {
  return eventually([&] { return payloads(event).size() >= count; }, timeout);
}

std::vector<Json> read_json_lines(const fs::path& file) {
  std::vector<Json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    Json v = Json::parse(line, nullptr, false);
    if (!v.is_discarded()) out.push_back(v);
  }
  return out;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

MediaServer::MediaServer(fs::path file) : file_(std::move(file)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 16) != 0)
    throw std::runtime_error("media server cannot listen");
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      open_.push_back(fd);
      workers_.emplace_back([this, fd] {
        serve(fd);
        std::lock_guard done(mutex_);
        std::erase(open_, fd);
        ::close(fd);
      });
    }
  });
}

MediaServer::~MediaServer() {
  stopping_ = true;
  acceptor_.join();
  {
    std::lock_guard lock(mutex_);
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
  }
  for (auto& w : workers_) w.join();
  ::close(listener_);
}

std::string MediaServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/sample.mp4"; }

namespace {
bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

void MediaServer::serve(int fd) {
  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    request.append(buf, static_cast<std::size_t>(n));
  }
  std::ifstream in(file_, std::ios::binary);
  in.seekg(0, std::ios::end);
  auto size = static_cast<std::uint64_t>(in.tellg());
  bool head = request.rfind("HEAD ", 0) == 0;
  std::uint64_t first = 0, last = size - 1;
  std::string status = "200 OK";
  std::string extra;
  std::smatch m;
  static const std::regex range(R"(\r\n[Rr]ange:\s*bytes=(\d*)-(\d*))");
  if (std::regex_search(request, m, range) && (m[1].length() > 0 || m[2].length() > 0)) {
    if (m[1].length() == 0) {
      std::uint64_t suffix = std::stoull(m[2]);
      first = suffix >= size ? 0 : size - suffix;
    } else {
      first = std::stoull(m[1]);
      if (m[2].length() > 0) last = std::min<std::uint64_t>(std::stoull(m[2]), size - 1);
    }
    if (first >= size || first > last) {
      std::string reply = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + std::to_string(size) +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      send_all(fd, reply.data(), reply.size());
      return;
    }
    status = "206 Partial Content";
    extra = "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size) +
            "\r\n";
  }
  std::string header = "HTTP/1.1 " + status + "\r\nContent-Type: video/mp4\r\nAccept-Ranges: bytes\r\n" + extra +
                       "Content-Length: " + std::to_string(last - first + 1) + "\r\nConnection: close\r\n\r\n";
  if (!send_all(fd, header.data(), header.size()) || head) return;
  in.seekg(static_cast<std::streamoff>(first));
  std::uint64_t left = last - first + 1;
  char chunk[65536];
  while (left > 0 && !stopping_) {
    auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(left, sizeof chunk));
    in.read(chunk, want);
    auto got = in.gcount();
    if (got <= 0 || !send_all(fd, chunk, static_cast<std::size_t>(got))) return;
    left -= static_cast<std::uint64_t>(got);
  }
}

std::optional<fs::path> sample_media() {
  std::error_code ec;
  fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path() / "player-media";
  fs::path file = dir / "sample-60s.mp4";
  if (fs::exists(file, ec)) return file;
  fs::create_directories(dir, ec);
  fs::path part = dir / ("sample-60s." + std::to_string(::getpid()) + ".part");
  auto child = shell::spawn({"ffmpeg",
                             {"-nostdin",  "-loglevel",  "error",      "-y",
                              "-f",        "lavfi",      "-i",         "testsrc=duration=60:size=320x240:rate=25",
                              "-f",        "lavfi",      "-i",         "sine=frequency=440:duration=60",
                              "-c:v",      "libx264",    "-preset",    "ultrafast",
                              "-g",        "25",         "-c:a",       "aac",
                              "-shortest", "-movflags",  "+faststart", "-f",
                              "mp4",       part.string()},
                             std::nullopt,
                             {},
                             false});
  if (!child) return std::nullopt;
  auto status = (*child)->wait();
  if (!status.success()) {
    fs::remove(part, ec);
    return std::nullopt;
  }
  fs::rename(part, file, ec);
  if (ec) return std::nullopt;
  return file;
}

}  // namespace zib::player::testing
