// The service's shared records: the loaded stores of the process, and each store with its data.
#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "platform/core/json.h"
#include "platform/core/resources.h"
#include "store/clock.h"
#include "store/format.h"

namespace zib {
class App;
}

namespace zib::store {

// One per process, managed state of the application. Lock order: a store's data lock may be
// held while `mutex` is taken, never the other way round.
struct StoreState {
  std::shared_mutex mutex;                                      // guards `stores`
  std::unordered_map<std::string, Rid> stores;                  // resolved path → the store loaded for it
  std::unordered_map<std::string, Serializer> serializers;      // named; the program has none
  std::unordered_map<std::string, Deserializer> deserializers;  // named; the program has none
  Serializer default_serializer;
  Deserializer default_deserializer;
  std::shared_ptr<AutosaveClock> clock;
};

// The part of a store every command locks.
struct StoreData {
  std::mutex mutex;
  std::filesystem::path path;    // resolved; the store's identity
  std::filesystem::path folder;  // the store folder the path lies in
  std::optional<Json> defaults;
  Json cache = Json::object();
  Serializer serializer;
  Deserializer deserializer;
  // The cache equals what the file holds, so letting the store go needs no write.
  bool in_sync = false;
  // A newer store took this one's path: it never writes the file again.
  bool retired = false;
};

// The pending automatic save of one store, if any. A timer saves only while its token is the
// armed one, so a restart or a cancel that races with a firing timer never saves twice.
struct AutosaveSlot {
  std::mutex mutex;
  std::uint64_t armed = 0;  // 0: nothing pending
  std::uint64_t issued = 0;
  AutosaveClock::TimerId timer = 0;
};

using Delay = std::optional<std::chrono::milliseconds>;

class Store final : public Resource {
 public:
  Store(App& app, Delay delay, std::shared_ptr<StoreData> data, std::shared_ptr<AutosaveClock> clock);
  // The last reference going: cancels a pending save and writes what the file lacks.
  ~Store() override;
  // The page closed the store's id: its path is no longer mapped to it.
  void on_close() override;
  // A reloaded page finds its stores as they were.
  bool outlives_page() const override { return true; }

  App& app() const { return app_; }
  const Delay& delay() const { return delay_; }
  StoreData& data() const { return *data_; }
  const std::shared_ptr<StoreData>& shared_data() const { return data_; }
  AutosaveSlot& slot() const { return *slot_; }
  const std::shared_ptr<AutosaveSlot>& shared_slot() const { return slot_; }
  AutosaveClock& clock() const { return *clock_; }
  Rid rid() const { return rid_.load(); }
  void set_rid(Rid rid) { rid_.store(rid); }

 private:
  App& app_;
  Delay delay_;
  std::shared_ptr<StoreData> data_;
  std::shared_ptr<AutosaveSlot> slot_;
  std::shared_ptr<AutosaveClock> clock_;
  std::atomic<Rid> rid_{0};
};

// Removes the mapping of `path` only while it still names `rid`.
void forget_store_path(StoreState& state, const std::string& path, Rid rid);

}  // namespace zib::store
