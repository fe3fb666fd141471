// An in-process application for the update commands, with the test's key and certificate
// authority, a temporary XDG folder, and a record of events, run events and exit requests.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/app.h"
#include "platform/tests/test_app.h"
#include "src/update/settings.h"
#include "src/update/tests/fixtures.h"

namespace zib::update::testing {

inline constexpr const char* kIdentifier = "app.zibtv.updatetest";

class UpdateApp {
 public:
  // Points XDG_DATA_HOME and XDG_CONFIG_HOME into `xdg` before anything reads them.
  UpdateApp(const fs::path& xdg, UpdateSettings settings);
  ~UpdateApp();

  App& app() { return *app_; }
  zib::testing::Answer call(const std::string& command, Json args);
  fs::path updates_dir() const;

  std::vector<Json> progress_events() const;  // payloads of "update-progress" seen by the page
  std::vector<RunEvent> run_events() const;
  std::vector<int> exit_codes() const;

 private:
  struct Log;
  UpdateSettings settings_;
  fs::path xdg_;
  std::shared_ptr<Log> log_;
  std::shared_ptr<zib::testing::RecordingSink> sink_;
  std::unique_ptr<App> app_;
};

}  // namespace zib::update::testing
