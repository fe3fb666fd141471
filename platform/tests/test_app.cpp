/*
 * Runs commands in an in-process application and waits for their answers, records replies sent to
 * the page, and keeps runtime workers busy on demand. Both call functions fill an invocation and
 * hand it to run(), which blocks until the resolver has answered or 30 seconds have passed.
 */
#include "platform/tests/test_app.h"

#include <condition_variable>

namespace zib::testing {

void RecordingSink::evaluate(const std::string& window_label, const std::string& script) {
  // "window.__ZIB_INTERNALS__&&window.__ZIB_INTERNALS__.__reply(<id>,<json>)"
  auto open = script.find("__reply(");
  // Scripts that carry no reply are not recorded.
  if (open == std::string::npos) return;
  auto comma = script.find(',', open);
  std::uint32_t id = static_cast<std::uint32_t>(std::stoul(script.substr(open + 8, comma - open - 8)));
  // The length leaves out the closing parenthesis: in "__reply(7,true)" the comma is at 9 and the
  // size is 15, which gives the 4 characters of "true". Malformed JSON becomes a discarded value
  // instead of an exception.
  Json value = Json::parse(script.substr(comma + 1, script.size() - comma - 2), nullptr, false);
  std::lock_guard lock(mutex_);
  calls_.push_back({window_label, id, value});
}

std::vector<RecordingSink::Call> RecordingSink::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingSink::clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

namespace {
Answer run(App& app, Invocation inv) {
  struct Box {
    std::mutex m;
    std::condition_variable cv;
    Answer a;
  };
  // Shared with the resolver, so a late answer does not touch a dead stack frame.
  auto box = std::make_shared<Box>();
  inv.resolver = Resolver([box](Reply r) {
    std::lock_guard lock(box->m);
    box->a.ok = r.ok;
    box->a.answered = true;
    // Bytes are reduced to their count: a five-byte answer becomes {"__bytes": 5}.
    if (r.value.index() == 0) box->a.value = std::get<0>(r.value);
    else box->a.value = Json{{"__bytes", std::get<1>(r.value).size()}};
    box->cv.notify_all();
  });
  app.invoke(std::move(inv));
  std::unique_lock lock(box->m);
  box->cv.wait_for(lock, std::chrono::seconds(30), [&] { return box->a.answered; });
  return box->a;
}
}  // namespace

Answer call(App& app, const std::string& command, Json args, std::string window) {
  Invocation inv;
  inv.command = command;
  inv.args.body = std::move(args);
  inv.window_label = std::move(window);
  return run(app, std::move(inv));
}

Answer call_bytes(App& app, const std::string& command, Bytes body) {
  Invocation inv;
  inv.command = command;
  inv.args.body = std::move(body);
  return run(app, std::move(inv));
}

struct WorkerGate::Shared {
  std::mutex mutex;
  std::condition_variable cv;
  // Never set back, so a job held after open() finishes at once.
  bool open = false;
};

std::shared_ptr<WorkerGate::Shared> WorkerGate::make_shared() { return std::make_shared<Shared>(); }

void WorkerGate::hold(Runtime& runtime, int jobs) {
  // Each job shares the state and may outlive the gate. The call returns without waiting for the
  // workers to pick the jobs up.
  for (int i = 0; i < jobs; ++i)
    runtime.spawn([shared = shared_] {
      std::unique_lock lock(shared->mutex);
      shared->cv.wait(lock, [&] { return shared->open; });
    });
}

void WorkerGate::open() {
  {
    // Changing the flag under the mutex keeps a worker from missing the wake-up between its test
    // and its sleep.
    std::lock_guard lock(shared_->mutex);
    shared_->open = true;
  }
  shared_->cv.notify_all();
}

}  // namespace zib::testing
