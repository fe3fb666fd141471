// Jobs for the main thread: any thread posts, the event loop runs them in order. The loop
// is woken once per batch (on GTK through the GLib main context).
#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/runtime.h"

namespace zib::webview {

class MainQueue final : public Executor {
 public:
  // `wake` asks the loop to call run_pending() soon; it may be called from any thread.
  explicit MainQueue(std::function<void()> wake) : wake_(std::move(wake)), owner_(std::this_thread::get_id()) {}

  void post(Job job) override;
  // Runs what was queued before this call, in posting order; jobs they post wait for the next
  // wake. Answers how many ran.
  std::size_t run_pending();
  bool on_main_thread() const { return std::this_thread::get_id() == owner_; }

 private:
  std::function<void()> wake_;
  std::thread::id owner_;
  std::mutex mutex_;
  std::deque<Job> jobs_;
  bool wake_pending_ = false;
};

}  // namespace zib::webview
