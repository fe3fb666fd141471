// The key-value store service: named JSON stores held in memory and persisted as files in the
// roaming folder.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/service.h"
#include "store/clock.h"
#include "store/commands.h"
#include "store/format.h"

namespace zib::store {

// What start-up hands the service: the default file format, the (empty) named formats, and
// where the timers of automatic saving come from (the runtime unless a test drives its own).
struct StoreConfig {
  Serializer default_serializer = serialize_store_file;
  Deserializer default_deserializer = deserialize_store_file;
  std::unordered_map<std::string, Serializer> serializers;
  std::unordered_map<std::string, Deserializer> deserializers;
  std::function<std::shared_ptr<AutosaveClock>(App&)> clock;
};

// Creates the service's state and registers it; an already registered state is kept.
struct StoreSetupClosure {
  StoreConfig config;
  void operator()(App& app) const;
};

// On the exit event only: saves every store still open; failures are dropped.
struct StoreExitHook {
  void operator()(App& app, RunEvent event) const;
};

std::unique_ptr<Service> make_service();
std::unique_ptr<Service> make_service(StoreConfig config);

}  // namespace zib::store
