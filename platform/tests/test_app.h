// In-process application for tests: replies and events are recorded instead of evaluated.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/app.h"

namespace zib::testing {

// Captures what the program sends to the page, decoded back to (callback, value).
class RecordingSink final : public PageSink {
 public:
  struct Call {
    std::string window;
    std::uint32_t callback;
    Json value;
  };
  void evaluate(const std::string& window_label, const std::string& script) override;
  std::vector<Call> calls() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

// Runs a command in-process and returns its answer (ok flag and value).
struct Answer {
  bool ok = false;
  Json value;
  bool answered = false;
};
Answer call(App& app, const std::string& command, Json args = Json::object(), std::string window = "main");
Answer call_bytes(App& app, const std::string& command, Bytes body);

// Holds runtime workers with jobs that wait until the gate opens (at the latest when it goes).
class WorkerGate {
 public:
  WorkerGate() = default;
  WorkerGate(const WorkerGate&) = delete;
  WorkerGate& operator=(const WorkerGate&) = delete;
  ~WorkerGate() { open(); }
  void hold(Runtime& runtime, int jobs);
  void open();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_ = make_shared();
  static std::shared_ptr<Shared> make_shared();
};

}  // namespace zib::testing
