/*
 * Checks that a throwing job harms neither the worker pool nor the process, and that a failed
 * command still gets an answer. Jobs report back through promises with a ten-second limit, so a
 * lost job shows up as a failed expectation. The last test sends commands through a whole
 * application, on a worker and on a thread of their own.
 */
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "platform/core/app.h"
#include "platform/core/runtime.h"
#include "platform/tests/test_app.h"

namespace zib {
namespace {

using namespace std::chrono_literals;

TEST(Runtime, AThrowingJobLeavesTheWorkersRunning) {
  // With a single worker, the last job can run only if the pool survived both exceptions. The
  // thrown int checks that types outside std::exception are caught too.
  Runtime runtime(1);
  runtime.spawn([] { throw std::runtime_error("boom"); });
  runtime.spawn([] { throw 42; });
  std::promise<void> ran;
  runtime.spawn([&] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);
}

TEST(Runtime, OwnThreadsRunWhileEveryWorkerIsBusy) {
  Runtime runtime(2);
  // Declared after the runtime and so destroyed before it: the held workers are released even if
  // the test leaves early.
  testing::WorkerGate gate;
  gate.hold(runtime, 2);
  std::promise<void> ran;
  runtime.spawn_thread([&] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);
  // An exception that escaped a thread's function would end the whole test process.
  runtime.spawn_thread([] { throw std::runtime_error("boom"); });
  std::promise<void> again;
  runtime.spawn_thread([&] { again.set_value(); });
  EXPECT_EQ(again.get_future().wait_for(10s), std::future_status::ready);
  gate.open();
}

class AllowAll final : public Acl {
 public:
  std::optional<std::vector<Scope>> admit(std::string_view, std::string_view) const override {
    // An empty list admits the call without any scopes, unlike nullopt.
    return std::vector<Scope>{};
  }
};

// A call whose task throws is answered with the failure, whichever thread ran it.
TEST(Runtime, ACallWhoseTaskThrowsIsRejected) {
  AppBuilder builder("0123456789abcdefghij");
  builder.command_handler([](App& app, Invocation& inv) {
    App::CallWork work;
    if (inv.command == "throws") work = [](App&, Invocation&) { throw std::runtime_error("boom"); };
    else if (inv.command == "bad_args")
      work = [](App&, Invocation& call) { (void)call.args.json().at("n").get<int>(); };
    else if (inv.command == "forgets") work = [](App&, Invocation&) {};
    else return false;
    // The flag is read before inv is moved into the call.
    if (inv.args.json().value("own_thread", false)) app.spawn_call_on_own_thread(std::move(inv), work);
    else app.spawn_call(std::move(inv), work);
    return true;
  });
  auto app = builder.build(AppInfo{"ZibTV", "1.2.0", "app.zibtv.test"}, std::make_shared<AllowAll>());
  struct Case {
    const char* command;
    std::string error;
  };
  for (bool own_thread : {false, true}) {
    // "forgets" returns normally without resolving, so its error has to come from the application
    // itself.
    for (const auto& c :
         std::vector<Case>{{"throws", "command throws failed: boom"}, {"forgets", "command ended without an answer"}}) {
      auto a = testing::call(*app, c.command, Json{{"own_thread", own_thread}});
      EXPECT_TRUE(a.answered) << c.command;
      EXPECT_FALSE(a.ok) << c.command;
      EXPECT_EQ(a.value, c.error) << c.command << " own thread " << own_thread;
    }
    auto a = testing::call(*app, "bad_args", Json{{"own_thread", own_thread}});
    EXPECT_FALSE(a.ok);
    // The missing "n" makes at() throw. Only the prefix is compared, because the rest is the JSON
    // library's own wording.
    EXPECT_EQ(a.value.get<std::string>().rfind("invalid args for command bad_args: ", 0), 0u) << a.value;
  }
}

}  // namespace
}  // namespace zib
