// One request of the page in flight: its answer's head, and its body as a bounded buffer that
// the page drains either over the command channel or through the program's loopback page
// server (platform/core/body_routes.h). The network thread fills it; when it is full the
// transfer pauses until the reader catches up.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/body_routes.h"
#include "platform/core/invocation.h"
#include "platform/core/resources.h"
#include "platform/core/result.h"
#include "platform/services/http/request.h"

namespace zib::http {

struct ResponseHead {
  long status = 0;
  std::string status_text;
  std::string url;     // the final address, after redirects
  HeaderList headers;  // names in lower case, values as the page's Headers reads bytes
};

inline const std::string kCancelled = "Request cancelled";

class Transfer final : public Resource, public std::enable_shared_from_this<Transfer> {
 public:
  static constexpr std::size_t kHighWater = 4u << 20;  // pause the network above this
  static constexpr std::size_t kLowWater = 1u << 20;   // and resume below this
  static constexpr std::size_t kBridgeChunk = 512u << 10;
  static constexpr std::size_t kServerChunk = 1u << 20;
  static constexpr std::size_t kPiece = 256u << 10;  // room of one buffered piece

  using HeadCallback = std::function<void(const Result<ResponseHead>&)>;

  // Set by the network side: continue a paused transfer; stop it.
  void set_network(std::function<void()> resume, std::function<void()> abort);
  // Set by the service: closes the page's handle. Runs at most once, never under this
  // object's lock.
  void set_release(std::function<void()> release);

  // Network side.
  void on_head(ResponseHead head);
  bool on_data(const char* data, std::size_t size);  // false: full, nothing taken, pause
  void on_end();
  void on_failure(std::string error);

  // Command side. Only one caller may wait for the head; false for a second one.
  bool when_head(HeadCallback callback);
  // Answers the next chunk followed by the flag byte 0, or the single byte 1 at the end.
  void read_for_page(Resolver resolver);
  // Nobody will read the body (statuses without one): drop it and free the handle when done.
  void discard_body();
  void cancel();
  void on_close() override { cancel(); }

  // The body for the page server, read through its one-time address instead of the bridge.
  // Whichever reader comes first keeps the body.
  std::shared_ptr<BodySource> server_source();

  std::size_t buffered() const;

 private:
  enum class Phase { Waiting, Body, Ended, Failed };
  enum class Reader { None, Bridge, Server };
  struct After;  // what to do once the lock is released

  class ServerSource;
  void next_for_server(std::function<void(Result<Bytes>)> deliver);
  void cancel_from_server();
  Bytes take_locked(std::size_t max, After& after);
  void settle_reader_locked(After& after);
  void mark_release(After& after);
  void run(After& after);

  mutable std::mutex mutex_;
  Phase phase_ = Phase::Waiting;
  std::optional<ResponseHead> head_;
  std::string error_;
  bool head_asked_ = false;
  HeadCallback head_callback_;
  std::deque<Bytes> chunks_;
  std::size_t front_offset_ = 0;
  std::size_t buffered_ = 0;
  bool paused_ = false;
  bool discard_ = false;
  bool cancelled_ = false;
  bool released_ = false;
  Reader reader_ = Reader::None;
  std::optional<Resolver> waiting_read_;
  std::function<void(Result<Bytes>)> waiting_server_;
  std::function<void()> resume_, abort_, release_;
};

}  // namespace zib::http
