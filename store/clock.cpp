/*
 * Implements the autosave clock on the application's runtime by forwarding start and cancel to it.
 * The clock keeps only a reference, so it must not be used after the application is gone.
 */
#include "store/clock.h"

#include "platform/core/app.h"

namespace zib::store {
namespace {
class RuntimeClock final : public AutosaveClock {
 public:
  explicit RuntimeClock(App& app) : app_(app) {}
  TimerId start(std::chrono::milliseconds delay, std::function<void()> job) override {
    return app_.runtime().spawn_after(delay, std::move(job));
  }
  void cancel(TimerId id) override { app_.runtime().cancel(id); }

 private:
  App& app_;
};
}  // namespace

std::shared_ptr<AutosaveClock> runtime_clock(App& app) { return std::make_shared<RuntimeClock>(app); }

}  // namespace zib::store
