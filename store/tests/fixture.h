// An in-process application with the store service, a private store folder, a hand-driven
// autosave clock and a record of what reaches the page.
#pragma once
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/app.h"
#include "platform/tests/test_app.h"
#include "store/clock.h"
#include "store/store.h"

namespace zib::store::testing {

class ManualClock final : public AutosaveClock {
 public:
  TimerId start(std::chrono::milliseconds delay, std::function<void()> job) override;
  void cancel(TimerId id) override;
  // Moves time on, running every timer that falls due on the way, in order.
  void advance(std::chrono::milliseconds by);
  std::size_t pending() const;
  std::vector<std::chrono::milliseconds> requested() const;

 private:
  struct Timer {
    std::chrono::milliseconds due;
    std::function<void()> job;
  };
  mutable std::mutex mutex_;
  std::chrono::milliseconds now_{0};
  TimerId next_ = 0;
  std::map<TimerId, Timer> timers_;
  std::vector<std::chrono::milliseconds> requested_;
};

// Keeps every script sent to the page, raw, so key order can be checked.
class ScriptSink final : public PageSink {
 public:
  void evaluate(const std::string& window_label, const std::string& script) override;
  // Payloads of events delivered to `handler`, keys in the order they were written.
  std::vector<OrderedJson> events(std::uint32_t handler) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> scripts_;
};

class AllowAll final : public Acl {
 public:
  std::optional<std::vector<Scope>> admit(std::string_view, std::string_view) const override {
    return std::vector<Scope>{};
  }
};

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Options {
  bool manual_clock = true;
};

class StoreApp {
 public:
  static constexpr const char* kIdentifier = "app.zibtv.storetest";
  static constexpr std::uint32_t kEvents = 77;  // the page callback listening to changes

  explicit StoreApp(const std::filesystem::path& config_home, Options options = {});
  ~StoreApp();

  zib::testing::Answer cmd(const std::string& name, Json args = Json::object());
  // Loads `path` with the page's options unless others are given; fails the test on error.
  Rid load(const std::string& path, Json options = Json{{"autoSave", false}, {"defaults", Json::object()}});
  zib::testing::Answer close(Rid rid);
  void listen();

  App& app() { return *app_; }
  std::filesystem::path folder() const;
  std::filesystem::path file(const std::string& name) const { return folder() / name; }
  int writes() const { return writes_->load(); }
  ManualClock& clock() { return *clock_; }
  ScriptSink& sink() { return *sink_; }

 private:
  std::shared_ptr<std::atomic<int>> writes_ = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  std::shared_ptr<ScriptSink> sink_ = std::make_shared<ScriptSink>();
  std::unique_ptr<App> app_;
};

std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);

}  // namespace zib::store::testing
