/*
 * Carries calls from the page to their handlers and brings answers and events back. An incoming
 * message is parsed, checked against the channel key and made into an Invocation, which route
 * hands to a service or to the command handler. Replies and events become script text, posted
 * through the main executor and evaluated by the page sink. AppBuilder fills in the App first, and
 * build runs the services' set-up once everything they may look up is in place.
 */
#include "platform/core/app.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>

#include "platform/core/base64.h"
#include "platform/core/builtin_services.h"
#include "platform/core/events.h"
#include "platform/core/z85.h"
#include "platform/services/log.h"

namespace zib {

std::string make_channel_key() {
  // libsodium must be initialised before its random source is used. A repeated call returns 1, so
  // only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("no system random source");
  std::array<std::uint8_t, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // Z85 turns each four bytes into five characters; 16 bytes divide evenly, so the result is
  // dereferenced without a test.
  auto key = z85_encode(bytes);
  sodium_memzero(bytes.data(), bytes.size());
  return *key;
}

std::string not_found_text(std::string_view command) { return "Command " + std::string(command) + " not found"; }
std::string not_allowed_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

App::App() : events_(std::make_unique<EventBus>()), main_(std::make_shared<InlineExecutor>()) {}
// Members are destroyed in reverse order of declaration, which would end the event bus before the
// runtime. Clearing the services and then the runtime here ends both while the bus, the resources
// and the state still exist.
App::~App() {
  services_.clear();
  runtime_.reset();
}

Runtime& App::runtime() {
  // The runtime is created on first use; the lock makes simultaneous first callers share one.
  std::lock_guard lock(runtime_mutex_);
  if (!runtime_) runtime_ = std::make_unique<Runtime>();
  return *runtime_;
}

// The executor is copied under the lock but called outside it. An executor that runs the job at
// once could otherwise deadlock when the job calls run_on_main again, as the mutex is not
// recursive.
void App::run_on_main(Job job) {
  std::shared_ptr<Executor> main;
  {
    std::lock_guard lock(io_mutex_);
    main = main_;
  }
  main->post(std::move(job));
}

void App::set_main_executor(std::shared_ptr<Executor> executor) {
  std::lock_guard lock(io_mutex_);
  main_ = std::move(executor);
}
void App::set_page_sink(std::shared_ptr<PageSink> sink) {
  std::lock_guard lock(io_mutex_);
  sink_ = std::move(sink);
}
void App::set_window_control(std::shared_ptr<WindowControl> control) { window_control_ = std::move(control); }

namespace {
std::string script_value(const Json& value) {
  // ASCII-only output keeps U+2028 and invalid bytes from ever reaching the script parser raw.
  return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}
}  // namespace

void App::call_page(const std::string& window_label, std::uint32_t callback, const Json& value) {
  call_page_text(window_label, callback, script_value(value));
}

// `json_text` is pasted into the script as it is, so it must be one complete JSON value in ASCII.
// Without a sink the call is dropped.
void App::call_page_text(const std::string& window_label, std::uint32_t callback, const std::string& json_text) {
  std::shared_ptr<PageSink> sink;
  {
    std::lock_guard lock(io_mutex_);
    sink = sink_;
  }
  if (!sink) return;
  // The `&&` makes the script do nothing in a page that has no bridge object. Callback 7 with the
  // value true ends in `__reply(7,true)`.
  sink->evaluate(window_label, "window.__ZIB_INTERNALS__&&window.__ZIB_INTERNALS__.__reply(" +
                                   std::to_string(callback) + "," + json_text + ")");
}

void App::call_page_bytes(const std::string& window_label, std::uint32_t callback, const Bytes& value) {
  call_page(window_label, callback, Json{{"__bytes", base64_encode(value)}});
}

// The label and callback ids are captured by value, so an answer may come long after the message
// was handled. `this` is a plain pointer: the App must outlive its resolvers and the jobs they
// post.
Resolver App::make_resolver(const std::string& window_label, std::uint32_t ok_cb, std::uint32_t err_cb) {
  return Resolver([this, window_label, ok_cb, err_cb](Reply reply) {
    run_on_main([this, window_label, ok_cb, err_cb, reply = std::move(reply)] {
      std::uint32_t cb = reply.ok ? ok_cb : err_cb;
      if (reply.value.index() == 1) call_page_bytes(window_label, cb, std::get<1>(reply.value));
      else call_page(window_label, cb, std::get<0>(reply.value));
    });
  });
}

namespace {

constexpr const char* kChannelLog = "zibtv::channel";

// A message is parsed only this far down; the page's own calls never nest deeper.
constexpr int kMaxMessageDepth = 128;

// The parsed message, nothing below kMaxMessageDepth kept; `too_deep` tells whether anything was cut.
Json parse_message(std::string_view text, bool& too_deep) {
  too_deep = false;
  // Returning false drops the value at hand while parsing goes on, so the outer fields survive and
  // the call can still be answered. The last argument of parse makes a syntax error yield a
  // discarded value instead of an exception.
  Json::parser_callback_t cut = [&too_deep](int depth, Json::parse_event_t, Json&) {
    if (depth <= kMaxMessageDepth) return true;
    too_deep = true;
    return false;
  };
  try {
    return Json::parse(text, cut, false);
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported in the same way as bad syntax, so the caller has one
    // failure to test for.
    return Json(Json::value_t::discarded);
  }
}

}  // namespace

void App::handle_page_message(const std::string& window_label, std::string_view text) {
  // The page's bridge refuses larger calls itself; only a hostile page sends them.
  if (text.size() > kMaxMessageBytes) {
    log::warn(kChannelLog, "a page message of " + std::to_string(text.size()) + " bytes was dropped");
    return;
  }
  bool too_deep = false;
  Json msg = parse_message(text, too_deep);
  if (msg.is_discarded() || !msg.is_object()) {
    log::warn(kChannelLog, "a page message that is not a JSON object was dropped");
    return;
  }
  auto key = msg.find("key");
  auto cmd = msg.find("cmd");
  auto cb = msg.find("callback");
  auto eb = msg.find("error");
  // Callback ids must be non-negative integers: -1, 1.0 and "1" all fail. From here to the key
  // check a message is dropped without a reply or a log line.
  if (key == msg.end() || !key->is_string() || cmd == msg.end() || !cmd->is_string() || cb == msg.end() ||
      !cb->is_number_unsigned() || eb == msg.end() || !eb->is_number_unsigned())
    return;
  const auto& given = key->get_ref<const std::string&>();
  // The lengths are compared first because sodium_memcmp reads the same number of bytes from both
  // sides. Its time does not depend on where the keys differ.
  if (given.size() != key_.size() || sodium_memcmp(given.data(), key_.data(), key_.size()) != 0) return;

  Invocation inv;
  inv.command = cmd->get<std::string>();
  inv.window_label = window_label;
  inv.resolver = make_resolver(window_label, static_cast<std::uint32_t>(cb->get<std::uint64_t>()),
                               static_cast<std::uint32_t>(eb->get<std::uint64_t>()));
  // This waits until the resolver exists, since the refusal is sent through it.
  if (too_deep) {
    inv.resolver.reject("invalid args for command " + inv.command + ": nested more than " +
                        std::to_string(kMaxMessageDepth) + " levels deep");
    return;
  }
  auto payload = msg.find("payload");
  if (payload != msg.end()) {
    // A byte body travels as {"__bytes": "<base64>"}.
    if (payload->is_object() && payload->size() == 1 && payload->contains("__bytes") &&
        (*payload)["__bytes"].is_string()) {
      auto bytes = base64_decode((*payload)["__bytes"].get<std::string>());
      if (bytes) inv.args.body = std::move(*bytes);
    } else {
      inv.args.body = std::move(*payload);
    }
  }
  invoke(std::move(inv));
}

namespace {

// Runs `work` with what it throws answered as the call's error: a handler that throws still
// answers, and never takes the program down with it.
template <class Work>
void answering_throws(const Resolver& resolver, const std::string& name, Work&& work) {
  // Json::exception derives from std::exception, so its handler must come first, or bad arguments
  // would be reported as a failed command.
  try {
    work();
  } catch (const Json::exception& e) {
    resolver.reject("invalid args for command " + name + ": " + e.what());
  } catch (const std::exception& e) {
    resolver.reject("command " + name + " failed: " + e.what());
  } catch (...) {
    resolver.reject("command " + name + " failed");
  }
}

}  // namespace

void App::invoke(Invocation inv) {
  // Resolver and name are copied because a handler may move from `inv` before it throws, and the
  // error answer still needs both.
  Resolver resolver = inv.resolver;
  const std::string name = inv.command;
  answering_throws(resolver, name, [&] { route(inv); });
}

Job App::call_job(Invocation inv, CallWork work) {
  // The lambda is mutable so that `work` can change or move from the captured call.
  return [this, call = std::move(inv), work = std::move(work)]() mutable {
    Resolver resolver = call.resolver;
    const std::string name = call.command;
    answering_throws(resolver, name, [&] { work(*this, call); });
  };
}

void App::spawn_call(Invocation inv, CallWork work) { runtime().spawn(call_job(std::move(inv), std::move(work))); }

void App::spawn_call_on_own_thread(Invocation inv, CallWork work) {
  runtime().spawn_thread(call_job(std::move(inv), std::move(work)));
}

// For "plugin:abc|run" the bar is at 10, so the service is "abc" (three characters from 7) and the
// command "run". Names without the prefix go to `command_handler_`, with no `acl_` lookup.
void App::route(Invocation& inv) {
  const std::string& name = inv.command;
  if (name.rfind("plugin:", 0) == 0) {
    auto bar = name.find('|');
    if (bar == std::string::npos) {
      inv.resolver.reject(not_found_text(name));
      return;
    }
    std::optional<std::vector<Scope>> scopes;
    // Without an `acl_`, `scopes` stays empty and every prefixed command is refused. Admission
    // comes before the service lookup, so an unknown command without a grant is answered as not
    // allowed.
    if (acl_) scopes = acl_->admit(name, inv.window_label);
    if (!scopes) {
      inv.resolver.reject(not_allowed_text(name));
      return;
    }
    Service* svc = service(std::string_view(name).substr(7, bar - 7));
    std::string command = name.substr(bar + 1);
    // A grant reaches only a command its service lists; any other is not found, granted or not.
    bool served = served_.find(name) != served_.end();
    // `name` refers into `inv`, so a handler that returns false must leave the command and
    // resolver there for this rejection.
    if (!svc || !served || !svc->handle(*this, command, inv, *scopes)) inv.resolver.reject(not_found_text(name));
    return;
  }
  if (!command_handler_ || !command_handler_(*this, inv)) inv.resolver.reject(not_found_text(name));
}

void App::emit(std::string_view event, const Json& payload) {
  // Each listener gets a job of its own because the message carries that listener's id.
  for (const auto& l : events_->receivers(event, std::nullopt)) {
    Json value{{"event", std::string(event)}, {"id", l.id}, {"payload", payload}};
    run_on_main([this, l, value = std::move(value)] { call_page(l.window_label, l.handler, value); });
  }
}

void App::emit_to(std::string_view label, std::string_view event, const Json& payload) {
  for (const auto& l : events_->receivers(event, label)) {
    Json value{{"event", std::string(event)}, {"id", l.id}, {"payload", payload}};
    run_on_main([this, l, value = std::move(value)] { call_page(l.window_label, l.handler, value); });
  }
}

void App::emit_ordered(std::string_view event, const OrderedJson& payload) {
  auto receivers = events_->receivers(event, std::nullopt);
  if (receivers.empty()) return;
  // The payload is serialised once and spliced into each listener's message as text. It never
  // passes through Json, so its key order holds.
  const std::string text = payload.dump(-1, ' ', true, OrderedJson::error_handler_t::replace);
  for (const auto& l : receivers) {
    std::string value = "{\"event\":" + script_value(std::string(event)) + ",\"id\":" + std::to_string(l.id) +
                        ",\"payload\":" + text + "}";
    run_on_main([this, l, value = std::move(value)] { call_page_text(l.window_label, l.handler, value); });
  }
}

void App::dispatch_window_event(const std::string& window_label, const WindowEvent& event) {
  for (auto& hook : window_hooks_) hook(*this, window_label, event);
}

void App::page_gone(const std::string& window_label) {
  // Listeners go first, so an event sent while the resources close no longer looks for this
  // window.
  events_->drop_window(window_label);
  std::size_t closed = resources_.close_page_owned();
  log::warn(kChannelLog, "the page's process ended: " + std::to_string(closed) + " of its resources closed");
}

void App::dispatch_run_event(RunEvent event) {
  for (auto& svc : services_) svc->on_run_event(*this, event);
}

void App::request_exit(int code) {
  if (exiting_) return;
  // Set before the services are told, so a service that asks for exit from its own event handler
  // returns at once. The first exit code wins.
  exiting_ = true;
  dispatch_run_event(RunEvent::ExitRequested);
  dispatch_run_event(RunEvent::Exit);
  if (exit_handler_) exit_handler_(code);
}

bool App::is_native_event(std::string_view event) const {
  return std::find(native_events_.begin(), native_events_.end(), event) != native_events_.end();
}

std::string App::page_scripts() const {
  std::string out;
  for (const auto& svc : services_) {
    auto script = svc->page_script();
    // The added semicolon keeps a script that lacks one from running into the next.
    if (!script.empty()) out += script + ";\n";
  }
  return out;
}

// The first match wins. build appends the built-in services last, so one added earlier under the
// same name hides the built-in.
Service* App::service(std::string_view name) const {
  for (const auto& svc : services_)
    if (svc->name() == name) return svc.get();
  return nullptr;
}

AppBuilder::AppBuilder() : AppBuilder(make_channel_key()) {}
// App's constructor is private and AppBuilder is its friend; std::make_unique could not call it.
AppBuilder::AppBuilder(std::string fixed_key) : app_(new App()) { app_->key_ = std::move(fixed_key); }

AppBuilder& AppBuilder::service(std::unique_ptr<Service> service) {
  app_->services_.push_back(std::move(service));
  return *this;
}
AppBuilder& AppBuilder::command_handler(CommandHandler handler) {
  app_->command_handler_ = std::move(handler);
  return *this;
}
AppBuilder& AppBuilder::native_events(std::vector<std::string> names) {
  app_->native_events_.insert(app_->native_events_.end(), names.begin(), names.end());
  return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowHook hook) {
  app_->window_hooks_.push_back(std::move(hook));
  return *this;
}

std::unique_ptr<App> AppBuilder::build(AppInfo info, std::shared_ptr<const Acl> acl) {
  app_->info_ = std::move(info);
  for (auto make : {make_event_service, make_resources_service, make_app_service, make_window_service})
    app_->services_.push_back(make());
  // Entries are spelled like the full command name a page sends, so route can look that name up
  // unsplit.
  auto& served = app_->served_;
  for (const auto& svc : app_->services_)
    for (auto command : svc->commands()) served.insert("plugin:" + svc->name() + "|" + std::string(command));
  std::size_t unserved = 0;
  if (acl)
    for (const auto& key : acl->granted_keys()) unserved += served.count(key) == 0 ? 1 : 0;
  if (unserved > 0)
    log::info(kChannelLog, std::to_string(unserved) + " granted commands that no service serves are refused");
  // Moved only after the count above has read it, and before set-up, so services find the grants
  // in place.
  app_->acl_ = std::move(acl);
  for (auto& svc : app_->services_) svc->setup(*app_);
  // `app_` is a member, so the move must be explicit. The builder is empty afterwards and must not
  // be used again.
  return std::move(app_);
}

}  // namespace zib
