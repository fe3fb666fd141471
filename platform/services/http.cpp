/*
 * Serves the page's commands for starting an HTTP request, waiting for its head, reading its body
 * and cancelling it. The first command checks the address, stores a transfer in the application's
 * resource table and submits it to the engine; its id goes back to the page, and the later
 * commands find the transfer by that id. Answers that must wait go through a copy of the call's
 * resolver. A small shared record, guarded by a mutex, lets a transfer close its own table entry
 * for as long as the service exists.
 */
#include "platform/services/http.h"

#include <array>
#include <mutex>

#include "platform/core/app.h"
#include "platform/core/body_routes.h"
#include "platform/core/command_row.h"
#include "platform/core/paths.h"
#include "platform/services/http/engine.h"
#include "platform/services/http/scope.h"
#include "platform/services/http/url.h"

namespace zib::http {
namespace {

// Lets a transfer close its own handle while the application lives, and never after.
struct Handles {
  std::mutex mutex;
  // Null before setup and again once the service is destroyed; read and written under the mutex.
  App* app = nullptr;
};

// The Fetch standard's null body statuses: for these the send command discards the body and offers
// no address for it.
bool no_body_status(long status) {
  return status == 101 || status == 103 || status == 204 || status == 205 || status == 304;
}

std::string invalid_rid(Rid rid) { return "resource id " + std::to_string(rid) + " is invalid"; }

Json head_answer(const ResponseHead& head, Rid rid) {
  Json headers = Json::array();
  // Pairs in an array rather than an object, so a repeated name such as Set-Cookie keeps each of
  // its values.
  for (const auto& [name, value] : head.headers) headers.push_back(Json::array({name, value}));
  return Json{{"status", head.status},
              {"statusText", head.status_text},
              {"url", head.url},
              {"headers", std::move(headers)},
              {"rid", rid}};
}

class HttpService;
using Handler = Result<Answer> (HttpService::*)(App&, const std::vector<Scope>&, Invocation&, Args&);

class HttpService final : public Service {
 public:
  HttpService(PosesAs poses_as, Resolve resolve) : poses_as_(std::move(poses_as)), resolve_(std::move(resolve)) {}
  ~HttpService() override {
    if (engine_) engine_->stop();
    // A release callback holds this mutex throughout its call into the application, so this waits
    // for one under way, and later ones find null.
    std::lock_guard lock(handles_->mutex);
    handles_->app = nullptr;
  }

  std::string name() const override { return "http"; }
  std::vector<std::string_view> commands() const override;

  void setup(App& app) override {
    {
      std::lock_guard lock(handles_->mutex);
      handles_->app = &app;
    }
    EngineOptions options;
    options.poses_as = poses_as_;
    options.resolve = resolve_;
    if (!app.info().identifier.empty()) {
      auto dir = local_dir(app.info().identifier);
      // The cookie file is set only when the folder could be made private; otherwise the option
      // keeps its default.
      if (ensure_private_dir(dir)) options.cookie_jar = dir / "cookies.txt";
    }
    engine_ = std::make_unique<Engine>(std::move(options));
  }

  void on_run_event(App&, RunEvent event) override {
    // The destructor calls stop once more, so stopping twice has to work.
    if (event == RunEvent::Exit && engine_) engine_->stop();
  }

  bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>& scopes) override;

  // The request's own reader checks its settings; the handler reads the call's arguments whole.
  Result<Answer> fetch(App& app, const std::vector<Scope>& scopes, Invocation& inv, Args&) {
    if (!engine_) return err("the HTTP service is not set up");
    ZIB_TRY(request, parse_client_config(inv.args.is_json() ? inv.args.json() : Json()));
    // The address checks come before the transfer is added, so a refused request leaves no entry
    // in the table.
    if (!url_allowed(scopes, request.url)) return err(scope_refusal(request.url));
    if (auto parts = parse_url(request.url); parts && is_own_name(parts->host))
      return err(own_address_refusal(request.url));
    if (auto routes = app.get_state<BodyRoutes>()) request.own_port = routes->port();
    auto transfer = std::make_shared<Transfer>();
    Rid rid = app.resources().add(transfer);
    // A weak pointer, so a transfer that outlives the service finds the record gone instead of
    // keeping it alive.
    std::weak_ptr<Handles> handles = handles_;
    // The callback needs the id, so it is set after add, and before submit, so the transfer has it
    // from the moment the engine can run it.
    transfer->set_release([handles, rid] {
      auto h = handles.lock();
      if (!h) return;
      std::lock_guard lock(h->mutex);
      if (h->app) h->app->resources().close(rid);
    });
    engine_->submit(transfer, std::move(request), scopes);
    return Json(rid);
  }

  Result<Answer> send(App& app, const std::vector<Scope>&, Invocation& inv, Args& args) {
    Rid rid = args.u32("rid");
    ZIB_TRY(transfer, transfer_of(app, rid));
    // The callback is handed to the transfer itself; a strong pointer inside it could make the
    // transfer keep itself alive.
    std::weak_ptr<Transfer> weak = transfer;
    // The page server, when the window layer has one: the body then streams to the page's own
    // fetch() from a one-time address.
    std::shared_ptr<BodyRoutes> routes = app.get_state<BodyRoutes>();
    Resolver resolver = inv.resolver;
    bool first = transfer->when_head([weak, routes, resolver, rid](const Result<ResponseHead>& head) {
      auto t = weak.lock();
      if (!head || !t) {
        // A good head whose transfer is already gone counts as cancelled; a failed head passes on
        // its own error.
        resolver.reject(head ? kCancelled : head.error());
        if (t) t->cancel();  // frees the handle; the page never reads a failed request
        return;
      }
      Json answer = head_answer(*head, rid);
      // A status such as 204 gets no bodyUrl. Otherwise the body is published when the page server
      // exists; without one the answer has no bodyUrl and the body can be fetched with
      // fetch_read_body.
      if (no_body_status(head->status)) t->discard_body();
      else if (routes) answer["bodyUrl"] = routes->publish(t->server_source(), "application/octet-stream");
      resolver.resolve(std::move(answer));
    });
    if (!first) return err("request " + std::to_string(rid) + " was already sent");
    // Tells the caller that the answer comes through the resolver, once the head arrives.
    return Later{};
  }

  Result<Answer> read_body(App& app, const std::vector<Scope>&, Invocation& inv, Args& args) {
    ZIB_TRY(transfer, transfer_of(app, args.u32("rid")));
    transfer->read_for_page(inv.resolver);
    return Later{};
  }

  Result<Answer> cancel(App& app, const std::vector<Scope>&, Invocation&, Args& args) {
    // Checks that the id belongs to a transfer, so this command cannot close another kind of
    // resource, such as a loaded store.
    ZIB_CHECK(transfer_of(app, args.u32("rid")));
    // The result is ignored: the transfer may have closed its own entry since the check, which
    // leaves nothing to do.
    app.resources().close(args.u32("rid"));
    return Json();
  }

 private:
  static Result<std::shared_ptr<Transfer>> transfer_of(App& app, Rid rid) {
    auto transfer = app.resources().get<Transfer>(rid);
    // The typed lookup gives null both for an unknown id and for an object of another type, so
    // both get the same error.
    if (!transfer) return err(invalid_rid(rid));
    return transfer;
  }

  std::shared_ptr<Handles> handles_ = std::make_shared<Handles>();
  PosesAs poses_as_;
  Resolve resolve_;
  std::unique_ptr<Engine> engine_;
};

constexpr ArgSpec kRid{"rid", Arg::U32, "expected a resource id"};

// Both cancel commands share one handler, because closing the table entry is the whole task in
// either case.
constexpr auto kCommands = std::to_array<CommandRow<Handler>>({
    {"fetch", {}, Thread::Caller, &HttpService::fetch},
    {"fetch_send", {kRid}, Thread::Caller, &HttpService::send},
    {"fetch_read_body", {kRid}, Thread::Caller, &HttpService::read_body},
    {"fetch_cancel", {kRid}, Thread::Caller, &HttpService::cancel},
    {"fetch_cancel_body", {kRid}, Thread::Caller, &HttpService::cancel},
});

// Read from the same table that handle serves, so the two cannot disagree about which commands
// exist.
std::vector<std::string_view> HttpService::commands() const { return row_names(kCommands); }

bool HttpService::handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>& scopes) {
  return serve(kCommands, command, inv, *this, app, scopes, inv);
}

}  // namespace

std::unique_ptr<Service> make_service(PosesAs poses_as, Resolve resolve) {
  return std::make_unique<HttpService>(std::move(poses_as), std::move(resolve));
}

}  // namespace zib::http
