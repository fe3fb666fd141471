/*
 * Turns log calls into single text lines and sends them to standard output and a rotating file.
 * The free write function takes the installed logger; the logger asks its Filter first, formats
 * the line, then feeds its sinks under one lock. LogService builds and installs that logger during
 * set-up, so calls made earlier are dropped. The page-facing "log" command goes through the same
 * path under the target "webview".
 */
#include "platform/services/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

#include "platform/core/app.h"
#include "platform/core/command_row.h"
#include "platform/core/paths.h"

namespace zib::log {

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Trace: return "TRACE";
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warn: return "WARN";
    case Level::Error: return "ERROR";
    case Level::Off: return "OFF";
  }
  return "OFF";
}

void Filter::pin(std::string target, Level level) {
  // Removing the old entry first keeps one pin per target, so a repeated pin cannot leave two
  // levels competing.
  pins_.erase(std::remove_if(pins_.begin(), pins_.end(), [&](const auto& p) { return p.first == target; }),
              pins_.end());
  pins_.emplace_back(std::move(target), level);
}

bool Filter::allows(std::string_view target, Level level) const {
  // Off is meant as a threshold. Without this check a record at Off would pass every filter, since
  // it compares as the highest level.
  if (level == Level::Off) return false;
  // The most specific pin wins: an exact match, or the longest "<pin>::" prefix.
  const std::pair<std::string, Level>* best = nullptr;
  // With pins "http_client" and "http_client::proto", the target "http_client::proto::x" matches
  // both and takes the longer one. "http_client2" matches neither, because "::" must follow the
  // pin; it falls back to the global level.
  for (const auto& p : pins_) {
    bool match =
        target == p.first || (target.size() > p.first.size() + 1 && target.substr(0, p.first.size()) == p.first &&
                              target.substr(p.first.size(), 2) == "::");
    if (match && (!best || p.first.size() >= best->first.size())) best = &p;
  }
  Level threshold = best ? best->second : global_;
  return level >= threshold;
}

std::string format_line(std::chrono::system_clock::time_point when, std::string_view target, Level level,
                        std::string_view message) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  // gmtime_r fills the local tm instead of a shared static one. Logger::write formats before it
  // takes its lock, so several threads may be here at once.
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "[%Y-%m-%d][%H:%M:%S]", &tm);
  std::string line(stamp);
  line += '[';
  line += target;
  line += "][";
  line += level_name(level);
  line += "] ";
  line += message;
  return line;
}

const std::vector<std::string>& pinned_targets() {
  static const std::vector<std::string> targets = {
      "jni",          // the Android host bridge
      "http_client",  // the HTTP client
      "http_client::proto",
      "http_client::util",
      "http_client::tls_connect",
      "http2",
      "tls",
      "cookie_store",
      "middleware",
      "middleware::http",
      "http_bridge",
  };
  return targets;
}

// Either sink may be null: `out` when standard output is turned off, `file` when there is no
// folder or it could not be opened.
struct Logger::Impl {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::stdout_sink_mt> out;
  std::shared_ptr<spdlog::sinks::rotating_file_sink_mt> file;
  std::filesystem::path path;
};

Logger::Logger(Options options) : filter_(options.level), impl_(std::make_unique<Impl>()) {
  // A pin replaces the global level in both directions: at global Trace these targets stay quiet
  // below Warn, and at global Error they still let Warn through.
  for (const auto& t : pinned_targets()) filter_.pin(t, Level::Warn);
  if (options.to_stdout) {
    impl_->out = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    // format_line has already written the time, target and level, so the sink must print the bare
    // message and add no prefix of its own.
    impl_->out->set_pattern("%v");
  }
  if (!options.folder.empty() && ensure_private_dir(options.folder)) {
    impl_->path = options.folder / "zibtv.log";
    try {
      // The library opens the file without close-on-exec; it is set at once, and again at
      // each reopen after a rotation, so no child process inherits the log.
      spdlog::file_event_handlers events;
      events.after_open = [](const spdlog::filename_t&, std::FILE* file) {
        int fd = ::fileno(file);
        int flags = fd >= 0 ? ::fcntl(fd, F_GETFD) : -1;
        if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
      };
      // One rotated file is kept beside the current one, so the log takes roughly twice
      // max_file_bytes at most. The `false` means an existing file is continued at start-up rather
      // than rotated.
      impl_->file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(impl_->path.string(), options.max_file_bytes,
                                                                           1, false, events);
      impl_->file->set_pattern("%v");
    } catch (const spdlog::spdlog_ex&) {
      // Failing to open the file is not fatal: standard output goes on working, and file_path()
      // returns an empty path.
      impl_->file.reset();
    }
  }
}

Logger::~Logger() = default;

std::filesystem::path Logger::file_path() const { return impl_->file ? impl_->path : std::filesystem::path(); }

void Logger::write(std::string_view target, Level level, std::string_view message) {
  if (!filter_.allows(target, level)) return;
  std::string line = format_line(std::chrono::system_clock::now(), target, level, message);
  // The level given here has no effect on the text: filtering is done and the pattern does not
  // print it. The message only refers to `line`, which must therefore outlive both sink calls.
  spdlog::details::log_msg msg(spdlog::source_loc{}, "", spdlog::level::warn, line);
  // One lock over both sinks keeps the lines in the same order in each.
  std::lock_guard lock(impl_->mutex);
  if (impl_->out) impl_->out->log(msg);
  if (impl_->file) {
    impl_->file->log(msg);
    // Flushing after each record hands the line to the system before write returns, so it is not
    // lost in a buffer if the program dies next.
    impl_->file->flush();
  }
}

namespace {
std::mutex g_mutex;
std::shared_ptr<Logger> g_logger;
}  // namespace

void install(std::shared_ptr<Logger> logger) {
  std::lock_guard lock(g_mutex);
  g_logger = std::move(logger);
}

void write(std::string_view target, Level level, std::string_view message) {
  // The pointer is copied under the lock and used outside it. Slow output then does not block
  // install, and a logger replaced meanwhile stays alive until this call ends.
  std::shared_ptr<Logger> logger;
  {
    std::lock_guard lock(g_mutex);
    logger = g_logger;
  }
  if (logger) logger->write(target, level, message);
}

namespace {

Result<Answer> log_message(Args& args) {
  // "webview" is not among the pinned targets, so the global level decides: at Error or Off, page
  // messages are dropped.
  write("webview", Level::Warn, args.opt_text("message").value_or(""));
  return Json();
}

// A message that is not a text is logged as an empty line rather than refused.
constexpr auto kCommands = std::to_array<CommandRow<Result<Answer> (*)(Args&)>>({
    {"log", {{"message", Arg::LooseText}}, Thread::Caller, log_message},
});

class LogService final : public Service {
 public:
  explicit LogService(Options options) : options_(std::move(options)) {}
  std::string name() const override { return "log"; }
  void setup(App& app) override {
    Options options = options_;
    // An empty folder means no file to Logger itself, but here it is replaced by the default
    // folder, so the service tries to write a file either way.
    if (options.folder.empty()) options.folder = local_dir(app.info().identifier) / "logs";
    install(std::make_shared<Logger>(options));
  }
  std::vector<std::string_view> commands() const override { return row_names(kCommands); }
  bool handle(App&, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    return serve(kCommands, command, inv);
  }

 private:
  Options options_;
};

}  // namespace

std::unique_ptr<Service> make_service(Options options) { return std::make_unique<LogService>(std::move(options)); }

}  // namespace zib::log
