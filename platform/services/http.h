// The "http" service: the page's fetch bridge on libcurl, within the URL scope it is granted.
//
// Commands (all answer at once or from the network thread; none blocks the caller):
//   fetch {clientConfig}      → rid; the request starts right away
//   fetch_send {rid}          → {status, statusText, url, headers: [[name, value]...], rid, bodyUrl?}
//   fetch_read_body {rid}     → bytes: a chunk and the flag byte 0, or the single byte 1 at the end
//   fetch_cancel {rid}, fetch_cancel_body {rid} → null
// `bodyUrl` is given only when the window layer has registered its loopback page server as
// managed state (BodyRoutes, platform/core/body_routes.h); otherwise the page reads the body
// over the bridge.
// A redirect from a public address to a loopback, link-local or private one is refused; so is a
// request with `subscription` (its address came from that subscription's or list's data) that
// would lead into a network the subscription is not on ("file:" for a list read from a file:
// public hosts only), and any request to "*.localhost" or to the page server.
#pragma once
#include <memory>

#include "platform/core/service.h"
#include "platform/services/http/engine.h"

namespace zib::http {
// Tests pass `poses_as` to have their loopback servers stand for public or home ones, and
// `resolve` for names of their own.
std::unique_ptr<Service> make_service(PosesAs poses_as = {}, Resolve resolve = {});
}  // namespace zib::http
