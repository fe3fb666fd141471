// One-time addresses on the program's own page server through which a large body (an HTTP
// response of the fetch bridge, a saved catalogue) streams to or from the page instead of
// crossing the bridge as text.
// The window layer registers its server as managed state; without one, callers fall back to
// the bridge.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/invocation.h"
#include "platform/core/result.h"

namespace zib {

class BodySource {
 public:
  virtual ~BodySource() = default;
  // Asks for the next piece. `deliver` is called once, from any thread: with bytes, with no
  // bytes at the end, or with an error text (the transfer then breaks off and the page's read
  // fails). It is not asked again before it has delivered.
  virtual void next(std::function<void(Result<Bytes>)> deliver) = 0;
  // The page stopped reading before the end, or never came.
  virtual void cancel() {}
};

// The error a sink answers when it had no memory for the body: the upload fails with 500
// (a server fault, not the page's).
inline constexpr const char* kBodyOutOfMemory = "The program had no memory for the upload.";

// Where a body the page uploads goes (a large text for the store), whole, once.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // The whole body. `done` is called once, from any thread: success, or the error text the
  // page's upload fails with. Called on the page server's thread: long work goes elsewhere.
  virtual void receive(Bytes bytes, std::function<void(Status)> done) = 0;
  // The page never came, or broke off.
  virtual void cancel() {}
};

class BodyRoutes {
 public:
  virtual ~BodyRoutes() = default;
  // An unguessable address of the page's own origin that serves `source` once.
  virtual std::string publish(std::shared_ptr<BodySource> source, std::string content_type) = 0;
  // An unguessable address of the page's own origin that takes one POST body of at most
  // `max_bytes` into `sink`; empty when this server takes no uploads.
  virtual std::string accept(std::shared_ptr<BodySink> sink, std::size_t max_bytes) {
    (void)sink;
    (void)max_bytes;
    return {};
  }
  // The loopback port the server listens on (0: none), which the fetch bridge never reaches.
  virtual unsigned port() const { return 0; }
};

}  // namespace zib
