// The Secret Service through libsecret. Calls run with a cancellable that a watchdog cancels
// after the time-out, so a missing or hanging service only delays the first use of the key.
#include <libsecret/secret.h>
#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/base64.h"
#include "src/secrets/keyring.h"

namespace zib::secrets {
namespace {

constexpr const char* kAttribute = "application";

// Cancels `cancellable` unless `done` is called before the time-out.
class Watchdog {
 public:
  Watchdog(GCancellable* cancellable, std::chrono::milliseconds timeout)
      : thread_([this, cancellable, timeout] {
          std::unique_lock lock(mutex_);
          // The wait answers false when time ran out with `done_` still unset. Testing the flag,
          // not just the notification, also covers a call that ends before this thread starts
          // waiting.
          if (!cv_.wait_for(lock, timeout, [this] { return done_; })) g_cancellable_cancel(cancellable);
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    // After the join the thread can no longer touch `cancellable`, so callers may release it right
    // after the scope.
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  // Declared last so that the mutex, condition and flag exist before the thread that uses them
  // starts.
  std::thread thread_;
};

class SecretServiceKeyring final : public Keyring {
 public:
  SecretServiceKeyring(std::string identifier, std::chrono::milliseconds timeout)
      : identifier_(std::move(identifier)), timeout_(timeout) {
    schema_ = secret_schema_new((identifier_ + ".SecretKey").c_str(), SECRET_SCHEMA_NONE, kAttribute,
                                SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
  }
  ~SecretServiceKeyring() override { secret_schema_unref(schema_); }

  Lookup lookup() override {
    Lookup result;
    GCancellable* cancellable = g_cancellable_new();
    GError* error = nullptr;
    gchar* stored = nullptr;
    {
      Watchdog watchdog(cancellable, timeout_);
      stored = secret_password_lookup_nonpageable_sync(schema_, cancellable, &error, kAttribute, identifier_.c_str(),
                                                       nullptr);
    }
    g_object_unref(cancellable);
    // A cancelled call also arrives here as an error, so a time-out yields the default
    // Unavailable.
    if (error) {
      g_error_free(error);
      return result;
    }
    // No error and no text: the service answered and has no such entry. Keeping this apart from
    // Unavailable matters, because resolve_keys then stores a new key.
    if (!stored) {
      result.found = Found::None;
      return result;
    }
    auto bytes = base64_decode(stored);
    secret_password_free(stored);
    // Something else under our name: leave it alone and keep the key in the file.
    if (!bytes || bytes->size() != kKeyBytes) return result;
    std::copy(bytes->begin(), bytes->end(), result.key.data());
    sodium_memzero(bytes->data(), bytes->size());
    result.found = Found::Key;
    return result;
  }

  bool store(const SecretKey& key) override {
    // The service call takes a null-terminated string and a raw key may contain a zero byte, hence
    // base64.
    std::string text = base64_encode(key.data(), kKeyBytes);
    GCancellable* cancellable = g_cancellable_new();
    GError* error = nullptr;
    gboolean stored;
    {
      Watchdog watchdog(cancellable, timeout_);
      stored = secret_password_store_sync(schema_, SECRET_COLLECTION_DEFAULT, "ZibTV saved passwords key", text.c_str(),
                                          cancellable, &error, kAttribute, identifier_.c_str(), nullptr);
    }
    g_object_unref(cancellable);
    // The encoded text is the key in another form, so it is wiped before its memory is released.
    sodium_memzero(text.data(), text.size());
    if (error) g_error_free(error);
    return stored && !error;
  }

 private:
  std::string identifier_;
  std::chrono::milliseconds timeout_;
  SecretSchema* schema_ = nullptr;
};

}  // namespace

std::shared_ptr<Keyring> system_keyring(std::string identifier, std::chrono::milliseconds timeout) {
  return std::make_shared<SecretServiceKeyring>(std::move(identifier), timeout);
}

}  // namespace zib::secrets
