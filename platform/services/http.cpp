#include "platform/services/http.h"

#include <mutex>

#include "platform/core/app.h"
#include "platform/core/paths.h"
#include "platform/core/body_routes.h"
#include "platform/services/http/engine.h"
#include "platform/services/http/scope.h"

namespace zib::http {
namespace {

// Lets a transfer close its own handle while the application lives, and never after.
struct Handles {
  std::mutex mutex;
  App* app = nullptr;
};

bool no_body_status(long status) {
  return status == 101 || status == 103 || status == 204 || status == 205 || status == 304;
}

std::optional<Rid> rid_arg(const Invocation& inv) {
  if (!inv.args.is_json() || !inv.args.json().is_object()) return std::nullopt;
  auto it = inv.args.json().find("rid");
  if (it == inv.args.json().end() || !it->is_number_integer() || it->get<std::int64_t>() < 0 ||
      it->get<std::uint64_t>() > 0xFFFFFFFFull)
    return std::nullopt;
  return it->get<Rid>();
}

std::string invalid_rid(Rid rid) { return "resource id " + std::to_string(rid) + " is invalid"; }

Json head_answer(const ResponseHead& head, Rid rid) {
  Json headers = Json::array();
  for (const auto& [name, value] : head.headers) headers.push_back(Json::array({name, value}));
  return Json{{"status", head.status}, {"statusText", head.status_text}, {"url", head.url},
              {"headers", std::move(headers)}, {"rid", rid}};
}

class HttpService final : public Service {
 public:
  explicit HttpService(PosesAsPublic poses_as_public) : poses_as_public_(std::move(poses_as_public)) {}
  ~HttpService() override {
    if (engine_) engine_->stop();
    std::lock_guard lock(handles_->mutex);
    handles_->app = nullptr;
  }

  std::string name() const override { return "http"; }
  std::vector<std::string_view> commands() const override {
    return {"fetch", "fetch_send", "fetch_read_body", "fetch_cancel", "fetch_cancel_body"};
  }

  void setup(App& app) override {
    {
      std::lock_guard lock(handles_->mutex);
      handles_->app = &app;
    }
    EngineOptions options;
    options.poses_as_public = poses_as_public_;
    if (!app.info().identifier.empty()) {
      auto dir = local_dir(app.info().identifier);
      if (ensure_private_dir(dir)) options.cookie_jar = dir / "cookies.txt";
    }
    engine_ = std::make_unique<Engine>(std::move(options));
  }

  void on_run_event(App&, RunEvent event) override {
    if (event == RunEvent::Exit && engine_) engine_->stop();
  }

  bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>& scopes) override {
    if (command == "fetch") fetch(app, inv, scopes);
    else if (command == "fetch_send") send(app, inv);
    else if (command == "fetch_read_body") read_body(app, inv);
    else if (command == "fetch_cancel" || command == "fetch_cancel_body") cancel(app, inv, command);
    else return false;
    return true;
  }

 private:
  void fetch(App& app, Invocation& inv, const std::vector<Scope>& scopes) {
    if (!engine_) {
      inv.resolver.reject("the HTTP service is not set up");
      return;
    }
    auto request = parse_client_config(inv.args.is_json() ? inv.args.json() : Json());
    if (!request) {
      inv.resolver.reject(request.error());
      return;
    }
    if (!url_allowed(scopes, request->url)) {
      inv.resolver.reject(scope_refusal(request->url));
      return;
    }
    auto transfer = std::make_shared<Transfer>();
    Rid rid = app.resources().add(transfer);
    std::weak_ptr<Handles> handles = handles_;
    transfer->set_release([handles, rid] {
      auto h = handles.lock();
      if (!h) return;
      std::lock_guard lock(h->mutex);
      if (h->app) h->app->resources().close(rid);
    });
    engine_->submit(transfer, std::move(*request), scopes);
    inv.resolver.resolve(rid);
  }

  std::shared_ptr<Transfer> transfer_arg(App& app, Invocation& inv, const std::string& command) {
    auto rid = rid_arg(inv);
    if (!rid) {
      inv.resolver.reject("invalid args `rid` for command `" + command + "`: expected a resource id");
      return nullptr;
    }
    auto transfer = app.resources().get<Transfer>(*rid);
    if (!transfer) inv.resolver.reject(invalid_rid(*rid));
    return transfer;
  }

  void send(App& app, Invocation& inv) {
    auto transfer = transfer_arg(app, inv, "fetch_send");
    if (!transfer) return;
    Rid rid = *rid_arg(inv);
    std::weak_ptr<Transfer> weak = transfer;
    // The page server, when the window layer has one: the body then streams to the page's own
    // fetch() from a one-time address.
    std::shared_ptr<BodyRoutes> routes = app.get_state<BodyRoutes>();
    Resolver resolver = inv.resolver;
    bool first = transfer->when_head([weak, routes, resolver, rid](const Result<ResponseHead>& head) {
      auto t = weak.lock();
      if (!head || !t) {
        resolver.reject(head ? kCancelled : head.error());
        if (t) t->cancel();  // frees the handle; the page never reads a failed request
        return;
      }
      Json answer = head_answer(*head, rid);
      if (no_body_status(head->status)) t->discard_body();
      else if (routes) answer["bodyUrl"] = routes->publish(t->server_source(), "application/octet-stream");
      resolver.resolve(std::move(answer));
    });
    if (!first) inv.resolver.reject("request " + std::to_string(rid) + " was already sent");
  }

  void read_body(App& app, Invocation& inv) {
    auto transfer = transfer_arg(app, inv, "fetch_read_body");
    if (transfer) transfer->read_for_page(inv.resolver);
  }

  void cancel(App& app, Invocation& inv, const std::string& command) {
    auto transfer = transfer_arg(app, inv, command);
    if (!transfer) return;
    app.resources().close(*rid_arg(inv));
    inv.resolver.resolve(nullptr);
  }

  std::shared_ptr<Handles> handles_ = std::make_shared<Handles>();
  PosesAsPublic poses_as_public_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace

std::unique_ptr<Service> make_service(PosesAsPublic poses_as_public) {
  return std::make_unique<HttpService>(std::move(poses_as_public));
}

}  // namespace zib::http
