/*
 * Connects the stores to the application as a service. Setup builds the shared StoreState from the
 * configuration and hands it to the application, commands are passed on to the handler, and the
 * exit event saves the open stores. Setup has to run first: the exit hook looks the state up in
 * the application and does nothing when it finds none.
 */
#include "store/store.h"

#include "platform/core/app.h"
#include "store/lifecycle.h"
#include "store/state.h"

namespace zib::store {
namespace {

class StoreService final : public Service {
 public:
  explicit StoreService(StoreConfig config) : setup_{std::move(config)} {}
  std::string name() const override { return "store"; }
  std::vector<std::string_view> commands() const override { return StoreCommandHandler::names(); }
  void setup(App& app) override { setup_(app); }
  bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    return handler_(app, command, inv);
  }
  void on_run_event(App& app, RunEvent event) override { exit_hook_(app, event); }

 private:
  StoreSetupClosure setup_;
  StoreCommandHandler handler_;
  StoreExitHook exit_hook_;
};

}  // namespace

void StoreSetupClosure::operator()(App& app) const {
  auto state = std::make_shared<StoreState>();
  state->serializers = config.serializers;
  state->deserializers = config.deserializers;
  state->default_serializer = config.default_serializer;
  state->default_deserializer = config.default_deserializer;
  // The configuration carries a function rather than a clock because making one needs the App,
  // which exists only by now. An empty function selects the runtime's clock.
  state->clock = config.clock ? config.clock(app) : runtime_clock(app);
  app.state().manage(std::move(state));
}

void StoreExitHook::operator()(App& app, RunEvent event) const {
  if (event != RunEvent::Exit) return;
  if (auto state = app.get_state<StoreState>()) save_all_stores(app, *state);
}

std::unique_ptr<Service> make_service() { return make_service(StoreConfig{}); }
std::unique_ptr<Service> make_service(StoreConfig config) { return std::make_unique<StoreService>(std::move(config)); }

}  // namespace zib::store
