// A stand-in for mpv in tests. Driven by the folder named in $FAKE_MPV_DIR:
//   runs.jsonl    one line {"pid", "argv"} per start (written by us)
//   probes.jsonl  one line per "--list-options" run (written by us)
//   requests.log  every byte received on the IPC socket (written by us)
//   commands.log  every byte read from the --input-ipc-client descriptor (written by us); like
//                 mpv, the fake ends with code 0 when that descriptor closes
//   probe-delay   milliseconds a "--list-options" run waits before it answers
//   options       the option list to print; when present, an unknown option ends the run
//                 with code 1, as mpv does
//   answers       bytes sent back on each IPC connection once four request lines arrived
//                 (without it: a time-pos growing with the wall clock, duration 60, audio "fre")
//   hang          answer nothing and keep the connection open
//   close-after   close the connection once the answers are sent
//   exit          holds an exit code; the fake removes it, its socket, and exits with it
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Set once at the start of main; the control files and logs are all found beneath it.
fs::path dir;

// Keeps a missing file apart from an empty one: an empty "answers" file sends no bytes, while a
// missing one brings the default answers.
std::optional<std::string> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void append_raw(const fs::path& p, const std::string& text) {
  // Append mode puts each write at the current end of the file, so fakes running side by side do
  // not overwrite each other's entries. Opening and closing per call lets a test read the text
  // right away.
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!::write(fd, text.data(), text.size());
  ::close(fd);
}

void append_line(const fs::path& p, const std::string& line) { append_raw(p, line + "\n"); }

// Printed for a probe when there is no "options" file. It serves for printing alone: without that
// file a normal run accepts any option.
const char* kDefaultOptions =
    "Options:\n\n"
    " --alang                          String list (default: )\n"
    " --cache                          Choices: no auto yes (default: auto)\n"
    " --cache-secs                     Double (0 to any) (default: 3600000.000)\n"
    " --fs                             alias for fullscreen\n"
    " --hwdec                          String (default: no)\n"
    " --idle                           Choices: no once yes (default: no)\n"
    " --input-conf                     String (default: ) [file]\n"
    " --input-ipc-client               String (default: )\n"
    " --input-ipc-server               String (default: ) [file]\n"
    " --msg-level                      Output verbosity levels (default: )\n"
    " --no-terminal                    \n"
    " --script                         alias for --scripts-append (CLI/config files only)\n"
    " --sid                            Choices: no auto (or an integer) (0 to 8190) (default: auto)\n"
    " --slang                          String list (default: )\n"
    " --start                          Relative time or percent position (default: none)\n"
    " --stream-lavf-o                  Key/value list (default: )\n"
    " --subs-fallback                  Choices: no default yes (default: default)\n"
    " --subs-with-matching-audio       Flag (default: yes)\n"
    " --ytdl                           Flag (default: yes)\n";

// Matches whole names, so "cache" is not satisfied by "--cache-secs".
bool option_known(const std::string& list, const std::string& name) {
  std::istringstream in(list);
  for (std::string line; std::getline(in, line);) {
    auto first = line.find_first_not_of(' ');
    if (first == std::string::npos || line.compare(first, 2, "--") != 0) continue;
    auto rest = line.substr(first + 2);
    if (rest.substr(0, rest.find(' ')) == name) return true;
  }
  // Accepts the negated form of a listed option: "no-ytdl" is looked up again as "ytdl". Each step
  // shortens the name, so the recursion ends.
  return name.rfind("no-", 0) == 0 && option_known(list, name.substr(3));
}

std::string default_answers(std::chrono::steady_clock::time_point started) {
  // Measured from the start of this process, so successive polls see the position advance as in
  // real playback.
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  nlohmann::json a1{{"data", t}, {"request_id", 1}, {"error", "success"}};
  return a1.dump() + "\n" +
         R"({"data":60.0,"request_id":2,"error":"success"})"
         "\n" +
         R"({"data":"fre","request_id":3,"error":"success"})"
         "\n" +
         R"({"data":{"id":1,"lang":"eng","forced":false},"request_id":4,"error":"success"})"
         "\n";
}

// A send may take only part of the text, hence the loop. A peer that has gone away ends it
// quietly, without a signal.
void send_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

struct Client {
  int fd;
  // Kept across reads, because the four request lines may arrive in several pieces.
  std::string received;
  // Limits each connection to one set of answers, even if more lines follow.
  bool answered = false;
};

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  const char* d = std::getenv("FAKE_MPV_DIR");
  if (!d) return 2;
  dir = d;
  auto started = std::chrono::steady_clock::now();
  nlohmann::json args = nlohmann::json::array();
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);

  // Read once, so changing the file later affects the next start and not this one. The "exit",
  // "hang" and "answers" files are looked up again while running.
  auto options = read_file(dir / "options");
  for (int i = 1; i < argc; ++i) {
    // Probes are handled before the run is logged, so they never appear as playbacks in
    // runs.jsonl.
    if (std::string(argv[i]) == "--list-options") {
      append_line(dir / "probes.jsonl", args.dump());
      if (auto delay = read_file(dir / "probe-delay"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(*delay)));
      std::cout << (options ? *options : std::string(kDefaultOptions));
      return 0;
    }
  }
  // Written before the options are checked, so a run refused with code 1 still leaves its line.
  append_line(dir / "runs.jsonl", nlohmann::json{{"pid", ::getpid()}, {"argv", args}}.dump());

  std::string socket_path;
  int command_fd = -1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") break;
    if (a.rfind("--", 0) != 0) continue;
    // For "--cache-secs=10" the sign is at 12, so 10 characters from offset 2 give "cache-secs".
    // Without a sign the whole rest is the name.
    std::string name = a.substr(2, a.find('=') == std::string::npos ? std::string::npos : a.find('=') - 2);
    if (options && !option_known(*options, name)) {
      std::cerr << "Error parsing option " << name << " (option not found)\n";
      return 1;
    }
    if (a.rfind("--input-ipc-server=", 0) == 0) socket_path = a.substr(19);
    if (a.rfind("--input-ipc-client=fd://", 0) == 0) command_fd = std::atoi(a.c_str() + 24);
  }

  int listener = -1;
  if (!socket_path.empty()) {
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The structure starts out zeroed and the copy leaves its last byte alone, so the path stays
    // terminated. A socket file left by an earlier run is then unlinked, since bind fails on a
    // path that exists.
    std::strncpy(addr.sun_path, socket_path.c_str(), sizeof addr.sun_path - 1);
    ::unlink(socket_path.c_str());
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 8) != 0) {
      std::perror("ipc");
      return 3;
    }
  }

  std::vector<Client> clients;
  for (;;) {
    // Checked at the top of every turn. The poll below waits 20 milliseconds at most, so a test's
    // request to exit is noticed soon.
    if (auto code = read_file(dir / "exit")) {
      // Removed before leaving, or the next fake started in this folder would end at once.
      fs::remove(dir / "exit");
      if (!socket_path.empty()) ::unlink(socket_path.c_str());
      return std::atoi(code->c_str());
    }
    std::vector<pollfd> fds;
    if (command_fd >= 0) {
      pollfd p{command_fd, POLLIN, 0};
      // Only a glance, with no waiting; the pause of each turn comes from the later poll, which
      // also serves as a plain sleep when there is no socket to watch.
      if (::poll(&p, 1, 0) > 0) {
        char buf[4096];
        ssize_t n = ::recv(command_fd, buf, sizeof buf, 0);
        // Zero bytes mean that the other end was closed, and an error is treated the same way.
        if (n <= 0) {
          if (!socket_path.empty()) ::unlink(socket_path.c_str());
          return 0;
        }
        append_raw(dir / "commands.log", std::string(buf, static_cast<std::size_t>(n)));
      }
    }
    // The listener takes the first slot when there is one and the clients follow in their own
    // order; the index k below relies on this.
    if (listener >= 0) fds.push_back({listener, POLLIN, 0});
    for (auto& c : clients) fds.push_back({c.fd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 20);
    std::size_t k = 0;
    if (listener >= 0) {
      if (fds[k].revents & POLLIN) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) clients.push_back({fd, {}, false});
      }
      ++k;
    }
    // A client accepted just above has no slot in fds yet. The bound on k leaves it for the next
    // turn.
    for (std::size_t i = 0; i < clients.size() && k < fds.size(); ++i, ++k) {
      auto& c = clients[i];
      // A hang-up counts as well, so that the read below sees the end and the connection is
      // dropped.
      if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
      if (n <= 0) {
        ::close(c.fd);
        // Marked here and erased after the loop; erasing now would shift the clients against their
        // poll slots.
        c.fd = -1;
        continue;
      }
      c.received.append(buf, static_cast<std::size_t>(n));
      append_raw(dir / "requests.log", std::string(buf, static_cast<std::size_t>(n)));
      // Counted over everything received so far, not just this read: three lines followed later by
      // one make four.
      std::size_t lines = 0;
      for (char ch : c.received) lines += ch == '\n';
      // The "hang" file is looked up only when bytes arrive, so removing it does not release an
      // answer until the client sends more.
      if (c.answered || lines < 4 || fs::exists(dir / "hang")) continue;
      auto answers = read_file(dir / "answers");
      send_all(c.fd, answers ? *answers : default_answers(started));
      c.answered = true;
      if (fs::exists(dir / "close-after")) {
        ::close(c.fd);
        c.fd = -1;
      }
    }
    std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
  }
}
