// The asynchronous runtime: a small worker pool with timers, and the main-thread executor
// through which work reaches the window thread.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zib {

using Job = std::function<void()>;

// Runs jobs on the thread that owns the window and the page (the GLib main context in the
// program; in-line or queued in tests).
class Executor {
 public:
  virtual ~Executor() = default;
  virtual void post(Job job) = 0;
};

class InlineExecutor final : public Executor {
 public:
  void post(Job job) override { job(); }
};

// Collects jobs until the test drains them.
class QueueExecutor final : public Executor {
 public:
  void post(Job job) override;
  std::size_t drain();

 private:
  std::mutex mutex_;
  std::vector<Job> jobs_;
};

class Runtime {
 public:
  using TimerId = std::uint64_t;
  explicit Runtime(unsigned workers = 0);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // A job that throws is logged and the worker goes on; what it held (a call's resolver)
  // is dropped, so an unanswered call still fails.
  void spawn(Job job);
  // Runs `job` on a thread of its own, for work that may take minutes (a download) and must
  // not hold one of the few workers. Joined when the runtime ends.
  void spawn_thread(Job job);
  // Runs `job` on a worker after `delay`; the id cancels it while it has not started.
  TimerId spawn_after(std::chrono::milliseconds delay, Job job);
  bool cancel(TimerId id);

 private:
  void worker_loop();
  void timer_loop();

  std::mutex mutex_;
  std::condition_variable cv_;
  std::condition_variable timer_cv_;
  std::deque<Job> queue_;
  std::multimap<std::chrono::steady_clock::time_point, std::pair<TimerId, Job>> timers_;
  TimerId next_timer_ = 1;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  std::thread timer_thread_;
  struct OwnThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<OwnThread> own_threads_;
};

}  // namespace zib
