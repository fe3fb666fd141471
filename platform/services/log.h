// The logging service: a level filter with pinned targets, and lines written to standard
// output and to a size-limited file in the local folder's "logs".
#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/service.h"

namespace zib::log {

enum class Level { Trace = 0, Debug, Info, Warn, Error, Off };
std::string_view level_name(Level level);

class Filter {
 public:
  explicit Filter(Level global = Level::Warn) : global_(global) {}
  // Pinning a target again replaces its entry, which moves to the end.
  void pin(std::string target, Level level);
  bool allows(std::string_view target, Level level) const;
  const std::vector<std::pair<std::string, Level>>& pins() const { return pins_; }
  Level global() const { return global_; }

 private:
  Level global_;
  std::vector<std::pair<std::string, Level>> pins_;
};

// "[2026-12-15][20:04:48][target][WARN] message", the time in UTC.
std::string format_line(std::chrono::system_clock::time_point when, std::string_view target, Level level,
                        std::string_view message);

// The eleven targets held at Warn whatever the global level.
const std::vector<std::string>& pinned_targets();

struct Options {
  Level level = Level::Warn;
  std::filesystem::path folder;  // the "logs" folder; empty: standard output only
  std::size_t max_file_bytes = 40000;
  bool to_stdout = true;
};

class Logger {
 public:
  explicit Logger(Options options);
  ~Logger();
  void write(std::string_view target, Level level, std::string_view message);
  const Filter& filter() const { return filter_; }
  std::filesystem::path file_path() const;

 private:
  struct Impl;
  Filter filter_;
  std::unique_ptr<Impl> impl_;
};

// The process-wide logger, set once at start-up; records before that go nowhere.
void install(std::shared_ptr<Logger> logger);
void write(std::string_view target, Level level, std::string_view message);
inline void warn(std::string_view target, std::string_view message) { write(target, Level::Warn, message); }
inline void error(std::string_view target, std::string_view message) { write(target, Level::Error, message); }
inline void info(std::string_view target, std::string_view message) { write(target, Level::Info, message); }

// The "log" service: installs the logger at set-up. The page is not granted its command.
std::unique_ptr<Service> make_service(Options options);

}  // namespace zib::log
