// The timer source of automatic saving: the runtime's timers in the program, a hand-driven
// clock in tests.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace zib {
class App;
}

namespace zib::store {

class AutosaveClock {
 public:
  using TimerId = std::uint64_t;
  virtual ~AutosaveClock() = default;
  // Runs `job` once after `delay`, on some thread of the clock's choosing.
  virtual TimerId start(std::chrono::milliseconds delay, std::function<void()> job) = 0;
  // Best effort: a job that has already begun still runs.
  virtual void cancel(TimerId id) = 0;
};

std::shared_ptr<AutosaveClock> runtime_clock(App& app);

}  // namespace zib::store
