// Helpers for the player's tests: private folders, environment, an in-process application
// that records the events it sends to the page, a loopback media server and test media.
#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/app.h"
#include "platform/tests/test_app.h"

namespace zib::player::testing {

// A fresh folder with a short path under /tmp (socket paths are limited to 107 bytes).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets (or, with none, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The program's application, assembled as start-up does, with its own identifier.
std::unique_ptr<App> make_player_app(const std::string& identifier);

// The "mpv-progress" and "mpv-ended" events as the page would receive them.
class EventLog {
 public:
  explicit EventLog(App& app);
  std::vector<Json> payloads(const std::string& event) const;
  // Waits until `count` events of that name arrived; false after `timeout`.
  bool wait_for(const std::string& event, std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  std::shared_ptr<zib::testing::RecordingSink> sink_;
};

std::vector<Json> read_json_lines(const std::filesystem::path& file);

// Polls `condition` every 10 ms until it holds or `timeout` passes.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// A one-file HTTP server on 127.0.0.1 with byte ranges, a thread per connection.
class MediaServer {
 public:
  explicit MediaServer(std::filesystem::path file);
  ~MediaServer();
  std::string url() const;

 private:
  void serve(int fd);
  std::filesystem::path file_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<int> open_;
};

// A 60 s H.264/AAC MP4 made by ffmpeg on first use and kept beside the test program; none when
// ffmpeg is missing or fails.
std::optional<std::filesystem::path> sample_media();

}  // namespace zib::player::testing
