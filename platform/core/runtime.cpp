/*
 * Runs jobs on a pool of workers fed by one queue, with a timer thread that moves due jobs into
 * that queue instead of running them. Long jobs get threads of their own. One mutex guards the
 * queue, the timers, the stop flag and the list of own threads, and jobs run without it, so they
 * may call back into the runtime. Shutdown drops waiting timers, lets workers empty the queue and
 * then joins the own threads.
 */
#include "platform/core/runtime.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/services/log.h"

namespace zib {
namespace {

// An exception leaving a thread's function would end the whole process, so it stops here.
void run_guarded(Job& job) {
  try {
    job();
  } catch (const std::exception& e) {
    log::error("zibtv::runtime", std::string("a task failed: ") + e.what());
  } catch (...) {
    log::error("zibtv::runtime", "a task failed");
  }
}

}  // namespace

void QueueExecutor::post(Job job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
}

std::size_t QueueExecutor::drain() {
  std::size_t ran = 0;
  for (;;) {
    std::vector<Job> jobs;
    {
      std::lock_guard lock(mutex_);
      // Taking the whole batch lets jobs run unlocked and post more. If one of two jobs posts a
      // third, the next round runs it and the answer is 3.
      jobs.swap(jobs_);
    }
    if (jobs.empty()) return ran;
    for (auto& job : jobs) {
      job();
      ++ran;
    }
  }
}

Runtime::Runtime(unsigned workers) {
  // hardware_concurrency may answer 0 when unknown, which becomes 2; 16 becomes 8.
  if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { worker_loop(); });
  timer_thread_ = std::thread([this] { timer_loop(); });
}

Runtime::~Runtime() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    timers_.clear();
  }
  cv_.notify_all();
  timer_cv_.notify_all();
  for (auto& t : workers_) t.join();
  timer_thread_.join();
  std::vector<OwnThread> own;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so the joins happen unlocked: a job still running may need the mutex to call
    // spawn. With stopping_ set, no thread can be added afterwards.
    own.swap(own_threads_);
  }
  for (auto& t : own) t.thread.join();
}

void Runtime::spawn(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(job));
  }
  cv_.notify_one();
}

void Runtime::spawn_thread(Job job) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  // Threads that ended are joined here, so the list holds only running ones.
  std::erase_if(own_threads_, [](OwnThread& t) {
    // A job that calls spawn_thread has its own flag still false, so it never joins itself.
    if (!t.done->load()) return false;
    t.thread.join();
    return true;
  });
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([job = std::move(job), done]() mutable {
    run_guarded(job);
    job = nullptr;  // what the job held goes before the thread counts as ended
    done->store(true);
  });
  own_threads_.push_back(OwnThread{std::move(thread), std::move(done)});
}

Runtime::TimerId Runtime::spawn_after(std::chrono::milliseconds delay, Job job) {
  TimerId id;
  {
    std::lock_guard lock(mutex_);
    id = next_timer_++;
    timers_.emplace(std::chrono::steady_clock::now() + delay, std::make_pair(id, std::move(job)));
  }
  // The new timer may be due before the one the timer thread is sleeping for, so it has to look
  // again.
  timer_cv_.notify_all();
  return id;
}

// Answers false once the timer thread has moved the job to the queue, even if no worker has taken
// it yet.
bool Runtime::cancel(TimerId id) {
  std::lock_guard lock(mutex_);
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.first == id) {
      timers_.erase(it);
      return true;
    }
  }
  return false;
}

void Runtime::worker_loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The wait ended with nothing queued, so the runtime is stopping. Testing the queue rather
      // than the flag lets jobs already queued finish first.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    run_guarded(job);
  }
}

void Runtime::timer_loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (timers_.empty()) {
      timer_cv_.wait(lock);
      continue;
    }
    // A copy, because cancel may erase this entry while the wait has the mutex released.
    auto due = timers_.begin()->first;
    if (timer_cv_.wait_until(lock, due) == std::cv_status::timeout || std::chrono::steady_clock::now() >= due) {
      // The map may have changed during the wait, so the earliest entry is checked afresh before
      // it is taken.
      if (timers_.empty() || timers_.begin()->first > std::chrono::steady_clock::now()) continue;
      auto node = timers_.extract(timers_.begin());
      queue_.push_back(std::move(node.mapped().second));
      cv_.notify_one();
    }
  }
}

}  // namespace zib
