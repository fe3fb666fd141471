/*
 * Sends every way of answering through one atomic flag, so a single caller reaches the sink; when
 * the last copy goes with the flag still unset, the shared state's destructor sends a failure
 * instead.
 */
#include "platform/core/invocation.h"

#include <mutex>

namespace zib {

struct Resolver::Shared {
  Sink sink;
  std::atomic<bool> done{false};
  ~Shared() {
    if (!done.exchange(true) && sink) sink(Reply{false, Json("command ended without an answer")});
  }
};

Resolver::Resolver(Sink sink) : shared_(std::make_shared<Shared>()) { shared_->sink = std::move(sink); }

void Resolver::answer(Reply reply) const {
  // The exchange reads and sets the flag in one step, so of two threads answering together just
  // one sees false and goes on.
  if (!shared_ || shared_->done.exchange(true)) return;
  if (shared_->sink) shared_->sink(std::move(reply));
}

void Resolver::resolve(Json value) const { answer(Reply{true, std::move(value)}); }
void Resolver::resolve_bytes(Bytes bytes) const { answer(Reply{true, std::move(bytes)}); }
void Resolver::reject(Json error) const { answer(Reply{false, std::move(error)}); }
bool Resolver::answered() const { return shared_ && shared_->done.load(); }

}  // namespace zib
