/*
 * Carries one answer from the network thread to whoever reads it, as a head followed by buffered
 * body pieces. The network side moves the phase from Waiting through Body to Ended or Failed, and
 * calls that do not fit the current phase are ignored. Each event changes state under the mutex,
 * notes in an After what must be called, and lets run do the calling once the lock is gone. A
 * reader that finds no data is parked, and the next data, end or failure answers it through
 * settle_reader_locked. The release callback must be set before the transfer can finish, because
 * it is asked for only once.
 */
#include "platform/services/http/transfer.h"

#include <algorithm>

namespace zib::http {

// Callbacks may call back into this object, and the mutex is not recursive, so calling them under
// the lock would deadlock. Results are moved in here while locked and stay valid whatever happens
// to the transfer afterwards.
struct Transfer::After {
  HeadCallback head_callback;
  std::optional<Result<ResponseHead>> head_result;
  std::optional<Resolver> resolver;
  Reply reply;
  std::function<void(Result<Bytes>)> server_deliver;
  std::optional<Result<Bytes>> server_piece;
  bool resume = false, abort = false, release = false;
};

// Holds the transfer weakly, so a source left with the page server does not keep it alive; once it
// is gone, reads fail as cancelled.
class Transfer::ServerSource final : public BodySource {
 public:
  explicit ServerSource(std::weak_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
  void next(std::function<void(Result<Bytes>)> deliver) override {
    if (auto t = transfer_.lock()) t->next_for_server(std::move(deliver));
    else deliver(err(kCancelled));
  }
  void cancel() override {
    if (auto t = transfer_.lock()) t->cancel_from_server();
  }

 private:
  std::weak_ptr<Transfer> transfer_;
};

void Transfer::set_network(std::function<void()> resume, std::function<void()> abort) {
  std::lock_guard lock(mutex_);
  resume_ = std::move(resume);
  abort_ = std::move(abort);
}

void Transfer::set_release(std::function<void()> release) {
  std::lock_guard lock(mutex_);
  release_ = std::move(release);
}

// Must be called without the lock, which it takes itself. The network callbacks are copied rather
// than moved, since a transfer can pause and resume many times.
void Transfer::run(After& after) {
  std::function<void()> resume, abort, release;
  {
    std::lock_guard lock(mutex_);
    if (after.resume) resume = resume_;
    if (after.abort) abort = abort_;
    if (after.release) release = release_;
  }
  // The handle goes first: whoever sees the last piece finds it closed.
  if (release) release();
  if (resume) resume();
  if (abort) abort();
  if (after.head_callback) after.head_callback(*after.head_result);
  if (after.resolver) after.resolver->answer(std::move(after.reply));
  if (after.server_deliver) after.server_deliver(std::move(*after.server_piece));
}

// The flag is set under the lock, so two threads finishing together cannot both release the
// handle.
void Transfer::mark_release(After& after) {
  if (released_) return;
  released_ = true;
  after.release = true;
}

// Takes up to max bytes from the front; the caller holds the lock. A 600 KiB piece read with max
// 512 KiB takes the copying path and leaves the offset at 512 KiB; the next read copies the
// remaining 88 KiB and fills up from the pieces behind it.
Bytes Transfer::take_locked(std::size_t max, After& after) {
  Bytes out;
  if (chunks_.empty() || max == 0) return out;
  Bytes& front = chunks_.front();
  if (front_offset_ == 0 && front.size() <= max) {
    // Whole pieces change hands without a copy; the room kept for one more byte holds the
    // bridge's flag.
    out = std::move(front);
    chunks_.pop_front();
  } else {
    out.reserve(std::min(max, buffered_) + 1);
    while (!chunks_.empty() && out.size() < max) {
      Bytes& c = chunks_.front();
      std::size_t n = std::min(max - out.size(), c.size() - front_offset_);
      out.insert(out.end(), c.begin() + static_cast<std::ptrdiff_t>(front_offset_),
                 c.begin() + static_cast<std::ptrdiff_t>(front_offset_ + n));
      front_offset_ += n;
      if (front_offset_ == c.size()) {
        chunks_.pop_front();
        front_offset_ = 0;
      }
    }
  }
  buffered_ -= out.size();
  // Resuming only below the low mark, well under the pause mark, keeps the network from stopping
  // and starting at every read.
  if (paused_ && buffered_ < kLowWater) {
    paused_ = false;
    after.resume = true;
  }
  return out;
}

// Answers a parked reader if there is something to say, otherwise leaves it parked. Buffered data
// goes first, so bytes received before a failure are still delivered and the error comes after
// them. The handle is released with the end or the error, not with the last data.
void Transfer::settle_reader_locked(After& after) {
  bool ready = !chunks_.empty() || phase_ == Phase::Ended || phase_ == Phase::Failed;
  if (!ready) return;
  if (waiting_read_) {
    after.resolver = std::move(waiting_read_);
    // A moved-from optional still counts as holding a value, so without the reset the next read
    // would be refused as a second one.
    waiting_read_.reset();
    if (!chunks_.empty()) {
      Bytes data = take_locked(kBridgeChunk, after);
      data.push_back(0);
      after.reply = Reply{true, std::move(data)};
    } else if (phase_ == Phase::Ended) {
      after.reply = Reply{true, Bytes{1}};
      mark_release(after);
    } else {
      after.reply = Reply{false, Json(error_)};
      mark_release(after);
    }
  }
  if (waiting_server_) {
    after.server_deliver = std::move(waiting_server_);
    waiting_server_ = nullptr;
    if (!chunks_.empty()) {
      after.server_piece.emplace(take_locked(kServerChunk, after));
    } else if (phase_ == Phase::Ended) {
      // For the page server an empty piece marks the end of the body.
      after.server_piece.emplace(Bytes{});
      mark_release(after);
    } else {
      after.server_piece.emplace(err(error_));
      mark_release(after);
    }
  }
}

void Transfer::on_head(ResponseHead head) {
  After after;
  {
    std::lock_guard lock(mutex_);
    // A head that arrives after a cancel is dropped here.
    if (phase_ != Phase::Waiting) return;
    head_ = std::move(head);
    phase_ = Phase::Body;
    if (head_callback_) {
      after.head_callback = std::move(head_callback_);
      head_callback_ = nullptr;
      after.head_result.emplace(*head_);
    }
  }
  run(after);
}

bool Transfer::on_data(const char* data, std::size_t size) {
  After after;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_ || discard_ || phase_ != Phase::Body) return true;
    // Checked before the write is added, so the buffer can pass the mark by one write. On false
    // the network side has to offer the same bytes again.
    if (buffered_ >= kHighWater) {
      paused_ = true;
      return false;
    }
    auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    // Small network writes fill a piece of reserved room, so neither side copies or
    // allocates per write.
    if (chunks_.empty() || chunks_.back().size() + size + 1 > chunks_.back().capacity()) {
      chunks_.emplace_back();
      chunks_.back().reserve(std::max(size, kPiece) + 1);
    }
    chunks_.back().insert(chunks_.back().end(), bytes, bytes + size);
    buffered_ += size;
    settle_reader_locked(after);
  }
  run(after);
  return true;
}

void Transfer::on_end() {
  After after;
  {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::Body) return;
    phase_ = Phase::Ended;
    // With the body discarded no reader will come to see the end, so the handle is released here.
    if (discard_) mark_release(after);
    settle_reader_locked(after);
  }
  run(after);
}

void Transfer::on_failure(std::string error) {
  After after;
  {
    std::lock_guard lock(mutex_);
    if (phase_ == Phase::Ended || phase_ == Phase::Failed) return;
    // Noted before the phase is overwritten: only a failure ahead of the head goes to the head
    // callback; a later one reaches the reader.
    bool before_head = phase_ == Phase::Waiting;
    phase_ = Phase::Failed;
    error_ = std::move(error);
    if (before_head && head_callback_) {
      after.head_callback = std::move(head_callback_);
      head_callback_ = nullptr;
      after.head_result.emplace(err(error_));
    }
    if (discard_) mark_release(after);
    settle_reader_locked(after);
  }
  run(after);
}

bool Transfer::when_head(HeadCallback callback) {
  After after;
  {
    std::lock_guard lock(mutex_);
    // Stays set after the first answer, so a second caller is refused even then, and its callback
    // is never called.
    if (head_asked_) return false;
    head_asked_ = true;
    // The head is looked at before the phase: if the body failed later, the caller still gets the
    // head and meets the error when reading.
    if (head_) {
      after.head_callback = std::move(callback);
      after.head_result.emplace(*head_);
    } else if (phase_ == Phase::Failed) {
      after.head_callback = std::move(callback);
      after.head_result.emplace(err(error_));
    } else {
      head_callback_ = std::move(callback);
    }
  }
  run(after);
  return true;
}

void Transfer::read_for_page(Resolver resolver) {
  After after;
  {
    std::lock_guard lock(mutex_);
    if (reader_ == Reader::Server) {
      after.resolver = std::move(resolver);
      after.reply = Reply{false, Json("the body is being read through its address")};
    } else if (waiting_read_) {
      after.resolver = std::move(resolver);
      after.reply = Reply{false, Json("a read of this body is already waiting")};
    } else {
      // The claim is made even when no data is there yet, and it is never given back.
      reader_ = Reader::Bridge;
      waiting_read_ = std::move(resolver);
      settle_reader_locked(after);
    }
  }
  run(after);
}

void Transfer::next_for_server(std::function<void(Result<Bytes>)> deliver) {
  After after;
  {
    std::lock_guard lock(mutex_);
    if (reader_ == Reader::Bridge || waiting_server_) {
      after.server_deliver = std::move(deliver);
      after.server_piece.emplace(
          err(std::string(reader_ == Reader::Bridge ? "the body is being read over the bridge"
                                                    : "a read of this body is already waiting")));
    } else {
      reader_ = Reader::Server;
      waiting_server_ = std::move(deliver);
      settle_reader_locked(after);
    }
  }
  run(after);
}

void Transfer::cancel_from_server() {
  {
    std::lock_guard lock(mutex_);
    // An address the page never used (it read over the bridge) must not stop that read.
    if (reader_ == Reader::Bridge) return;
  }
  // Called after the block has freed the mutex, because cancel locks it again.
  cancel();
}

// Making the source does not claim the body; its first read does. The transfer must be owned by a
// shared_ptr, or the source finds nothing to lock.
std::shared_ptr<BodySource> Transfer::server_source() { return std::make_shared<ServerSource>(weak_from_this()); }

void Transfer::discard_body() {
  After after;
  {
    std::lock_guard lock(mutex_);
    discard_ = true;
    chunks_.clear();
    front_offset_ = 0;
    buffered_ = 0;
    // A paused network would never reach the end, and the release waits for that end.
    if (paused_) {
      paused_ = false;
      after.resume = true;
    }
    if (phase_ == Phase::Ended || phase_ == Phase::Failed) mark_release(after);
  }
  run(after);
}

void Transfer::cancel() {
  After after;
  {
    std::lock_guard lock(mutex_);
    // Makes repeated calls harmless, including one that comes from the release callback closing
    // the handle.
    if (cancelled_) return;
    cancelled_ = true;
    chunks_.clear();
    front_offset_ = 0;
    buffered_ = 0;
    // From here every read fails, even of a body the network had finished: its rest is gone.
    if (phase_ != Phase::Failed) {
      // After a normal end there is nothing left to stop on the network side.
      after.abort = phase_ != Phase::Ended;
      if (phase_ == Phase::Waiting && head_callback_) {
        after.head_callback = std::move(head_callback_);
        head_callback_ = nullptr;
        after.head_result.emplace(err(kCancelled));
      }
      phase_ = Phase::Failed;
      error_ = kCancelled;
    }
    settle_reader_locked(after);
    mark_release(after);
  }
  run(after);
}

std::size_t Transfer::buffered() const {
  std::lock_guard lock(mutex_);
  return buffered_;
}

}  // namespace zib::http
