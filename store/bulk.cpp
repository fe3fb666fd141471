#include "store/bulk.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "platform/core/app.h"
#include "platform/core/args.h"
#include "platform/core/body_routes.h"
#include "platform/core/utf8.h"
#include "store/autosave.h"
#include "store/change_event.h"
#include "store/huge_pages.h"
#include "store/state.h"

namespace zib::store {
namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;

// A copy of the text, served a megabyte at a time. A copy, so that nothing done to the store
// meanwhile (a change, a delete, a reload, its close) can reach what is being served.
class TextSource final : public BodySource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  void next(std::function<void(Result<Bytes>)> deliver) override {
    Bytes piece;
    {
      std::lock_guard lock(mutex_);
      const std::size_t n = std::min(kPiece, text_.size() - at_);
      // From bytes of the piece's own type, so the copy is one block move.
      const auto* from = reinterpret_cast<const std::uint8_t*>(text_.data()) + at_;
      piece.assign(from, from + n);
      at_ += n;
      if (n == 0) std::string().swap(text_);
    }
    deliver(std::move(piece));
  }
  void cancel() override {
    std::lock_guard lock(mutex_);
    std::string().swap(text_);
    at_ = 0;
  }

 private:
  std::mutex mutex_;
  std::string text_;
  std::size_t at_ = 0;
};

class TextSink final : public BodySink, public std::enable_shared_from_this<TextSink> {
 public:
  TextSink(App& app, std::shared_ptr<Store> store, std::string key, std::string field, Json value)
      : app_(app), store_(std::move(store)), key_(std::move(key)), field_(std::move(field)), value_(std::move(value)) {}

  // A text of hundreds of megabytes takes a while to check and copy: that happens on a
  // runtime worker, never on the page server's (the main) thread.
  void receive(Bytes bytes, std::function<void(Status)> done) override {
    auto self = shared_from_this();
    app_.runtime().spawn([self, bytes = std::move(bytes), done = std::move(done)]() mutable {
      Status status;
      try {
        status = self->store_text(std::move(bytes));
      } catch (const std::bad_alloc&) {
        status = err(kBodyOutOfMemory);
      }
      self->store_.reset();
      done(std::move(status));
    });
  }
  void cancel() override { store_.reset(); }

 private:
  Status store_text(Bytes bytes) {
    std::string text(bytes.begin(), bytes.end());
    Bytes().swap(bytes);
    if (!is_utf8(text)) return err("The uploaded text is not valid UTF-8.");
    auto state = app_.get_state<StoreState>();
    if (!state) return err("state not managed for the store service");
    Store& store = *store_;
    {
      std::lock_guard lock(store.data().mutex);
      Json& slot = store.data().cache[key_];
      slot = std::move(value_);
      slot[field_] = std::move(text);
      store.data().in_sync = false;
      (void)emit_store_change(app_, *state, store.data(), key_, &slot);  // the change stays made
    }
    (void)schedule_autosave(store);  // a store that failed to schedule stays dirty for the exit
    return {};
  }

  App& app_;
  std::shared_ptr<Store> store_;
  std::string key_;
  std::string field_;
  Json value_;
};

}  // namespace

bool is_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const std::size_t n = utf8_sequence(p, end);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

Result<Json> get_bulk_value(App& app, Store& store, const std::string& key, const std::string& field) {
  StoreData& data = store.data();
  std::string text;
  Json outline = Json::object();
  {
    std::lock_guard lock(data.mutex);
    auto it = data.cache.find(key);
    if (it == data.cache.end()) return Json();
    auto routes = app.get_state<BodyRoutes>();
    auto inner = it->is_object() ? it->find(field) : it->end();
    if (!routes || !it->is_object() || inner == it->end() || !inner->is_string()) return Json{{"value", *it}};
    for (auto m = it->begin(); m != it->end(); ++m)
      if (m.key() != field) outline[m.key()] = *m;
    const auto& whole = inner->get_ref<const std::string&>();
    text.reserve(whole.size());
    advise_huge_pages(text.data(), text.capacity());  // fresh memory, written once
    text.append(whole);
  }
  auto routes = app.get_state<BodyRoutes>();
  std::string url = routes->publish(std::make_shared<TextSource>(std::move(text)), "text/plain; charset=utf-8");
  if (url.empty()) return err("The store cannot serve the text.");
  return Json{{"value", std::move(outline)}, {"bodyUrl", std::move(url)}};
}

Result<Json> set_bulk_value(App& app, std::shared_ptr<Store> store, std::string key, std::string field, Json value) {
  if (!value.is_object()) return err("invalid type: " + args::describe(value) + ", expected a map");
  auto routes = app.get_state<BodyRoutes>();
  if (!routes) return err("The store takes no uploads here.");
  std::string url = routes->accept(
      std::make_shared<TextSink>(app, std::move(store), std::move(key), std::move(field), std::move(value)),
      kMaxBulkText);
  if (url.empty()) return err("The store takes no uploads here.");
  return Json{{"uploadUrl", std::move(url)}};
}

}  // namespace zib::store
