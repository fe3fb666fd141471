/*
 * Runs a real App with the store service inside the test process, so tests can send page commands
 * and see what comes out. The StoreApp constructor sets XDG_CONFIG_HOME before building the App,
 * then hands the service a counting serializer and, by default, a clock whose time moves only
 * through advance. Commands go in through cmd, and the scripts that reach the page collect in the
 * sink, where events turns them back into payloads.
 */
#include "store/tests/fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "platform/core/events.h"

namespace zib::store::testing {
namespace fs = std::filesystem;

AutosaveClock::TimerId ManualClock::start(std::chrono::milliseconds delay, std::function<void()> job) {
  std::lock_guard lock(mutex_);
  requested_.push_back(delay);
  // Due times count from now_, not the wall clock: a delay of 100 ms started at 200 ms is due at
  // 300.
  timers_[++next_] = Timer{now_ + delay, std::move(job)};
  return next_;
}

void ManualClock::cancel(TimerId id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
}

// The earliest due timer is looked up afresh on each pass, since a job may start or cancel others.
// From 0, advance(250) runs a job that re-arms itself every 100 ms at 100 and 200, and leaves the
// one due at 300 pending.
void ManualClock::advance(std::chrono::milliseconds by) {
  std::unique_lock lock(mutex_);
  const auto target = now_ + by;
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due)) next = it;
    if (next == timers_.end()) break;
    now_ = next->second.due;
    auto job = std::move(next->second.job);
    timers_.erase(next);
    // A job may call start or cancel, which take this same non-recursive mutex.
    lock.unlock();
    job();
    lock.lock();
  }
  now_ = target;
}

std::size_t ManualClock::pending() const {
  std::lock_guard lock(mutex_);
  return timers_.size();
}

std::vector<std::chrono::milliseconds> ManualClock::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

void ScriptSink::evaluate(const std::string&, const std::string& script) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(script);
}

std::vector<OrderedJson> ScriptSink::events(std::uint32_t handler) const {
  // The comma keeps handler 7 from matching a script for 77.
  const std::string head = "__reply(" + std::to_string(handler) + ",";
  std::vector<OrderedJson> out;
  std::lock_guard lock(mutex_);
  for (const auto& s : scripts_) {
    auto at = s.find(head);
    if (at == std::string::npos) continue;
    // The last character, the closing parenthesis, is cut as well: `__reply(77,{"payload":1})`
    // leaves `{"payload":1}`.
    auto body = s.substr(at + head.size(), s.size() - at - head.size() - 1);
    out.push_back(OrderedJson::parse(body)["payload"]);
  }
  return out;
}

void ScriptSink::clear() {
  std::lock_guard lock(mutex_);
  scripts_.clear();
}

TempDir::TempDir() {
  // mkdtemp fills in the X's in place, so it needs a writable string.
  std::string pattern = (fs::temp_directory_path() / "zib-store-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken rights away from the folder; without them remove_all could not empty it.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

StoreApp::StoreApp(const fs::path& config_home, Options options) {
  ::setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  StoreConfig config;
  config.default_serializer = [writes = writes_](const Json& cache) {
    ++*writes;
    return serialize_store_file(cache);
  };
  if (options.manual_clock) config.clock = [clock = clock_](App&) { return clock; };
  AppBuilder builder("0123456789abcdefghij");
  builder.service(make_service(std::move(config)));
  app_ = builder.build(AppInfo{"ZibTV", "1.2.0", kIdentifier}, std::make_shared<AllowAll>());
  app_->set_page_sink(sink_);
}

StoreApp::~StoreApp() = default;

zib::testing::Answer StoreApp::cmd(const std::string& name, Json args) {
  return zib::testing::call(*app_, "plugin:store|" + name, std::move(args));
}

Rid StoreApp::load(const std::string& path, Json options) {
  auto a = cmd("load", Json{{"path", path}, {"options", std::move(options)}});
  EXPECT_TRUE(a.ok) << a.value;
  return a.ok ? a.value.get<Rid>() : 0;
}

zib::testing::Answer StoreApp::close(Rid rid) {
  return zib::testing::call(*app_, "plugin:resources|close", Json{{"rid", rid}});
}

void StoreApp::listen() { app_->events().listen("store://change", "main", std::nullopt, kEvents); }

fs::path StoreApp::folder() const { return fs::path(std::getenv("XDG_CONFIG_HOME")) / kIdentifier; }

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace zib::store::testing
