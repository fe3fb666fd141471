/*
 * Collects jobs under a lock and runs them in batches outside it, so a running job can post
 * another without deadlock.
 */
#include "webview/core/main_queue.h"

#include <exception>

#include "platform/services/log.h"

namespace zib::webview {

void MainQueue::post(Job job) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (!wake_pending_) wake = wake_pending_ = true;
  }
  if (wake) wake_();
}

std::size_t MainQueue::run_pending() {
  std::deque<Job> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(jobs_);
    // Cleared under the lock that takes the batch, so a job posted from here on triggers a new
    // wake.
    wake_pending_ = false;
  }
  for (auto& job : batch) {
    try {
      job();
    } catch (const std::exception& e) {
      log::error("zibtv::webview", std::string("main-thread job failed: ") + e.what());
    } catch (...) {
      log::error("zibtv::webview", "main-thread job failed");
    }
  }
  return batch.size();
}

}  // namespace zib::webview
