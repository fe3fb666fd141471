/*
 * Builds an application inside the test process, with the store service and the two update
 * commands bound to the test's settings. Commands go in through call(); page calls land in a
 * recording sink, while run events and exit codes are appended to a shared log. The accessors
 * return copies, so a test can inspect them while the application keeps running.
 */
#include "src/update/tests/update_app.h"

#include <stdlib.h>

#include "platform/core/events.h"
#include "src/update/tasks.h"
#include "store/store.h"

namespace zib::update::testing {

namespace {
// Marks this harness's own listener, so progress_events() can pick its calls out of everything the
// sink recorded.
constexpr std::uint32_t kProgressHandler = 77;

// Answers each request with a present but empty scope list, which is distinct from nullopt.
class AllowAll final : public Acl {
 public:
  std::optional<std::vector<Scope>> admit(std::string_view, std::string_view) const override {
    return std::vector<Scope>{};
  }
};
}  // namespace

// Held by shared_ptr because the callbacks given to the application keep their own reference. The
// one mutex guards both vectors.
struct UpdateApp::Log {
  mutable std::mutex mutex;
  std::vector<RunEvent> run_events;
  std::vector<int> exit_codes;
};

namespace {
// Passes run events to the sink and claims no command, since handle() returns false.
class RunEventProbe final : public Service {
 public:
  explicit RunEventProbe(std::function<void(RunEvent)> sink) : sink_(std::move(sink)) {}
  std::string name() const override { return "run-event-probe"; }
  bool handle(App&, const std::string&, Invocation&, const std::vector<Scope>&) override { return false; }
  void on_run_event(App&, RunEvent event) override { sink_(event); }

 private:
  std::function<void(RunEvent)> sink_;
};
}  // namespace

// The environment is set before the application is built. It belongs to the whole process and
// stays changed after this object is gone, so a later UpdateApp points it at its own folder.
UpdateApp::UpdateApp(const fs::path& xdg, UpdateSettings settings)
    : settings_(std::move(settings)),
      xdg_(xdg),
      log_(std::make_shared<Log>()),
      sink_(std::make_shared<zib::testing::RecordingSink>()) {
  ::setenv("XDG_DATA_HOME", (xdg / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (xdg / "config").c_str(), 1);
  // Only loopback addresses are used; a proxy from the environment must not get them.
  ::setenv("no_proxy", "127.0.0.1", 1);
  ::setenv("NO_PROXY", "127.0.0.1", 1);

  AppBuilder builder("0123456789abcdefghij");
  builder.service(store::make_service());
  auto log = log_;
  builder.service(std::make_unique<RunEventProbe>([log](RunEvent e) {
    std::lock_guard lock(log->mutex);
    log->run_events.push_back(e);
  }));
  // Command threads read the settings through this pointer, so settings_ has to outlive the
  // application.
  const UpdateSettings* settings_ptr = &settings_;
  builder.command_handler([settings_ptr](App& app, Invocation& inv) {
    // As the program's dispatcher does, but with the test's settings.
    if (inv.command == "install_desktop_update") {
      // `inv` is moved into the new thread's call, so nothing here may read it afterwards;
      // returning true reports the command as taken.
      app.spawn_call_on_own_thread(std::move(inv), [settings_ptr](App& a, Invocation& call) {
        install_update_task(a, std::move(call), *settings_ptr);
      });
      return true;
    }
    if (inv.command == "download_update") {
      app.spawn_call_on_own_thread(std::move(inv), [settings_ptr](App& a, Invocation& call) {
        download_apk_task(a, std::move(call), *settings_ptr);
      });
      return true;
    }
    return false;
  });
  AppInfo info{"ZibTV", "1.2.0", kIdentifier};
  app_ = builder.build(info, std::make_shared<AllowAll>());
  app_->set_page_sink(sink_);
  app_->set_exit_handler([log](int code) {
    std::lock_guard lock(log->mutex);
    log->exit_codes.push_back(code);
  });
  app_->events().listen("update-progress", "main", std::nullopt, kProgressHandler);
}

// Ends the application first, while the settings its commands point to still exist.
UpdateApp::~UpdateApp() { app_.reset(); }

zib::testing::Answer UpdateApp::call(const std::string& command, Json args) {
  return zib::testing::call(*app_, command, std::move(args));
}

// Must match the identifier given to AppInfo and the XDG_DATA_HOME set in the constructor.
fs::path UpdateApp::updates_dir() const { return xdg_ / "data" / kIdentifier / "updates"; }

std::vector<Json> UpdateApp::progress_events() const {
  std::vector<Json> out;
  for (const auto& c : sink_->calls()) {
    // The handler id is tested first, so the "event" lookup runs only on values sent to this
    // listener.
    if (c.callback == kProgressHandler && c.value.value("event", "") == "update-progress")
      out.push_back(c.value["payload"]);
  }
  return out;
}

std::vector<RunEvent> UpdateApp::run_events() const {
  std::lock_guard lock(log_->mutex);
  return log_->run_events;
}

std::vector<int> UpdateApp::exit_codes() const {
  std::lock_guard lock(log_->mutex);
  return log_->exit_codes;
}

}  // namespace zib::update::testing
